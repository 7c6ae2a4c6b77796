// The one file of the port that speaks to the X server itself, through SDL's own connection:
// SDL reports the size it asked for, not the one the server gave.
#include <cstring>

#include "port/user/window_record.h"

#include <SDL_syswm.h>  // last: with X11 support it brings Xlib and its macros

bool PortX11WindowSize(SDL_Window* sdl, int* width, int* height) {
#if defined(SDL_VIDEO_DRIVER_X11)
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!sdl || !driver || std::strcmp(driver, "x11") != 0) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  ::Window root;
  int x = 0, y = 0;
  unsigned int w = 0, h = 0, border = 0, depth = 0;
  if (!XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border,
                    &depth))
    return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
#else
  (void)sdl, (void)width, (void)height;
  return false;
#endif
}
