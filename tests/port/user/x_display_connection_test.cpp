// The port's own connection to an X display, on servers set up as players' are: taken where the
// server admits it (its Xauthority entry found as Xlib finds it), and while it is kept a server
// that resets when its last client leaves does not; refused with the server's own reason where
// the server has no cookie for it or no room; no answer where nothing answers, or where the
// display's host drops the packets (given up at the bound). The answer gives the depth of the
// screen the display's name selects. A failed start of SDL's X11 driver is told from that one
// connection, with no second try. The display's name and the Xauthority file are read by xcb's
// rules, each outcome checked against xcb's own; a made-up server's answers, however they lie,
// are read within their bytes; one that answers late is held until video is up; and a server
// near its client limit has the game's room.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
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
#include <xcb/xcb.h>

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
// taken (the first where it names none); a screen the server has not is refused, as xcb
// refuses it.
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
    EXPECT_EQ(answer.kind, c.depth ? PortX11Answer::kAccepted : PortX11Answer::kNoSuchScreen);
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

// The answer xcb gets for a display's name, on the environment's Xauthority file: 0, or its
// connection's error (XCB_CONN_CLOSED_INVALID_SCREEN for a screen the server has not).
int XcbOutcome(const std::string& name) {
  int screen = 0;
  xcb_connection_t* connection = xcb_connect(name.c_str(), &screen);
  const int error = xcb_connection_has_error(connection);
  xcb_disconnect(connection);
  return error;
}

// What xcb's outcome is for each of the port's.
bool XcbAgrees(PortX11Answer::Kind kind, int xcbError) {
  switch (kind) {
    case PortX11Answer::kAccepted:
      return xcbError == 0;
    case PortX11Answer::kNoSuchScreen:
      return xcbError == XCB_CONN_CLOSED_INVALID_SCREEN;
    default:
      return xcbError != 0;
  }
}

// A display's name is read as xcb reads it, and the connection made where xcb makes it: a host
// over TCP (here this machine's loopback names), a host named "unix" or the protocol "unix" the
// local socket, which no other protocol reaches; a screen the server has not is refused as xcb
// refuses it. Each outcome is xcb's own too, so the table follows the xcb it is built with.
TEST(XDisplayConnection, ADisplaysNameIsTakenAsXcbTakesIt) {
  XvfbDisplay server;
  server.listensTcp = true;
  server.secondScreen = "640x480x16";
  if (!server.Start("800x600x24")) GTEST_SKIP() << "no real-window test: " << server.why();
  TempFolder folder;
  const ScopedEnvironmentVariable authority("XAUTHORITY", folder.path() + "/none");
  const std::string n = server.name().substr(1);
  const struct {
    std::string name;
    PortX11Answer::Kind kind;
    int depth;
  } cases[] = {
      {":" + n, PortX11Answer::kAccepted, 24},
      {":" + n + ".1", PortX11Answer::kAccepted, 16},
      {"unix:" + n, PortX11Answer::kAccepted, 24},
      {"unix/:" + n, PortX11Answer::kAccepted, 24},
      {"unix/unix:" + n, PortX11Answer::kAccepted, 24},
      {"unix/localhost:" + n, PortX11Answer::kAccepted, 24},  // the protocol rules the host out
      {"localhost:" + n, PortX11Answer::kAccepted, 24},
      {"localhost:" + n + ".1", PortX11Answer::kAccepted, 16},
      {"tcp/localhost:" + n, PortX11Answer::kAccepted, 24},
      {"inet/127.0.0.1:" + n, PortX11Answer::kAccepted, 24},
      {"inet6/localhost:" + n, PortX11Answer::kAccepted, 24},
      {"127.0.0.1:" + n, PortX11Answer::kAccepted, 24},
      {"tcp/:" + n, PortX11Answer::kNoAnswer, 0},  // TCP needs a host; the local socket "unix"
      {"host/unix:" + n, PortX11Answer::kNoAnswer, 0},
      {"tcp/unix:" + n, PortX11Answer::kNoAnswer, 0},
      {"/:" + n, PortX11Answer::kNoAnswer, 0},  // a protocol named empty
      {"x/y/:" + n, PortX11Answer::kNoAnswer, 0},
      {":" + n + ".", PortX11Answer::kNoAnswer, 0},
      {n, PortX11Answer::kNoAnswer, 0},
      {":" + n + ".2", PortX11Answer::kNoSuchScreen, 0},
      {"localhost:" + n + ".2", PortX11Answer::kNoSuchScreen, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PortX11Answer answer = PortX11Connect(c.name, kGenerousBoundMs);
    EXPECT_EQ(answer.kind, c.kind);
    EXPECT_EQ(answer.screenDepth, c.depth);
    EXPECT_EQ(answer.connection >= 0, c.kind == PortX11Answer::kAccepted);
    if (c.kind != PortX11Answer::kNoAnswer) { EXPECT_EQ(answer.screens, 2); }
    const int xcb = XcbOutcome(c.name);
    EXPECT_TRUE(XcbAgrees(c.kind, xcb)) << "xcb's outcome: " << xcb;
    if (answer.connection >= 0) close(answer.connection);
  }
}

// The entry xcb sends is the one libXau finds best for the server's address (this machine by
// its name for the local socket and a loopback address alike) and the display's number: an
// entry for every address, or for every display, counts; one for another display, another
// machine or the loopback address by number does not, and the server's refusal is then its own.
// An XDM-AUTHORIZATION-1 entry, which the port does not compute, is left to SDL.
TEST(XDisplayConnection, TheXauthorityEntryIsChosenAsXcbChoosesIt) {
  TempFolder folder;
  const std::string cookie = "0123456789abcdef", otherCookie = "fedcba9876543210";
  XvfbDisplay server;
  server.listensTcp = true;
  server.authority = folder.path() + "/server";
  ASSERT_TRUE(WriteXAuthority(server.authority, "", cookie));
  if (!server.Start()) GTEST_SKIP() << "no real-window test: " << server.why();
  char host[256] = "";
  ASSERT_EQ(gethostname(host, sizeof(host) - 1), 0);
  const std::string n = server.name().substr(1), other = std::to_string(std::stoi(n) + 1);
  const std::string loopback("\x7f\0\0\1", 4), mit = "MIT-MAGIC-COOKIE-1";
  const std::string noCookie = "Authorization required, but no authorization protocol specified";
  const struct {
    const char* what;
    XAuthorityEntry entry;
    PortX11Answer::Kind kind;
    std::string reason;
  } cases[] = {
      {"every address", {0xFFFF, "", "", mit, cookie}, PortX11Answer::kAccepted, ""},
      {"this machine by its name", {256, host, n, mit, cookie}, PortX11Answer::kAccepted, ""},
      {"every display of this machine", {256, host, "", mit, cookie}, PortX11Answer::kAccepted, ""},
      {"another display", {256, host, other, mit, cookie}, PortX11Answer::kRefused, noCookie},
      {"another machine", {256, "elsewhere", n, mit, cookie}, PortX11Answer::kRefused, noCookie},
      {"the loopback address", {0, loopback, n, mit, cookie}, PortX11Answer::kRefused, noCookie},
      {"another cookie",
       {256, host, n, mit, otherCookie},
       PortX11Answer::kRefused,
       "Invalid MIT-MAGIC-COOKIE-1 key"},
      {"XDM-AUTHORIZATION-1",
       {256, host, n, "XDM-AUTHORIZATION-1", std::string(16, 'k')},
       PortX11Answer::kUntold,
       ""},
  };
  for (const auto& c : cases) {
    const std::string file = folder.path() + "/" + c.what;
    ASSERT_TRUE(WriteXAuthority(file, {c.entry}));
    const ScopedEnvironmentVariable authority("XAUTHORITY", file);
    for (const std::string& name : {":" + n, "localhost:" + n, "127.0.0.1:" + n}) {
      SCOPED_TRACE(std::string(c.what) + ", " + name);
      const PortX11Answer answer = PortX11Connect(name, kGenerousBoundMs);
      EXPECT_EQ(answer.kind, c.kind);
      EXPECT_EQ(answer.reason, c.reason);
      if (c.kind != PortX11Answer::kUntold) {
        const int xcb = XcbOutcome(name);
        EXPECT_TRUE(XcbAgrees(c.kind, xcb)) << "xcb's outcome: " << xcb;
      }
      if (answer.connection >= 0) close(answer.connection);
    }
  }
}

// A header of an answer to the set-up: its kind (0 refused, 1 accepted, 2 authenticate), a
// refusal's reason length, the protocol's version 11.0, and how many 4-byte units follow.
std::string AnswerHeader(int kind, int reasonLength, size_t units) {
  std::string header(8, '\0');
  header[0] = static_cast<char>(kind);
  header[1] = static_cast<char>(reasonLength);
  header[3] = 11;
  header[6] = static_cast<char>(units >> 8);
  header[7] = static_cast<char>(units & 0xFF);
  return header;
}

// An acceptance as an X server sends it, most significant byte first: 32 bytes of fixed fields,
// the vendor's name "made-up" padded, one pixmap format, and a screen of each root depth given,
// each with one depth of one visual. A screen's 40 bytes begin 56 bytes in, the first one's
// count of depths at 95 and its depth's count of visuals at 98; the next screen 72 bytes on.
std::string Acceptance(const std::vector<int>& rootDepths) {
  std::string body(32, '\0');
  body[17] = 7;  // the vendor's length
  body[20] = static_cast<char>(rootDepths.size());
  body[21] = 1;  // pixmap formats
  body += std::string("made-up") + '\0' + std::string(8, '\0');
  for (int depth : rootDepths) {
    std::string screen(40 + 8 + 24, '\0');
    screen[38] = static_cast<char>(depth);
    screen[39] = 1;  // depths
    screen[40] = static_cast<char>(depth);
    screen[43] = 1;  // visuals
    body += screen;
  }
  return AnswerHeader(1, 0, body.size() / 4) + body;
}

std::string Patched(std::string bytes, size_t at, int value) {
  bytes[at] = static_cast<char>(value);
  return bytes;
}

// Answers of made-up servers are read within their bytes, whatever their lengths and counts
// say (run under the address sanitizer, a read past them fails): a refusal's reason is as much
// as the answer holds, and cut to a line's length; an acceptance whose screens run past its end,
// or an answer cut short, is one no X server sends; a screen the answer does not list is
// refused, as xcb refuses it.
TEST(XDisplayConnection, AMadeUpServersAnswerIsReadWithinItsBytes) {
  TempFolder folder;
  const ScopedEnvironmentVariable authority("XAUTHORITY", folder.path() + "/none");
  const std::string pastItsEnd = "its parts run past its end", early = "it ends early";
  const std::string oneScreen = Acceptance({24}), twoScreens = Acceptance({24, 16});
  const struct {
    const char* what;
    MadeUpXServer::Script script;
    std::string screen;
    PortX11Answer::Kind kind;
    std::string reason;
    int depth;
  } cases[] = {
      {"an acceptance", {twoScreens}, ".1", PortX11Answer::kAccepted, "", 16},
      {"a reason longer than the answer",
       {AnswerHeader(0, 40, 2) + std::string("No room\0", 8)},
       "",
       PortX11Answer::kRefused,
       "No room",
       0},
      {"a reason of 262,140 bytes",
       {AnswerHeader(2, 0, 65535) + std::string(262140, 'x')},
       "",
       PortX11Answer::kRefused,
       std::string(200, 'x') + "...",
       0},
      {"more screens than it holds",
       {Patched(oneScreen, 28, 2)},
       "",
       PortX11Answer::kUnreadable,
       pastItsEnd,
       0},
      {"a vendor's name past its end",
       {Patched(twoScreens, 25, 250)},
       "",
       PortX11Answer::kUnreadable,
       pastItsEnd,
       0},
      {"more depths than it holds",
       {Patched(oneScreen, 95, 2)},
       "",
       PortX11Answer::kUnreadable,
       pastItsEnd,
       0},
      {"more visuals in a screen not selected",
       {Patched(twoScreens, 72 + 99, 9)},
       "",
       PortX11Answer::kUnreadable,
       pastItsEnd,
       0},
      {"fewer bytes than its header says, then a hang-up",
       {twoScreens.substr(0, 40), false, true},
       "",
       PortX11Answer::kUnreadable,
       early,
       0},
      {"half a header, then a hang-up",
       {twoScreens.substr(0, 4), false, true},
       "",
       PortX11Answer::kUnreadable,
       early,
       0},
      {"an answer of no kind",
       {AnswerHeader(7, 0, 0)},
       "",
       PortX11Answer::kUnreadable,
       "its first byte is 7, not 0, 1 or 2",
       0},
      {"a screen it does not list", {twoScreens}, ".2", PortX11Answer::kNoSuchScreen, "", 0},
      {"no screens at all", {Acceptance({})}, "", PortX11Answer::kNoSuchScreen, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MadeUpXServer server(c.script);
    ASSERT_TRUE(server.Start());
    const PortX11Answer answer = PortX11Connect(server.name() + c.screen, kGenerousBoundMs);
    EXPECT_EQ(answer.kind, c.kind);
    EXPECT_EQ(answer.reason, c.reason);
    EXPECT_EQ(answer.screenDepth, c.depth);
    EXPECT_EQ(answer.connection >= 0, c.kind == PortX11Answer::kAccepted);
    if (answer.connection >= 0) close(answer.connection);
  }
}

constexpr const char* kLateChild = "XDisplayConnection.DISABLED_ChildLateAnswer";

TEST(XDisplayConnection, DISABLED_ChildLateAnswer) {
  if (!IsChildRunOf(kLateChild))
    GTEST_SKIP()
        << "runs as the child of XDisplayConnection.AServerThatAnswersLateIsHeldUntilVideoIsUp";
  MadeUpXServer server({Acceptance({16}), true});
  ASSERT_TRUE(server.Start());
  const ScopedEnvironmentVariable named("DISPLAY", server.name());
  PortX11SetAnswerBound(100);
  // Unanswered at the bound: nothing is known of the display, and the start goes on.
  EXPECT_EQ(PortDisplayDepth(), 0);
  EXPECT_FALSE(PortDisplayRefusesTheGame());
  EXPECT_EQ(PortX11DisplayAnswer(), "the X display \"" + server.name() +
                                        "\" did not answer a connection of the port's own in time");
  ASSERT_TRUE(server.WaitForRequests(1));
  // The server's answer comes later, on the socket kept, which holds the server till video is up.
  server.Answer();
  EXPECT_EQ(PortDisplayDepth(), 16);
  EXPECT_FALSE(PortDisplayRefusesTheGame());
  EXPECT_EQ(server.clientsLeft(), 0);
  PortX11LetGoOfOwn();
  EXPECT_TRUE(server.WaitForClientsLeft(1));
  EXPECT_EQ(server.requests(), 1);
}

// A server that answers the port's own connection after the bound (slowed, on a busy machine)
// is not waited for, and not let go of either: the socket it took keeps it from resetting
// between the start question's process and SDL's connection, and its answer is taken once it
// has come.
TEST(XDisplayConnection, AServerThatAnswersLateIsHeldUntilVideoIsUp) {
  EXPECT_EQ(RunTestInChild(kLateChild, {"SDL_VIDEODRIVER=x11", "XAUTHORITY=/nonexistent"}), 0);
}

constexpr const char* kRoomChild = "XDisplayConnection.DISABLED_ChildRoomForTheGame";

TEST(XDisplayConnection, DISABLED_ChildRoomForTheGame) {
  if (!IsChildRunOf(kRoomChild))
    GTEST_SKIP() << "runs as the child of XDisplayConnection.AServerNearItsLimitHasTheGamesRoom";
  const char* refusal = std::getenv("TEST_REFUSAL");
  if (refusal && *refusal) {
    EXPECT_TRUE(PortDisplayRefusesTheGame());
    EXPECT_EQ(PortX11Refusal(), refusal);
    return;
  }
  EXPECT_EQ(PortDisplayDepth(), 24);
  // The start question's process, which leaves just before SDL's two connections are made.
  EXPECT_FALSE(PortDisplayRefusesTheGame());
  Display* question = XOpenDisplay(nullptr);
  ASSERT_NE(question, nullptr);
  XCloseDisplay(question);
  EXPECT_FALSE(PortDisplayRefusesTheGame());
  Display* sdl[] = {XOpenDisplay(nullptr), XOpenDisplay(nullptr)};
  for (Display* d : sdl) {
    EXPECT_NE(d, nullptr);
    if (d) XCloseDisplay(d);
  }
}

// A server near its client limit: the start question's process takes a connection, then SDL's
// video two at once, as the question's process leaves (which the server reads a moment later).
// With the port's own connection kept there would not be room for them: it is let go, and each
// of the game's connections waits for the server to have room for SDL's. With room for one
// client only, SDL could not start: the display refuses the game, for the server's reason.
TEST(XDisplayConnection, AServerNearItsLimitHasTheGamesRoom) {
  XvfbDisplay server;
  server.maxClients = 64;
  if (!server.Start()) GTEST_SKIP() << "no real-window test: " << server.why();
  std::vector<Display*> crowd;  // the server's other clients, of its 63 slots for clients
  for (const int left : {2, 1}) {
    SCOPED_TRACE(std::to_string(left) + " slots left");
    for (Display* d; crowd.size() < 63u - left && (d = XOpenDisplay(server.name().c_str()));)
      crowd.push_back(d);
    ASSERT_EQ(crowd.size(), 63u - left);
    const std::string refusal = left == 1 ? "the X display \"" + server.name() +
                                                "\" refused the connection: Maximum number of "
                                                "clients reached"
                                          : "";
    EXPECT_EQ(RunTestInChild(kRoomChild, {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.name(),
                                          "TEST_REFUSAL=" + refusal}),
              0);
  }
  for (Display* d : crowd) XCloseDisplay(d);
}

}  // namespace
