// The program entry: WinMain's result as the process ends with it, in this process and as the
// game executable run headless on the data kit until an interrupt closes its window, the
// executable's refusal to run unseen where there is no display, and its end when the display
// it runs on goes away.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "port/kernel/module_table.h"
#include "port/user/user32.h"
#include "runtime/platform/startup/game_entry.h"
#include "runtime/platform/startup/system_state.h"
#include "stg_src/game_state.h"
#include "tests/support/child_process.h"
#include "tests/support/input_fixtures.h"
#include "tests/support/silent_displays.h"
#include "tests/support/temp_folder.h"
#include "tools/datakit/kit_build.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

// The sanitizer options that every test program's main builds in.
extern "C" const char* __asan_default_options();
extern "C" const char* __lsan_default_suppressions();

namespace {

// Notes when a file of a folder that a process opened for reading is closed again.
class FileReadWatch {
 public:
  FileReadWatch(const std::string& folder, std::string name)
      : fd_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)), name_(std::move(name)) {
    if (fd_ >= 0 && inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_NOWRITE) < 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~FileReadWatch() {
    if (fd_ >= 0) close(fd_);
  }
  FileReadWatch(const FileReadWatch&) = delete;
  FileReadWatch& operator=(const FileReadWatch&) = delete;
  bool ok() const { return fd_ >= 0; }

  // True once the file was closed; waits up to `milliseconds` for it (other files' closes
  // do not cut the wait short).
  bool SeenWithin(int milliseconds) const {
    for (int left = milliseconds; left > 0;) {
      timespec before, after;
      clock_gettime(CLOCK_MONOTONIC, &before);
      pollfd p = {fd_, POLLIN, 0};
      if (poll(&p, 1, left) <= 0) return false;
      alignas(inotify_event) char buffer[4096];
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && name_ == event->name) return true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
      clock_gettime(CLOCK_MONOTONIC, &after);
      left -= static_cast<int>((after.tv_sec - before.tv_sec) * 1000 +
                               (after.tv_nsec - before.tv_nsec) / 1000000);
    }
    return false;
  }

 private:
  int fd_;
  std::string name_;
};

int RunWinMain() {
  return WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWDEFAULT);
}

// A game folder with what the game needs to go past its start-up checks and nothing more: the
// player's Option folder and an empty data folder, a kit with every file missing (the game
// starts, and would say of each picture it loads that it is not there).
void MakeBareGameFolder(const TempFolder& folder) {
  folder.MakeDirectory("Option");
  folder.MakeDirectory("data");
}

// The one line of a game started in `folder` without its data.
std::string NoGameDataLine(const TempFolder& folder) {
  return "KELVANOR: could not start: no game data in " +
         std::filesystem::canonical(folder.path()).string() +
         " (no data folder or data.ARC); start the game in its kit folder, as run.sh does\n";
}

// WinMain takes the game's own window class, which the library refuses to a second process of
// this user: it runs in a child. The games the tests start claim it in the test program's own
// scope (tests/support/test_main.cpp), so a copy the player has open does not end them.
TEST(ProgramEntry, WinMainGives0AtTheLoopsEndAndMinus1WhenTheLibraryDoesNotStart) {
  EXPECT_EQ(RunTestInChild("ProgramEntry.DISABLED_WinMain"), 0);
}

TEST(ProgramEntry, DISABLED_WinMain) {
  if (!IsChildRunOf("ProgramEntry.DISABLED_WinMain")) GTEST_SKIP();
  TempFolder folder;
  MakeBareGameFolder(folder);
  ScopedCurrentDirectory directory(folder.path());
  PortSetMessageBoxAnswer(IDNO);

  PortSetDesktopColorBits(24);  // the library refuses a 24-bit desktop, and says so
  ResetGameState();
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunWinMain(), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "KELVANOR: could not start: a 24-bit colour display is not supported (use 16 or 32 "
            "bits)\n");
  PortSetDesktopColorBits(0);
  EXPECT_FALSE(folder.Exists("Option/savess.dat"));

  // Esc held from the start: the first frame's quit test ends the loop, and the exit
  // sequence runs.
  ReleaseHeldKeys();
  PushKey(SDL_SCANCODE_ESCAPE, true);
  ResetGameState();
  EXPECT_EQ(RunWinMain(), 0);
  EXPECT_EQ(gSystemState.initialised, 0);
  EXPECT_EQ(folder.ReadFile("Option/savess.dat"), "0\r\n");
  PushKey(SDL_SCANCODE_ESCAPE, false);
}

// How the child ended, waited for up to a minute: "status N", "signal N", or "still running"
// (a child still running then is killed and reaped).
std::string HowChildEnded(pid_t child) {
  int status = 0;
  for (int i = 0; i < 600; ++i) {
    if (waitpid(child, &status, WNOHANG) == child)
      return WIFEXITED(status) ? "status " + std::to_string(WEXITSTATUS(status))
                               : "signal " + std::to_string(WTERMSIG(status));
    usleep(100 * 1000);
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return "still running";
}

// What the game wrote on standard error (into stderr.txt) but the lines of data files it
// misses: the title kit holds what the way to the title needs, and the game says what else.
std::string SaidBesidesMissingData(const TempFolder& folder) {
  const std::string missing = "KELVANOR: could not read " + folder.path() + "/data/";
  std::string said;
  std::istringstream lines(folder.ReadFile("stderr.txt"));
  for (std::string line; std::getline(lines, line);)
    if (!line.starts_with(missing)) said += line + "\n";
  return said;
}

// The kit's groups that the way from the boot to the title menu loads (its music and the
// stages' sheets stay out: they take long to make here and the title does not need them).
KitWriteResult WriteTitleKit(const TempFolder& folder) {
  std::vector<KitFile> files;
  for (const char* group : {"common", "scenes", "texts"})
    for (KitFile& f : BuildKitFiles(group, 0)) files.push_back(std::move(f));
  return WriteKitFiles(folder.path(), files, false);
}

// The environment `environ` with `changes` made: an empty value unsets the name, and a change
// marked `keep` leaves a name that is already set as it is.
struct EnvironmentChange {
  std::string name, value;
  bool keep = false;
};
std::vector<std::string> ChangedEnvironment(const std::vector<EnvironmentChange>& changes) {
  std::vector<std::string> result;
  for (char** e = environ; *e != nullptr; ++e) result.emplace_back(*e);
  for (const EnvironmentChange& c : changes) {
    const std::string prefix = c.name + "=";
    const auto named = [&](const std::string& e) { return e.starts_with(prefix); };
    if (c.keep && std::ranges::any_of(result, named)) continue;
    std::erase_if(result, named);
    if (!c.value.empty()) result.push_back(prefix + c.value);
  }
  return result;
}

// The game executable run in `folder` as a child. The game has no test main: it gets the test
// programs' sanitizer options and their list of the system libraries' own leaks. `environment`
// then changes the child's environment (an empty value unsets the name), and standard error
// goes to "stderr.txt" in the folder unless `keepErrors`. Everything the child needs is made
// before the fork: between fork and exec a child of a threaded process may call only
// async-signal-safe functions, which setenv and the allocator are not.
pid_t StartGame(TempFolder& folder,
                const std::vector<std::pair<const char*, std::string>>& environment,
                bool keepErrors = false) {
  const std::string suppressions = folder.path() + "/lsan.supp";
  folder.WriteFile("lsan.supp", __lsan_default_suppressions());
  // Standard error is what the player reads: the leak checker lists no suppressions there.
  std::vector<EnvironmentChange> changes = {
      {"ASAN_OPTIONS", __asan_default_options(), true},
      {"LSAN_OPTIONS", "suppressions=" + suppressions + ":print_suppressions=0", true}};
  for (const auto& [name, value] : environment) changes.push_back({name, value});
  const std::vector<std::string> childEnvironment = ChangedEnvironment(changes);
  std::vector<char*> envp;
  for (const std::string& e : childEnvironment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  char* const argv[] = {const_cast<char*>(KELVANOR_GAME_PROGRAM), nullptr};
  const std::string errors = folder.path() + "/stderr.txt";
  const char* const errorsPath = errors.c_str();
  const char* const folderPath = folder.path().c_str();

  const pid_t child = fork();
  if (child != 0) return child;
  const int fd = keepErrors ? 2 : open(errorsPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0 && dup2(fd, 2) == 2 && chdir(folderPath) == 0)
    execve(KELVANOR_GAME_PROGRAM, argv, envp.data());
  _exit(127);
}

// Waits up to a minute for the game to run its frames: the logo scene, a frame after the boot,
// has read its picture. `eachPass` runs while it waits. Empty once it has; otherwise what went
// wrong, the game ended (by itself) or killed and reaped (when it never read the logo).
std::string WaitForTheLogo(pid_t child, const FileReadWatch& logoWatch,
                           const std::function<void()>& eachPass = {}) {
  int status = 0;
  for (int i = 0; i < 600; ++i) {
    if (eachPass) eachPass();
    if (logoWatch.SeenWithin(100)) return "";
    if (waitpid(child, &status, WNOHANG) == child)
      return "the game ended by itself, status " + std::to_string(status);
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return "the game did not show its logo within a minute";
}

// The game executable in a fresh kit folder, headless as every test runs (the environment
// passes on): it starts, runs its frames, and an interrupt (which closes the window) ends it
// through the exit sequence with status 0.
TEST(ProgramEntry, TheGameRunsOnTheKitAndAnInterruptEndsItCleanly) {
  TempFolder folder;
  const KitWriteResult kit = WriteTitleKit(folder);
  ASSERT_TRUE(kit.ok) << kit.error;

  // Interrupted once it runs its frames, so the window that the interrupt closes is there.
  const FileReadWatch logoWatch(folder.path() + "/data/demo", "logo.bmp");
  ASSERT_TRUE(logoWatch.ok());
  const pid_t child = StartGame(folder, {}, true);
  ASSERT_GE(child, 0);
  const std::string notRunning = WaitForTheLogo(child, logoWatch);
  ASSERT_EQ(notRunning, "");
  ASSERT_EQ(kill(child, SIGINT), 0);
  ASSERT_EQ(HowChildEnded(child), "status 0");
  EXPECT_EQ(folder.ReadFile("Option/savess.dat"), "0\r\n");
}

// A copy of the game the player has open claims the game's class outside the tests' scope;
// this process claims it so, in a scope of a player's session of its own rather than the
// machine's, where it would refuse a game the developer starts meanwhile (that the machine's
// scope and the tests' keep apart is PortDisplay.ClassesAreFoundOnlyInTheScopeTheyWereClaimedIn).
// The game a test starts runs beside it all the same, and a second copy started in the player's
// session still meets the double-start check: status 255 and its one line.
TEST(ProgramEntry, TheTestsGamesRunBesideAPlayersCopyWhoseSecondCopyIsStillRefused) {
  const char* const scope = getenv("KELVANOR_INSTANCE_SCOPE");
  ASSERT_NE(scope, nullptr);
  const std::string testsScope = scope;
  const std::string playersScope = "a player's session " + std::to_string(getpid());
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "KELVANOR";
  ASSERT_NE(RegisterClassExA(&wc), 0);
  setenv("KELVANOR_INSTANCE_SCOPE", playersScope.c_str(), 1);
  const HWND playersCopy = CreateWindowExA(0, "KELVANOR", "KELVANOR", WS_POPUP, 0, 0, 64, 64,
                                           nullptr, nullptr, nullptr, nullptr);
  setenv("KELVANOR_INSTANCE_SCOPE", testsScope.c_str(), 1);
  ASSERT_NE(playersCopy, nullptr);

  EXPECT_EQ(RunTestInChild("ProgramEntry.DISABLED_WinMain"), 0);

  TempFolder folder;
  MakeBareGameFolder(folder);
  const pid_t second = StartGame(folder, {{"KELVANOR_INSTANCE_SCOPE", playersScope}});
  EXPECT_EQ(second < 0 ? "not started" : HowChildEnded(second), "status 255");
  EXPECT_EQ(folder.ReadFile("stderr.txt"),
            "KELVANOR: another copy is already running (only one can run at a time); this one "
            "ends\n");
  EXPECT_FALSE(folder.Exists("Option/savess.dat"));

  DestroyWindow(playersCopy);
  UnregisterClassA("KELVANOR", nullptr);
}

// Without a sound device the game plays silent, and standard error has one line about it, the
// game's: no line of the sound library's own probe. (An ALSA configuration that names no device
// fails alike on any machine, with a line of ALSA's own.)
TEST(ProgramEntry, WithoutASoundDeviceTheGameSaysSoInOneLineAndRunsSilent) {
  TempFolder folder;
  const KitWriteResult kit = WriteTitleKit(folder);
  ASSERT_TRUE(kit.ok) << kit.error;
  folder.WriteFile("asound.conf", "");

  const FileReadWatch logoWatch(folder.path() + "/data/demo", "logo.bmp");
  ASSERT_TRUE(logoWatch.ok());
  const pid_t child = StartGame(
      folder, {{"SDL_AUDIODRIVER", "alsa"}, {"ALSA_CONFIG_PATH", folder.path() + "/asound.conf"}});
  ASSERT_GE(child, 0);
  ASSERT_EQ(WaitForTheLogo(child, logoWatch), "") << folder.ReadFile("stderr.txt");
  ASSERT_EQ(kill(child, SIGINT), 0);
  ASSERT_EQ(HowChildEnded(child), "status 0");
  const std::string said = SaidBesidesMissingData(folder);
  const std::string line = "KELVANOR: could not open a sound device (";
  const std::string plays = "); the game plays without sound\n";
  EXPECT_TRUE(said.starts_with(line) && said.ends_with(plays) &&
              std::count(said.begin(), said.end(), '\n') == 1)
      << said;
}

// The windows shown on the display, by their titles: SDL asks the start question in a window of
// its own where it finds a font, and No starts the game in a window. (A server of the test's own
// runs no window manager: the windows are the root's.) One may go between the listing and the
// look, and Xlib's own handler would end the test program over the error that says so.
XErrorHandler gOtherXErrors = nullptr;
int PassOverWindowsThatWent(Display* display, XErrorEvent* error) {
  return error->error_code == BadWindow ? 0 : gOtherXErrors(display, error);
}

std::vector<std::pair<::Window, std::string>> ShownWindows(Display* display) {
  std::vector<std::pair<::Window, std::string>> shown;
  const XErrorHandler other = XSetErrorHandler(PassOverWindowsThatWent);
  if (other != PassOverWindowsThatWent) gOtherXErrors = other;
  ::Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, root, &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes a;
      XTextProperty title = {};
      if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable ||
          !XGetWMName(display, children[i], &title))
        continue;
      shown.emplace_back(children[i],
                         title.value ? reinterpret_cast<const char*>(title.value) : "");
      if (title.value) XFree(title.value);
    }
  }
  if (children) XFree(children);
  XSync(display, False);  // the errors of the looks, before the handler goes
  XSetErrorHandler(gOtherXErrors);
  return shown;
}

bool IsGameWindow(const std::string& title) { return title == "KELVANOR" || title == "port-gl"; }

// Presses Esc in every window shown on the display that is not one of the game's own, through
// the test's connection `display`.
void AnswerStartQuestionOn(Display* display) {
  const ::Window root = DefaultRootWindow(display);
  const auto shown = ShownWindows(display);
  // A window gone before its keys arrive is told at the sync below.
  gOtherXErrors = XSetErrorHandler(PassOverWindowsThatWent);
  for (const auto& [window, title] : shown) {
    if (IsGameWindow(title)) continue;
    for (int type : {KeyPress, KeyRelease}) {
      XEvent e = {};
      e.xkey.type = type;
      e.xkey.window = window;
      e.xkey.root = root;
      e.xkey.same_screen = True;
      e.xkey.keycode = XKeysymToKeycode(display, XK_Escape);
      XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
    }
  }
  XSync(display, False);  // the errors of the sends, before the handler goes
  XSetErrorHandler(gOtherXErrors);
}

// The same through a connection of its own.
void AnswerStartQuestion(const std::string& name) {
  Display* display = XOpenDisplay(name.c_str());
  if (!display) return;
  AnswerStartQuestionOn(display);
  XCloseDisplay(display);
}

// A window that goes while AnswerStartQuestion looks (the start question's, once answered) is
// passed over: the answers go on, and the test program with them.
TEST(ProgramEntry, TheStartQuestionsAnswerPassesOverAWindowThatGoesAsItLooks) {
  XvfbDisplay server;
  if (!server.Start()) GTEST_SKIP() << "no real-window test: " << server.why();
  Display* display = XOpenDisplay(server.name().c_str());
  ASSERT_NE(display, nullptr);
  std::atomic<bool> done = false;
  std::atomic<int> answered = 0;
  std::thread questions([&] {
    while (!done) {
      const ::Window box =
          XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 64, 32, 0, 0, 0);
      XStoreName(display, box, "question");
      XSelectInput(display, box, KeyPressMask);
      XMapWindow(display, box);
      XSync(display, False);
      XDestroyWindow(display, box);
      XSync(display, False);
      for (XEvent e; XCheckTypedEvent(display, KeyPress, &e);) ++answered;
    }
  });
  // Passes enough to meet windows going, and at least until one was answered.
  for (int i = 0; i < 100000 && (i < 300 || answered == 0); ++i) AnswerStartQuestion(server.name());
  done = true;
  questions.join();
  XCloseDisplay(display);
  EXPECT_GT(answered, 0);
}

// The game on the title kit in `folder`, on the server with SDL's X11 driver asked for and its
// start question answered, once it runs its frames: its process, with `notRunning` empty; else
// what went wrong (-1 where it was not started).
pid_t StartGameUntilTheLogo(TempFolder& folder, const XvfbDisplay& server,
                            std::string* notRunning) {
  const KitWriteResult kit = WriteTitleKit(folder);
  const FileReadWatch logoWatch(folder.path() + "/data/demo", "logo.bmp");
  *notRunning = !kit.ok ? kit.error : logoWatch.ok() ? "" : "no watch on the logo";
  if (!notRunning->empty()) return -1;
  const pid_t game = StartGame(folder, {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", server.name()}});
  *notRunning = game < 0
                    ? "not started"
                    : WaitForTheLogo(game, logoWatch, [&] { AnswerStartQuestion(server.name()); });
  return game;
}

// The display going away while the game runs (its X server killed): the game ends through its
// exit sequence, which writes what it keeps, with status 255 and one line that says why.
TEST(ProgramEntry, TheDisplayGoingAwayEndsTheGameThroughItsExitSequenceAndSaysSo) {
  XvfbDisplay server;
  if (!server.Start()) GTEST_SKIP() << "no real-window test: " << server.why();
  TempFolder folder;
  // The server goes once the game runs its frames.
  std::string notRunning;
  const pid_t child = StartGameUntilTheLogo(folder, server, &notRunning);
  ASSERT_EQ(notRunning, "") << folder.ReadFile("stderr.txt");
  const std::string display = server.name();
  server.Kill();
  ASSERT_EQ(HowChildEnded(child), "status 255");
  const std::string said = SaidBesidesMissingData(folder);
  EXPECT_EQ(said, "KELVANOR: stopped: the connection to the X display \"" + display +
                      "\" was lost (its server ended or dropped it)\n");
  EXPECT_EQ(folder.ReadFile("Option/savess.dat"), "0\r\n");
}

// An X display name that no server answers: a number with no socket.
std::string UnansweredXDisplay() {
  for (int n = 4000;; ++n)
    if (access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) != 0)
      return ":" + std::to_string(n);
}

// With no display and no video driver asked for, SDL would fall back on a driver that shows
// nothing: the game ends at once through start-up's failure (WinMain's -1 is status 255) with
// two lines on standard error, the first why there is no window and how to run headless: how
// to name a display when none is named, else which named display did not answer.
TEST(ProgramEntry, WithoutADisplayTheGameEndsAtOnceAndSaysHowToRunHeadless) {
  const std::string unanswered = UnansweredXDisplay();
  struct Case {
    std::string display;  // DISPLAY, or unset when empty
    std::string how;      // how the first line ends
  };
  const Case cases[] = {
      {"", "set DISPLAY or WAYLAND_DISPLAY, or run headless with SDL_VIDEODRIVER=dummy\n"},
      {unanswered, "could not open the X display \"" + unanswered +
                       "\" (DISPLAY); name one that answers, or run headless with "
                       "SDL_VIDEODRIVER=dummy\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("DISPLAY=" + c.display);
    TempFolder folder;
    MakeBareGameFolder(folder);
    // No XDG_RUNTIME_DIR either, as on a bare console: SDL's Wayland probe would complain.
    const pid_t child = StartGame(folder, {{"DISPLAY", c.display},
                                           {"WAYLAND_DISPLAY", ""},
                                           {"SDL_VIDEODRIVER", ""},
                                           {"XDG_RUNTIME_DIR", ""}});
    ASSERT_GE(child, 0);
    ASSERT_EQ(HowChildEnded(child), "status 255");
    // Two lines and nothing else: why there is no window, and the game's own. SDL's fallback is
    // "offscreen" here; which one a machine has is SDL's choice.
    const std::string said = folder.ReadFile("stderr.txt");
    const std::string why = "No display to open a window on (SDL found only its \"";
    const std::string how = "\" video driver): " + c.how;
    const size_t first = said.find('\n') + 1;
    ASSERT_GT(first, 0u) << said;
    const std::string line = said.substr(0, first);
    EXPECT_EQ(line.rfind(why, 0), 0u) << said;
    EXPECT_TRUE(line.size() > how.size() && line.ends_with(how)) << said;
    EXPECT_EQ(said.substr(first), "KELVANOR: could not start: the window could not be created\n")
        << said;
    EXPECT_FALSE(folder.Exists("Option/savess.dat"));  // no exit sequence: the game never ran
  }
}

// The game as a player starts it on the server, with no video driver named and no answer
// scripted: it asks its start question first of all, in a folder that holds its data (or some
// of it). `screen` follows the server's name in DISPLAY (".1" names its second screen).
pid_t StartGameWithItsQuestion(TempFolder& folder, const XvfbDisplay& server,
                               const std::string& screen = "") {
  return StartGame(folder, {{"DISPLAY", server.name() + screen},
                            {"SDL_VIDEODRIVER", ""},
                            {"WAYLAND_DISPLAY", ""},
                            {"XDG_RUNTIME_DIR", ""}});
}

// Waits up to a minute for the start question's window on the display. Empty once it is
// shown; otherwise what went wrong (a game still running then is killed and reaped).
std::string WaitForTheStartQuestion(pid_t game, Display* display) {
  for (int i = 0; i < 600; ++i) {
    const auto shown = ShownWindows(display);
    if (std::ranges::any_of(shown, [](const auto& w) { return !IsGameWindow(w.second); }))
      return "";
    if (!shown.empty()) {
      kill(game, SIGKILL);
      waitpid(game, nullptr, 0);
      return "the game made its window without asking (SDL's box needs an X font: "
             "scripts/install-deps.sh installs xfonts-base)";
    }
    int status = 0;
    if (waitpid(game, &status, WNOHANG) == game)
      return "the game ended by itself, status " + std::to_string(status);
    usleep(100 * 1000);
  }
  kill(game, SIGKILL);
  waitpid(game, nullptr, 0);
  return "the game showed no start question within a minute";
}

// The processes whose parent is `parent`.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // pid (command) state ppid ...: the command may hold spaces and parentheses.
    std::istringstream after(line.substr(line.rfind(')') + 1));
    char state = 0;
    pid_t ppid = 0;
    if (after >> state >> ppid && ppid == parent) children.push_back(std::stoi(name));
  }
  return children;
}

// The game killed while it waits for the answer to its start question: the process that shows
// the question (a child of the game's) ends with it, and the question leaves the screen, as
// when a launcher, a session manager or `timeout` ends the game, or it crashes.
TEST(ProgramEntry, TheStartQuestionEndsWithTheGame) {
  for (int signal : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal));
    XvfbDisplay server;
    if (!server.Start()) GTEST_SKIP() << "no real-window test: " << server.why();
    // The test's connection stays open throughout: an X server that loses its last client
    // starts over, and refuses connections for a moment while it does.
    Display* display = XOpenDisplay(server.name().c_str());
    ASSERT_NE(display, nullptr);
    TempFolder folder;
    MakeBareGameFolder(folder);
    const pid_t game = StartGameWithItsQuestion(folder, server);
    ASSERT_GE(game, 0);
    const std::string notAsked = WaitForTheStartQuestion(game, display);
    ASSERT_EQ(notAsked, "") << folder.ReadFile("stderr.txt");
    const std::vector<pid_t> helpers = ChildrenOf(game);
    ASSERT_FALSE(helpers.empty());

    ASSERT_EQ(kill(game, signal), 0);
    EXPECT_EQ(HowChildEnded(game), "signal " + std::to_string(signal));
    for (pid_t helper : helpers) EXPECT_TRUE(ProcessEndsWithinAMinute(helper)) << helper;
    // The server takes the window down once it has seen its client's connection close.
    size_t shown = ShownWindows(display).size();
    for (int i = 0; i < 600 && shown > 0; ++i) {
      usleep(100 * 1000);
      shown = ShownWindows(display).size();
    }
    EXPECT_EQ(shown, 0u);
    XCloseDisplay(display);
  }
}

// The display going away while the start question is up (its X server killed): the game ends
// at once with status 255 and the one line of a display lost in play. The question's own
// process writes nothing, and no window is tried on the lost display, whose failure would
// blame a display that was never there.
TEST(ProgramEntry, TheDisplayGoingAwayDuringTheStartQuestionEndsTheGameAndSaysSo) {
  XvfbDisplay server;
  if (!server.Start()) GTEST_SKIP() << "no real-window test: " << server.why();
  TempFolder folder;
  MakeBareGameFolder(folder);
  Display* watch = XOpenDisplay(server.name().c_str());
  ASSERT_NE(watch, nullptr);
  const pid_t game = StartGameWithItsQuestion(folder, server);
  ASSERT_GE(game, 0);
  const std::string notAsked = WaitForTheStartQuestion(game, watch);
  XCloseDisplay(watch);  // before the server goes, whose loss Xlib would end this process for
  ASSERT_EQ(notAsked, "") << folder.ReadFile("stderr.txt");
  const std::string display = server.name();
  server.Kill();
  ASSERT_EQ(HowChildEnded(game), "status 255");
  EXPECT_EQ(folder.ReadFile("stderr.txt"), "KELVANOR: stopped: the connection to the X display \"" +
                                               display +
                                               "\" was lost (its server ended or dropped it)\n");
}

// Waits up to a minute for one of the game's windows to be shown on the display.
bool GameWindowComesUp(Display* display) {
  for (int i = 0; i < 600; ++i) {
    if (std::ranges::any_of(ShownWindows(display),
                            [](const auto& w) { return IsGameWindow(w.second); }))
      return true;
    usleep(100 * 1000);
  }
  return false;
}

// How many colours the window shows on its screen, read from the root as the player sees it
// (0 once it is gone).
size_t ColoursShown(Display* display, ::Window window) {
  const XErrorHandler other = XSetErrorHandler(PassOverWindowsThatWent);
  if (other != PassOverWindowsThatWent) gOtherXErrors = other;
  std::vector<unsigned long> colours;
  XWindowAttributes a;
  int x = 0, y = 0;
  ::Window child = 0;
  if (XGetWindowAttributes(display, window, &a) &&
      XTranslateCoordinates(display, window, a.root, 0, 0, &x, &y, &child)) {
    if (XImage* image = XGetImage(display, a.root, x, y, a.width, a.height, AllPlanes, ZPixmap)) {
      for (int row = 0; row < a.height; ++row)
        for (int column = 0; column < a.width; ++column)
          colours.push_back(XGetPixel(image, column, row));
      XDestroyImage(image);
    }
  }
  XSync(display, False);
  XSetErrorHandler(gOtherXErrors);
  std::ranges::sort(colours);
  return colours.size() - std::ranges::unique(colours).size();
}

// On an X server of two screens the game shows its picture on the screen DISPLAY names, here a
// 16-bit second screen beside a 24-bit first, and an interrupt ends it as on any display. (Its
// window was made on the first screen, whose depth the OpenGL pictures made for the named
// screen did not have, and Xlib ended the game over the server's BadMatch.)
TEST(ProgramEntry, OnASecondScreenOfAnotherDepthTheGameShowsItsPicture) {
  XvfbDisplay server;
  server.secondScreen = "800x600x16";
  if (!server.Start("1280x1024x24")) GTEST_SKIP() << "no real-window test: " << server.why();
  const std::string name = server.name() + ".1";
  TempFolder folder;
  const KitWriteResult kit = WriteTitleKit(folder);
  ASSERT_TRUE(kit.ok) << kit.error;
  const FileReadWatch logoWatch(folder.path() + "/data/demo", "logo.bmp");
  ASSERT_TRUE(logoWatch.ok());
  const pid_t game = StartGameWithItsQuestion(folder, server, ".1");
  ASSERT_GE(game, 0);
  ASSERT_EQ(WaitForTheLogo(game, logoWatch, [&] { AnswerStartQuestion(name); }), "")
      << folder.ReadFile("stderr.txt");

  // The logo, drawn in thousands of colours, fades in: hundreds show once it is there.
  Display* display = XOpenDisplay(name.c_str());
  ASSERT_NE(display, nullptr);
  constexpr size_t kPicture = 256;
  size_t colours = 0;
  for (int i = 0; i < 600 && colours < kPicture; ++i) {
    for (const auto& [window, title] : ShownWindows(display))
      if (title == "KELVANOR") colours = std::max(colours, ColoursShown(display, window));
    if (colours < kPicture) usleep(100 * 1000);
  }
  XCloseDisplay(display);
  EXPECT_GE(colours, kPicture) << "colours the game's window shows on screen 1";
  ASSERT_EQ(kill(game, SIGINT), 0);
  ASSERT_EQ(HowChildEnded(game), "status 0");
  EXPECT_EQ(SaidBesidesMissingData(folder), "");
  EXPECT_EQ(folder.ReadFile("Option/savess.dat"), "0\r\n");
}

// A request of the game's that the X server refuses (its window destroyed by another client:
// the game's next request on it) ends the game as a lost display does, through its exit
// sequence, which writes what it keeps, with status 255 and one line naming the request and the
// error, where Xlib's own handler ended it at once with status 1 in lines of its own.
TEST(ProgramEntry, ARequestTheDisplayRefusesEndsTheGameThroughItsExitSequenceAndSaysSo) {
  XvfbDisplay server;
  if (!server.Start()) GTEST_SKIP() << "no real-window test: " << server.why();
  TempFolder folder;
  std::string notRunning;
  const pid_t game = StartGameUntilTheLogo(folder, server, &notRunning);
  ASSERT_EQ(notRunning, "") << folder.ReadFile("stderr.txt");

  Display* display = XOpenDisplay(server.name().c_str());
  ASSERT_NE(display, nullptr);
  int destroyed = 0;
  for (const auto& [window, title] : ShownWindows(display)) {
    if (title != "KELVANOR") continue;
    XDestroyWindow(display, window);
    ++destroyed;
  }
  XSync(display, False);
  XCloseDisplay(display);
  ASSERT_EQ(destroyed, 1);
  ASSERT_EQ(HowChildEnded(game), "status 255");
  const std::string said = SaidBesidesMissingData(folder);
  const std::string line =
      "KELVANOR: stopped: the X display \"" + server.name() + "\" refused a request of the game (";
  EXPECT_TRUE(said.starts_with(line) && said.ends_with(")\n") &&
              std::count(said.begin(), said.end(), '\n') == 1)
      << said;
  EXPECT_EQ(folder.ReadFile("Option/savess.dat"), "0\r\n");
}

// A window manager that maps every window as it is asked to and grants every request of a
// window's own, but destroys the game's window ("KELVANOR") as it maps it, in one grab of the
// server: the game's start-up waits for its window to be mapped, and its next request on the
// window, still in the start-up, is refused. It runs on a thread of its own until destroyed.
class GameWindowTakerAtMap {
 public:
  explicit GameWindowTakerAtMap(const std::string& name) : display_(XOpenDisplay(name.c_str())) {
    if (!display_) return;
    XSelectInput(display_, DefaultRootWindow(display_),
                 SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(display_, False);
    thread_ = std::thread([this] { Run(); });
  }
  ~GameWindowTakerAtMap() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
    if (display_) XCloseDisplay(display_);
  }
  GameWindowTakerAtMap(const GameWindowTakerAtMap&) = delete;
  GameWindowTakerAtMap& operator=(const GameWindowTakerAtMap&) = delete;
  bool ok() const { return display_ != nullptr; }
  bool tookIt() const { return took_; }

 private:
  void Run() {
    while (!done_) {
      if (!XPending(display_)) {
        usleep(10 * 1000);
        continue;
      }
      XEvent e;
      XNextEvent(display_, &e);
      if (e.type == ConfigureRequest) {
        const XConfigureRequestEvent& r = e.xconfigurerequest;
        XWindowChanges changes = {r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
        XConfigureWindow(display_, r.window, static_cast<unsigned int>(r.value_mask), &changes);
      } else if (e.type == MapRequest) {
        char* title = nullptr;
        const bool game = XFetchName(display_, e.xmaprequest.window, &title) && title &&
                          std::strcmp(title, "KELVANOR") == 0;
        if (title) XFree(title);
        XGrabServer(display_);
        XMapWindow(display_, e.xmaprequest.window);
        if (game) XDestroyWindow(display_, e.xmaprequest.window);
        XUngrabServer(display_);
        took_ = took_ || game;
      }
      XSync(display_, False);
    }
  }

  Display* display_;
  std::thread thread_;
  std::atomic<bool> done_ = false;
  std::atomic<bool> took_ = false;
};

// The same refusal during the start-up: the game ends at once with status 255 and the display's
// one line, where the step of the start-up that then failed for want of its window said a line
// of its own after it.
TEST(ProgramEntry, ARequestTheDisplayRefusesDuringTheStartUpEndsItInItsOneLine) {
  XvfbDisplay server;
  if (!server.Start()) GTEST_SKIP() << "no real-window test: " << server.why();
  GameWindowTakerAtMap taker(server.name());
  ASSERT_TRUE(taker.ok());
  TempFolder folder;
  MakeBareGameFolder(folder);
  const pid_t game = StartGame(folder, {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", server.name()}});
  ASSERT_GE(game, 0);
  std::string ended;
  for (int i = 0; i < 600 && ended.empty(); ++i) {
    AnswerStartQuestion(server.name());
    int status = 0;
    if (waitpid(game, &status, WNOHANG) == game)
      ended = WIFEXITED(status) ? "status " + std::to_string(WEXITSTATUS(status)) : "a signal";
    else
      usleep(100 * 1000);
  }
  if (ended.empty()) ended = HowChildEnded(game);
  EXPECT_TRUE(taker.tookIt());
  EXPECT_EQ(ended, "status 255");
  const std::string said = folder.ReadFile("stderr.txt");
  const std::string line =
      "KELVANOR: stopped: the X display \"" + server.name() + "\" refused a request of the game (";
  EXPECT_TRUE(said.starts_with(line) && said.ends_with(")\n") &&
              std::count(said.begin(), said.end(), '\n') == 1)
      << said;
}

// Waits up to a minute for standard error (stderr.txt) to hold a line that begins with `line`.
// Empty once it does; otherwise what went wrong (a game still running then is killed and
// reaped).
std::string WaitForLineBeginning(pid_t game, const TempFolder& folder, const std::string& line) {
  for (int i = 0; i < 600; ++i) {
    const std::string said = "\n" + folder.ReadFile("stderr.txt");
    if (said.find("\n" + line) != std::string::npos) return "";
    int status = 0;
    if (waitpid(game, &status, WNOHANG) == game)
      return "the game ended by itself, status " + std::to_string(status);
    usleep(100 * 1000);
  }
  kill(game, SIGKILL);
  waitpid(game, nullptr, 0);
  return "no line beginning \"" + line + "\" within a minute";
}

// An X server run by hand, by xvfb-run or as a kiosk session starts over when its last client
// leaves. The game holds a connection of its own from before its start question until its
// window is up, so once the test has left the server to the game, the question's process
// leaving does not leave it empty: the server does not reset (its root window keeps a mark
// made during the question) and the window comes up. So too where the server is too slow to
// answer that connection within the game's bound (here it never does, through a display in
// front of it): the game goes on to its question without the answer, and keeps the connection.
// The game has a data folder and nothing in it: it says so for each file it reads, which it
// does once its window is made.
TEST(ProgramEntry, OnAServerThatResetsTheWindowComesUpAfterTheQuestionWithoutAReset) {
  for (const bool late : {false, true}) {
    SCOPED_TRACE(late ? "the game's own connection answered late" : "answered at once");
    XvfbDisplay server;
    server.resets = true;
    if (!server.Start()) GTEST_SKIP() << "no real-window test: " << server.why();
    SlowDisplay slow;
    if (late) { ASSERT_TRUE(slow.Start(server.name())); }
    TempFolder folder;
    folder.MakeDirectory("data");
    folder.WriteFile("data/kit-manifest", "");
    Display* watch = XOpenDisplay(server.name().c_str());
    ASSERT_NE(watch, nullptr);
    const pid_t game = StartGame(folder, {{"DISPLAY", late ? slow.name() : server.name()},
                                          {"SDL_VIDEODRIVER", ""},
                                          {"WAYLAND_DISPLAY", ""},
                                          {"XDG_RUNTIME_DIR", ""}});
    ASSERT_GE(game, 0);
    const std::string notAsked = WaitForTheStartQuestion(game, watch);
    if (notAsked.empty()) MarkRootWindow(server.name());
    XCloseDisplay(watch);
    ASSERT_EQ(notAsked, "") << folder.ReadFile("stderr.txt");
    AnswerStartQuestion(server.name());
    const std::string notRunning =
        WaitForLineBeginning(game, folder, "KELVANOR: could not read " + folder.path() + "/data/");
    ASSERT_EQ(notRunning, "") << folder.ReadFile("stderr.txt");

    EXPECT_TRUE(RootWindowMarked(server.name())) << "the server reset";
    Display* display = XOpenDisplay(server.name().c_str());
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(GameWindowComesUp(display)) << "the game's window did not come up";
    XCloseDisplay(display);
    ASSERT_EQ(kill(game, SIGINT), 0);
    EXPECT_EQ(HowChildEnded(game), "status 0");
  }
}

// A display that answers and refuses the game: it has no cookie for it (the game started from
// su or sudo, or from another account, on a desktop's display), the server is at its client
// limit, or it has no screen the display's name selects (which xcb refuses). The game ends at once
// with status 255 and one line that names the refusal and gives the server's reason, and nothing
// else on standard error: no question is shown on it, and nothing of SDL's is pointed at it, whose
// Xlib would write the reason itself. The desktop's screen is 8 bits deep, which the game refuses
// on a display that takes it: here the refusal is the one line, the game having no depth of a
// display that refused it. Without its data the game's one line is the data's, which it looks for
// before anything of the display.
TEST(ProgramEntry, ADisplayThatRefusesTheGameIsToldInOneLine) {
  TempFolder authorities;
  XvfbDisplay desktop, full, twoScreens;
  desktop.authority = authorities.path() + "/server";
  ASSERT_TRUE(WriteXAuthority(desktop.authority, "", "0123456789abcdef"));
  full.maxClients = 64;
  twoScreens.secondScreen = "640x480x16";
  for (XvfbDisplay* server : {&desktop, &full, &twoScreens})
    if (!server->Start(server == &desktop ? "1024x768x8" : "1024x768x24"))
      GTEST_SKIP() << "no real-window test: " << server->why();
  std::vector<Display*> crowd;  // 63 of the full server's 64 slots (it keeps one)
  for (Display* d; crowd.size() < 63 && (d = XOpenDisplay(full.name().c_str()));)
    crowd.push_back(d);
  ASSERT_EQ(crowd.size(), 63u);

  struct Case {
    const char* what;
    std::string display;
    std::string driver;   // SDL_VIDEODRIVER, unset when empty
    std::string refusal;  // what the line says of the display; empty: the game has no data
  };
  const std::string noCookie =
      "refused the connection: Authorization required, but no authorization protocol specified";
  const Case cases[] = {
      {"no cookie", desktop.name(), "", noCookie},
      {"no cookie, SDL's X11 driver asked for", desktop.name(), "x11", noCookie},
      {"at the client limit", full.name(), "",
       "refused the connection: Maximum number of clients reached"},
      {"a screen the server has not", twoScreens.name() + ".2", "",
       "has no screen 2, only screens 0 to 1"},
      {"no cookie, no data", desktop.name(), "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    if (!c.refusal.empty()) {
      folder.MakeDirectory("data");
      folder.WriteFile("data/kit-manifest", "");
    }
    const pid_t game = StartGame(folder, {{"DISPLAY", c.display},
                                          {"XAUTHORITY", authorities.path() + "/none"},
                                          {"SDL_VIDEODRIVER", c.driver},
                                          {"WAYLAND_DISPLAY", ""},
                                          {"XDG_RUNTIME_DIR", ""}});
    ASSERT_GE(game, 0);
    EXPECT_EQ(HowChildEnded(game), "status 255");
    EXPECT_EQ(folder.ReadFile("stderr.txt"),
              c.refusal.empty() ? NoGameDataLine(folder)
                                : "KELVANOR: could not start: the window could not be created (the "
                                  "X display \"" +
                                      c.display + "\" " + c.refusal + ")\n");
  }
  for (Display* d : crowd) XCloseDisplay(d);
}

// How the game ended, waited for up to a minute while it shows no window on the display: the
// same words as HowChildEnded, or "showed a window" (the game is then killed and reaped).
std::string HowGameEndedWithoutAWindow(pid_t game, Display* display) {
  for (int i = 0; i < 600; ++i) {
    int status = 0;
    if (waitpid(game, &status, WNOHANG) == game)
      return WIFEXITED(status) ? "status " + std::to_string(WEXITSTATUS(status))
                               : "signal " + std::to_string(WTERMSIG(status));
    if (!ShownWindows(display).empty()) {
      kill(game, SIGKILL);
      waitpid(game, nullptr, 0);
      return "showed a window";
    }
    usleep(100 * 1000);
  }
  kill(game, SIGKILL);
  waitpid(game, nullptr, 0);
  return "still running";
}

// A server near its client limit of 64, the test's connection and 60 more idle: the game's own
// connection, its start question's process and SDL's two connections would not all fit. The
// game lets its own go, asks its question, and comes up once the question's process has left.
// With a client more, there is no room for SDL's two: the game ends at once with status 255 and
// the one line of the server's refusal, without asking (and without the question's process, or
// SDL's, writing the refusal itself).
TEST(ProgramEntry, OnAServerNearItsClientLimitTheGameStartsOrSaysSoInOneLine) {
  XvfbDisplay server;
  server.maxClients = 64;
  if (!server.Start()) GTEST_SKIP() << "no real-window test: " << server.why();
  Display* watch = XOpenDisplay(server.name().c_str());
  ASSERT_NE(watch, nullptr);
  std::vector<Display*> crowd;  // with the watch, of the server's 63 slots for clients
  for (const int left : {2, 1}) {
    SCOPED_TRACE(std::to_string(left) + " slots left");
    for (Display* d; crowd.size() < 62u - left && (d = XOpenDisplay(server.name().c_str()));)
      crowd.push_back(d);
    ASSERT_EQ(crowd.size(), 62u - left);
    TempFolder folder;
    folder.MakeDirectory("data");
    folder.WriteFile("data/kit-manifest", "");
    const pid_t game = StartGameWithItsQuestion(folder, server);
    ASSERT_GE(game, 0);
    if (left == 1) {
      EXPECT_EQ(HowGameEndedWithoutAWindow(game, watch), "status 255");
      EXPECT_EQ(folder.ReadFile("stderr.txt"),
                "KELVANOR: could not start: the window could not be created (the X display \"" +
                    server.name() +
                    "\" refused the connection: Maximum number of clients reached)\n");
      continue;
    }
    const std::string notAsked = WaitForTheStartQuestion(game, watch);
    ASSERT_EQ(notAsked, "") << folder.ReadFile("stderr.txt");
    AnswerStartQuestionOn(watch);
    const std::string notRunning =
        WaitForLineBeginning(game, folder, "KELVANOR: could not read " + folder.path() + "/data/");
    ASSERT_EQ(notRunning, "") << folder.ReadFile("stderr.txt");
    EXPECT_TRUE(GameWindowComesUp(watch)) << "the game's window did not come up";
    ASSERT_EQ(kill(game, SIGINT), 0);
    EXPECT_EQ(HowChildEnded(game), "status 0");
  }
  for (Display* d : crowd) XCloseDisplay(d);
  XCloseDisplay(watch);
}

// Started in a folder that holds none of its data (as a launcher with no working folder starts
// it), the game asks nothing: it ends at once with status 255 and one line that names the
// folder and says how to start it. A file named like the data folder, or a folder named like
// its archive, is not the data.
TEST(ProgramEntry, WithoutItsDataTheGameEndsBeforeItsQuestionAndSaysWhereToStartIt) {
  XvfbDisplay server;
  if (!server.Start()) GTEST_SKIP() << "no real-window test: " << server.why();
  // Also keeps the server from starting over between the games.
  Display* display = XOpenDisplay(server.name().c_str());
  ASSERT_NE(display, nullptr);
  for (const bool lookalikes : {false, true}) {
    SCOPED_TRACE(lookalikes ? "a file named data, a folder named data.ARC" : "an empty folder");
    TempFolder folder;
    if (lookalikes) {
      folder.WriteFile("data", "");
      folder.MakeDirectory("data.ARC");
    }
    const pid_t game = StartGameWithItsQuestion(folder, server);
    ASSERT_GE(game, 0);
    EXPECT_EQ(HowGameEndedWithoutAWindow(game, display), "status 255");
    EXPECT_EQ(folder.ReadFile("stderr.txt"), NoGameDataLine(folder));
  }
  XCloseDisplay(display);
}

// Some of the data is enough to go on: an empty data folder (a kit with every file missing,
// whose files the game names as it misses them), one named in other letters (the game's files
// are found whatever their case), or the archive alone. The game asks its question.
TEST(ProgramEntry, WithSomeOfItsDataTheGameGoesOnToItsQuestion) {
  XvfbDisplay server;
  if (!server.Start()) GTEST_SKIP() << "no real-window test: " << server.why();
  Display* display = XOpenDisplay(server.name().c_str());
  ASSERT_NE(display, nullptr);
  for (const char* data : {"data/", "DATA/", "data.ARC"}) {
    SCOPED_TRACE(data);
    TempFolder folder;
    const std::string name = data;
    if (name.ends_with("/"))
      folder.MakeDirectory(name.substr(0, name.size() - 1));
    else
      folder.WriteFile(name, "");
    const pid_t game = StartGameWithItsQuestion(folder, server);
    ASSERT_GE(game, 0);
    const std::string notAsked = WaitForTheStartQuestion(game, display);
    EXPECT_EQ(notAsked, "") << folder.ReadFile("stderr.txt");
    if (!notAsked.empty()) continue;
    EXPECT_EQ(folder.ReadFile("stderr.txt"), "");
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
    // The question's process ends with the game; the next game's question is its own.
    for (int i = 0; i < 600 && !ShownWindows(display).empty(); ++i) usleep(100 * 1000);
  }
  XCloseDisplay(display);
}

// On an X screen too shallow for any picture (8 bits: no OpenGL visual, no pixel format for a
// window's surface) the game would show a black window after its question: it ends before it
// asks, with status 255 and one line naming the depth. 16 and 24 bits go on to the question.
// Without its data as well, the game's one line is the data's, which it looks for first.
TEST(ProgramEntry, OnAnEightBitDisplayTheGameEndsBeforeItsQuestionAndSaysWhy) {
  enum Ending { kAsks, kTooShallow, kNoData };
  struct Case {
    int depth;
    Ending ending;
  };
  for (const Case c : {Case{8, kTooShallow}, Case{16, kAsks}, Case{24, kAsks}, Case{8, kNoData}}) {
    SCOPED_TRACE("depth " + std::to_string(c.depth) + (c.ending == kNoData ? ", no data" : ""));
    XvfbDisplay server;
    if (!server.Start("1024x768x" + std::to_string(c.depth)))
      GTEST_SKIP() << "no real-window test: " << server.why();
    Display* display = XOpenDisplay(server.name().c_str());
    ASSERT_NE(display, nullptr);
    ASSERT_EQ(DefaultDepth(display, DefaultScreen(display)), c.depth);
    TempFolder folder;
    if (c.ending != kNoData) MakeBareGameFolder(folder);
    const pid_t game = StartGameWithItsQuestion(folder, server);
    ASSERT_GE(game, 0);
    if (c.ending == kAsks) {
      const std::string notAsked = WaitForTheStartQuestion(game, display);
      EXPECT_EQ(notAsked, "") << folder.ReadFile("stderr.txt");
      if (notAsked.empty()) {
        kill(game, SIGKILL);
        waitpid(game, nullptr, 0);
      }
    } else {
      EXPECT_EQ(HowGameEndedWithoutAWindow(game, display), "status 255");
      EXPECT_EQ(folder.ReadFile("stderr.txt"),
                c.ending == kNoData ? NoGameDataLine(folder)
                                    : "KELVANOR: could not start: an 8-bit colour display is not "
                                      "supported (use 16 or 32 bits)\n");
    }
    XCloseDisplay(display);
  }
}

// With the X11 driver asked for, a display that does not open ends the game at once too, in
// one line that says why: SDL's reason, which names no display, and the display that did not
// open to the port.
TEST(ProgramEntry, WhenTheXDisplayAskedForDoesNotOpenTheGameSaysWhichInItsLine) {
  const std::string unanswered = UnansweredXDisplay();
  TempFolder folder;
  MakeBareGameFolder(folder);
  const pid_t child = StartGame(folder, {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", unanswered}});
  ASSERT_GE(child, 0);
  ASSERT_EQ(HowChildEnded(child), "status 255");
  const std::string said = folder.ReadFile("stderr.txt");
  const std::string line = "KELVANOR: could not start: the window could not be created (SDL: ";
  const std::string x = "; X: could not open the X display \"" + unanswered + "\")\n";
  EXPECT_TRUE(said.starts_with(line) && said.ends_with(x) &&
              std::count(said.begin(), said.end(), '\n') == 1)
      << said;
  EXPECT_FALSE(folder.Exists("Option/savess.dat"));
}

}  // namespace
