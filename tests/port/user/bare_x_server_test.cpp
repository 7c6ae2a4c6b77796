// Windows on a real X server (a private Xvfb of 1280 x 1024, not 4:3), read back through a
// connection of the test's own: without a window manager, full screen covers the screen with
// the picture centred between equal bars; under a window manager that keeps a window at a size
// of its own (as a maximised or tiled window is kept), the picture is centred in that size.
// Both on the surface path and on the OpenGL path.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "port/d3d9/gl_context.h"
#include "port/user/window_internal.h"
#include "port/win32.h"
#include "tests/graphics_support/dib_images.h"
#include "tests/graphics_support/full_screen_frames.h"
#include "tests/support/child_process.h"

#include <SDL_syswm.h>  // last: Xlib and its macros
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr const char* kXScreen = "1280x1024x24";
constexpr int kXScreenWidth = 1280, kXScreenHeight = 1024;
constexpr const char* kBareServerChild = "BareXServer.DISABLED_ChildFullScreenCoversTheScreen";
constexpr const char* kManagedChild = "ManagedXServer.DISABLED_ChildWindowKeptAtItsOwnSize";
// Where and how large the window manager below keeps every window: not the 4:3 the window asks
// for.
constexpr RECT kKeptRect = {24, 16, 24 + 1000, 16 + 700};

// The server has its own pace: a bound for waits on what it shows, generous for a busy machine.
constexpr Uint64 kServerWaitMs = 60000;

// A rectangle of the screen as the X server shows it, through a connection of its own.
std::vector<uint32_t> ScreenPixels(const RECT& r) {
  std::vector<uint32_t> pixels;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return pixels;
  const int w = r.right - r.left, h = r.bottom - r.top;
  XImage* image =
      XGetImage(display, DefaultRootWindow(display), r.left, r.top, w, h, AllPlanes, ZPixmap);
  if (image) {
    pixels.reserve(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        pixels.push_back(0xFF000000u | (static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu));
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return pixels;
}

// The window's rectangle on the screen as the X server has it, once the server has done what
// was asked of it through SDL (empty when it cannot say).
RECT ServerRect(HWND window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(PortGetSdlWindow(window), &info)) return {};
  XSync(info.info.x11.display, False);
  Display* display = XOpenDisplay(nullptr);
  if (!display) return {};
  RECT r = {};
  XWindowAttributes a;
  ::Window child;
  int x = 0, y = 0;
  if (XGetWindowAttributes(display, info.info.x11.window, &a) &&
      XTranslateCoordinates(display, info.info.x11.window, a.root, 0, 0, &x, &y, &child))
    r = {x, y, x + a.width, y + a.height};
  XCloseDisplay(display);
  return r;
}

std::string Describe(const RECT& r) {
  return std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + "+" +
         std::to_string(r.left) + "+" + std::to_string(r.top);
}

// Draws the frame and reads `area` until it shows the 640 x 480 quadrants letterboxed in it:
// the server shows a frame a moment after it is drawn. "" when it did.
std::string DrawUntilShown(const std::function<void()>& draw, const RECT& area) {
  std::string mismatch = "nothing read";
  const Uint64 end = SDL_GetTicks64() + kServerWaitMs;
  while (!mismatch.empty() && SDL_GetTicks64() < end) {
    draw();
    mismatch = LetterboxedQuadrantsMismatch(ScreenPixels(area), area.right - area.left,
                                            area.bottom - area.top);
    if (!mismatch.empty()) SDL_Delay(20);
  }
  return mismatch;
}

// Dispatches the window messages until `done` holds; false when it does not come to hold.
bool PumpMessagesUntil(const std::function<bool()>& done) {
  const Uint64 end = SDL_GetTicks64() + kServerWaitMs;
  for (;;) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    if (done()) return true;
    if (SDL_GetTicks64() >= end) return false;
    SDL_Delay(10);
  }
}

ATOM RegisterTestClass(const char* name, WNDPROC procedure) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = procedure;
  wc.lpszClassName = name;
  return RegisterClassExA(&wc);
}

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

// A window manager as a maximised or tiled window has one: each window it maps gets
// kKeptRect, and every request of the window's own to move or resize is refused (answered,
// as the window manager's rules ask, with the geometry the window keeps).
class KeepingWindowManager {
 public:
  KeepingWindowManager() = default;
  KeepingWindowManager(const KeepingWindowManager&) = delete;
  KeepingWindowManager& operator=(const KeepingWindowManager&) = delete;
  ~KeepingWindowManager() {
    if (thread_.joinable()) {
      (void)!write(wake_[1], "x", 1);
      thread_.join();
    }
    if (display_) XCloseDisplay(display_);
    for (int fd : wake_)
      if (fd >= 0) close(fd);
  }

  // Takes the screen's window management; the pointer goes to a corner no window covers, so
  // that it enters none. False when the display does not open.
  bool Start(const std::string& name) {
    display_ = XOpenDisplay(name.c_str());
    if (!display_ || pipe(wake_) != 0) return false;
    ::Window root = DefaultRootWindow(display_);
    XSelectInput(display_, root, SubstructureRedirectMask | SubstructureNotifyMask);
    XWarpPointer(display_, None, root, 0, 0, 0, 0, kXScreenWidth - 1, kXScreenHeight - 1);
    XSync(display_, False);
    thread_ = std::thread([this] { Run(); });
    return true;
  }

 private:
  void Run() {
    pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_[0], POLLIN, 0}};
    for (;;) {
      while (XPending(display_)) {
        XEvent e;
        XNextEvent(display_, &e);
        if (e.type == MapRequest) {
          XMoveResizeWindow(display_, e.xmaprequest.window, kKeptRect.left, kKeptRect.top,
                            kKeptRect.right - kKeptRect.left, kKeptRect.bottom - kKeptRect.top);
          XMapWindow(display_, e.xmaprequest.window);
        } else if (e.type == ConfigureRequest) {
          Refuse(e.xconfigurerequest.window);
        }
      }
      XFlush(display_);
      if (poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN)) return;
    }
  }

  void Refuse(::Window window) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, window, &a)) return;
    XEvent n = {};
    n.xconfigure.type = ConfigureNotify;
    n.xconfigure.display = display_;
    n.xconfigure.event = window;
    n.xconfigure.window = window;
    n.xconfigure.x = a.x;
    n.xconfigure.y = a.y;
    n.xconfigure.width = a.width;
    n.xconfigure.height = a.height;
    n.xconfigure.border_width = a.border_width;
    XSendEvent(display_, window, False, StructureNotifyMask, &n);
  }

  Display* display_ = nullptr;
  int wake_[2] = {-1, -1};
  std::thread thread_;
};

// The procedure keeps a 4:3 client area on WM_SIZING from the width offered, as the library's
// window does.
LRESULT CALLBACK KeepFourThree(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_SIZING) return DefWindowProcA(window, message, wParam, lParam);
  auto* r = reinterpret_cast<RECT*>(lParam);
  RECT outer, client;
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  const int frameWidth = (outer.right - outer.left) - client.right;
  const int frameHeight = (outer.bottom - outer.top) - client.bottom;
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
    DestroyWindow(window);
  }
}

TEST(ManagedXServer, AWindowKeptAtItsOwnSizeShowsThePictureCentred) {
  XvfbDisplay display;
  if (!display.Start(kXScreen)) GTEST_SKIP() << "no real-window test: " << display.why();
  KeepingWindowManager manager;
  ASSERT_TRUE(manager.Start(display.name()));
  EXPECT_EQ(RunTestInChild(kManagedChild, {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display.name()}), 0);
}

}  // namespace
