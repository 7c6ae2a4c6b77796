// Windows on a real X server without a window manager, read back through a connection of the
// test's own: full screen covers the screen with the picture centred between equal bars, both
// on the surface path and on the OpenGL path; the window a Direct3D device presents to is shown
// once; and the loss of the connection to the server closes every window, as a request the
// server refuses on it does. Also the tests' own server, which keeps a connection made as its
// last other client leaves.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "port/d3d9/d3d9.h"
#include "port/d3d9/gl_context.h"
#include "port/user/window_internal.h"
#include "port/win32.h"
#include "tests/graphics_support/dib_images.h"
#include "tests/graphics_support/full_screen_frames.h"
#include "tests/port/user/x_server_support.h"
#include "tests/support/child_process.h"

#include <SDL_syswm.h>  // last: Xlib and its macros
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

constexpr const char* kBareServerChild = "BareXServer.DISABLED_ChildFullScreenCoversTheScreen";

TEST(BareXServer, DISABLED_ChildFullScreenCoversTheScreen) {
  if (!IsChildRunOf(kBareServerChild))
    GTEST_SKIP() << "runs as the child of BareXServer.FullScreenCoversTheScreenPictureCentred";
  ASSERT_TRUE(PortEnsureVideo());
  ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  ASSERT_NE(RegisterTestClass("BareServerWindow", DefWindowProcA), 0);
  const TestDib dib = MakeDibOf(640, 480, 32, true, QuadrantColor);
  const RECT screen = {0, 0, kXScreenWidth, kXScreenHeight};
  constexpr DWORD kWindowStyle = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  RECT windowed = {100, 80, 740, 560};
  AdjustWindowRectEx(&windowed, kWindowStyle, FALSE, 0);
  for (bool opengl : {false, true}) {
    SCOPED_TRACE(opengl ? "OpenGL" : "surface");
    // A window, then full screen and back as the library switches: style, place, mode.
    HWND window =
        CreateWindowExA(0, "BareServerWindow", "bare", kWindowStyle, windowed.left, windowed.top,
                        windowed.right - windowed.left, windowed.bottom - windowed.top, nullptr,
                        nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    if (opengl) {
      ASSERT_TRUE(PortGlAvailable());
      ASSERT_NE(PortEnableOpenGL(window), nullptr);
    }
    SDL_Window* sdl = PortGetSdlWindow(window);
    const RECT before = ServerRect(window);
    EXPECT_EQ(Describe(before), "640x480+100+80");
    const Uint32 borderBefore = SDL_GetWindowFlags(sdl) & SDL_WINDOW_BORDERLESS;

    SetWindowLongA(window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 640, 480, SWP_NOREDRAW);
    ASSERT_TRUE(AskFullScreen(window));
    EXPECT_EQ(Describe(ServerRect(window)), Describe(screen));
    HDC dc = GetDC(window);
    EXPECT_EQ(DrawUntilShown(
                  [&] {
                    SetDIBitsToDevice(dc, 0, 0, 640, 480, 0, 0, 0, 480, dib.bits.data(), dib.info(),
                                      DIB_RGB_COLORS);
                  },
                  screen),
              "");
    ReleaseDC(window, dc);

    SetWindowLongA(window, GWL_STYLE, kWindowStyle);
    SetWindowPos(window, HWND_NOTOPMOST, windowed.left, windowed.top,
                 windowed.right - windowed.left, windowed.bottom - windowed.top, 0);
    LeaveFullScreen();
    EXPECT_FALSE(PortWindowIsFullScreen(window));
    EXPECT_EQ(Describe(ServerRect(window)), Describe(before));
    EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_BORDERLESS, borderBefore);
    DestroyWindow(window);
  }
}

TEST(BareXServer, FullScreenCoversTheScreenPictureCentred) {
  XvfbDisplay display;
  if (!display.Start(kXScreen)) GTEST_SKIP() << "no real-window test: " << display.why();
  EXPECT_EQ(RunTestInChild(kBareServerChild, {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display.name()}),
            0);
}

// A test's server keeps every connection while another client's come and go: a server that
// resets as its last client leaves drops a connection it has taken and not yet set up, as it
// dropped a game's whose window then was not made.
TEST(BareXServer, TheTestsServerKeepsAConnectionMadeAsItsLastClientLeaves) {
  XvfbDisplay display;
  if (!display.Start(kXScreen)) GTEST_SKIP() << "no real-window test: " << display.why();
  std::atomic<bool> done = false;
  std::thread comingAndGoing([&] {
    while (!done)
      if (Display* other = XOpenDisplay(display.name().c_str())) {
        XSync(other, False);
        XCloseDisplay(other);
      }
  });
  int dropped = 0;
  for (int i = 0; i < 200; ++i) {
    Display* connection = XOpenDisplay(display.name().c_str());
    if (!connection) {
      ++dropped;
      continue;
    }
    XSync(connection, False);
    XCloseDisplay(connection);
  }
  done = true;
  comingAndGoing.join();
  EXPECT_EQ(dropped, 0) << "connections of 200 not made";
}

constexpr const char* kShownOnceChild = "BareXServer.DISABLED_ChildShownOnceWithItsDevice";

TEST(BareXServer, DISABLED_ChildShownOnceWithItsDevice) {
  if (!IsChildRunOf(kShownOnceChild))
    GTEST_SKIP() << "runs as the child of BareXServer.AWindowIsShownOnceAsItsDeviceStarts";
  ASSERT_TRUE(PortEnsureVideo());
  ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  ASSERT_NE(RegisterTestClass("ShownOnceWindow", DefWindowProcA), 0);
  // As the library starts: the window is made and shown, then the graphics make a device on it.
  constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  const RECT client = {100, 80, 740, 560};
  HWND window = CreateWindowWithInside("ShownOnceWindow", kStyle, client);
  ASSERT_NE(window, nullptr);
  UpdateWindow(window);
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr);
  D3DPRESENT_PARAMETERS params = {};
  params.BackBufferWidth = 640;
  params.BackBufferHeight = 480;
  params.BackBufferFormat = D3DFMT_X8R8G8B8;
  params.BackBufferCount = 1;
  params.SwapEffect = D3DSWAPEFFECT_COPY;
  params.hDeviceWindow = window;
  params.Windowed = TRUE;
  params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                              D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device),
            D3D_OK);

  // The device's frames show in the window that was shown.
  constexpr uint32_t kGreen = 0xFF00FF00u;
  size_t green = 0;
  const Uint64 end = SDL_GetTicks64() + kServerWaitMs;
  while (green != 640u * 480u && SDL_GetTicks64() < end) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kGreen, 1.0f, 0);
    device->Present(nullptr, nullptr, nullptr, nullptr);
    const std::vector<uint32_t> shown = ScreenPixels(client);
    green = static_cast<size_t>(std::count(shown.begin(), shown.end(), kGreen));
    if (green != 640u * 480u) SDL_Delay(20);
  }
  EXPECT_EQ(green, 640u * 480u);
  device->Release();
  d3d->Release();
  EXPECT_TRUE(DestroyWindow(window));
}

// The window the library shows is the one its Direct3D device presents to: the server maps one
// window of the program, once (the port's own OpenGL window is never shown).
TEST(BareXServer, AWindowIsShownOnceAsItsDeviceStarts) {
  XvfbDisplay display;
  if (!display.Start(kXScreen)) GTEST_SKIP() << "no real-window test: " << display.why();
  // A client of the test's own sees every window mapped on the root.
  Display* watch = XOpenDisplay(display.name().c_str());
  ASSERT_NE(watch, nullptr);
  XSelectInput(watch, DefaultRootWindow(watch), SubstructureNotifyMask);
  XSync(watch, False);
  EXPECT_EQ(RunTestInChild(kShownOnceChild, {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display.name()}),
            0);
  XSync(watch, False);
  std::map<::Window, int> maps;
  while (XPending(watch)) {
    XEvent e;
    XNextEvent(watch, &e);
    if (e.type == MapNotify) ++maps[e.xmap.window];
  }
  XCloseDisplay(watch);
  std::vector<int> timesMapped;
  for (const auto& [window, times] : maps) timesMapped.push_back(times);
  EXPECT_EQ(timesMapped, std::vector<int>{1}) << "one entry per window mapped";
}

constexpr const char* kLostServerChild = "BareXServer.DISABLED_ChildConnectionLost";

// WM_CLOSE as each window got it.
std::map<HWND, int> gCloseRequests;

LRESULT CALLBACK CountCloseRequests(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_CLOSE) return DefWindowProcA(window, message, wParam, lParam);
  ++gCloseRequests[window];
  return 0;
}

TEST(BareXServer, DISABLED_ChildConnectionLost) {
  if (!IsChildRunOf(kLostServerChild))
    GTEST_SKIP() << "runs as the child of BareXServer.ALostConnectionClosesEveryWindow";
  ASSERT_TRUE(PortEnsureVideo());
  ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  ASSERT_NE(RegisterTestClass("LostServerWindow", CountCloseRequests), 0);
  const TestDib dib = MakeDibOf(640, 480, 32, true, QuadrantColor);
  HWND windows[2] = {};
  for (HWND& window : windows) {
    window = CreateWindowExA(0, "LostServerWindow", "lost", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
  }
  ASSERT_TRUE(PortGlAvailable());
  ASSERT_NE(PortEnableOpenGL(windows[1]), nullptr);
  const auto draw = [&] {
    for (HWND window : windows) {
      HDC dc = GetDC(window);
      SetDIBitsToDevice(dc, 0, 0, 640, 480, 0, 0, 0, 480, dib.bits.data(), dib.info(),
                        DIB_RGB_COLORS);
      ReleaseDC(window, dc);
    }
  };
  draw();

  // The server ends (killed: its lock file names it) with the windows open and an event sent
  // that no pump has read: a property of the root changed by another client, whose name SDL
  // would ask the server for. What the server had to say before is read and handled first.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(PortGetSdlWindow(windows[0]), &info));
  XSync(info.info.x11.display, False);
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  const Atom property = XInternAtom(other, "KELVANOR_TEST_UNREAD", False);
  const unsigned char value = 1;
  XChangeProperty(other, DefaultRootWindow(other), property, XA_CARDINAL, 8, PropModeReplace,
                  &value, 1);
  XSync(other, False);
  XCloseDisplay(other);
  pollfd unread = {ConnectionNumber(info.info.x11.display), POLLIN, 0};
  ASSERT_EQ(poll(&unread, 1, static_cast<int>(kServerWaitMs)), 1) << "no event came";
  const char* display = std::getenv("DISPLAY");
  std::FILE* lock = std::fopen((std::string("/tmp/.X") + (display + 1) + "-lock").c_str(), "r");
  ASSERT_NE(lock, nullptr);
  int server = 0;
  ASSERT_EQ(std::fscanf(lock, "%d", &server), 1);
  std::fclose(lock);
  ASSERT_EQ(kill(server, SIGKILL), 0);
  ASSERT_TRUE(ProcessEndsWithinAMinute(server));
  ASSERT_TRUE(PumpMessagesUntil([&] {
    draw();
    return gCloseRequests[windows[0]] > 0 && gCloseRequests[windows[1]] > 0;
  }));
  EXPECT_STREQ(PortLostDisplay(), (std::string("the X display \"") + display + "\"").c_str());
  // Drawing goes on harmlessly, each window was asked to close once, and no window opens.
  draw();
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  EXPECT_EQ(gCloseRequests[windows[0]], 1);
  EXPECT_EQ(gCloseRequests[windows[1]], 1);
  EXPECT_EQ(PortGetSdlWindow(windows[1]), nullptr);
  for (HWND window : windows) EXPECT_TRUE(DestroyWindow(window));
  EXPECT_EQ(CreateWindowExA(0, "LostServerWindow", "later", WS_POPUP, 0, 0, 640, 480, nullptr,
                            nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_STREQ(
      PortWindowCreationFailure(),
      (std::string("X: the connection to the X display \"") + display + "\" was lost").c_str());
}

// The server going away (Xlib would end the process): every window, on both paths, is asked to
// close and lets go of the display, and the port says which display went.
TEST(BareXServer, ALostConnectionClosesEveryWindow) {
  XvfbDisplay display;
  if (!display.Start(kXScreen)) GTEST_SKIP() << "no real-window test: " << display.why();
  EXPECT_EQ(RunTestInChild(kLostServerChild, {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display.name()}),
            0);
  display.Kill();  // reaps the server the child killed
}

constexpr const char* kRefusedRequestChild = "BareXServer.DISABLED_ChildRequestRefused";

// The errors that the handler set before the port's was asked about: those of connections
// other than SDL's.
int gOtherConnectionsErrors = 0;
int CountOtherConnectionsErrors(Display*, XErrorEvent*) {
  ++gOtherConnectionsErrors;
  return 0;
}

TEST(BareXServer, DISABLED_ChildRequestRefused) {
  if (!IsChildRunOf(kRefusedRequestChild))
    GTEST_SKIP() << "runs as the child of BareXServer.ARefusedRequestClosesEveryWindowAndIsTold";
  XSetErrorHandler(CountOtherConnectionsErrors);
  ASSERT_TRUE(PortEnsureVideo());
  ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  ASSERT_NE(RegisterTestClass("RefusedRequestWindow", CountCloseRequests), 0);
  HWND windows[2] = {};
  for (HWND& window : windows) {
    window = CreateWindowExA(0, "RefusedRequestWindow", "refused", WS_POPUP | WS_VISIBLE, 0, 0, 640,
                             480, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
  }
  ASSERT_TRUE(PortGlAvailable());
  ASSERT_NE(PortEnableOpenGL(windows[1]), nullptr);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(PortGetSdlWindow(windows[0]), &info));
  Display* sdl = info.info.x11.display;

  // A window id that no window has (fresh from the connection's own range) is refused with
  // BadWindow: on a connection of the test's own, the handler before the port's hears it.
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  XMapWindow(other, XAllocID(other));
  XSync(other, False);
  XCloseDisplay(other);
  EXPECT_EQ(gOtherConnectionsErrors, 1);

  // On SDL's, a core request or an extension's.
  const std::string request = std::getenv("KELVANOR_TEST_REQUEST");
  if (request == "core")
    XMapWindow(sdl, XAllocID(sdl));
  else
    XkbBell(sdl, XAllocID(sdl), 100, None);
  XSync(sdl, False);
  const std::string refused = (request == "core" ? "X_MapWindow" : "XkbBell of XKEYBOARD") +
                              std::string(": BadWindow (invalid Window parameter)");
  ASSERT_TRUE(PumpMessagesUntil(
      [&] { return gCloseRequests[windows[0]] > 0 && gCloseRequests[windows[1]] > 0; }));
  const std::string display = std::string("the X display \"") + std::getenv("DISPLAY") + "\"";
  EXPECT_STREQ(PortLostDisplay(), display.c_str());
  EXPECT_STREQ(PortRefusedDisplayRequest(), refused.c_str());
  EXPECT_EQ(gOtherConnectionsErrors, 1);
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  EXPECT_EQ(gCloseRequests[windows[0]], 1);
  EXPECT_EQ(gCloseRequests[windows[1]], 1);
  for (HWND window : windows) {
    EXPECT_EQ(PortGetSdlWindow(window), nullptr);
    EXPECT_TRUE(DestroyWindow(window));
  }
  EXPECT_EQ(CreateWindowExA(0, "RefusedRequestWindow", "later", WS_POPUP, 0, 0, 640, 480, nullptr,
                            nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_STREQ(PortWindowCreationFailure(),
               ("X: " + display + " refused a request (" + refused + ")").c_str());
}

// A request the X server refuses on SDL's connection, where Xlib's own handler would end the
// process: every window, on both paths, is asked to close and lets go of the display, as when
// the connection is lost, and the port says which request the display refused and why, in
// Xlib's words. Errors on other connections stay the handler's that was there before.
TEST(BareXServer, ARefusedRequestClosesEveryWindowAndIsTold) {
  for (const char* request : {"core", "extension"}) {
    SCOPED_TRACE(request);
    XvfbDisplay display;
    if (!display.Start(kXScreen)) GTEST_SKIP() << "no real-window test: " << display.why();
    EXPECT_EQ(
        RunTestInChild(kRefusedRequestChild, {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display.name(),
                                              std::string("KELVANOR_TEST_REQUEST=") + request}),
        0);
  }
}

constexpr const char* kLostDuringBoxChild = "BareXServer.DISABLED_ChildServerLostDuringABox";

// True once a window is shown at the top of the display (the server runs no window manager), as
// long as `waiting` holds.
bool WindowShownWhile(const char* name, const std::atomic<bool>& waiting) {
  Display* display = XOpenDisplay(name);
  if (!display) return false;
  bool shown = false;
  while (!shown && waiting) {
    ::Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count)) {
      for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a;
        shown =
            shown || (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable);
      }
      if (children) XFree(children);
    }
    if (!shown) SDL_Delay(20);
  }
  XCloseDisplay(display);
  return shown;
}

TEST(BareXServer, DISABLED_ChildServerLostDuringABox) {
  if (!IsChildRunOf(kLostDuringBoxChild))
    GTEST_SKIP() << "runs as the child of BareXServer.AServerLostDuringABoxIsTheLostDisplay";
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_YESNO), IDNO);
  const char* display = std::getenv("DISPLAY");
  EXPECT_STREQ(PortLostDisplay(), (std::string("the X display \"") + display + "\"").c_str());
  EXPECT_FALSE(PortEnsureVideo());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The server going away while a message box is up, before any window: the box's own process
// ends without a word (Xlib's handler would write one), the box answers as one not shown, and
// the display is the port's lost display, on which video does not start: no video driver is
// named, so a start tried there would fall back on one that shows nothing and say there is no
// display. What to tell the player is the program's.
TEST(BareXServer, AServerLostDuringABoxIsTheLostDisplay) {
  XvfbDisplay display;
  if (!display.Start(kXScreen)) GTEST_SKIP() << "no real-window test: " << display.why();
  // The box holds the child until it is answered; this process ends the server once the box is
  // shown. (The child keeps out of Xlib meanwhile: SDL forks the box's process, which would
  // wait forever for a lock of Xlib's that another thread held at the fork.)
  std::atomic<bool> childRuns = true;
  bool shown = false;
  std::thread killer([&] {
    shown = WindowShownWhile(display.name().c_str(), childRuns);
    if (shown) display.Kill();
  });
  const int status = RunTestInChild(
      kLostDuringBoxChild,
      {"DISPLAY=" + display.name(), "SDL_VIDEODRIVER=", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR="});
  childRuns = false;
  killer.join();
  EXPECT_TRUE(shown) << "no box was shown";
  EXPECT_EQ(status, 0);
}

}  // namespace
