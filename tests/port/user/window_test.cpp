/*
 * Checks the port's window layer through the Win32 calls a game makes. Each test makes a window
 * through the WindowTest fixture, runs calls on it, and compares what the recording procedure
 * logged in gRecorded (read through Messages) or what was taken from the queue with an expected
 * sequence. The tests cover creation and first activation, class registration, frame sizes per
 * style, moves and sizes, the order and filtering of posted messages, posts from another thread,
 * paint validation, timers on simulated time, closing through the default procedure and
 * TranslateMessage for control keys. The recorder's globals are shared, so a test clears gRecorded
 * before each step whose messages it checks.
 */
#include <algorithm>
#include <cctype>
#include <thread>

#include "tests/port/user/window_recorder.h"

namespace {

using PortWindows = WindowTest;

TEST_F(PortWindows, CreationSendsItsMessagesAndTheFirstShowActivates) {
  HWND w = Make();
  ASSERT_NE(w, nullptr);
  // Creation sends its messages in this order, with WM_SIZE and WM_MOVE last.
  std::vector<UINT> expected = {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE};
  EXPECT_EQ(Messages(), expected);
  // WM_SIZE carries the client size, WM_MOVE the client origin in screen coordinates.
  RECT c;
  ASSERT_TRUE(GetClientRect(w, &c));
  // By the expected order, entry 2 is WM_SIZE and entry 3 is WM_MOVE.
  EXPECT_EQ(gRecorded[2].lParam, MAKELPARAM(c.right, c.bottom));
  POINT origin = {0, 0};
  ClientToScreen(w, &origin);
  EXPECT_EQ(gRecorded[3].lParam, MAKELPARAM(origin.x, origin.y));

  gRecorded.clear();
  // The first show activates: WM_ACTIVATEAPP with wParam TRUE, then WM_ACTIVATE, and the window
  // becomes the foreground window.
  ShowWindow(w, SW_SHOWNORMAL);
  expected = {WM_ACTIVATEAPP, WM_ACTIVATE};
  EXPECT_EQ(Messages(), expected);
  EXPECT_EQ(gRecorded[0].wParam, WPARAM{TRUE});
  EXPECT_EQ(GetForegroundWindow(), w);
  gRecorded.clear();
  ShowWindow(w, SW_SHOW);  // not again
  EXPECT_TRUE(gRecorded.empty());
}

TEST_F(PortWindows, ClassesAreUniqueAndStayWhileTheyHaveWindows) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = RecordingProc;
  std::string lower = kClassName;
  // Class names compare without regard to case, so registering a lowercased copy of kClassName
  // must fail as already existing.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  wc.lpszClassName = lower.c_str();  // the same name in another case
  EXPECT_EQ(RegisterClassExA(&wc), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

  // An unknown class name gives no window.
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                            nullptr),
            nullptr);
  HWND w = Make();
  // A class can't be unregistered while a window of it exists.
  EXPECT_FALSE(UnregisterClassA(kClass, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
  // The class lookup also ignores case, and a title alone is enough; a wrong title with the right
  // class finds nothing.
  EXPECT_EQ(FindWindowA(lower.c_str(), nullptr), w);
  EXPECT_EQ(FindWindowA(nullptr, "test"), w);
  EXPECT_EQ(FindWindowA(kClass, "other text"), nullptr);

  gRecorded.clear();
  // Destroying sends WM_DESTROY, then WM_NCDESTROY. The handle is then no longer valid, so a
  // second destroy fails.
  EXPECT_TRUE(DestroyWindow(w));
  std::vector<UINT> expected = {WM_DESTROY, WM_NCDESTROY};
  EXPECT_EQ(Messages(), expected);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(DestroyWindow(w));
  EXPECT_EQ(FindWindowA(kClass, nullptr), nullptr);
  // Once its last window is gone the class unregisters, and only once.
  EXPECT_TRUE(UnregisterClassA(kClass, nullptr));
  EXPECT_FALSE(UnregisterClassA(kClass, nullptr));
  EXPECT_TRUE(RegisterClassExA(&wc));  // so that TearDown can unregister it
}

TEST_F(PortWindows, FrameFollowsTheStyle) {
  struct Case {
    DWORD style, exStyle;
    // These are the frame widths each side adds around the client area.
    RECT frame;  // widths: left, top, right, bottom
  } cases[] = {
      {WS_POPUP, 0, {0, 0, 0, 0}},
      {WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, {3, 23, 3, 3}},
      {WS_POPUP | WS_CAPTION | WS_THICKFRAME, 0, {4, 24, 4, 4}},
      {WS_POPUP | WS_CAPTION, WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE, {5, 25, 5, 5}},
  };
  for (const Case& c : cases) {
    // The client area wanted: 640 x 480 at (100, 100). With WS_THICKFRAME, for example, the window
    // becomes (96, 76) to (744, 584).
    RECT r = {100, 100, 740, 580};
    ASSERT_TRUE(AdjustWindowRectEx(&r, c.style, FALSE, c.exStyle));
    EXPECT_EQ(r.left, 100 - c.frame.left);
    EXPECT_EQ(r.top, 100 - c.frame.top);
    EXPECT_EQ(r.right, 740 + c.frame.right);
    EXPECT_EQ(r.bottom, 580 + c.frame.bottom);

    // A window made from the adjusted rectangle has exactly the client area asked for.
    HWND w = Make(c.style, c.exStyle, r.left, r.top, r.right - r.left, r.bottom - r.top);
    RECT client, window;
    GetClientRect(w, &client);
    GetWindowRect(w, &window);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    EXPECT_EQ(window.left, r.left);
    POINT p = {0, 0};
    ClientToScreen(w, &p);
    // The client origin is back at (100, 100), so the created window's frame matches what
    // AdjustWindowRectEx added.
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 100);
    ScreenToClient(w, &p);
    EXPECT_EQ(p.x, 0);
    int sw = 0, sh = 0;
    // The SDL window is sized to the client area, not to the framed window.
    SDL_GetWindowSize(PortGetSdlWindow(w), &sw, &sh);
    EXPECT_EQ(sw, 640);
    EXPECT_EQ(sh, 480);
  }
}

TEST_F(PortWindows, MovesAndSizesSendOnlyRealChanges) {
  // The default geometry is (100, 50) with a size of 300 x 200, as the MoveWindow below takes to
  // be where the window already is.
  HWND w = Make(WS_POPUP);
  gRecorded.clear();
  EXPECT_TRUE(MoveWindow(w, 100, 50, 300, 200, TRUE));  // where it already is
  EXPECT_TRUE(gRecorded.empty());
  // With SWP_NOSIZE only WM_MOVE comes. A popup has no frame, so the client origin is the new
  // position (10, 20).
  EXPECT_TRUE(SetWindowPos(w, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
  std::vector<UINT> expected = {WM_MOVE};
  EXPECT_EQ(Messages(), expected);
  EXPECT_EQ(gRecorded[0].lParam, MAKELPARAM(10, 20));
  gRecorded.clear();
  // With SWP_NOMOVE only WM_SIZE comes, carrying the new client size.
  EXPECT_TRUE(SetWindowPos(w, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER));
  expected = {WM_SIZE};
  EXPECT_EQ(Messages(), expected);
  EXPECT_EQ(gRecorded[0].lParam, MAKELPARAM(400, 300));
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 10);
  // The move kept its left edge at 10 and the size made the width 400, so the right edge is 410.
  EXPECT_EQ(r.right, 410);

  // A style change moves the client area inside the same window rectangle.
  SetWindowLongA(w, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_CAPTION));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE)), WS_POPUP | WS_CAPTION);
  RECT c;
  GetClientRect(w, &c);
  // The window stays 400 x 300. The caption's frame takes 3 + 3 across and 23 + 3 down from the
  // client area.
  EXPECT_EQ(c.right, 400 - 6);
  EXPECT_EQ(c.bottom, 300 - 26);
}

TEST_F(PortWindows, PostedMessagesComeInOrderAndQuitComesLast) {
  HWND w = Make();
  // Drained so that only the posts below are in the queue.
  Drain();
  // Posted first, but expected to come out after every other message.
  PostQuitMessage(3);
  for (UINT i = 0; i < 3; ++i) ASSERT_TRUE(PostMessageA(w, WM_USER + i, i, 0));
  ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 9, 0, 0));  // a thread message

  MSG m;
  // PM_NOREMOVE shows the first message and leaves it queued for the Take below.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER);
  // A range filter skips over the first ones without taking them.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 2);
  EXPECT_EQ(m.hwnd, w);
  // hwnd -1: thread messages only.
  ASSERT_TRUE(PeekMessageA(&m, reinterpret_cast<HWND>(static_cast<intptr_t>(-1)), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 9);

  // Left in the queue: the two window messages not yet taken, then WM_QUIT carrying the exit code
  // 3.
  std::vector<MSG> rest = Take();
  ASSERT_EQ(rest.size(), 3u);
  EXPECT_EQ(rest[0].message, WM_USER);
  EXPECT_EQ(rest[1].message, WM_USER + 1);
  EXPECT_EQ(rest[2].message, WM_QUIT);
  EXPECT_EQ(rest[2].wParam, 3u);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));

  // Messages for a window that goes away go with it.
  PostMessageA(w, WM_USER, 0, 0);
  DestroyWindow(w);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PostMessageA(w, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(PortWindows, PostsFromAnotherThreadReachTheOwner) {
  HWND w = Make();
  Drain();
  std::thread other([w] {
    // Each post carries its index, so the owner can check that the order held across threads.
    for (UINT i = 0; i < 100; ++i) PostMessageA(w, WM_USER, i, 0);
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));  // the other thread's queue
  });
  other.join();
  std::vector<MSG> got = Take();
  ASSERT_EQ(got.size(), 100u);
  // All 100 posts arrive in the order they were posted.
  for (UINT i = 0; i < 100; ++i) EXPECT_EQ(got[i].wParam, i);
}

TEST_F(PortWindows, PaintComesUntilTheRegionIsValidated) {
  HWND w = Make();
  ShowWindow(w, SW_SHOW);
  gRecorded.clear();
  MSG m;
  // WM_PAINT is returned again on each peek until something validates the region.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_PAINT);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_PAINT);  // nobody painted yet

  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w, &ps);
  ASSERT_NE(dc, nullptr);
  // The default window is 300 wide and its frame takes 6 of that, so the paint region is 294 wide.
  EXPECT_EQ(ps.rcPaint.right, 300 - 6);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  EndPaint(w, &ps);
  // EndPaint validated the region, so no WM_PAINT remains.
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));

  RECT part = {1, 2, 30, 40};
  InvalidateRect(w, &part, FALSE);
  EXPECT_TRUE(UpdateWindow(w));  // sends WM_PAINT at once; DefWindowProcA validates
  std::vector<UINT> expected = {WM_PAINT};
  EXPECT_EQ(Messages(), expected);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

// These are set by CountingTimer, so the test can see whether the timer procedure ran and with
// which id.
int gTimerCalls = 0;
UINT_PTR gTimerId = 0;
void CALLBACK CountingTimer(HWND, UINT message, UINT_PTR id, DWORD) {
  EXPECT_EQ(message, WM_TIMER);
  gTimerId = id;
  ++gTimerCalls;
}

TEST_F(PortWindows, TimersComeAsWmTimerAndRunTheirProcedure) {
  HWND w = Make();
  Drain();
  gTimerCalls = 0;
  PortSetSimulatedTime(true);  // the timers fall due only when the test moves the clock
  // SetTimer on a window returns the id it was given, with or without a procedure.
  EXPECT_EQ(SetTimer(w, 0x7fff, 10, CountingTimer), 0x7fffu);
  EXPECT_EQ(SetTimer(w, 5, 10, nullptr), 5u);
  MSG m;
  // Both timers are at 10. After this step they are not yet due; the next step of 1000000 makes
  // them due, so 10 is reached at 10000000 of these units.
  PortAdvanceSimulatedTime(9000000);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));  // not due yet
  PortAdvanceSimulatedTime(1000000);
  EXPECT_TRUE(PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  // Two more periods pass here, but each due timer still gives only one WM_TIMER.
  PortAdvanceSimulatedTime(20000000);
  int procCalls = 0, windowTimers = 0;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    ASSERT_EQ(m.message, WM_TIMER);
    // lParam holds the timer procedure, so it is nonzero only for timer 0x7fff; timer 5 has none.
    if (m.lParam) {
      ++procCalls;
    } else {
      ++windowTimers;
    }
    gRecorded.clear();
    // Dispatching runs CountingTimer for the timer with a procedure. For timer 5 it hands WM_TIMER
    // to the window's procedure, which records it.
    DispatchMessageA(&m);
    if (!m.lParam) { EXPECT_EQ(Messages(), std::vector<UINT>{WM_TIMER}); }
  }
  EXPECT_EQ(procCalls, 1);  // one WM_TIMER per due timer, not one per elapsed period
  EXPECT_EQ(windowTimers, 1);
  EXPECT_EQ(gTimerCalls, 1);
  EXPECT_EQ(gTimerId, 0x7fffu);

  // A timer killed after its WM_TIMER was taken does not run.
  PortAdvanceSimulatedTime(10000000);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  // The WM_TIMER is already taken, but once its timer is killed, dispatching it runs no procedure,
  // so gTimerCalls stays at 1.
  KillTimer(w, m.wParam);
  DispatchMessageA(&m);
  EXPECT_EQ(gTimerCalls, 1);
  // Kills whichever of the two timers is still alive; after that at least one of the calls below
  // fails.
  EXPECT_TRUE(KillTimer(w, m.wParam == 5 ? 0x7fff : 5));
  EXPECT_FALSE(KillTimer(w, 5) && KillTimer(w, 0x7fff));
  PortAdvanceSimulatedTime(30000000);
  // With both timers killed, no time passing brings a WM_TIMER.
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(PortWindows, DefaultProcedureClosesByDestroying) {
  HWND w = Make();
  Drain();
  gRecorded.clear();
  // Posted, so that the default procedure answers WM_CLOSE by destroying the window, as the
  // expected list shows.
  PostMessageA(w, WM_CLOSE, 0, 0);
  Drain();
  std::vector<UINT> expected = {WM_CLOSE, WM_DESTROY, WM_NCDESTROY};
  EXPECT_EQ(Messages(), expected);
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(PortWindows, TranslateMessageMakesCharactersOfTheFourKeys) {
  HWND w = Make();
  Drain();
  for (WPARAM key :
       {WPARAM{VK_BACK}, WPARAM{VK_TAB}, WPARAM{VK_RETURN}, WPARAM{VK_ESCAPE}, WPARAM{VK_LEFT}})
    PostMessageA(w, WM_KEYDOWN, key, 1);
  std::vector<WPARAM> chars;
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_CHAR) chars.push_back(m.wParam);
    TranslateMessage(&m);
    // The paint is dispatched so that it is validated and the loop can end.
    if (m.message == WM_PAINT) DispatchMessageA(&m);
  }
  // Only Backspace, Tab, Return and Escape become characters, as 8, 9, 13 and 27; Left makes none.
  EXPECT_EQ(chars, (std::vector<WPARAM>{8, 9, 13, 27}));
}

}  // namespace
