// The one file of the port that speaks to the X server itself, through SDL's own connection:
// SDL reports the size it asked for, not the one the server gave, and cannot tell whether a
// window manager runs to carry out its full-screen request. It also notes the connection's
// loss, both on SDL's connection and on that of a message box's child, and an error the server
// answers a request on SDL's connection with, each of which Xlib would otherwise answer by
// ending the process. (The port's own connection, made before SDL's, is x11_connection.cpp's.)
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "port/user/window_internal.h"
#include "port/user/window_record.h"

#include <SDL_syswm.h>  // last: with X11 support it brings Xlib and its macros
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

namespace {

std::atomic<int> gRoundTrips = 0;

#if defined(SDL_VIDEO_DRIVER_X11)
// Every request of the port's own that waits for the server's answer is made through here, so
// that PortX11RoundTrips counts them all.
template <typename Request>
auto AskServer(Request request) {
  ++gRoundTrips;
  return request();
}

bool X11Window(SDL_Window* sdl, SDL_SysWMinfo* info) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!sdl || !driver || std::strcmp(driver, "x11") != 0) return false;
  SDL_VERSION(&info->version);
  return SDL_GetWindowWMInfo(sdl, info) && info->subsystem == SDL_SYSWM_X11;
}

// The atoms a window's _NET_WM_STATE is read with, asked for together once per connection.
struct StateAtoms {
  Display* display = nullptr;
  Atom state = None;
  Atom maximised[2] = {None, None};  // vertically, horizontally
};
StateAtoms gStateAtoms;

const StateAtoms* StateAtomsOf(Display* display) {
  if (gStateAtoms.display == display) return &gStateAtoms;
  char state[] = "_NET_WM_STATE";
  char vertical[] = "_NET_WM_STATE_MAXIMIZED_VERT";
  char horizontal[] = "_NET_WM_STATE_MAXIMIZED_HORZ";
  char* names[] = {state, vertical, horizontal};
  Atom atoms[3] = {};
  if (!AskServer([&] { return XInternAtoms(display, names, 3, False, atoms); })) return nullptr;
  gStateAtoms = {display, atoms[0], {atoms[1], atoms[2]}};
  return &gStateAtoms;
}

// SDL's connection, whose loss PortLostDisplay tells of, and the name it is told by.
std::atomic<Display*> gWatchedDisplay = nullptr;
std::atomic<bool> gConnectionLost = false;
std::atomic<bool> gLossTaken = false;
char gWatchedName[256] = "";
std::once_flag gHandlerInstalled;
XIOErrorHandler gOtherConnectionsLost = nullptr;

// What a message box's child tells the game, through memory the two share: the display whose
// connection it lost.
struct BoxChildNote {
  std::atomic<bool> lost;
  char name[sizeof(gWatchedName)];
};
std::atomic<BoxChildNote*> gBoxChildNote = nullptr;  // mapped shared by the first box
bool gInBoxChild = false;  // set only in a box's child, which has the one thread

// Xlib calls this on the thread whose call found the connection broken. Only a flag is set
// here: the windows close at the next event pump, on that same thread. A box's child ends at
// once and says nothing: Xlib's own handler would write a line of its own and end it through
// exit, whose handlers (the leak check's among them) are the game's; the game tells the loss.
int NoteConnectionLost(Display* display) {
  if (gInBoxChild) {
    if (BoxChildNote* note = gBoxChildNote.load()) {
      std::snprintf(note->name, sizeof(note->name), "the X display \"%s\"", DisplayString(display));
      note->lost = true;
    }
    _exit(1);
  }
  if (display != gWatchedDisplay.load())
    return gOtherConnectionsLost ? gOtherConnectionsLost(display) : 0;
  gConnectionLost = true;
  return 0;
}

// Returning, where Xlib's own handler ends the process, leaves the connection marked broken:
// every later Xlib call on it returns at once.
void GoOnWithoutConnection(Display*, void*) {}

// The first request of SDL's connection that the server refused: noted by the handler, which
// may ask the server nothing, and told in words (PortRefusedDisplayRequest) once the windows
// close on it.
struct RefusedRequest {
  unsigned char error = 0;
  unsigned char major = 0;
  unsigned char minor = 0;
};
std::mutex gRefusalMutex;
bool gRefusalNoted = false;  // guarded by gRefusalMutex, as gRefusal is
RefusedRequest gRefusal;
std::atomic<bool> gRefusalTaken = false;
std::string gRefusalWords;  // written once, before gRefusalTaken
XErrorHandler gOtherConnectionsErrors = nullptr;

// Xlib calls this for an error that no handler of SDL's own (set around a request whose error
// it expects, as when it tries the shared-memory images) takes. Xlib's own handler would write
// the error and end the process through exit, skipping the game's end: the error ends the game
// as the connection's loss does, at the next event pump.
int NoteRequestRefused(Display* display, XErrorEvent* error) {
  if (display != gWatchedDisplay.load())
    return gOtherConnectionsErrors ? gOtherConnectionsErrors(display, error) : 0;
  std::lock_guard lock(gRefusalMutex);
  if (!gRefusalNoted) gRefusal = {error->error_code, error->request_code, error->minor_code};
  gRefusalNoted = true;
  return 0;
}

// The handlers are the process's; those they replace answer for the connections of others.
void InstallHandlers() {
  std::call_once(gHandlerInstalled, [] {
    gOtherConnectionsLost = XSetIOErrorHandler(NoteConnectionLost);
    gOtherConnectionsErrors = XSetErrorHandler(NoteRequestRefused);
  });
}

// The name Xlib's error database gives the request, as its own handler writes it: "X_MapWindow",
// or for an extension's "X_ShmPutImage of MIT-SHM" (the extension found by its major opcode
// among those the server lists).
std::string RequestName(Display* display, const RefusedRequest& r) {
  char name[128] = "";
  const auto fromDatabase = [&](const std::string& key, const std::string& otherwise) {
    XGetErrorDatabaseText(display, "XRequest", key.c_str(), otherwise.c_str(), name, sizeof(name));
    return std::string(name);
  };
  if (r.major < 128)
    return fromDatabase(std::to_string(r.major), "request " + std::to_string(r.major));
  int count = 0;
  char** extensions = AskServer([&] { return XListExtensions(display, &count); });
  std::string found;
  for (int i = 0; i < count && found.empty(); ++i) {
    int major = 0, event = 0, error = 0;
    if (AskServer(
            [&] { return XQueryExtension(display, extensions[i], &major, &event, &error); }) &&
        major == r.major)
      found = extensions[i];
  }
  if (extensions) XFreeExtensionList(extensions);
  const std::string minor = std::to_string(r.minor);
  if (found.empty()) return "request " + std::to_string(r.major) + "." + minor;
  return fromDatabase(found + "." + minor, "request " + minor) + " of " + found;
}

// A refusal noted on the watched connection ends it as its loss does, told in words.
void TakeRefusedRequest(Display* display) {
  RefusedRequest refused;
  {
    std::lock_guard lock(gRefusalMutex);
    if (!gRefusalNoted || gRefusalTaken) return;
    refused = gRefusal;
  }
  char error[128] = "";
  XGetErrorText(display, refused.error, error, sizeof(error));
  gRefusalWords = RequestName(display, refused) + ": " + error;
  gRefusalTaken = true;
  gConnectionLost = true;
}
#endif

}  // namespace

bool PortX11WindowSize(SDL_Window* sdl, int* width, int* height) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  if (!X11Window(sdl, &info)) return false;
  ::Window root;
  int x = 0, y = 0;
  unsigned int w = 0, h = 0, border = 0, depth = 0;
  if (!AskServer([&] {
        return XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h,
                            &border, &depth);
      }))
    return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
#else
  (void)sdl, (void)width, (void)height;
  return false;
#endif
}

bool PortX11WithoutWindowManager(SDL_Window* sdl) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  if (!X11Window(sdl, &info)) return false;
  // A window manager is the one client that takes the root window's substructure requests;
  // without it the server applies a window's own requests and nothing else.
  Display* display = info.info.x11.display;
  XWindowAttributes attributes;
  const auto attributesOf = [&](::Window window) {
    return AskServer([&] { return XGetWindowAttributes(display, window, &attributes); });
  };
  if (!attributesOf(info.info.x11.window) || !attributesOf(attributes.root)) return false;
  return (attributes.all_event_masks & SubstructureRedirectMask) == 0;
#else
  (void)sdl;
  return false;
#endif
}

bool PortX11SizeHeldByWindowManager(SDL_Window* sdl) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  if (!X11Window(sdl, &info)) return false;
  Display* display = info.info.x11.display;
  const StateAtoms* names = StateAtomsOf(display);
  if (!names) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  if (AskServer([&] {
        return XGetWindowProperty(display, info.info.x11.window, names->state, 0, 64, False,
                                  XA_ATOM, &type, &format, &count, &left, &data);
      }) != Success)
    return false;
  bool isHeld = false;
  if (data && type == XA_ATOM && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i)
      for (Atom a : names->maximised) isHeld = isHeld || atoms[i] == a;
  }
  if (data) XFree(data);
  return isHeld;
#else
  (void)sdl;
  return false;
#endif
}

void PortX11NoteEvent(const SDL_SysWMmsg* message) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (!message || message->subsystem != SDL_SYSWM_X11) return;
  const XEvent& e = message->msg.x11.event;
  if (e.type != ConfigureNotify) return;
  std::lock_guard lock(PortWindowMutex());
  for (PortWindow* w : PortWindowList()) {
    SDL_SysWMinfo info;
    if (!X11Window(w->sdl, &info) || info.info.x11.window != e.xconfigure.window) continue;
    w->shownSize = {e.xconfigure.width, e.xconfigure.height};
    w->shownSizeKnown = true;
  }
#else
  (void)message;
#endif
}

int PortX11RoundTrips() { return gRoundTrips; }

void PortX11WatchConnection(SDL_Window* sdl) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  if (!X11Window(sdl, &info) || info.info.x11.display == gWatchedDisplay.load()) return;
  InstallHandlers();
  Display* display = info.info.x11.display;
  XSetIOErrorExitHandler(display, GoOnWithoutConnection, nullptr);
  std::snprintf(gWatchedName, sizeof(gWatchedName), "the X display \"%s\"", DisplayString(display));
  gConnectionLost = false;
  gLossTaken = false;
  {
    std::lock_guard lock(gRefusalMutex);
    gRefusalNoted = false;
    gRefusalTaken = false;
  }
  gWatchedDisplay = display;
#else
  (void)sdl;
#endif
}

void PortX11CheckConnection() {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = gWatchedDisplay.load();
  if (!display || gConnectionLost) return;
  // The socket's hang-up, which bytes the server sent before it went (an event no pump has
  // read) do not hide; those bytes are left to Xlib.
  pollfd connection = {ConnectionNumber(display), POLLRDHUP, 0};
  if (poll(&connection, 1, 0) > 0 &&
      (connection.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)))
    gConnectionLost = true;
#endif
}

bool PortX11TakeConnectionLoss() {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (Display* display = gWatchedDisplay.load(); display && !gConnectionLost)
    TakeRefusedRequest(display);
  return gConnectionLost && !gLossTaken.exchange(true);
#else
  return false;
#endif
}

void PortX11PrepareBoxChild() {
#if defined(SDL_VIDEO_DRIVER_X11)
  static BoxChildNote* const note = [] {
    void* shared = mmap(nullptr, sizeof(BoxChildNote), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    BoxChildNote* made = shared == MAP_FAILED ? nullptr : new (shared) BoxChildNote{};
    gBoxChildNote = made;
    return made;
  }();
  if (note) note->lost = false;
  InstallHandlers();
#endif
}

void PortX11EnterBoxChild() {
#if defined(SDL_VIDEO_DRIVER_X11)
  gInBoxChild = true;
#endif
}

void PortX11TakeBoxChildLoss() {
#if defined(SDL_VIDEO_DRIVER_X11)
  BoxChildNote* note = gBoxChildNote.load();
  if (!note || !note->lost.exchange(false)) return;
  // A connection of SDL's own finds its loss itself, at the next event pump, and closes the
  // windows on it.
  if (gWatchedDisplay.load()) return;
  std::memcpy(gWatchedName, note->name, sizeof(gWatchedName));
  gWatchedName[sizeof(gWatchedName) - 1] = '\0';
  gLossTaken = true;  // no window to close
  gConnectionLost = true;
#endif
}

const char* PortLostDisplay() {
#if defined(SDL_VIDEO_DRIVER_X11)
  return gConnectionLost ? gWatchedName : nullptr;
#else
  return nullptr;
#endif
}

const char* PortRefusedDisplayRequest() {
#if defined(SDL_VIDEO_DRIVER_X11)
  return gRefusalTaken ? gRefusalWords.c_str() : nullptr;
#else
  return nullptr;
#endif
}
