// SDL events injected into SDL's queue come out of PeekMessageA as window messages.
#include <cstring>
#include <iterator>

#include "tests/graphics_support/full_screen_frames.h"
#include "tests/port/user/window_recorder.h"

namespace {

using SdlEvents = WindowTest;

// Builds a key-down event addressed to the SDL window behind w, taking the scancode from the
// keycode so that the two fields agree.
SDL_Event Key(HWND w, SDL_Keycode key) {
  SDL_Event e = {};
  e.type = SDL_KEYDOWN;
  e.key.windowID = SDL_GetWindowID(PortGetSdlWindow(w));
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  return e;
}

TEST_F(SdlEvents, CloseAndFocusBecomeMessages) {
  HWND w = Make();
  ShowWindow(w, SW_SHOW);
  // Taken once before pushing, so that the later Take returns only the messages made from the
  // events pushed below.
  Take();
  Push(WindowEvent(w, SDL_WINDOWEVENT_FOCUS_GAINED));  // already active: nothing
  Push(WindowEvent(w, SDL_WINDOWEVENT_FOCUS_LOST));
  Push(WindowEvent(w, SDL_WINDOWEVENT_FOCUS_LOST));  // already inactive: nothing
  Push(WindowEvent(w, SDL_WINDOWEVENT_FOCUS_GAINED));
  Push(WindowEvent(w, SDL_WINDOWEVENT_CLOSE));
  std::vector<MSG> got = Take();
  std::vector<std::pair<UINT, WPARAM>> seen;
  for (const MSG& m : got) {
    EXPECT_EQ(m.hwnd, w);
    seen.push_back({m.message, m.wParam});
  }
  // Of the five events pushed, the two that repeat the window's current focus make nothing. Each
  // focus change makes WM_ACTIVATEAPP followed by WM_ACTIVATE, and the close makes one WM_CLOSE,
  // which gives 2 + 2 + 1 = 5 pairs.
  std::vector<std::pair<UINT, WPARAM>> expected = {{WM_ACTIVATEAPP, FALSE},
                                                   {WM_ACTIVATE, WA_INACTIVE},
                                                   {WM_ACTIVATEAPP, TRUE},
                                                   {WM_ACTIVATE, WA_ACTIVE},
                                                   {WM_CLOSE, 0}};
  EXPECT_EQ(seen, expected);
}

TEST_F(SdlEvents, ControlKeysBecomeKeyDownsAndTextBecomesCp932Bytes) {
  HWND w = Make();
  ShowWindow(w, SW_SHOW);
  Take();
  Push(Key(w, SDLK_LEFT));
  Push(Key(w, SDLK_a));  // a letter comes as text, not as a key down
  Push(Key(w, SDLK_RETURN));
  SDL_Event text = {};
  text.type = SDL_TEXTINPUT;
  text.text.windowID = SDL_GetWindowID(PortGetSdlWindow(w));
  // The text is UTF-8 as SDL sends it; the expected list shows it arriving as CP932 bytes.
  std::strcpy(text.text.text, reinterpret_cast<const char*>(u8"aあ"));
  Push(text);

  std::vector<std::pair<UINT, WPARAM>> seen;
  MSG m;
  // WM_PAINT keeps coming until the region is validated, so it is dispatched and not recorded;
  // without this the loop would not end.
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_PAINT) {
      DispatchMessageA(&m);
      continue;
    }
    seen.push_back({m.message, m.wParam});
    // Translating puts a WM_CHAR for Return into the queue; the expected list has it ahead of the
    // text event's characters.
    TranslateMessage(&m);
  }
  // Left and Return give key downs, but only Return gives a character. The letter gives no key
  // down. "aあ" arrives as one WM_CHAR per CP932 byte: 'a', then 0x82 and 0xA0 for あ.
  std::vector<std::pair<UINT, WPARAM>> expected = {{WM_KEYDOWN, VK_LEFT}, {WM_KEYDOWN, VK_RETURN},
                                                   {WM_CHAR, 13},         {WM_CHAR, 'a'},
                                                   {WM_CHAR, 0x82},       {WM_CHAR, 0xA0}};
  EXPECT_EQ(seen, expected);
}

TEST_F(SdlEvents, MouseEventsCarryClientCoordinatesAndMoveTheCursor) {
  // A WS_POPUP window has no frame, so its client origin is its screen position (100, 50).
  HWND w = Make(WS_POPUP, 0, 100, 50, 300, 200);
  ShowWindow(w, SW_SHOW);
  Take();
  SDL_Event e = {};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(PortGetSdlWindow(w));
  e.motion.x = 101;
  e.motion.y = 7;
  // The held left button is expected to show as MK_LBUTTON in wParam.
  e.motion.state = SDL_BUTTON_LMASK;
  Push(e);
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = SDL_GetWindowID(PortGetSdlWindow(w));
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 5;
  e.button.y = 6;
  Push(e);
  std::vector<MSG> got = Take();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, WM_MOUSEMOVE);
  EXPECT_EQ(got[0].wParam, WPARAM{MK_LBUTTON});
  EXPECT_EQ(got[0].lParam, MAKELPARAM(101, 7));
  EXPECT_EQ(got[1].message, WM_RBUTTONDOWN);
  EXPECT_EQ(got[1].lParam, MAKELPARAM(5, 6));
  // The cursor follows the last mouse event: client (5, 6) plus origin (100, 50) gives the screen
  // point (105, 56).
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 105);
  EXPECT_EQ(p.y, 56);
}

// A full-screen mouse reads in the picture the window really shows: a window that kept its
// 640 x 480 (SDL counting it as covering the desktop) reads as it is; one given 1280 x 1024
// shows the client area at 1280 x 960 between bars of 32 rows, and a point on a bar goes to the
// nearest edge.
TEST_F(SdlEvents, AFullScreenMouseReadsInThePictureTheWindowShows) {
  HWND w = Make(WS_POPUP, WS_EX_TOPMOST, 0, 0, 640, 480);
  ShowWindow(w, SW_SHOW);
  struct Point {
    int x, y;
    LPARAM client;
  };
  // There is one list per entry of kFullScreenAnswers, in the same order. Under the second entry
  // the picture is scaled by 2 below a 32-row bar, so (1279, 512) reads as (1279 / 2, (512 - 32) /
  // 2) = (639, 240), (0, 991) reads as row 479, and rows 0 and 1023 on the bars clamp to 0 and
  // 479.
  const std::vector<Point> pointsByAnswer[] = {
      {{100, 50, MAKELPARAM(100, 50)}, {639, 479, MAKELPARAM(639, 479)}},
      {{640, 32, MAKELPARAM(320, 0)},
       {0, 991, MAKELPARAM(0, 479)},
       {1279, 512, MAKELPARAM(639, 240)},
       {640, 0, MAKELPARAM(320, 0)},
       {640, 1023, MAKELPARAM(320, 479)}}};
  // Keeps the table in step with the answers, so that the loop never indexes past it.
  static_assert(std::size(pointsByAnswer) == std::size(kFullScreenAnswers));
  for (size_t i = 0; i < std::size(kFullScreenAnswers); ++i) {
    SCOPED_TRACE(kFullScreenAnswers[i].name);
    ASSERT_TRUE(ShowFullScreenAs(w, kFullScreenAnswers[i]));
    Take();
    for (const Point& c : pointsByAnswer[i]) {
      SDL_Event e = {};
      e.type = SDL_MOUSEMOTION;
      e.motion.windowID = SDL_GetWindowID(PortGetSdlWindow(w));
      e.motion.x = c.x;
      e.motion.y = c.y;
      Push(e);
      std::vector<MSG> got;
      // The motion may come with other messages, so only WM_MOUSEMOVE is kept and counted.
      for (const MSG& m : Take())
        if (m.message == WM_MOUSEMOVE) got.push_back(m);
      ASSERT_EQ(got.size(), 1u) << c.x << ", " << c.y;
      EXPECT_EQ(got[0].lParam, c.client) << c.x << ", " << c.y;
    }
    // Leaves full screen, so that each answer starts from the same windowed state.
    LeaveFullScreen();
  }
}

// The procedure keeps a 4:3 client area on WM_SIZING, as a game window does.
LRESULT KeepAspect(HWND w, UINT m, WPARAM, LPARAM lp, bool* handled) {
  if (m != WM_SIZING) return 0;
  auto* r = reinterpret_cast<RECT*>(lp);
  RECT window, client;
  GetWindowRect(w, &window);
  GetClientRect(w, &client);
  // The frame sizes are the window rectangle less the client rectangle. For a 648 x 508 window
  // with a 640 x 480 client, frameW is 8 and frameH is 28.
  int frameH = (window.bottom - window.top) - client.bottom;
  int frameW = (window.right - window.left) - client.right;
  int cw = r->right - r->left - frameW;
  // The proposed rectangle's client width sets the height at 4:3. For a rectangle 808 wide, cw is
  // 800 and the bottom goes 28 + 600 below the top.
  r->bottom = r->top + frameH + cw * 3 / 4;
  *handled = true;
  return TRUE;
}

TEST_F(SdlEvents, ResizeRunsSizingThenAppliesTheResult) {
  HWND w = Make(WS_POPUP | WS_CAPTION | WS_THICKFRAME, 0, 0, 0, 648, 508);  // client 640 x 480
  ShowWindow(w, SW_SHOW);
  Take();
  // The hook is installed only after the show, so creation and activation run without it.
  gProcedureHook = KeepAspect;
  gRecorded.clear();
  Push(WindowEvent(w, SDL_WINDOWEVENT_SIZE_CHANGED, 800, 480));  // right edge dragged
  Take();
  ASSERT_GE(gRecorded.size(), 2u);
  EXPECT_EQ(gRecorded[0].message, WM_SIZING);
  // Only the width changed, so the sizing is offered as a drag of the right edge.
  EXPECT_EQ(gRecorded[0].wParam, WPARAM{WMSZ_RIGHT});
  EXPECT_EQ(gRecorded[1].message, WM_SIZE);
  // The height the procedure chose, 800 * 3 / 4 = 600, is what WM_SIZE reports and what the SDL
  // window takes.
  EXPECT_EQ(gRecorded[1].lParam, MAKELPARAM(800, 600));
  int sw = 0, sh = 0;
  SDL_GetWindowSize(PortGetSdlWindow(w), &sw, &sh);
  EXPECT_EQ(sw, 800);
  EXPECT_EQ(sh, 600);

  // A move is offered as WM_MOVING; the procedure may keep the window where it is.
  gProcedureHook = [](HWND win, UINT m, WPARAM, LPARAM lp, bool* handled) -> LRESULT {
    if (m != WM_MOVING) return 0;
    // Overwrites the proposed rectangle with the current one, which cancels the move.
    GetWindowRect(win, reinterpret_cast<RECT*>(lp));
    *handled = true;
    return TRUE;
  };
  gRecorded.clear();
  Push(WindowEvent(w, SDL_WINDOWEVENT_MOVED, 300, 300));
  Take();
  // The window did not move, so no WM_MOVE follows the WM_MOVING.
  EXPECT_EQ(Messages(), std::vector<UINT>{WM_MOVING});
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
}

}  // namespace
