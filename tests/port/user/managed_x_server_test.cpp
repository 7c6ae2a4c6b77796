// Windows on a real X server under a window manager the test runs, read back through a
// connection of the test's own: a window kept at a size of its own (as a maximised window is
// kept) shows the picture centred in that size, on the surface path and on the OpenGL path; a
// window maximised gets its size back on restoring; and a place and size asked for by another
// client are kept, the size answered 4:3.
#include <gtest/gtest.h>

#include <string>

#include "port/d3d9/gl_context.h"
#include "port/user/window_internal.h"
#include "port/user/window_record.h"
#include "port/win32.h"
#include "tests/graphics_support/dib_images.h"
#include "tests/graphics_support/full_screen_frames.h"
#include "tests/port/user/x_server_support.h"
#include "tests/support/child_process.h"

#include <SDL_syswm.h>  // last: Xlib and its macros
#include <X11/Xlib.h>

namespace {

constexpr const char* kManagedChild = "ManagedXServer.DISABLED_ChildWindowKeptAtItsOwnSize";

// The procedure keeps a 4:3 client area on WM_SIZING, as the library's window does: from the
// height offered when only the bottom edge moved, else from the width.
LRESULT CALLBACK KeepFourThree(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_SIZING) return DefWindowProcA(window, message, wParam, lParam);
  auto* r = reinterpret_cast<RECT*>(lParam);
  RECT outer, client;
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  const int frameWidth = (outer.right - outer.left) - client.right;
  const int frameHeight = (outer.bottom - outer.top) - client.bottom;
  if (wParam == WMSZ_BOTTOM)
    r->right = r->left + frameWidth + (r->bottom - r->top - frameHeight) * 4 / 3;
  else
    r->bottom = r->top + frameHeight + (r->right - r->left - frameWidth) * 3 / 4;
  return TRUE;
}

TEST(ManagedXServer, DISABLED_ChildWindowKeptAtItsOwnSize) {
  if (!IsChildRunOf(kManagedChild))
    GTEST_SKIP()
        << "runs as the child of ManagedXServer.AWindowKeptAtItsOwnSizeShowsThePictureCentred";
  ASSERT_TRUE(PortEnsureVideo());
  ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  ASSERT_NE(RegisterTestClass("KeptWindow", KeepFourThree), 0);
  const TestDib dib = MakeDibOf(640, 480, 32, true, QuadrantColor);
  const int keptWidth = kKeptRect.right - kKeptRect.left;
  const int askedHeight = keptWidth * 3 / 4;  // what the procedure answers the kept width with
  for (bool opengl : {false, true}) {
    SCOPED_TRACE(opengl ? "OpenGL" : "surface");
    HWND window = CreateWindowExA(0, "KeptWindow", "kept", WS_POPUP | WS_THICKFRAME, 0, 0, 648, 488,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    if (opengl) {
      ASSERT_TRUE(PortGlAvailable());
      ASSERT_NE(PortEnableOpenGL(window), nullptr);
    }
    ShowWindow(window, SW_SHOW);
    // The window manager's size comes as an event; the window answers it with 4:3, which the
    // window manager refuses.
    RECT client = {};
    ASSERT_TRUE(PumpMessagesUntil([&] {
      GetClientRect(window, &client);
      return client.right == keptWidth && client.bottom == askedHeight;
    })) << "client area "
        << client.right << "x" << client.bottom;
    ASSERT_EQ(Describe(ServerRect(window)), Describe(kKeptRect));

    HDC dc = GetDC(window);
    EXPECT_EQ(DrawUntilShown(
                  [&] {
                    StretchDIBits(dc, 0, 0, keptWidth, askedHeight, 0, 0, 640, 480, dib.bits.data(),
                                  dib.info(), DIB_RGB_COLORS, SRCCOPY);
                  },
                  kKeptRect),
              "");

    // The size the window shows is known from the server's configure events: presenting and
    // the mouse ask the server nothing.
    const int roundTrips = PortX11RoundTrips();
    for (int frame = 0; frame < 10; ++frame)
      StretchDIBits(dc, 0, 0, keptWidth, askedHeight, 0, 0, 640, 480, dib.bits.data(), dib.info(),
                    DIB_RGB_COLORS, SRCCOPY);
    ReleaseDC(window, dc);

    // The mouse reads in the picture: 933 x 700 from x = 33; a point on a bar goes to the
    // nearest edge.
    struct Point {
      int x, y;
      const char* client;
    };
    for (const Point& p : {Point{33, 0, "0, 0"}, Point{499, 350, "499, 375"},
                           Point{999, 699, "999, 748"}, Point{5, 350, "0, 375"}}) {
      SDL_Event e = {};
      e.type = SDL_MOUSEMOTION;
      e.motion.windowID = SDL_GetWindowID(PortGetSdlWindow(window));
      e.motion.x = p.x;
      e.motion.y = p.y;
      SDL_PushEvent(&e);
      std::string read = "no WM_MOUSEMOVE";
      MSG m;
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        if (m.message == WM_MOUSEMOVE)
          read = std::to_string(LOWORD(m.lParam)) + ", " + std::to_string(HIWORD(m.lParam));
      EXPECT_EQ(read, p.client) << "at " << p.x << ", " << p.y;
    }
    EXPECT_EQ(PortX11RoundTrips() - roundTrips, 0);
    DestroyWindow(window);
  }
}

TEST(ManagedXServer, AWindowKeptAtItsOwnSizeShowsThePictureCentred) {
  XvfbDisplay display;
  if (!display.Start(kXScreen)) GTEST_SKIP() << "no real-window test: " << display.why();
  TestWindowManager manager(true);
  ASSERT_TRUE(manager.Start(display.name()));
  EXPECT_EQ(RunTestInChild(kManagedChild, {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display.name()}), 0);
}

// Asks the window manager to add (1) or remove (0) the window's maximised states, vertically
// and, if asked, horizontally, as a pager does, through a connection of its own.
void AskWindowManager(HWND window, long action, bool horizontally) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(PortGetSdlWindow(window), &info)) return;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  XEvent e = {};
  e.xclient.type = ClientMessage;
  e.xclient.window = info.info.x11.window;
  e.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = action;
  e.xclient.data.l[1] =
      static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  e.xclient.data.l[2] =
      horizontally ? static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False))
                   : 0;
  e.xclient.data.l[3] = 2;  // a pager's request
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XCloseDisplay(display);
}

constexpr const char* kMaximisedChild = "ManagedXServer.DISABLED_ChildMaximisedAndRestored";

TEST(ManagedXServer, DISABLED_ChildMaximisedAndRestored) {
  if (!IsChildRunOf(kMaximisedChild))
    GTEST_SKIP() << "runs as the child of ManagedXServer.ARestoredWindowGetsItsSizeBack";
  ASSERT_TRUE(PortEnsureVideo());
  ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  ASSERT_NE(RegisterTestClass("MaximisedWindow", KeepFourThree), 0);
  constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_THICKFRAME;
  const RECT normal = {100, 80, 740, 560};
  HWND window = CreateWindowWithInside("MaximisedWindow", kStyle, normal);
  ASSERT_NE(window, nullptr);
  // Whether the window is held is read from its state with atoms the port asks the server for
  // once, in a round trip of their own that the count holds too.
  const int roundTrips = PortX11RoundTrips();
  EXPECT_FALSE(PortX11SizeHeldByWindowManager(PortGetSdlWindow(window)));
  EXPECT_EQ(PortX11RoundTrips() - roundTrips, 2);
  EXPECT_FALSE(PortX11SizeHeldByWindowManager(PortGetSdlWindow(window)));
  EXPECT_EQ(PortX11RoundTrips() - roundTrips, 3);
  ShowWindow(window, SW_SHOW);
  ASSERT_TRUE(PumpMessagesUntil([&] { return Describe(ServerRect(window)) == Describe(normal); }))
      << Describe(ServerRect(window));
  RECT client = {};
  GetClientRect(window, &client);
  ASSERT_EQ(Describe(client), "640x480+0+0");

  for (const bool horizontally : {true, false}) {
    SCOPED_TRACE(horizontally ? "maximised" : "maximised vertically");
    const RECT before = ServerRect(window);
    GetClientRect(window, &client);
    const RECT held =
        horizontally ? kMaximisedRect
                     : RECT{before.left, kMaximisedRect.top, before.right, kMaximisedRect.bottom};
    AskWindowManager(window, 1, horizontally);
    // The window shows the held size once the configure event that tells of it was translated,
    // with the size change that came with it.
    ASSERT_TRUE(PumpMessagesUntil([&] {
      const SIZE shown = PortWindowShownSize(window);
      return shown.cx == held.right - held.left && shown.cy == held.bottom - held.top;
    }));
    EXPECT_EQ(Describe(ServerRect(window)), Describe(held));
    RECT heldClient = {};
    GetClientRect(window, &heldClient);
    EXPECT_EQ(Describe(heldClient), Describe(client));

    AskWindowManager(window, 0, horizontally);
    RECT restored = {};
    ASSERT_TRUE(PumpMessagesUntil([&] {
      restored = ServerRect(window);
      return Describe(restored) != Describe(held);
    }));
    EXPECT_EQ(Describe(restored), Describe(before));
  }
  DestroyWindow(window);
}

// Maximised, then restored (and maximised vertically, then restored), the window gets back the
// size it had: it asked for no size of its own while held.
TEST(ManagedXServer, ARestoredWindowGetsItsSizeBack) {
  XvfbDisplay display;
  if (!display.Start(kXScreen)) GTEST_SKIP() << "no real-window test: " << display.why();
  TestWindowManager manager(false);
  ASSERT_TRUE(manager.Start(display.name()));
  EXPECT_EQ(RunTestInChild(kMaximisedChild, {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display.name()}),
            0);
}

// Asks for the window's place and size as another client does (wmctrl -e, xdotool windowsize),
// through a connection of its own: the window manager is asked for what `mask` names.
void AskToConfigure(HWND window, unsigned mask, int x, int y, int width, int height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(PortGetSdlWindow(window), &info)) return;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  XWindowChanges changes = {};
  changes.x = x;
  changes.y = y;
  changes.width = width;
  changes.height = height;
  XConfigureWindow(display, info.info.x11.window, mask, &changes);
  XSync(display, False);
  XCloseDisplay(display);
}

constexpr const char* kAskedChild = "ManagedXServer.DISABLED_ChildMovedAndResizedWhenAsked";

TEST(ManagedXServer, DISABLED_ChildMovedAndResizedWhenAsked) {
  if (!IsChildRunOf(kAskedChild))
    GTEST_SKIP() << "runs as the child of ManagedXServer.AMoveAndAResizeAskedAtOnceAreBothKept";
  ASSERT_TRUE(PortEnsureVideo());
  ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  ASSERT_NE(RegisterTestClass("AskedWindow", KeepFourThree), 0);
  constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_THICKFRAME;
  HWND window = CreateWindowWithInside("AskedWindow", kStyle, {100, 80, 740, 560});
  ASSERT_NE(window, nullptr);
  ShowWindow(window, SW_SHOW);
  ASSERT_TRUE(PumpMessagesUntil([&] { return Describe(ServerRect(window)) == "640x480+100+80"; }))
      << Describe(ServerRect(window));

  // One after the other, each from where the last left the window; a size is answered 4:3 from
  // its width, as a drag of the corner is.
  struct Request {
    const char* what;
    unsigned mask;
    int x, y, width, height;
    const char* kept;  // the window's client area on the screen once it has answered
  };
  const Request requests[] = {
      {"moved and resized at once", CWX | CWY | CWWidth | CWHeight, 50, 50, 960, 720,
       "960x720+50+50"},
      {"resized", CWWidth | CWHeight, 0, 0, 800, 700, "800x600+50+50"},
      {"moved", CWX | CWY, 400, 60, 0, 0, "800x600+400+60"},
      {"resized past the right edge, which the window manager moves it in from", CWWidth | CWHeight,
       0, 0, 1000, 700, "1000x750+280+60"},
  };
  for (const Request& r : requests) {
    SCOPED_TRACE(r.what);
    AskToConfigure(window, r.mask, r.x, r.y, r.width, r.height);
    // Kept once the server and the window's own client area both say so.
    RECT client = {};
    EXPECT_TRUE(PumpMessagesUntil([&] {
      POINT origin = {0, 0};
      GetClientRect(window, &client);
      ClientToScreen(window, &origin);
      client = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
      return Describe(ServerRect(window)) == r.kept && Describe(client) == r.kept;
    })) << "the server shows "
        << Describe(ServerRect(window)) << ", the client area is " << Describe(client);
  }
  DestroyWindow(window);
}

// Another client asks the window manager for the window's place and size at once (as wmctrl -e
// does), or for a size that the window manager grants only moved in from the screen's edge: the
// window stays where it was put and answers the size 4:3, as it answers a drag.
TEST(ManagedXServer, AMoveAndAResizeAskedAtOnceAreBothKept) {
  XvfbDisplay display;
  if (!display.Start(kXScreen)) GTEST_SKIP() << "no real-window test: " << display.why();
  TestWindowManager manager(false);
  ASSERT_TRUE(manager.Start(display.name()));
  EXPECT_EQ(RunTestInChild(kAskedChild, {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display.name()}), 0);
}

}  // namespace
