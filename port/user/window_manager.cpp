// Window classes and windows: each window is a record of the port with an SDL window that
// shows its client area (sdl_window.cpp keeps it in step with the record). The window rectangle
// includes a frame that the port computes from the style (AdjustWindowRectEx); the SDL window
// sits at the client origin with the client size.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "port/kernel/cp932_text.h"
#include "port/kernel/last_error.h"
#include "port/user/window_internal.h"
#include "port/user/window_record.h"

namespace {

// Stamped into each record CreateWindowExA makes, and set back to 0 by DestroyWindow just before
// the record is deleted.
constexpr uint32_t kWindowMagic = 0x574E4457;  // "WDNW"

// One registered class: what every window made from it copies at creation (procedure, class style,
// cursor), plus windows, the count of its live windows, which must be 0 before UnregisterClassA
// removes it.
struct PortWindowClass {
  std::string name;
  WNDPROC proc;
  UINT style;
  HINSTANCE instance;
  HCURSOR cursor;
  int windows;
};

// FindClass hands out pointers into this vector, which push_back and erase move, so the code here
// uses them only inside the lock they were found under.
std::vector<PortWindowClass> gClasses;
// Every live window's record; the HWND handed out is the record's address, and a handle counts as
// live only while its record is in this list.
std::vector<PortWindow*> gWindows;
// Each successful RegisterClassExA takes the next value; an unregistered class's atom is not given
// out again.
ATOM gNextAtom = 0xC000;

// The handle FindWindowA gives for a window that lives in another process.
PortWindow gForeignWindow = {};

// What PortWindowCreationFailure tells of the calling thread's last creation.
thread_local std::string gCreationFailure;

// Frame widths of the port's window decorations (they exist only in the window rectangle;
// the window manager draws its own).
constexpr int kSizeFrame = 4;
constexpr int kFixedFrame = 3;
constexpr int kBorder = 1;
// Added to the top only, and only for a full WS_CAPTION (both of its bits).
constexpr int kCaption = 20;
constexpr int kEdge = 2;
// Only AdjustWindowRectEx adds this band when asked for a menu; PortFrameSize never does, so a
// client rectangle computed from a window's rect has no menu band in it.
constexpr int kMenu = 20;

// Case-insensitive lookup through PortClassNamesEqual; every caller here holds PortWindowMutex
// around it.
PortWindowClass* FindClass(const char* name) {
  for (PortWindowClass& c : gClasses)
    if (PortClassNamesEqual(c.name, name)) return &c;
  return nullptr;
}

// The record's address is its handle, so the message goes through the same SendMessageA path the
// game uses.
LRESULT Send(PortWindow* w, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageA(reinterpret_cast<HWND>(w), message, wParam, lParam);
}

// activatedOnce is set first so that ShowWindow activates a window on its first show only; the
// foreground changes before WM_ACTIVATEAPP and WM_ACTIVATE are sent.
void Activate(PortWindow* w) {
  w->activatedOnce = true;
  PortSetForegroundWindow(reinterpret_cast<HWND>(w));
  Send(w, WM_ACTIVATEAPP, TRUE, 0);
  Send(w, WM_ACTIVATE, WA_ACTIVE, 0);
}

// The window of the calling thread, or null with the last error set as Windows sets it.
PortWindow* OwnWindow(HWND window) {
  // FindWindowA hands this handle out for a window of another process; no call taking it here may
  // act on it.
  if (window == reinterpret_cast<HWND>(&gForeignWindow)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // The handle is compared against the live list before it is ever dereferenced.
  PortWindow* w = PortLiveWindow(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return w;
}

// Takes the rectangle and sends WM_MOVE / WM_SIZE for real changes. The SDL window follows; after
// a move the window system made, only to the place, unless the procedure changed the size: a
// size given with the move comes as an event of its own, which asking for the size the move
// started from would undo.
void ApplyWindowRect(PortWindow* w, const RECT& rect, bool redraw, bool systemMove) {
  w->rect = rect;
  RECT c = PortClientScreenRect(w);
  int cw = c.right - c.left, ch = c.bottom - c.top;
  // Compared with what WM_MOVE and WM_SIZE last reported, not with the old rect. Example: frame 4
  // each side, rect {0,0,640,480} to {10,0,650,480}: the client origin goes from x 4 to 14 with
  // the size unchanged, so only WM_MOVE is sent.
  bool moved = c.left != w->reportedOrigin.x || c.top != w->reportedOrigin.y;
  bool sized = cw != w->reportedSize.cx || ch != w->reportedSize.cy;
  if (systemMove && !sized)
    PortMoveSdlWindow(w);
  else
    PortPlaceSdlWindow(w);
  PortSyncFullScreen(w);
  // Recorded before the messages go out, so a SetWindowPos made from the WM_MOVE or WM_SIZE
  // handler compares against the new values.
  w->reportedOrigin = {c.left, c.top};
  w->reportedSize = {cw, ch};
  // Only a real size change marks the client for repainting, and only when the caller asked for a
  // redraw.
  if (sized && redraw) PortInvalidateWholeClient(w);
  HWND h = reinterpret_cast<HWND>(w);
  if (moved) SendMessageA(h, WM_MOVE, 0, MAKELPARAM(c.left, c.top));
  if (sized) SendMessageA(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cw, ch));
}

// The style given carries WS_VISIBLE as the visibility wanted; callers that only change the
// extended style pass the current visibility in it.
void ApplyStyle(PortWindow* w, DWORD style, DWORD exStyle) {
  w->style = style;
  w->exStyle = exStyle;
  PortSyncSdlStyle(w);
  bool visible = (style & WS_VISIBLE) != 0;
  if (visible != w->visible) {
    w->visible = visible;
    if (visible) PortInvalidateWholeClient(w);
    PortSyncSdlVisibility(w);
  }
  // The client area changes with the frame; the SDL window follows at once, the messages come
  // with the next SetWindowPos, as on Windows.
  PortPlaceSdlWindow(w);
  PortSyncFullScreen(w);
}

}  // namespace

// A function-local static, made on first use; recursive so a function holding it may call others
// here that take it again, as PortLiveWindow does.
std::recursive_mutex& PortWindowMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

// The same vector as gWindows; the code here reads and changes it under PortWindowMutex.
std::vector<PortWindow*>& PortWindowList() { return gWindows; }

// Folds only ASCII A to Z, so other bytes (CP932 lead and trail bytes) must match exactly; b must
// not be null. Example: "ab" against "abc" leaves the loop at i 2 with b[2] 'c', giving false.
bool PortClassNamesEqual(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return i == a.size() && b[i] == '\0';
}

// A linear scan over the live list; a handle whose record was deleted is simply not found.
PortWindow* PortLiveWindow(HWND window) {
  if (!window) return nullptr;
  std::lock_guard lock(PortWindowMutex());
  auto* w = reinterpret_cast<PortWindow*>(window);
  for (PortWindow* live : gWindows)
    if (live == w) return w;
  return nullptr;
}

// Example: WS_OVERLAPPEDWINDOW has WS_THICKFRAME and the full WS_CAPTION, giving 4 on the left,
// right and bottom and 24 on top; with WS_EX_CLIENTEDGE too, 6 and 26. WS_DLGFRAME alone gives the
// fixed frame but no caption.
void PortFrameSize(DWORD style, DWORD exStyle, RECT* frame) {
  int side = 0;
  if (style & WS_THICKFRAME)
    side = kSizeFrame;
  else if ((style & WS_CAPTION) == WS_CAPTION || (style & WS_DLGFRAME))
    side = kFixedFrame;
  else if (style & WS_BORDER)
    side = kBorder;
  if (exStyle & WS_EX_CLIENTEDGE) side += kEdge;
  frame->left = frame->right = frame->bottom = side;
  frame->top = side + ((style & WS_CAPTION) == WS_CAPTION ? kCaption : 0);
}

// The clamps keep a rect smaller than its frame from giving a negative client size: a 6-pixel-wide
// rect with a 4-pixel frame gives width 0.
RECT PortClientScreenRect(const PortWindow* w) {
  RECT f;
  PortFrameSize(w->style, w->exStyle, &f);
  RECT c = {w->rect.left + f.left, w->rect.top + f.top, w->rect.right - f.right,
            w->rect.bottom - f.bottom};
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  return c;
}

// The update rectangle is in client coordinates and replaces any partial one pending.
void PortInvalidateWholeClient(PortWindow* w) {
  RECT c = PortClientScreenRect(w);
  w->needsPaint = true;
  w->updateRect = {0, 0, c.right - c.left, c.bottom - c.top};
}

// A move the program asked for: the SDL window is placed at both position and size.
void PortApplyWindowRect(PortWindow* w, const RECT& rect, bool redraw) {
  ApplyWindowRect(w, rect, redraw, false);
}

// A move the window system reported: never a redraw, and the SDL window is only moved unless the
// size differs.
void PortApplyWindowMove(PortWindow* w, const RECT& rect) { ApplyWindowRect(w, rect, false, true); }

// --- classes -------------------------------------------------------------------------------

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc) {
  // The size field must match exactly, and a class needs a non-empty name and a procedure.
  if (!wc || wc->cbSize != sizeof(WNDCLASSEXA) || !wc->lpszClassName || !*wc->lpszClassName ||
      !wc->lpfnWndProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard lock(PortWindowMutex());
  // A name differing only in ASCII case counts as the same class.
  if (FindClass(wc->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  // The name is copied into a std::string, so the caller's buffer need not outlive the call.
  gClasses.push_back(
      {wc->lpszClassName, wc->lpfnWndProc, wc->style, wc->hInstance, wc->hCursor, 0});
  return gNextAtom++;
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE) {
  if (!className) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(PortWindowMutex());
  PortWindowClass* c = FindClass(className);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // Refused while any window made from the class is still live.
  if (c->windows > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  // The index comes from the pointer's distance into the vector, found under the same lock.
  gClasses.erase(gClasses.begin() + (c - gClasses.data()));
  return TRUE;
}

// --- creation and destruction --------------------------------------------------------------

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
  // Cleared first, so PortWindowCreationFailure tells of this call only.
  gCreationFailure.clear();
  if (!className) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Video must be up before any SDL window; the reason it is not is copied for
  // PortWindowCreationFailure.
  if (!PortEnsureVideo()) {
    gCreationFailure = PortVideoStartFailure();
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  // The lookup and the count increment share one locked region, so UnregisterClassA refuses the
  // class from the moment the window takes it.
  auto* w = new PortWindow{};
  {
    std::lock_guard lock(PortWindowMutex());
    PortWindowClass* c = FindClass(className);
    if (!c) {
      delete w;
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    w->magic = kWindowMagic;
    w->className = c->name;
    w->proc = c->proc;
    w->classStyle = c->style;
    w->classCursor = c->cursor;
    ++c->windows;
  }
  w->text = windowName ? windowName : "";
  // WS_VISIBLE is held back so the window stays hidden through WM_NCCREATE and WM_CREATE; it is
  // shown after them, below.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  // A default x also puts y at 0; a default width gives 640 x 480 whatever height was passed.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) width = 640, height = 480;
  w->rect = {x, y, x + width, y + height};
  w->owner = std::this_thread::get_id();
  w->ownerThreadId = PortCurrentThreadId();
  // PortMakeSdlWindow is given gCreationFailure to write its reason into when it returns null.
  w->sdl = PortMakeSdlWindow(w, &gCreationFailure);
  if (!w->sdl) {
    std::lock_guard lock(PortWindowMutex());
    // Gives back the class count taken above before the record is deleted.
    --FindClass(className)->windows;
    delete w;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  {
    std::lock_guard lock(PortWindowMutex());
    // The record joins the live list only once its SDL window exists, so the handle is not live
    // before that.
    gWindows.push_back(w);
  }
  // Released in DestroyWindow when the last window of the class goes; FindWindowA's check for
  // other processes' windows rests on such claims.
  PortClaimClassName(w->className);

  HWND h = reinterpret_cast<HWND>(w);
  // CREATESTRUCTA's field order: creation parameter, instance, menu, parent, then height, width,
  // y, x, which is the reverse of this function's parameters.
  CREATESTRUCTA cs = {
      param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
      windowName, className, exStyle};
  // A WM_NCCREATE answer of 0 or a WM_CREATE answer of -1 ends the creation: DestroyWindow sends
  // WM_DESTROY and frees the record, and no handle is returned.
  if (!SendMessageA(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      SendMessageA(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Set before the first WM_SIZE and WM_MOVE, so a later SetWindowPos to the same rect sends
  // neither again.
  RECT c = PortClientScreenRect(w);
  w->reportedOrigin = {c.left, c.top};
  w->reportedSize = {c.right - c.left, c.bottom - c.top};
  SendMessageA(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->reportedSize.cx, w->reportedSize.cy));
  SendMessageA(h, WM_MOVE, 0, MAKELPARAM(c.left, c.top));
  // Showing through ShowWindow also activates the window on this first show.
  if (style & WS_VISIBLE) ShowWindow(h, SW_SHOW);
  return h;
}

// The pointer stays valid until this thread's next CreateWindowExA.
const char* PortWindowCreationFailure() { return gCreationFailure.c_str(); }

BOOL WINAPI DestroyWindow(HWND window) {
  PortWindow* w = OwnWindow(window);
  if (!w) return FALSE;
  // Only the thread that made the window may destroy it.
  if (w->owner != std::this_thread::get_id()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // A DestroyWindow called again from WM_DESTROY or WM_NCDESTROY returns TRUE without repeating
  // the teardown.
  if (w->destroying) return TRUE;
  w->destroying = true;
  if (w->visible) {
    w->visible = false;
    PortSyncSdlVisibility(w);
  }
  if (PortForegroundWindow() == window) PortSetForegroundWindow(nullptr);
  SendMessageA(window, WM_DESTROY, 0, 0);
  SendMessageA(window, WM_NCDESTROY, 0, 0);
  // Timers and queued messages go after WM_NCDESTROY, so none reaches the record once it is
  // deleted.
  PortKillWindowTimers(window);
  PortPurgeWindowMessages(window);
  {
    std::lock_guard lock(PortWindowMutex());
    gWindows.erase(std::find(gWindows.begin(), gWindows.end(), w));
    if (PortWindowClass* c = FindClass(w->className.c_str())) --c->windows;
  }
  // Counts the remaining windows by name, since the class itself may already have been
  // unregistered.
  bool lastOfClass = true;
  {
    std::lock_guard lock(PortWindowMutex());
    for (PortWindow* other : gWindows)
      if (PortClassNamesEqual(other->className, w->className.c_str())) lastOfClass = false;
  }
  if (lastOfClass) PortReleaseClassName(w->className);
  // The SDL window goes last, after the procedure has seen every destroy message.
  if (w->sdl) SDL_DestroyWindow(w->sdl);
  w->magic = 0;
  delete w;
  return TRUE;
}

BOOL WINAPI IsWindow(HWND window) {
  // The other-process handle counts as a window even though no record here backs it.
  return window == reinterpret_cast<HWND>(&gForeignWindow) || PortLiveWindow(window) != nullptr;
}

HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName) {
  {
    std::lock_guard lock(PortWindowMutex());
    for (PortWindow* w : gWindows) {
      // A window being destroyed is no longer found.
      if (w->destroying) continue;
      if (className && !PortClassNamesEqual(w->className, className)) continue;
      // The title matches exactly, case-sensitively, while the class name does not.
      if (windowName && w->text != windowName) continue;
      return reinterpret_cast<HWND>(w);
    }
  }
  // Windows of other processes are known by their class only.
  if (className && !windowName && PortClassNameClaimedElsewhere(className))
    return reinterpret_cast<HWND>(&gForeignWindow);
  return nullptr;
}

HWND WINAPI GetDesktopWindow() {
  // Never in the live list, so OwnWindow refuses this handle with ERROR_INVALID_WINDOW_HANDLE.
  static PortWindow desktop = {};
  return reinterpret_cast<HWND>(&desktop);
}

// --- showing -------------------------------------------------------------------------------

BOOL WINAPI ShowWindow(HWND window, int command) {
  PortWindow* w = OwnWindow(window);
  if (!w) return FALSE;
  // Every command returns the visibility from before the call.
  BOOL wasVisible = w->visible;
  switch (command) {
    case SW_HIDE:
      // Hiding returns at once and never activates.
      w->visible = false;
      w->style &= ~WS_VISIBLE;
      PortSyncSdlVisibility(w);
      PortSyncFullScreen(w);
      return wasVisible;
    // Minimizing also makes a hidden window visible below; SW_SHOWMINIMIZED activates on the first
    // show, SW_MINIMIZE does not.
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      if (w->sdl) SDL_MinimizeWindow(w->sdl);
      break;
    case SW_RESTORE:
      if (w->sdl) SDL_RestoreWindow(w->sdl);
      break;
    default:
      break;
  }
  if (!w->visible) {
    w->visible = true;
    w->style |= WS_VISIBLE;
    PortInvalidateWholeClient(w);
    PortSyncSdlVisibility(w);
    PortSyncFullScreen(w);
  }
  // A window starts active: the first show activates it, unless told not to.
  if (!w->activatedOnce && command != SW_SHOWNOACTIVATE && command != SW_MINIMIZE) Activate(w);
  return wasVisible;
}

BOOL WINAPI UpdateWindow(HWND window) {
  PortWindow* w = OwnWindow(window);
  if (!w) return FALSE;
  // WM_PAINT is sent directly, and only when a visible window has something pending.
  if (w->visible && w->needsPaint) SendMessageA(window, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL) {
  PortWindow* w = OwnWindow(window);
  if (!w) return FALSE;
  // Null means the whole client; otherwise a new rect starts the pending area or widens it.
  // Example: pending {0,0,10,10} plus {5,5,20,8} gives {0,0,20,10}.
  if (!rect) {
    PortInvalidateWholeClient(w);
  } else if (!w->needsPaint) {
    w->needsPaint = true;
    w->updateRect = *rect;
  } else {
    w->updateRect.left = std::min(w->updateRect.left, rect->left);
    w->updateRect.top = std::min(w->updateRect.top, rect->top);
    w->updateRect.right = std::max(w->updateRect.right, rect->right);
    w->updateRect.bottom = std::max(w->updateRect.bottom, rect->bottom);
  }
  return TRUE;
}

BOOL WINAPI IsIconic(HWND window) {
  PortWindow* w = PortLiveWindow(window);
  // Minimized state is read from SDL's window flags, not from the record.
  return w && w->sdl && (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_MINIMIZED) ? TRUE : FALSE;
}

// --- window data ---------------------------------------------------------------------------

LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index) {
  PortWindow* w = OwnWindow(window);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE:
      // The reported style takes WS_VISIBLE from the record's visibility.
      return static_cast<LONG>(w->style | (w->visible ? WS_VISIBLE : 0));
    case GWL_EXSTYLE:
      return static_cast<LONG>(w->exStyle);
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_USERDATA:
      return w->userData;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  PortWindow* w = OwnWindow(window);
  if (!w) return 0;
  // The old value is read first; an unknown index sets ERROR_INVALID_PARAMETER there and returns 0
  // below.
  LONG_PTR old = GetWindowLongPtrA(window, index);
  switch (index) {
    case GWL_STYLE:
      ApplyStyle(w, static_cast<DWORD>(value), w->exStyle);
      break;
    case GWL_EXSTYLE:
      // The current visibility goes along in the style so changing the extended style does not
      // hide the window.
      ApplyStyle(w, w->style | (w->visible ? WS_VISIBLE : 0), static_cast<DWORD>(value));
      break;
    case GWLP_WNDPROC:
      // A null procedure is refused and the old one kept.
      if (!value) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWLP_USERDATA:
      w->userData = value;
      break;
    default:
      return 0;
  }
  return old;
}

LONG WINAPI GetWindowLongA(HWND window, int index) {
  return static_cast<LONG>(GetWindowLongPtrA(window, index));
}

LONG WINAPI SetWindowLongA(HWND window, int index, LONG value) {
  // Styles are 32-bit masks: keep the bits, do not sign-extend them.
  LONG_PTR v = (index == GWL_STYLE || index == GWL_EXSTYLE)
                   ? static_cast<LONG_PTR>(static_cast<DWORD>(value))
                   : value;
  return static_cast<LONG>(SetWindowLongPtrA(window, index, v));
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
  PortWindow* w = OwnWindow(window);
  if (!w) return FALSE;
  w->text = text ? text : "";
  // The record keeps the bytes as given; SDL gets them converted from CP932 to UTF-8.
  if (w->sdl) SDL_SetWindowTitle(w->sdl, PortCp932ToUtf8(w->text.c_str()).c_str());
  return TRUE;
}

int WINAPI GetWindowTextA(HWND window, LPSTR text, int maxCount) {
  PortWindow* w = OwnWindow(window);
  if (!w || !text || maxCount <= 0) return 0;
  // Truncates to leave room for the terminator: text "Hello" with maxCount 4 copies "Hel" and
  // returns 3.
  size_t n = std::min(w->text.size(), static_cast<size_t>(maxCount - 1));
  std::memcpy(text, w->text.data(), n);
  text[n] = '\0';
  return static_cast<int>(n);
}

DWORD WINAPI GetWindowThreadProcessId(HWND window, LPDWORD processId) {
  PortWindow* w = PortLiveWindow(window);
  if (!w) return 0;
  // Every live window belongs to this process; the thread id is the one recorded at creation.
  if (processId) *processId = static_cast<DWORD>(getpid());
  return w->ownerThreadId;
}

// --- geometry ------------------------------------------------------------------------------

BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECT f;
  PortFrameSize(style, exStyle, &f);
  rect->left -= f.left;
  // The menu band goes on top of the frame and caption.
  rect->top -= f.top + (menu ? kMenu : 0);
  rect->right += f.right;
  rect->bottom += f.bottom;
  return TRUE;
}

BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height,
                         UINT flags) {
  PortWindow* w = OwnWindow(window);
  if (!w) return FALSE;
  // The z-order, topmost style and raising apply only without SWP_NOZORDER.
  if (!(flags & SWP_NOZORDER)) {
    if (insertAfter == HWND_TOPMOST)
      ApplyStyle(w, w->style | (w->visible ? WS_VISIBLE : 0), w->exStyle | WS_EX_TOPMOST);
    else if (insertAfter == HWND_NOTOPMOST)
      ApplyStyle(w, w->style | (w->visible ? WS_VISIBLE : 0), w->exStyle & ~WS_EX_TOPMOST);
    if (w->sdl && !(flags & SWP_NOACTIVATE)) SDL_RaiseWindow(w->sdl);
  }
  RECT r = w->rect;
  // A move keeps the size: rect {10,10,110,60} moved to x 30 gets right 130.
  if (!(flags & SWP_NOMOVE)) {
    r.right += x - r.left;
    r.bottom += y - r.top;
    r.left = x;
    r.top = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    // Negative sizes become 0.
    r.right = r.left + std::max(0, width);
    r.bottom = r.top + std::max(0, height);
  }
  PortApplyWindowRect(w, r, !(flags & SWP_NOREDRAW));
  // Showing or hiding comes after the new rect is applied and its messages are sent.
  if (flags & SWP_SHOWWINDOW)
    ShowWindow(window, (flags & SWP_NOACTIVATE) ? SW_SHOWNOACTIVATE : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
  return TRUE;
}

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  PortWindow* w = OwnWindow(window);
  if (!w) return FALSE;
  // No activation or z-order change, unlike SetWindowPos.
  PortApplyWindowRect(w, RECT{x, y, x + std::max(0, width), y + std::max(0, height)}, repaint);
  return TRUE;
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
  PortWindow* w = OwnWindow(window);
  if (!w || !rect) return FALSE;
  *rect = w->rect;
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
  PortWindow* w = OwnWindow(window);
  if (!w || !rect) return FALSE;
  RECT c = PortClientScreenRect(w);
  *rect = {0, 0, c.right - c.left, c.bottom - c.top};
  return TRUE;
}

BOOL WINAPI ClientToScreen(HWND window, LPPOINT point) {
  PortWindow* w = OwnWindow(window);
  if (!w || !point) return FALSE;
  RECT c = PortClientScreenRect(w);
  point->x += c.left;
  point->y += c.top;
  return TRUE;
}

BOOL WINAPI ScreenToClient(HWND window, LPPOINT point) {
  PortWindow* w = OwnWindow(window);
  if (!w || !point) return FALSE;
  RECT c = PortClientScreenRect(w);
  point->x -= c.left;
  point->y -= c.top;
  return TRUE;
}

// --- foreground ----------------------------------------------------------------------------

HWND WINAPI GetForegroundWindow() { return PortForegroundWindow(); }

BOOL WINAPI SetForegroundWindow(HWND window) {
  PortWindow* w = OwnWindow(window);
  if (!w) return FALSE;
  // It only raises the SDL window; it does not call PortSetForegroundWindow.
  if (w->sdl) SDL_RaiseWindow(w->sdl);
  return TRUE;
}

HWND WINAPI SetActiveWindow(HWND window) {
  // The previous foreground window is read before the raise.
  HWND previous = PortForegroundWindow();
  SetForegroundWindow(window);
  return previous;
}

BOOL WINAPI BringWindowToTop(HWND window) { return SetForegroundWindow(window); }

// Accepted and ignored: always TRUE.
BOOL WINAPI AttachThreadInput(DWORD, DWORD, BOOL) { return TRUE; }
