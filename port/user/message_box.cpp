// MessageBoxA on SDL's message box. With no display there is no one to answer, so the box is
// not shown and the answer is the cautious one.
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "port/kernel/cp932_text.h"
#include "port/user/window_internal.h"
#include "port/user/window_record.h"

namespace {

int gScriptedAnswer = 0;

// On X11 SDL shows the box from a child process it forks and waits for; nothing of SDL's ends
// that child when the game ends first, so a game killed while it asks would leave its question
// on the screen. A death signal asked for by the child has the kernel end it with the game,
// however the game ends (a signal of any kind, a crash, an exit), with nothing to run in the
// game as it goes. The one place to ask for it before SDL's code runs in the child is a fork
// handler, which acts only on the fork of the thread showing a box.
thread_local pid_t tShowingBoxFor = 0;  // the game's process while this thread shows a box

// The child's one thread is a copy of the forking thread, its thread-locals with it. SIGKILL,
// since the child has the game's signal handlers, which a signal they catch would run. The
// signal follows the thread that forked, which waits in SDL for the child's end; a game that
// ended before the signal was asked for has left the child to another parent.
void TieBoxChildToGame() {
  if (tShowingBoxFor == 0) return;
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != tShowingBoxFor) _exit(1);
  PortX11EnterBoxChild();
}

// SDL's box, with its child tied to the game; the child's loss of its display becomes the
// port's lost display.
int ShowBox(const SDL_MessageBoxData& box, int* pressed) {
  static const bool tied = pthread_atfork(nullptr, nullptr, TieBoxChildToGame) == 0;
  (void)tied;  // untied, the box is still shown
  PortX11PrepareBoxChild();
  tShowingBoxFor = getpid();
  const int result = SDL_ShowMessageBox(&box, pressed);
  tShowingBoxFor = 0;
  PortX11TakeBoxChildLoss();
  return result;
}

bool HaveDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0))
    return false;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

void PortSetMessageBoxAnswer(int answer) {
  std::lock_guard lock(PortWindowMutex());
  gScriptedAnswer = answer;
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  {
    std::lock_guard lock(PortWindowMutex());
    if (gScriptedAnswer) return gScriptedAnswer;
  }
  UINT buttons = type & 0xF;
  int negative = buttons == MB_YESNO ? IDNO : buttons == MB_OKCANCEL ? IDCANCEL : IDOK;
  if (!HaveDisplay()) return negative;
  // A display that refuses the game is not asked: the box's process would have Xlib write the
  // refusal on standard error, and the start tells it in its own line.
  if (PortDisplayRefusesTheGame()) return negative;

  SDL_MessageBoxButtonData data[2];
  int count = 0;
  if (buttons == MB_YESNO) {
    data[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"};
    data[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"};
  } else if (buttons == MB_OKCANCEL) {
    data[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"};
    data[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"};
  } else {
    data[count++] = {
        SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK,
        "OK"};
  }
  UINT icon = type & 0xF0;
  Uint32 flags = icon == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                 : icon == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                          : SDL_MESSAGEBOX_INFORMATION;
  std::string title = PortCp932ToUtf8(caption ? caption : "");
  std::string message = PortCp932ToUtf8(text ? text : "");
  SDL_MessageBoxData box = {
      flags, PortGetSdlWindow(owner), title.c_str(), message.c_str(), count, data, nullptr};
  int pressed = 0;
  if (ShowBox(box, &pressed) != 0 || pressed <= 0) return negative;
  return pressed;
}
