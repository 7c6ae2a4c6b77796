// The SDL window behind each window record: made for the record at its client area, then shown,
// hidden, placed, sized and given the style's border as the record changes, and let go when the
// display is lost. The record (window_manager.cpp) is what the Win32 calls read and change and
// what the messages tell of; the SDL window is the part the window system sees, which may not
// follow (a window that cannot be made, a size a window manager keeps), so what it does is here.
#include <algorithm>
#include <string>
#include <vector>

#include "port/d3d9/gl_context.h"
#include "port/kernel/cp932_text.h"
#include "port/user/window_internal.h"
#include "port/user/window_record.h"

namespace {

Uint32 SdlFlagsFor(const PortWindow* w) {
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if ((w->style & WS_CAPTION) != WS_CAPTION) flags |= SDL_WINDOW_BORDERLESS;
  if (w->style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
  if (w->exStyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  return flags;
}

// Asks SDL for the SDL window's size (at least 1 x 1); where the window system keeps another,
// SDL is told the size the window has.
void SizeSdlWindow(PortWindow* w, int width, int height) {
  if (!w->sdl) return;
  SDL_SetWindowSize(w->sdl, std::max(1, width), std::max(1, height));
  int given = 0, givenHeight = 0, believed = 0, believedHeight = 0;
  w->shownSizeKnown = false;
  if (!PortX11WindowSize(w->sdl, &given, &givenHeight)) return;
  w->shownSize = {given, givenHeight};
  w->shownSizeKnown = true;
  // A size granted is the window's own: whatever the window system gives next is new to it.
  if (given != w->answeredSize.cx || givenHeight != w->answeredSize.cy) w->answeredSize = {0, 0};
  // A window manager that keeps the window at a size of its own (maximised, tiled) leaves SDL
  // believing in the size asked for, and its window surface that size. The window has the
  // size the server gives already, so asking for that moves nothing and puts SDL right.
  SDL_GetWindowSize(w->sdl, &believed, &believedHeight);
  if (given != believed || givenHeight != believedHeight)
    SDL_SetWindowSize(w->sdl, given, givenHeight);
}

}  // namespace

// Where the port has OpenGL every SDL window is made OpenGL-capable, so that a Direct3D device
// or the GL canvas takes the window as it is: made again for them, it would be shown a second
// time. A window without OpenGL presents through its surface.
SDL_Window* PortMakeSdlWindow(PortWindow* w, std::string* why) {
  if (const char* lost = PortLostDisplay()) {
    const char* refused = PortRefusedDisplayRequest();
    *why = refused ? std::string("X: ") + lost + " refused a request (" + refused + ")"
                   : std::string("X: the connection to ") + lost + " was lost";
    return nullptr;
  }
  RECT c = PortClientScreenRect(w);
  int cw = std::max(1, static_cast<int>(c.right - c.left));
  int ch = std::max(1, static_cast<int>(c.bottom - c.top));
  const std::string title = PortCp932ToUtf8(w->text.c_str());
  SDL_Window* sdl = nullptr;
  if (PortIsVideoThread() && PortGlAvailable())
    sdl =
        SDL_CreateWindow(title.c_str(), c.left, c.top, cw, ch, SdlFlagsFor(w) | SDL_WINDOW_OPENGL);
  if (!sdl) sdl = SDL_CreateWindow(title.c_str(), c.left, c.top, cw, ch, SdlFlagsFor(w));
  if (!sdl) {
    const char* error = SDL_GetError();
    *why = std::string("SDL: ") + (error && *error ? error : "no reason given");
    return nullptr;
  }
  PortX11WatchConnection(sdl);
  return sdl;
}

void PortSyncSdlVisibility(PortWindow* w) {
  if (!w->sdl) return;
  bool shown = (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_SHOWN) != 0;
  if (w->visible && !shown) SDL_ShowWindow(w->sdl);
  if (!w->visible && shown) SDL_HideWindow(w->sdl);
}

void PortSyncSdlStyle(PortWindow* w) {
  if (!w->sdl) return;
  SDL_SetWindowBordered(w->sdl, (w->style & WS_CAPTION) == WS_CAPTION ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowResizable(w->sdl, (w->style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowAlwaysOnTop(w->sdl, (w->exStyle & WS_EX_TOPMOST) ? SDL_TRUE : SDL_FALSE);
}

// A window whose _NET_WM_STATE says the window manager holds it maximised is asked for nothing:
// the window manager would keep the request as the place and size to give back on restoring.
void PortPlaceSdlWindow(PortWindow* w) {
  if (!w->sdl || w->sdlFullScreen || PortX11SizeHeldByWindowManager(w->sdl)) return;
  const RECT c = PortClientScreenRect(w);
  SDL_SetWindowPosition(w->sdl, c.left, c.top);
  SizeSdlWindow(w, c.right - c.left, c.bottom - c.top);
}

void PortMoveSdlWindow(PortWindow* w) {
  if (!w->sdl || w->sdlFullScreen) return;
  const RECT c = PortClientScreenRect(w);
  int x = 0, y = 0;
  SDL_GetWindowPosition(w->sdl, &x, &y);
  if ((x != c.left || y != c.top) && !PortX11SizeHeldByWindowManager(w->sdl))
    SDL_SetWindowPosition(w->sdl, c.left, c.top);
}

void PortCloseWindowsOfLostDisplay() {
  std::vector<PortWindow*> all;
  {
    std::lock_guard lock(PortWindowMutex());
    all = PortWindowList();
    for (PortWindow* w : all) {
      w->sdl = nullptr;
      w->sdlFullScreen = false;
      w->coversDesktopItself = false;
    }
  }
  for (PortWindow* w : all)
    if (!w->destroying) PortPostToOwner(w, WM_CLOSE, 0, 0);
}

SDL_Window* PortGetSdlWindow(HWND window) {
  PortWindow* w = PortLiveWindow(window);
  return w ? w->sdl : nullptr;
}

bool PortWindowHasOpenGL(HWND window) {
  PortWindow* w = PortLiveWindow(window);
  return w && w->opengl;
}

HWND PortFindWindowBySdlId(Uint32 sdlWindowId) {
  std::lock_guard lock(PortWindowMutex());
  for (PortWindow* w : PortWindowList())
    if (w->sdl && SDL_GetWindowID(w->sdl) == sdlWindowId) return reinterpret_cast<HWND>(w);
  return nullptr;
}

SDL_Window* PortEnableOpenGL(HWND window) {
  PortWindow* w = PortLiveWindow(window);
  if (!w || !w->sdl || !(SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_OPENGL)) return nullptr;
  w->opengl = true;
  return w->sdl;
}
