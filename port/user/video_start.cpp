// SDL video's start: on the driver asked for, or on the first of SDL's own that shows windows,
// with one line on standard error where there is no display to show them on, and the reason
// kept for the windows not made where the driver asked for does not start or the X display
// refused the game.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "port/user/window_internal.h"
#include "port/user/window_record.h"

namespace {

bool gVideoUp = false;
bool gVideoFailed = false;
std::string gVideoFailure;
std::thread::id gVideoThread;

// Tests and headless runs name their driver (SDL_VIDEODRIVER); a driver asked for is taken as
// it is.
bool VideoDriverAsked() {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return asked && *asked;
}

// Where SDL would show windows on X11: its X11 driver asked for, or none asked for.
bool X11MayShowWindows() {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return !asked || !*asked || SDL_strcasecmp(asked, "x11") == 0;
}

// SDL's Wayland driver has no socket to find when WAYLAND_DISPLAY is not a path (nor a socket
// handed over) and XDG_RUNTIME_DIR is not an absolute folder; its client library then says so
// on standard error before SDL moves on to its next driver.
bool WaylandUnreachable() {
  const char* socket = std::getenv("WAYLAND_SOCKET");
  const char* display = std::getenv("WAYLAND_DISPLAY");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if ((socket && *socket) || (display && display[0] == '/')) return false;
  return !runtime || runtime[0] != '/';
}

// On an X server of several screens SDL's X11 driver lists the outputs of every screen as its
// displays, the first screen's first unless the screen DISPLAY names has the primary output, and
// makes each window on the screen of the display its place falls in: the first listed where the
// screens' places overlap (each starts at 0, 0), whatever DISPLAY names. It makes its OpenGL
// contexts for the named screen all the same, and a window of another screen's depth refuses
// their pictures (BadMatch). Without XRandR SDL lists the named screen alone, as one display,
// and makes every window there. (SDL_VIDEO_X11_XRANDR set by the user still counts.)
void ShowOnTheNamedScreenOnly() {
  if (X11MayShowWindows() && PortX11OwnScreenCount() > 1)
    SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
}

// Starts SDL video on the first of SDL's drivers that starts, in SDL's own order, passing over
// a Wayland driver that cannot connect, so that a machine without a display hears only the
// port's one line about it, and the X11 driver where the X display refused the port.
bool StartSdlVideo(bool passOverX11) {
  const bool passOverWayland = WaylandUnreachable();
  if (VideoDriverAsked() || (!passOverWayland && !passOverX11))
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* name = SDL_GetVideoDriver(i);
    if (!name || (passOverWayland && SDL_strcasecmp(name, "wayland") == 0) ||
        (passOverX11 && SDL_strcasecmp(name, "x11") == 0))
      continue;
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, name, SDL_HINT_OVERRIDE);
    const bool up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (up) return true;
  }
  return false;
}

// With no display SDL falls back by itself on a driver that shows nothing, and a game would run
// unseen; this one line says why there is no window instead, naming the displays that were
// asked for and did not answer.
void SayNoDisplay(const char* why) {
  std::string named;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (x11 && *x11) named = std::string("the X display \"") + x11 + "\" (DISPLAY)";
  if (wayland && *wayland)
    named += std::string(named.empty() ? "" : " or ") + "the Wayland display \"" + wayland +
             "\" (WAYLAND_DISPLAY)";
  if (named.empty())
    std::fprintf(stderr,
                 "No display to open a window on (%s): set DISPLAY or WAYLAND_DISPLAY, or run "
                 "headless with SDL_VIDEODRIVER=dummy\n",
                 why);
  else
    std::fprintf(stderr,
                 "No display to open a window on (%s): could not open %s; name one that "
                 "answers, or run headless with SDL_VIDEODRIVER=dummy\n",
                 why, named.c_str());
}

// A driver asked for says nothing itself when it does not start: the windows it could not make
// pass on SDL's reason, which for the X11 driver names no display, and whether the display
// opens to the port.
std::string AskedDriverFailure() {
  const char* error = SDL_GetError();
  std::string why = std::string("SDL: ") + (error && *error ? error : "no reason given");
  const std::string x11 =
      SDL_strcasecmp(SDL_GetHint(SDL_HINT_VIDEODRIVER), "x11") == 0 ? PortX11DisplayAnswer() : "";
  if (!x11.empty()) why += "; X: " + x11;
  return why;
}

}  // namespace

bool PortDisplayRefusesTheGame() { return X11MayShowWindows() && PortX11OwnRefused(); }

int PortDisplayDepth() { return X11MayShowWindows() ? PortX11OwnScreenDepth() : 0; }

bool PortEnsureVideo() {
  std::lock_guard lock(PortWindowMutex());
  if (gVideoUp) return true;
  if (gVideoFailed) return false;
  // The port's own connection to the X display (made before the start question, or here before
  // SDL's) has kept a server that resets from resetting until now; from here SDL's does, or
  // there is none to keep.
  struct LetGoOfOwn {
    ~LetGoOfOwn() { PortX11LetGoOfOwn(); }
  } letGo;
  // A display lost before video started (its server went while a message box was up) is not
  // tried again: PortLostDisplay names it, where SayNoDisplay would blame a display that was
  // there.
  if (PortLostDisplay()) return false;
  // A display that refused the port refuses SDL alike: Xlib would write the server's reason on
  // standard error, and SDL fall back on a driver that shows nothing. The refusal is the
  // reason, unless SDL can show windows on Wayland instead.
  const bool refused = PortDisplayRefusesTheGame();
  if (refused && (VideoDriverAsked() || WaylandUnreachable())) {
    gVideoFailure = PortX11Refusal();
    gVideoFailed = true;
    return false;
  }
  ShowOnTheNamedScreenOnly();
  if (!StartSdlVideo(refused)) {
    if (VideoDriverAsked())
      gVideoFailure = AskedDriverFailure();
    else if (refused)
      gVideoFailure = PortX11Refusal();
    else
      SayNoDisplay(SDL_GetError());
    gVideoFailed = true;
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool hidden =
      driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (hidden && !VideoDriverAsked()) {
    const std::string why = std::string("SDL found only its \"") + driver + "\" video driver";
    if (refused)
      gVideoFailure = PortX11Refusal();
    else
      SayNoDisplay(why.c_str());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    gVideoFailed = true;
    return false;
  }
  // On X11 SDL would stand in for a window surface with a texture of its own, drawn by SDL's
  // size of the window; a full-screen request a window manager refuses, or a size it keeps,
  // leaves that size other than the window's, which then shows the surface askew. The X
  // server's own images go where the window really is. (SDL_FRAMEBUFFER_ACCELERATION set by
  // the user still counts.) The size a window shows comes with the server's configure events,
  // which SDL passes on only as SDL_SYSWMEVENT.
  if (driver && std::strcmp(driver, "x11") == 0) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  }
  gVideoUp = true;
  gVideoThread = std::this_thread::get_id();
  return true;
}

std::string PortVideoStartFailure() {
  std::lock_guard lock(PortWindowMutex());
  return gVideoFailure;
}

bool PortIsVideoThread() { return gVideoUp && std::this_thread::get_id() == gVideoThread; }
