// Running one test of the current test program in a child process (for behaviour across
// processes and for a process that must end), and a private X server for real-window tests.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Runs this test program with --gtest_filter=<test> and the extra environment entries
// ("NAME=value"), with KELVANOR_CHILD_TEST=<test> set and TMPDIR a folder of the caller's that
// is removed once the child has ended (with whatever the child left in it). Returns the exit status
// (0..255), or -1 (with a failure when this program has no such test) when the child could not be
// started or did not exit normally.
//
// A test that runs only as a child is named DISABLED_...: plain runs and the test list leave it
// out, and the child is started with --gtest_also_run_disabled_tests.
int RunTestInChild(const std::string& test, const std::vector<std::string>& environment = {});

// True inside a child started by RunTestInChild for this test; a child-only test skips
// otherwise.
bool IsChildRunOf(const std::string& test);

// True once the process has ended (a zombie, or gone); waits up to a minute. A process that
// another parent took over counts too, whether or not that parent reaps it.
bool ProcessEndsWithinAMinute(pid_t pid);

// A private Xvfb display. Start() returns false (with the reason in why()) when Xvfb is not
// installed or does not come up; its screen is WIDTHxHEIGHTxDEPTH.
class XvfbDisplay {
 public:
  XvfbDisplay() = default;
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;
  ~XvfbDisplay();
  bool Start(const std::string& screen = "1024x768x24");

  // Set before Start. The tests' servers never reset unless `resets` is set: a server run by
  // hand, xvfb-run or a kiosk session starts over when its last client leaves.
  bool resets = false;
  // An Xauthority file whose cookies alone admit a client (-auth), as a desktop's server runs.
  std::string authority;
  // At most this many client slots, the server's own counted (-maxclients 64, 128, ...).
  int maxClients = 0;
  // A second screen ("-screen 1", e.g. "640x480x8"), as a server with a screen for each
  // monitor has; ":N.1" names it.
  std::string secondScreen;
  // Listens on TCP too (port 6000 + N, on every address of the machine), as a server run with
  // "-listen tcp" does; a test connects to it on this machine's loopback addresses only.
  bool listensTcp = false;
  // Ends the server at once, as a server that crashes or is killed ends (SIGKILL), reaps it and
  // removes what it leaves.
  void Kill();
  const std::string& name() const { return name_; }  // ":N"
  const std::string& why() const { return why_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
  std::string why_;
};

// Writes an Xauthority file of one MIT-MAGIC-COOKIE-1 entry (16 bytes of `cookie`), as
// `xauth add DISPLAY . COOKIE` writes it: for the display number `display` (":N") on this
// machine, or, with `display` empty, for every display (as a server's -auth file may hold it).
bool WriteXAuthority(const std::string& path, const std::string& display,
                     const std::string& cookie);
// An entry of an Xauthority file: the family of its address (256 this machine by its name,
// 0 an IPv4 address, 6 an IPv6 one, 0xFFFF every address), the address, the display's number
// ("" every display), the authorization's name and its data.
struct XAuthorityEntry {
  unsigned family;
  std::string address, number, name, data;
};
bool WriteXAuthority(const std::string& path, const std::vector<XAuthorityEntry>& entries);

// A mark on the root window of the X display `name` (":N"), made through a connection of its own
// that then leaves. A server clears it when it resets, so RootWindowMarked tells whether the
// server started over since the mark was made (its own connection keeps it from resetting).
bool MarkRootWindow(const std::string& name);
bool RootWindowMarked(const std::string& name);
