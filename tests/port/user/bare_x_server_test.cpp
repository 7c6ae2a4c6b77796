// Windows on a real X server (a private Xvfb of 1280 x 1024, not 4:3), read back through a
// connection of the test's own: without a window manager, full screen covers the screen with
// the picture centred between equal bars; under a window manager that keeps a window at a size
// of its own (as a maximised or tiled window is kept), the picture is centred in that size,
// and a window it maximises gets its size back on restoring. Both on the surface path and on
// the OpenGL path, as is the loss of the connection to the server, which closes every window.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "port/d3d9/gl_context.h"
#include "port/user/window_internal.h"
#include "port/user/window_record.h"
#include "port/win32.h"
#include "tests/graphics_support/dib_images.h"
#include "tests/graphics_support/full_screen_frames.h"
#include "tests/support/child_process.h"

#include <SDL_syswm.h>  // last: Xlib and its macros
#include <X11/Xatom.h>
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

constexpr const char* kLostServerChild = "BareXServer.DISABLED_ChildConnectionLost";

// WM_CLOSE as each window got it.
std::map<HWND, int> gCloseRequests;

LRESULT CALLBACK CountCloseRequests(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_CLOSE) return DefWindowProcA(window, message, wParam, lParam);
  ++gCloseRequests[window];
  return 0;
}

// True once the process has ended (a zombie or gone); waits up to a minute.
bool ProcessEndsWithinAMinute(int pid) {
  const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
  for (int i = 0; i < 6000; ++i) {
    std::FILE* f = std::fopen(stat.c_str(), "r");
    if (!f) return true;
    char state = 0;
    const int read = std::fscanf(f, "%*d (%*[^)]) %c", &state);
    std::fclose(f);
    if (read == 1 && (state == 'Z' || state == 'X')) return true;
    SDL_Delay(10);
  }
  return false;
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

  // The server ends (killed: its lock file names it) with the windows open and events queued
  // that no pump has handled yet: those of the window PortEnableOpenGL replaced, whose atoms SDL
  // would ask the server to name.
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
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  EXPECT_EQ(gCloseRequests[windows[0]], 1);
  EXPECT_EQ(gCloseRequests[windows[1]], 1);
  EXPECT_EQ(PortGetSdlWindow(windows[1]), nullptr);
  for (HWND window : windows) EXPECT_TRUE(DestroyWindow(window));
  EXPECT_EQ(CreateWindowExA(0, "LostServerWindow", "later", WS_POPUP, 0, 0, 640, 480, nullptr,
                            nullptr, nullptr, nullptr),
            nullptr);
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

// A window manager that maximises and restores as the usual ones do (asked through the
// window's _NET_WM_STATE, as a pager or the window's title bar asks): a maximised window is
// held at kMaximisedRect, or only as high when maximised vertically; its requests to move or
// resize are refused and their size kept as the one to give back on restoring. Otherwise it
// grants every request, or, keeping every window, places each window it maps at kKeptRect and
// refuses every request of the window's own (answered, as the window manager's rules ask, with
// the geometry the window keeps).
constexpr RECT kMaximisedRect = {0, 19, kXScreenWidth, kXScreenHeight};  // below a panel

class TestWindowManager {
 public:
  explicit TestWindowManager(bool keepsEveryWindow) : keepsEveryWindow_(keepsEveryWindow) {}
  TestWindowManager(const TestWindowManager&) = delete;
  TestWindowManager& operator=(const TestWindowManager&) = delete;
  ~TestWindowManager() {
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
    state_ = XInternAtom(display_, "_NET_WM_STATE", False);
    vertical_ = XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    horizontal_ = XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    XSelectInput(display_, root, SubstructureRedirectMask | SubstructureNotifyMask);
    XWarpPointer(display_, None, root, 0, 0, 0, 0, kXScreenWidth - 1, kXScreenHeight - 1);
    XSync(display_, False);
    thread_ = std::thread([this] { Run(); });
    return true;
  }

 private:
  struct Held {
    bool vertical = false, horizontal = false;
    RECT normal = {};  // given back on restoring
  };

  void Run() {
    pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_[0], POLLIN, 0}};
    for (;;) {
      while (XPending(display_)) {
        XEvent e;
        XNextEvent(display_, &e);
        if (e.type == MapRequest) {
          if (keepsEveryWindow_) MoveResize(e.xmaprequest.window, kKeptRect);
          XMapWindow(display_, e.xmaprequest.window);
        } else if (e.type == ConfigureRequest) {
          Configure(e.xconfigurerequest);
        } else if (e.type == ClientMessage && e.xclient.message_type == state_) {
          ChangeState(e.xclient);
        }
      }
      XFlush(display_);
      if (poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN)) return;
    }
  }

  void MoveResize(::Window window, const RECT& r) {
    XMoveResizeWindow(display_, window, r.left, r.top, r.right - r.left, r.bottom - r.top);
  }

  void Configure(const XConfigureRequestEvent& request) {
    auto held = held_.find(request.window);
    if (held != held_.end() && (held->second.vertical || held->second.horizontal)) {
      RECT& normal = held->second.normal;
      if (request.value_mask & CWWidth) normal.right = normal.left + request.width;
      if (request.value_mask & CWHeight) normal.bottom = normal.top + request.height;
      Refuse(request.window);
    } else if (keepsEveryWindow_) {
      Refuse(request.window);
    } else {
      XWindowChanges changes = {
          request.x, request.y, request.width, request.height, request.border_width, None, Above};
      XConfigureWindow(display_, request.window,
                       request.value_mask & (CWX | CWY | CWWidth | CWHeight | CWBorderWidth),
                       &changes);
    }
  }

  // data.l[0]: 0 remove, 1 add, 2 toggle the states data.l[1] and data.l[2]. The state is set
  // before the window is moved, as the usual window managers set it.
  void ChangeState(const XClientMessageEvent& message) {
    Held& held = held_[message.window];
    const bool wasHeld = held.vertical || held.horizontal;
    for (int i = 1; i <= 2; ++i) {
      bool* flag = static_cast<Atom>(message.data.l[i]) == vertical_     ? &held.vertical
                   : static_cast<Atom>(message.data.l[i]) == horizontal_ ? &held.horizontal
                                                                         : nullptr;
      if (flag) *flag = message.data.l[0] == 2 ? !*flag : message.data.l[0] == 1;
    }
    std::vector<Atom> atoms;
    if (held.vertical) atoms.push_back(vertical_);
    if (held.horizontal) atoms.push_back(horizontal_);
    XChangeProperty(display_, message.window, state_, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()),
                    static_cast<int>(atoms.size()));
    XWindowAttributes a;
    if (!wasHeld && XGetWindowAttributes(display_, message.window, &a))
      held.normal = {a.x, a.y, a.x + a.width, a.y + a.height};
    if (held.vertical && held.horizontal)
      MoveResize(message.window, kMaximisedRect);
    else if (held.vertical)
      MoveResize(message.window,
                 {held.normal.left, kMaximisedRect.top, held.normal.right, kMaximisedRect.bottom});
    else if (wasHeld)
      MoveResize(message.window, held.normal);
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

  const bool keepsEveryWindow_;
  Display* display_ = nullptr;
  Atom state_ = None, vertical_ = None, horizontal_ = None;
  std::map<::Window, Held> held_;
  int wake_[2] = {-1, -1};
  std::thread thread_;
};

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
  RECT outer = normal;
  AdjustWindowRectEx(&outer, kStyle, FALSE, 0);
  HWND window = CreateWindowExA(0, "MaximisedWindow", "maximised", kStyle, outer.left, outer.top,
                                outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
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

}  // namespace
