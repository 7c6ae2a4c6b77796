/*
 * Supports tests on a real X server: it reads back what the server shows through short-lived Xlib
 * connections of its own, and runs a small window manager. ScreenPixels and ServerRect each open
 * the display DISPLAY names, read from it and close it, so they never share SDL's connection.
 * DrawUntilShown and PumpMessagesUntil retry until their condition holds or kServerWaitMs runs
 * out. TestWindowManager owns a Connection that, once started, takes the root's map and configure
 * requests and serves them on its own thread. Its destructor wakes and joins that thread before
 * closing the display, so the thread never uses a closed connection.
 */
#include "tests/port/user/x_server_support.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <thread>

#include "port/user/window_internal.h"
#include "tests/graphics_support/full_screen_frames.h"

#include <SDL_syswm.h>  // last: Xlib and its macros
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A channel of a pixel of a true-colour visual (`mask` its bits), at 8 bits.
uint32_t ChannelAt8Bits(unsigned long pixel, unsigned long mask) {
  // A channel the visual lacks reads as 0; without this check the shift loop below would never
  // end.
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const unsigned long top = mask >> shift;
  return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / top);
}

}  // namespace

// A rectangle of the screen as the X server shows it, through a connection of its own: the
// screen DISPLAY names, at whatever depth it has.
std::vector<uint32_t> ScreenPixels(const RECT& r) {
  std::vector<uint32_t> pixels;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return pixels;
  const int w = r.right - r.left, h = r.bottom - r.top;
  // Every pixel is decoded with the default visual's masks, so a 16-bit and a 24-bit screen both
  // come out as 0xFFRRGGBB.
  const Visual* visual = DefaultVisual(display, DefaultScreen(display));
  XImage* image =
      XGetImage(display, DefaultRootWindow(display), r.left, r.top, w, h, AllPlanes, ZPixmap);
  // When XGetImage gives nothing, the result stays empty.
  if (image) {
    // Pixels are stored row by row, so (x, y) is at index y*w + x.
    pixels.reserve(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        pixels.push_back(0xFF000000u | ChannelAt8Bits(p, visual->red_mask) << 16 |
                         ChannelAt8Bits(p, visual->green_mask) << 8 |
                         ChannelAt8Bits(p, visual->blue_mask));
      }
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return pixels;
}

// The window's rectangle on the screen as the X server has it, once the server has done what
// was asked of it through SDL (empty when it cannot say).
RECT ServerRect(HWND window) {
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo needs the caller's SDL version filled in before it answers.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(PortGetSdlWindow(window), &info)) return {};
  // XSync on SDL's own connection waits until the server has carried out SDL's requests, so the
  // separate connection below sees their result.
  XSync(info.info.x11.display, False);
  Display* display = XOpenDisplay(nullptr);
  if (!display) return {};
  RECT r = {};
  XWindowAttributes a;
  ::Window child;
  int x = 0, y = 0;
  // Translating (0, 0) to the root gives the window's place on the screen even when a window
  // manager has reparented it; a.x and a.y are only relative to the parent.
  if (XGetWindowAttributes(display, info.info.x11.window, &a) &&
      XTranslateCoordinates(display, info.info.x11.window, a.root, 0, 0, &x, &y, &child))
    r = {x, y, x + a.width, y + a.height};
  XCloseDisplay(display);
  return r;
}

// For {40, 30, 680, 510} this gives "640x480+40+30".
std::string Describe(const RECT& r) {
  return std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + "+" +
         std::to_string(r.left) + "+" + std::to_string(r.top);
}

// Draws the frame and reads `area` until it shows the 640 x 480 quadrants letterboxed in it:
// the server shows a frame a moment after it is drawn. "" when it did.
std::string DrawUntilShown(const std::function<void()>& draw, const RECT& area) {
  std::string mismatch = "nothing read";
  const Uint64 end = SDL_GetTicks64() + kServerWaitMs;
  // The frame is drawn again on each try, 20 ms apart. On timeout the last mismatch is returned.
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
    // The deadline is checked after `done`, so a condition met at the last moment still counts.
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

HWND CreateWindowWithInside(const char* className, DWORD style, const RECT& inside) {
  RECT outer = inside;
  AdjustWindowRectEx(&outer, style, FALSE, 0);
  return CreateWindowExA(0, className, className, style, outer.left, outer.top,
                         outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                         nullptr, nullptr);
}

struct TestWindowManager::Connection {
  explicit Connection(bool keepsEveryWindow) : keepsEveryWindow_(keepsEveryWindow) {}
  ~Connection() {
    // The thread is joinable only after a successful Start.
    if (thread_.joinable()) {
      (void)!write(wake_[1], "x", 1);
      thread_.join();
    }
    if (display_) XCloseDisplay(display_);
    for (int fd : wake_)
      if (fd >= 0) close(fd);
  }

  bool Start(const std::string& name) {
    display_ = XOpenDisplay(name.c_str());
    // If the display opens but the pipe fails, the destructor still closes the display.
    if (!display_ || pipe(wake_) != 0) return false;
    ::Window root = DefaultRootWindow(display_);
    state_ = XInternAtom(display_, "_NET_WM_STATE", False);
    vertical_ = XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    horizontal_ = XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    // Redirecting the root's substructure sends its children's map and configure requests here
    // instead of having the server carry them out. X lets only one client hold this on a root.
    XSelectInput(display_, root, SubstructureRedirectMask | SubstructureNotifyMask);
    XWarpPointer(display_, None, root, 0, 0, 0, 0, kXScreenWidth - 1, kXScreenHeight - 1);
    // XSync makes sure the redirect and pointer move are in place before the thread starts and
    // Start returns.
    XSync(display_, False);
    thread_ = std::thread([this] { Run(); });
    return true;
  }

  struct Held {
    bool vertical = false, horizontal = false;
    RECT normal = {};  // given back on restoring
  };

  void Run() {
    // Polling both the X connection and the wake pipe lets the destructor interrupt the wait.
    pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_[0], POLLIN, 0}};
    for (;;) {
      // XPending drains events Xlib has already buffered; poll alone would miss them.
      while (XPending(display_)) {
        XEvent e;
        XNextEvent(display_, &e);
        if (e.type == MapRequest) {
          // A kept window is placed before it is mapped, so it first appears at kKeptRect.
          if (keepsEveryWindow_) MoveResize(e.xmaprequest.window, kKeptRect);
          XMapWindow(display_, e.xmaprequest.window);
        } else if (e.type == ConfigureRequest) {
          Configure(e.xconfigurerequest);
        } else if (e.type == ClientMessage && e.xclient.message_type == state_) {
          ChangeState(e.xclient);
        }
      }
      XFlush(display_);
      // Returns on a poll error or a wake byte; otherwise it waits with no timeout.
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
      // The requested size is stored in the normal rectangle with its top-left kept. For normal
      // {100, 100, 740, 580} and width 800, right becomes 900.
      if (request.value_mask & CWWidth) normal.right = normal.left + request.width;
      if (request.value_mask & CWHeight) normal.bottom = normal.top + request.height;
      Refuse(request.window);
    } else if (keepsEveryWindow_) {
      Refuse(request.window);
    } else {
      Grant(request);
    }
  }

  // The window gets what it asked for, moved in from the right and bottom edges of the screen
  // where it would reach past them.
  void Grant(const XConfigureRequestEvent& request) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, request.window, &a)) return;
    const int width = request.value_mask & CWWidth ? request.width : a.width;
    const int height = request.value_mask & CWHeight ? request.height : a.height;
    int x = request.value_mask & CWX ? request.x : a.x;
    int y = request.value_mask & CWY ? request.y : a.y;
    // For x 700 and width 640 on the 1280-wide screen, x becomes 640. A window wider than the
    // screen goes to 0.
    x = std::max(0, std::min(x, kXScreenWidth - width));
    y = std::max(0, std::min(y, kXScreenHeight - height));
    unsigned mask = request.value_mask & (CWX | CWY | CWWidth | CWHeight | CWBorderWidth);
    // A window moved by the clamp gets CWX and CWY even when it did not ask to move.
    if (x != a.x || y != a.y) mask |= CWX | CWY;
    // Only the members whose bits are in `mask` take effect.
    XWindowChanges changes = {x, y, width, height, request.border_width, None, Above};
    XConfigureWindow(display_, request.window, mask, &changes);
  }

  // data.l[0]: 0 remove, 1 add, 2 toggle the states data.l[1] and data.l[2]. The state is set
  // before the window is moved, as the usual window managers set it.
  void ChangeState(const XClientMessageEvent& message) {
    // Indexing creates an unheld entry for a window seen for the first time.
    Held& held = held_[message.window];
    const bool wasHeld = held.vertical || held.horizontal;
    for (int i = 1; i <= 2; ++i) {
      bool* flag = static_cast<Atom>(message.data.l[i]) == vertical_     ? &held.vertical
                   : static_cast<Atom>(message.data.l[i]) == horizontal_ ? &held.horizontal
                                                                         : nullptr;
      // Action 2 toggles the flag, 1 sets it, and any other value clears it. Atoms other than the
      // two maximised states are ignored.
      if (flag) *flag = message.data.l[0] == 2 ? !*flag : message.data.l[0] == 1;
    }
    std::vector<Atom> atoms;
    if (held.vertical) atoms.push_back(vertical_);
    if (held.horizontal) atoms.push_back(horizontal_);
    // The property is replaced with the states now held, and is empty when neither is.
    XChangeProperty(display_, message.window, state_, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()),
                    static_cast<int>(atoms.size()));
    XWindowAttributes a;
    // The normal rectangle is saved only when the window goes from unheld to held, so later
    // changes between maximised states keep the first one.
    if (!wasHeld && XGetWindowAttributes(display_, message.window, &a))
      held.normal = {a.x, a.y, a.x + a.width, a.y + a.height};
    // When held vertically only, the window keeps its normal columns and spans the height below
    // the panel.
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
    // A refused request is answered with a synthetic ConfigureNotify carrying the geometry the
    // window keeps, as ICCCM asks.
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
  // -1 marks a pipe end not yet opened, so the destructor closes only real descriptors.
  int wake_[2] = {-1, -1};
  std::thread thread_;
};

// Nothing connects until Start is called.
TestWindowManager::TestWindowManager(bool keepsEveryWindow)
    : connection_(std::make_unique<Connection>(keepsEveryWindow)) {}

TestWindowManager::~TestWindowManager() = default;

bool TestWindowManager::Start(const std::string& name) { return connection_->Start(name); }
