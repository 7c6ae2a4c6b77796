// Full screen and the size a window really shows: a window that covers the whole display mode is
// shown over the desktop (as SDL desktop full screen, or covering it itself where no window
// manager carries out SDL's request), and its client area is scaled into what it shows.
#include <algorithm>

#include "port/user/window_internal.h"
#include "port/user/window_record.h"

namespace {

bool gRefuseFullScreen = false;  // test switch

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Full screen where nothing carries out SDL's request: borderless, over the desktop of the
// window's display. The X server applies it at once.
void CoverDesktop(PortWindow* w) {
  SDL_Rect desktop;
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(w->sdl)), &desktop) != 0) {
    const PortDisplayMode mode = PortDesktopDisplayMode();
    desktop = {0, 0, mode.width, mode.height};
  }
  w->coversDesktopItself = true;
  w->shownSizeKnown = false;
  SDL_SetWindowBordered(w->sdl, SDL_FALSE);
  SDL_SetWindowPosition(w->sdl, desktop.x, desktop.y);
  SDL_SetWindowSize(w->sdl, desktop.w, desktop.h);
  SDL_RaiseWindow(w->sdl);
}

}  // namespace

void PortSyncFullScreen(PortWindow* w) {
  if (!w->sdl) return;
  PortDisplayMode mode = PortCurrentDisplayMode();
  bool cover = w->visible && (w->style & WS_POPUP) && (w->style & WS_CAPTION) != WS_CAPTION &&
               SameRect(w->rect, RECT{0, 0, mode.width, mode.height});
  if (cover == w->sdlFullScreen) return;
  w->sdlFullScreen = cover;
  w->shownSizeKnown = false;
  if (cover) {
    int width = 0, height = 0;
    SDL_GetWindowSize(w->sdl, &width, &height);
    w->sizeBeforeFullScreen = {width, height};
    w->fullScreenRefused = gRefuseFullScreen;
    // SDL's request is a message to the window manager; with none, the window would stay as
    // it is while SDL counts it as covering the desktop.
    if (!gRefuseFullScreen && PortX11WithoutWindowManager(w->sdl))
      CoverDesktop(w);
    else
      SDL_SetWindowFullscreen(w->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  if (w->coversDesktopItself) {
    w->coversDesktopItself = false;
    SDL_SetWindowBordered(w->sdl, (w->style & WS_CAPTION) == WS_CAPTION ? SDL_TRUE : SDL_FALSE);
  } else {
    SDL_SetWindowFullscreen(w->sdl, 0);
  }
  RECT c = PortClientScreenRect(w);
  SDL_SetWindowSize(w->sdl, std::max(1, static_cast<int>(c.right - c.left)),
                    std::max(1, static_cast<int>(c.bottom - c.top)));
  SDL_SetWindowPosition(w->sdl, c.left, c.top);
}

bool PortWindowIsFullScreen(HWND window) {
  PortWindow* w = PortLiveWindow(window);
  return w && w->sdlFullScreen;
}

SIZE PortWindowShownSize(HWND window) {
  PortWindow* w = PortLiveWindow(window);
  if (!w || !w->sdl) return {0, 0};
  if (w->sdlFullScreen && w->fullScreenRefused) return w->sizeBeforeFullScreen;
  // A window manager may give a window another size than the one asked for, and SDL believe
  // in the one asked for until told otherwise: the X server's word counts, asked for once and
  // then kept by its configure events.
  int width = 0, height = 0;
  if (!w->shownSizeKnown && PortX11WindowSize(w->sdl, &width, &height)) {
    w->shownSize = {width, height};
    w->shownSizeKnown = true;
  }
  if (w->shownSizeKnown) return w->shownSize;
  if (w->opengl)
    SDL_GL_GetDrawableSize(w->sdl, &width, &height);
  else
    SDL_GetWindowSizeInPixels(w->sdl, &width, &height);
  return {width, height};
}

void PortRefuseFullScreen(bool refuse) {
  std::lock_guard lock(PortWindowMutex());
  gRefuseFullScreen = refuse;
}
