// The port's own connection to an X display, on servers set up as players' are: taken where the
// server admits it (its Xauthority entry found as Xlib finds it), and while it is kept a server
// that resets when its last client leaves does not; refused with the server's own reason where
// the server has no cookie for it or no room; no answer where nothing answers, or where the
// display's host drops the packets (given up at the bound). The answer gives the depth of the
// screen the display's name selects. A failed start of SDL's X11 driver is told from that one
// connection, with no second try.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "port/user/window_internal.h"
#include "port/user/window_record.h"
#include "tests/support/child_process.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/silent_displays.h"
#include "tests/support/temp_folder.h"

#include <X11/Xlib.h>

namespace {

// Real servers answer at once; the bound is only there to turn a hang into a failure.
constexpr int kGenerousBoundMs = 60000;

// An X display name that no server answers: a number with no socket.
std::string UnansweredDisplay() {
  for (int n = 4000;; ++n)
    if (access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) != 0)
      return ":" + std::to_string(n);
}

TEST(XDisplayConnection, AServerTakesItOrRefusesItWithItsOwnReason) {
  TempFolder folder;
  const std::string cookie = "0123456789abcdef", otherCookie = "fedcba9876543210";
  // A server that resets; a desktop's, which admits only its cookie; one with no room left.
  XvfbDisplay open, guarded, full;
  open.resets = true;
  guarded.authority = folder.path() + "/server-authority";
  ASSERT_TRUE(WriteXAuthority(guarded.authority, "", cookie));
  full.maxClients = 64;
  for (XvfbDisplay* server : {&open, &guarded, &full})
    if (!server->Start()) GTEST_SKIP() << "no real-window test: " << server->why();
  ASSERT_TRUE(WriteXAuthority(folder.path() + "/right", guarded.name(), cookie));
  ASSERT_TRUE(WriteXAuthority(folder.path() + "/wrong", guarded.name(), otherCookie));
  const std::string none = folder.path() + "/none";
  std::vector<Display*> crowd;  // the full server's other clients: 63 of its 64 slots
  {
    const ScopedEnvironmentVariable authority("XAUTHORITY", none);
    for (Display* d; crowd.size() < 63 && (d = XOpenDisplay(full.name().c_str()));)
      crowd.push_back(d);
  }
  ASSERT_EQ(crowd.size(), 63u);

  struct Case {
    const char* what;
    std::string display, authority;
    PortX11Answer::Kind kind;
    std::string reason;
  };
  const Case cases[] = {
      {"a server that asks no cookie", open.name(), none, PortX11Answer::kAccepted, ""},
      {"the cookie, as xauth writes it", guarded.name(), folder.path() + "/right",
       PortX11Answer::kAccepted, ""},
      {"no cookie", guarded.name(), none, PortX11Answer::kRefused,
       "Authorization required, but no authorization protocol specified"},
      {"another cookie", guarded.name(), folder.path() + "/wrong", PortX11Answer::kRefused,
       "Invalid MIT-MAGIC-COOKIE-1 key"},
      {"no room", full.name(), none, PortX11Answer::kRefused, "Maximum number of clients reached"},
      {"no server", UnansweredDisplay(), none, PortX11Answer::kNoAnswer, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScopedEnvironmentVariable authority("XAUTHORITY", c.authority);
    const PortX11Answer answer = PortX11Connect(c.display, kGenerousBoundMs);
    EXPECT_EQ(answer.kind, c.kind);
    EXPECT_EQ(answer.reason, c.reason);
    EXPECT_EQ(answer.connection >= 0, c.kind == PortX11Answer::kAccepted);
    EXPECT_EQ(answer.screenDepth, c.kind == PortX11Answer::kAccepted ? 24 : 0);
    // The connection taken is a client like any: the server keeps what another left.
    if (&c == &cases[0]) { EXPECT_TRUE(MarkRootWindow(c.display) && RootWindowMarked(c.display)); }
    if (answer.connection >= 0) close(answer.connection);
  }
  for (Display* d : crowd) XCloseDisplay(d);
}

// The server's answer lists each screen's root depth: the one the display's name selects is
// taken (the first where it names none), and none where the server has no such screen.
TEST(XDisplayConnection, TheAnswerGivesTheDepthOfTheScreenTheNameSelects) {
  XvfbDisplay server;
  server.secondScreen = "640x480x8";
  if (!server.Start("800x600x16")) GTEST_SKIP() << "no real-window test: " << server.why();
  const struct {
    std::string suffix;
    int depth;
  } cases[] = {{"", 16}, {".0", 16}, {".1", 8}, {".2", 0}};
  for (const auto& c : cases) {
    const std::string name = server.name() + c.suffix;
    SCOPED_TRACE(name);
    const PortX11Answer answer = PortX11Connect(name, kGenerousBoundMs);
    EXPECT_EQ(answer.kind, PortX11Answer::kAccepted);
    EXPECT_EQ(answer.screenDepth, c.depth);
    if (answer.connection >= 0) close(answer.connection);
  }
}

TEST(XDisplayConnection, ADisplayWhoseHostDropsThePacketsIsGivenUpAtTheBound) {
  DroppingDisplay dropping;
  ASSERT_TRUE(dropping.Open());
  // The system would wait about two minutes; the call gives up at its bound. Run aside, so that
  // a call that does not is a failure here rather than a wait.
  struct Call {
    std::atomic<bool> done = false;
    PortX11Answer answer;
  };
  const auto call = std::make_shared<Call>();
  std::thread([call, display = dropping.name()] {
    call->answer = PortX11Connect(display, 200);
    call->done = true;
  }).detach();
  for (int i = 0; i < 600 && !call->done; ++i) usleep(100 * 1000);
  ASSERT_TRUE(call->done) << "the connect was not given up at its bound";
  EXPECT_EQ(call->answer.kind, PortX11Answer::kNoAnswer);
  EXPECT_EQ(call->answer.connection, -1);
}

constexpr const char* kFailedStartChild = "XDisplayConnection.DISABLED_ChildFailedX11Start";

TEST(XDisplayConnection, DISABLED_ChildFailedX11Start) {
  if (!IsChildRunOf(kFailedStartChild))
    GTEST_SKIP() << "runs as the child of XDisplayConnection.AFailedX11StartAsksTheDisplayOnce";
  HangingUpDisplay display;
  ASSERT_TRUE(display.Start());
  const ScopedEnvironmentVariable named("DISPLAY", display.name());
  const std::string answer = "could not open the X display \"" + display.name() + "\"";
  EXPECT_FALSE(PortEnsureVideo());
  EXPECT_TRUE(PortVideoStartFailure().ends_with("; X: " + answer)) << PortVideoStartFailure();
  const int made = display.connections();
  EXPECT_GE(made, 2);  // the port's and SDL's
  EXPECT_EQ(PortX11DisplayAnswer(), answer);
  EXPECT_EQ(display.connections(), made);
}

// SDL's X11 driver asked for and not starting: the reason names what the display answered the
// port's own connection, made before SDL's, and asking it again connects no more (a display on
// a host that drops the packets would hold the window mutex for the system's time-out).
TEST(XDisplayConnection, AFailedX11StartAsksTheDisplayOnce) {
  EXPECT_EQ(RunTestInChild(kFailedStartChild, {"SDL_VIDEODRIVER=x11"}), 0);
}

}  // namespace
