// The window records of the port and the calls its window files share. Only the port's own
// window, message and display files include this header.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "port/user/user32.h"

struct PortWindow {
  uint32_t magic;
  std::string className;  // as registered
  WNDPROC proc;
  UINT classStyle;
  HCURSOR classCursor;
  std::string text;  // CP932
  DWORD style;
  DWORD exStyle;
  RECT rect;  // window rectangle in screen coordinates
  std::thread::id owner;
  DWORD ownerThreadId;
  LONG_PTR userData;
  bool visible;
  bool activatedOnce;
  bool destroying;
  bool needsPaint;
  RECT updateRect;  // client coordinates, valid while needsPaint
  // Client geometry last reported by WM_MOVE / WM_SIZE, so that only real changes are sent.
  POINT reportedOrigin;
  SIZE reportedSize;
  SDL_Window* sdl;
  // Presents through OpenGL, as PortEnableOpenGL asked; else through the SDL window's surface,
  // whether or not that window was made OpenGL-capable.
  bool opengl;
  bool sdlFullScreen;
  // Set when the window was asked for full screen while the test switch refuses it: it then
  // keeps sizeBeforeFullScreen, SDL's size of it at the request.
  bool fullScreenRefused;
  SIZE sizeBeforeFullScreen;
  // Full screen on an X server without a window manager, where nothing would carry out SDL's
  // request: the window itself is made borderless and moved and sized over the desktop.
  bool coversDesktopItself;
  // The size the window system last gave the window that the port answered (WM_SIZING), so
  // that SDL's word of a size already answered is not answered again.
  SIZE answeredSize;
  // The size the X server last told of the SDL window (its configure events): what the window
  // shows. Not known until asked for once, and again after the port asks for a size, which a
  // server without a window manager grants before any event tells of it.
  bool shownSizeKnown;
  SIZE shownSize;
};

// Guards the window list, the classes, the queues and the timers. Never held while a window
// procedure runs.
std::recursive_mutex& PortWindowMutex();

// The live window behind a handle (null when unknown, destroyed or foreign). Call with the
// mutex held, or on the owner thread.
PortWindow* PortLiveWindow(HWND window);
// Every live window, oldest first; walk it with the mutex held.
std::vector<PortWindow*>& PortWindowList();

void PortFrameSize(DWORD style, DWORD exStyle, RECT* frame);  // left, top, right, bottom widths
RECT PortClientScreenRect(const PortWindow* w);
// Moves and sizes the window and its SDL window; sends WM_MOVE / WM_SIZE for real changes.
void PortApplyWindowRect(PortWindow* w, const RECT& rect, bool redraw);
// The same for a move the window system made: the SDL window is asked only for the place (and
// only where the rectangle puts it elsewhere), so that a size given with the move stands.
void PortApplyWindowMove(PortWindow* w, const RECT& rect);
// The SDL window behind a record (sdl_window.cpp). Makes it for a new record, hidden, at the
// client area with the style's border; null where the window system does not make it, with the
// reason for PortWindowCreationFailure in `why`.
SDL_Window* PortMakeSdlWindow(PortWindow* w, std::string* why);
// Shows or hides the SDL window to match the record.
void PortSyncSdlVisibility(PortWindow* w);
// Gives the SDL window the border, resizability and always-on-top of the record's style.
void PortSyncSdlStyle(PortWindow* w);
// Moves and sizes the SDL window to the client area; one that the window manager holds
// maximised is asked for nothing.
void PortPlaceSdlWindow(PortWindow* w);
// Moves the SDL window to the client area's place where it is elsewhere, leaving its size as it
// is; one held maximised is asked for nothing, as above.
void PortMoveSdlWindow(PortWindow* w);
// Shows the window full screen while it covers the whole display mode: as SDL desktop full
// screen, or, on an X server without a window manager, as a borderless window over the
// desktop. Leaving gives the SDL window the record's place, size and border again.
void PortSyncFullScreen(PortWindow* w);
// The size the X server gives the window; false on another video driver.
bool PortX11WindowSize(SDL_Window* sdl, int* width, int* height);
// True while the window's _NET_WM_STATE says it is maximised, either way or both: the window
// manager then holds it at a size of its own and keeps the one to give back on restoring. False
// otherwise, also where a window manager keeps a size without saying so in that state (as a
// tiling one may), and on other video drivers.
bool PortX11SizeHeldByWindowManager(SDL_Window* sdl);
// Finds the watched connection lost when its socket has hung up (the server closed it or
// ended), also while events the server sent before are still unread in it, without reading
// from it; called before SDL's event pump. SDL, finding the loss itself, would go on to handle
// those events, some of which it answers with calls on the lost connection whose null answers
// it does not check.
void PortX11CheckConnection();
// True the first time it is asked after the watched connection was lost, or after the server
// refused a request on it: the refusal, noted by Xlib's error handler, is put in words here
// (the names of an extension's requests cost round trips, which the handler may not make).
bool PortX11TakeConnectionLoss();
// The connection was lost: every window lets go of its SDL window, which SDL cannot take down
// without the server (the window is left to SDL as it is), and is asked to close (WM_CLOSE).
void PortCloseWindowsOfLostDisplay();
// A message box on X11 is shown by a child process that SDL forks and waits for. Before the
// box: makes ready what the child tells the game its display's loss through, and the handler
// that hears that loss in the child.
void PortX11PrepareBoxChild();
// In the box's child, straight after the fork: the loss of its connection ends it at once,
// without a word, noted for the game.
void PortX11EnterBoxChild();
// After the box: when its child lost the connection to its display and no connection of SDL's
// is watched, that display is the one PortLostDisplay names from now on (there is no window to
// close).
void PortX11TakeBoxChildLoss();
// Takes the size of a window's configure event (an X event that SDL passes on as
// SDL_SYSWMEVENT) as the size it shows.
void PortX11NoteEvent(const SDL_SysWMmsg* message);
// How many round trips to the X server the port's own calls have made, the atoms they look up
// included.
int PortX11RoundTrips();
// True on an X server where no window manager runs; false where one runs and on other video
// drivers.
bool PortX11WithoutWindowManager(SDL_Window* sdl);
void PortInvalidateWholeClient(PortWindow* w);

// What an X display answered a connection of the port's own (x11_connection.cpp).
struct PortX11Answer {
  enum Kind {
    kAccepted,      // set up: `connection` is the open socket
    kRefused,       // the server answered and refused, for `reason` (its own words, cut)
    kNoSuchScreen,  // set up, but the name selects a screen the server has not (of `screens`)
    kUnreadable,    // an answer no X server sends, for `reason` (a part of it past its end)
    kNoAnswer,      // nothing there, a name xcb opens no socket for, or a hang-up unanswered
    kLate,          // taken and asked, unanswered at the bound: `connection` is the open socket
    kUntold,        // an authorization the port does not compute: left to SDL
  } kind = kNoAnswer;
  int connection = -1;
  std::string reason;
  // Accepted: the root depth of the screen the display's name selects (".1" the second; the
  // first where it names none), as the server's answer lists it.
  int screenDepth = 0;
  // Accepted or no such screen: how many screens the server's answer lists.
  int screens = 0;
};
// One connection to the display `name` names, made where and as xcb makes it (its rules for
// the name, its socket, its Xauthority entry), given up at `boundMs`.
PortX11Answer PortX11Connect(const std::string& name, int boundMs);
// How many bytes the server's answer to a connection's set-up holds, from its first bytes (its
// 8-byte header, until the header is there).
size_t PortX11SetUpAnswerSize(const std::string& begun);
// The server's answer, as far as it came (`bytes`, the header first), for a connection to
// `screen`: accepted, refused, no such screen, or unreadable (short, or its parts past its end).
PortX11Answer PortX11ReadSetUpAnswer(const std::string& bytes, int screen);
// The port's own connection to the display DISPLAY names, made at the first call (a bounded
// wait) and kept until PortX11LetGoOfOwn: while it is kept the server has a client, and one that
// resets when its last client leaves does not reset under SDL's. A server that has not answered
// at the bound is kept all the same (it answers when it gets to it), and its answer taken at a
// later call once it has come. Where the server has too little room beside it for the game's
// next connections (the start question's process's, then SDL's two), it is let go at once, and
// each later call (made before each of those) waits, within the bound, for the server to have
// room for SDL's. True where the display refuses the game: its server refused the connection
// (or, at its client limit, SDL's room), has no screen the name selects, or sent an answer no X
// server sends (xcb would refuse SDL's alike).
bool PortX11OwnRefused();
// The screenDepth of the port's own connection's answer (made here, as PortX11OwnRefused makes
// it, where it was not yet); 0 where the display did not take it, or has not answered.
int PortX11OwnScreenDepth();
// How many screens the port's own connection's answer lists, as above; 0 where the display did
// not take it.
int PortX11OwnScreenCount();
// SDL's video has started, or will not: the port's own connection goes, and one first made after
// this is not kept.
void PortX11LetGoOfOwn();
// Why the display refuses the game, where PortX11OwnRefused: "the X display ":N" refused the
// connection: <the server's reason>", "... has no screen 2, only screens 0 to 1", or "...
// answered the connection with what no X server sends (<what>)"; empty otherwise.
std::string PortX11Refusal();
// What the X display that DISPLAY names answered the port's own connection, as a reason for
// SDL's X11 driver not starting: "could not open the X display ":N"", its refusal, that it did
// not answer in time, or that it took the port's connection ("DISPLAY names no X display" where
// none is named; empty before that connection was made). No connection is tried again for it:
// a display on a host that drops the packets would keep the caller waiting for the system's
// time-out.
std::string PortX11DisplayAnswer();
// For tests: how long the port's own connection waits for the server's answer (5 s unless set).
void PortX11SetAnswerBound(int milliseconds);

// Message queue.
void PortPostToOwner(PortWindow* w, UINT message, WPARAM wParam, LPARAM lParam);
void PortPurgeWindowMessages(HWND window);
void PortKillWindowTimers(HWND window);
DWORD PortMessageTime();
DWORD PortCurrentThreadId();

// SDL events: translates what SDL has queued into messages (on the video thread only).
void PortTranslateSdlEvents();
bool PortIsVideoThread();
void PortSetForegroundWindow(HWND window);
HWND PortForegroundWindow();

// Cursor position tracked from the translated mouse events (screen coordinates).
void PortSetTrackedCursorPos(POINT p);
void PortApplyCursorVisibility();

// Cross-process window classes: a class with a window claims its name for this user.
void PortClaimClassName(const std::string& className);
void PortReleaseClassName(const std::string& className);
bool PortClassNameClaimedElsewhere(const std::string& className);

// Class names compare without regard to ASCII case.
bool PortClassNamesEqual(const std::string& a, const char* b);
