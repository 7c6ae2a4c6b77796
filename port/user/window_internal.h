// What other port areas need of the port's windows: the SDL window behind an HWND (presenting
// through OpenGL on request), the display mode the port shows, and the SDL video start.
// Port-internal: the runtime never includes this header.
#pragma once

#include <string>

#include <SDL.h>

#include "port/user/user32.h"

// Starts SDL video on first use; the calling thread becomes the one that reads SDL events, so
// call it from the main thread. False when there is no video driver, and when SDL fell back by
// itself on a driver that shows no window ("offscreen", "dummy": no display, and
// SDL_VIDEODRIVER unset), which it says on standard error once.
bool PortEnsureVideo();
// Why PortEnsureVideo failed, for the windows it could not make: SDL's reason where the driver
// asked for did not start (with what the X display answered the port, for the X11 driver), the
// X display's refusal; empty where it said why itself, and while video has not failed.
std::string PortVideoStartFailure();
// Before SDL first connects to the display (a message box's process, SDL's video start), where
// SDL would show on X11 (its X11 driver asked for, or none asked for): the port's own
// connection to the X display, kept until video has started (PortX11OwnRefused). True when
// the display refused it (its server's refusal, no screen the name selects, an answer no X
// server sends); nothing of SDL's is then pointed at it, since Xlib would only write the
// refusal on standard error.
bool PortDisplayRefusesTheGame();
// The depth of the X screen SDL would show windows on, where it would show on X11 (as above):
// the root depth of the screen DISPLAY selects, from the server's answer to the port's own
// connection, made here where it was not yet (and kept as above), so that it is known before
// SDL's video starts. 0 where there is none: another driver asked for, no DISPLAY, a display
// that refused the port or has not answered.
int PortDisplayDepth();

// Watches SDL's connection to the X server that `sdl` (any SDL window of the port's) is shown
// on, where Xlib's own handlers would end the process: its loss, or an error the server answers
// a request on it with, closes the windows and is told by PortLostDisplay (and the error by
// PortRefusedDisplayRequest). Nothing on other video drivers.
void PortX11WatchConnection(SDL_Window* sdl);

// The SDL window that shows the HWND's client area; null for an unknown or foreign handle.
SDL_Window* PortGetSdlWindow(HWND window);
// Has the window present through OpenGL from now on (the GL canvas, a Direct3D device): its SDL
// window is the one it was shown in, made OpenGL-capable wherever the port has OpenGL. Returns
// the SDL window, or null when it was made without OpenGL (a driver without it, as the dummy
// driver) or the handle is unknown; the window then goes on presenting through its surface.
SDL_Window* PortEnableOpenGL(HWND window);
bool PortWindowHasOpenGL(HWND window);
// True while the window covers the whole display and is shown full screen (as SDL desktop full
// screen, or, on an X server without a window manager, borderless over the desktop): its
// client area (the size of the display mode the port shows) is then scaled to the size the
// window really shows (PortWindowShownSize).
bool PortWindowIsFullScreen(HWND window);
// The size in pixels of what the window really shows, which the client area is shown in at
// the largest size of its shape. On X11 the size the X server last told of in a configure
// event (asked of the server only after the port asked for a size): SDL counts a window as
// covering the desktop from the moment full screen is asked for, and a window manager may keep
// a window at another size than the one asked for (maximised, tiled), while SDL goes on with
// the size asked for. Elsewhere SDL's drawable size (its window size for a window without
// OpenGL). 0 x 0 for an unknown handle.
SIZE PortWindowShownSize(HWND window);
// The HWND whose SDL window has this SDL id; null when none.
HWND PortFindWindowBySdlId(Uint32 sdlWindowId);

// A display mode as the port shows it: ChangeDisplaySettingsA changes it without touching the
// real display (full-screen windows are scaled instead).
struct PortDisplayMode {
  int width;
  int height;
  int bits;
  int refresh;
};
PortDisplayMode PortCurrentDisplayMode();
PortDisplayMode PortDesktopDisplayMode();
// Switches the display mode the port shows (null: back to the desktop's) as a completed change
// does: full-screen windows follow and every window gets WM_DISPLAYCHANGE. For a device that
// changes the display on its own (Direct3D full screen).
void PortSwitchDisplayMode(const PortDisplayMode* mode);
