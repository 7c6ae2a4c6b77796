#include "tests/support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

// Last: Xlib defines words such as Status and None as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace {

pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
            const std::vector<std::string>& environment, bool quiet) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  for (char** e = environ; *e; ++e) {
    bool replaced = false;
    for (const std::string& mine : environment) {
      size_t eq = mine.find('=');
      if (std::strncmp(*e, mine.c_str(), eq + 1) == 0) replaced = true;
    }
    if (!replaced) envp.push_back(*e);
  }
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// A filter that matches no test runs nothing and exits 0, which would pass for the child's
// success.
bool HasTest(const std::string& test) {
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  for (int i = 0; i < unit.total_test_suite_count(); ++i) {
    const testing::TestSuite& suite = *unit.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); ++j)
      if (test == std::string(suite.name()) + "." + suite.GetTestInfo(j)->name()) return true;
  }
  return false;
}

// The process a display's lock file names (the server writes its pid there), or -1.
pid_t LockHolder(const std::string& lock) {
  std::FILE* f = std::fopen(lock.c_str(), "r");
  if (!f) return -1;
  int pid = -1;
  if (std::fscanf(f, "%d", &pid) != 1) pid = -1;
  std::fclose(f);
  return pid;
}

}  // namespace

int RunTestInChild(const std::string& test, const std::vector<std::string>& environment) {
  if (!HasTest(test)) {
    ADD_FAILURE() << "this program has no test " << test << " to run as a child";
    return -1;
  }
  // The child's temporary folders go inside one of ours, removed once it has ended: a child
  // that ends the program on purpose (as ExitProcess does) never removes its own.
  const TempFolder scratch;
  std::vector<std::string> env = environment;
  env.push_back("KELVANOR_CHILD_TEST=" + test);
  env.push_back("TMPDIR=" + scratch.path());
  pid_t pid = Spawn("/proc/self/exe", {"--gtest_filter=" + test, "--gtest_also_run_disabled_tests"},
                    env, false);
  if (pid < 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

bool IsChildRunOf(const std::string& test) {
  const char* value = std::getenv("KELVANOR_CHILD_TEST");
  return value && test == value;
}

bool ProcessEndsWithinAMinute(pid_t pid) {
  const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
  for (int i = 0; i < 6000; ++i) {
    std::FILE* f = std::fopen(stat.c_str(), "r");
    if (!f) return true;
    char state = 0;
    const int read = std::fscanf(f, "%*d (%*[^)]) %c", &state);
    std::fclose(f);
    if (read == 1 && (state == 'Z' || state == 'X')) return true;
    usleep(10 * 1000);
  }
  return false;
}

XvfbDisplay::~XvfbDisplay() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

void XvfbDisplay::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  // A killed server leaves its lock and socket, which would keep the number from later servers.
  const std::string number = name_.substr(1);
  unlink(("/tmp/.X" + number + "-lock").c_str());
  unlink(("/tmp/.X11-unix/X" + number).c_str());
}

bool XvfbDisplay::Start(const std::string& screen) {
  const char* candidates[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};
  std::string program;
  for (const char* c : candidates)
    if (access(c, X_OK) == 0) program = c;
  if (program.empty()) {
    why_ = "Xvfb is not installed (scripts/install-deps.sh installs the xvfb package)";
    return false;
  }
  // A display number of our own: the first whose lock file does not exist. Another test's
  // server may start on the same number at the same moment; the server takes the number by
  // writing its lock file at once, so the number is ours only when the lock names our server.
  // The server never resets unless asked: one that resets when its last client leaves drops a
  // connection it has taken but not yet set up, and a test's own connections come and go beside
  // the program's (a game whose connection was dropped so had no window).
  for (int n = 90 + getpid() % 50; n < 400; ++n) {
    std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    if (access(lock.c_str(), F_OK) == 0) continue;
    std::string display = ":" + std::to_string(n);
    std::vector<std::string> arguments = {
        display, "-screen", "0", screen, listensTcp ? "-listen" : "-nolisten", "tcp"};
    if (!resets) arguments.push_back("-noreset");
    if (!authority.empty()) arguments.insert(arguments.end(), {"-auth", authority});
    if (maxClients > 0)
      arguments.insert(arguments.end(), {"-maxclients", std::to_string(maxClients)});
    if (!secondScreen.empty()) arguments.insert(arguments.end(), {"-screen", "1", secondScreen});
    pid_ = Spawn(program, arguments, {}, true);
    if (pid_ < 0) break;
    std::string socketPath = "/tmp/.X11-unix/X" + std::to_string(n);
    for (int i = 0; i < 100; ++i) {  // up to 10 s
      struct stat st;
      if (LockHolder(lock) == pid_ && stat(socketPath.c_str(), &st) == 0) {
        name_ = display;
        return true;
      }
      int status;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      usleep(100000);
    }
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  why_ = "Xvfb did not start";
  return false;
}

bool WriteXAuthority(const std::string& path, const std::string& display,
                     const std::string& cookie) {
  // Every address, or this machine.
  XAuthorityEntry entry = {0xFFFF, "", "", "MIT-MAGIC-COOKIE-1", cookie};
  if (!display.empty()) {
    char host[256] = "";
    if (gethostname(host, sizeof(host) - 1) != 0) return false;
    entry.family = 256;
    entry.address = host;
    entry.number = display.substr(1);
  }
  return WriteXAuthority(path, std::vector<XAuthorityEntry>{entry});
}

bool WriteXAuthority(const std::string& path, const std::vector<XAuthorityEntry>& entries) {
  // Each field a 16-bit length (most significant byte first) and its bytes; the family first.
  std::string bytes;
  const auto card16 = [&](size_t value) {
    bytes += static_cast<char>(value >> 8);
    bytes += static_cast<char>(value & 0xFF);
  };
  for (const XAuthorityEntry& e : entries) {
    card16(e.family);
    for (const std::string* field : {&e.address, &e.number, &e.name, &e.data}) {
      card16(field->size());
      bytes += *field;
    }
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && written;
}

namespace {
constexpr const char* kRootMark = "KELVANOR_TEST_NOT_RESET";
}  // namespace

bool MarkRootWindow(const std::string& name) {
  Display* display = XOpenDisplay(name.c_str());
  if (!display) return false;
  const unsigned char value[] = "mark";
  XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, kRootMark, False),
                  XA_STRING, 8, PropModeReplace, value, 4);
  XCloseDisplay(display);  // flushes the change
  return true;
}

bool RootWindowMarked(const std::string& name) {
  Display* display = XOpenDisplay(name.c_str());
  if (!display) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  const bool marked =
      XGetWindowProperty(display, DefaultRootWindow(display),
                         XInternAtom(display, kRootMark, False), 0, 1, False, XA_STRING, &type,
                         &format, &count, &left, &data) == Success &&
      type == XA_STRING && count == 4;
  if (data) XFree(data);
  XCloseDisplay(display);
  return marked;
}
