// The port's own connection to the X display, made before anything of SDL's connects to it (the
// start question's process, SDL's video start). It tells a server that refuses a client, with
// the server's reason, from one that does not answer; and kept until SDL's video is up, it keeps
// a server that resets when its last client leaves (a bare server, xvfb-run, a kiosk session)
// from resetting between the question's process leaving and SDL connecting, which would drop
// SDL's connection half made. The server's answer lists its screens' depths, which tell before
// anything is asked of the player whether the port can show a picture there at all. It speaks
// the X connection setup itself, as Xlib (through xcb) would on the same socket with the same
// Xauthority entry, and keeps to xcb's rules for the display's name: xcb writes a refusal's
// reason on standard error and keeps it from the program, and waits for a connect without a
// bound. A server too slow to answer within the bound is held all the same; one near its client
// limit, with no room beside it for the start question's process and SDL's connections, is not.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "port/user/window_record.h"

#include <X11/Xauth.h>  // last: Xlib's family macros
#include <xcb/xcb.h>

namespace {

// What a server that answers sends at once; one that has not within this is not waited for
// (a host that drops the packets, a server stopped or slowed): SDL's own connection goes on as
// it would. A socket the server took is kept all the same, as it holds the server.
int gAnswerBoundMs = 5000;

// A point on the monotonic clock, in milliseconds.
using Deadline = int64_t;

int64_t NowMs() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

int MillisecondsLeft(Deadline deadline) {
  const int64_t left = deadline - NowMs();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until the socket is ready for `events`, or has an error or a hang-up for the next call
// to tell; false at the deadline.
bool WaitFor(int fd, short events, Deadline deadline) {
  for (;;) {
    pollfd p = {fd, events, 0};
    const int ready = poll(&p, 1, MillisecondsLeft(deadline));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

// A connected socket, or -1 with errno (ETIMEDOUT at the deadline).
int ConnectWithin(const sockaddr* address, socklen_t length, Deadline deadline) {
  const int fd = socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  int error = 0;
  if (connect(fd, address, length) == 0) return fd;
  if (errno != EINPROGRESS) {
    error = errno;
  } else if (!WaitFor(fd, POLLOUT, deadline)) {
    error = ETIMEDOUT;
  } else {
    socklen_t size = sizeof(error);
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
  }
  if (error == 0) return fd;
  close(fd);
  errno = error;
  return -1;
}

// A display name as xcb reads it: [protocol/][host]:number[.screen]. A protocol named empty
// ("/:0") is named all the same.
struct DisplayAddress {
  bool protocolNamed = false;
  std::string protocol, host;
  int number = 0;
  int screen = 0;
};

bool ReadDisplayName(const std::string& name, DisplayAddress* address) {
  char* host = nullptr;
  if (name.empty() || !xcb_parse_display(name.c_str(), &host, &address->number, &address->screen))
    return false;
  address->host = host;
  std::free(host);
  const size_t slash = name.rfind('/');
  address->protocolNamed = slash != std::string::npos;
  address->protocol = address->protocolNamed ? name.substr(0, slash) : "";
  return true;
}

// xcb's TCP port for the display, a 16-bit sum as xcb makes it.
uint16_t TcpPort(const DisplayAddress& address) {
  return static_cast<uint16_t>(6000 + address.number);
}

int OpenTcp(const DisplayAddress& address, Deadline deadline) {
  const std::string& protocol = address.protocol;
  if (address.protocolNamed && protocol != "tcp" && protocol != "inet" && protocol != "inet6")
    return -1;
  addrinfo hints = {};
  hints.ai_flags = AI_NUMERICSERV;
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  std::string host = address.host.empty() ? "localhost" : address.host;
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
    hints.ai_flags |= AI_NUMERICHOST;
    hints.ai_family = AF_INET6;
  }
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(TcpPort(address)).c_str(), &hints, &found) != 0)
    return -1;
  int fd = -1;
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next)
    fd = ConnectWithin(a->ai_addr, a->ai_addrlen, deadline);
  freeaddrinfo(found);
  return fd;
}

int OpenUnix(const std::string& path, bool abstract, Deadline deadline) {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  const size_t at = abstract ? 1 : 0;  // an abstract name begins with a NUL
  if (at + path.size() >= sizeof(address.sun_path)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path + at, path.data(), path.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + at + path.size() +
                                             (abstract ? 0 : 1));
  return ConnectWithin(reinterpret_cast<const sockaddr*>(&address), length, deadline);
}

// The display's socket, opened where xcb opens it: over TCP where a host other than "unix" is
// named and the protocol is not "unix"; otherwise the local socket (its abstract name, then its
// file), which only the protocol "unix" or none reaches, and, with neither a host nor a protocol
// named, TCP on this machine after it.
int OpenDisplaySocket(const DisplayAddress& address, Deadline deadline) {
  const bool unixNamed = address.protocolNamed && address.protocol == "unix";
  if (!unixNamed && !address.host.empty() && address.host != "unix")
    return OpenTcp(address, deadline);
  if (address.protocolNamed && !unixNamed) return -1;
  const std::string file = "/tmp/.X11-unix/X" + std::to_string(address.number);
  int fd = OpenUnix(file, true, deadline);
  if (fd >= 0 || (errno != ENOENT && errno != ECONNREFUSED)) return fd;
  fd = OpenUnix(file, false, deadline);
  if (fd < 0 && !address.protocolNamed && address.host.empty()) fd = OpenTcp(address, deadline);
  return fd;
}

// The authorization xcb would send on this socket: the best Xauthority entry for the server's
// address (this machine's name for a local one) and the display's number.
enum class Authorization { kNone, kCookie, kUnspoken };
Authorization ChooseAuthorization(int fd, int number, std::string* name, std::string* data) {
  sockaddr_storage peer = {};
  socklen_t size = sizeof(peer);
  auto* peerAddress = reinterpret_cast<sockaddr*>(&peer);
  if (getpeername(fd, peerAddress, &size) != 0) {
    size = sizeof(peer);
    if (getsockname(fd, peerAddress, &size) != 0 || peer.ss_family != AF_UNIX)
      return Authorization::kNone;
  }
  unsigned short family = FamilyLocal;
  const char* address = nullptr;
  size_t addressLength = 0;
  if (peer.ss_family == AF_INET6) {
    const in6_addr& in = reinterpret_cast<const sockaddr_in6*>(&peer)->sin6_addr;
    address = reinterpret_cast<const char*>(&in);
    addressLength = sizeof(in);
    if (IN6_IS_ADDR_V4MAPPED(&in)) {
      address += 12;
      addressLength = 4;
    } else if (!IN6_IS_ADDR_LOOPBACK(&in)) {
      family = XCB_FAMILY_INTERNET_6;
    }
  } else if (peer.ss_family == AF_INET) {
    address = reinterpret_cast<const char*>(&reinterpret_cast<const sockaddr_in*>(&peer)->sin_addr);
    addressLength = 4;
  } else if (peer.ss_family != AF_UNIX) {
    return Authorization::kNone;
  }
  if (addressLength == 4) {
    in_addr_t v4;
    std::memcpy(&v4, address, 4);
    if (v4 != htonl(INADDR_LOOPBACK)) family = XCB_FAMILY_INTERNET;
  }
  char hostName[256] = "";
  if (family == FamilyLocal) {
    if (gethostname(hostName, sizeof(hostName) - 1) != 0) return Authorization::kNone;
    address = hostName;
    addressLength = std::strlen(hostName);
  }
  const std::string numberText = std::to_string(number);
  char xdm[] = "XDM-AUTHORIZATION-1";
  char cookie[] = "MIT-MAGIC-COOKIE-1";
  char* types[] = {xdm, cookie};
  const int typeLengths[] = {static_cast<int>(std::strlen(xdm)),
                             static_cast<int>(std::strlen(cookie))};
  Xauth* entry = XauGetBestAuthByAddr(family, static_cast<unsigned>(addressLength), address,
                                      static_cast<unsigned>(numberText.size()), numberText.c_str(),
                                      2, types, typeLengths);
  if (!entry) return Authorization::kNone;
  name->assign(entry->name, entry->name_length);
  data->assign(entry->data, entry->data_length);
  XauDisposeAuth(entry);
  return *name == cookie ? Authorization::kCookie : Authorization::kUnspoken;
}

bool SendAll(int fd, const std::string& bytes, Deadline deadline) {
  for (size_t sent = 0; sent < bytes.size();) {
    if (!WaitFor(fd, POLLOUT, deadline)) return false;
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    if (n > 0) sent += static_cast<size_t>(n);
  }
  return true;
}

enum class Reading { kWhole, kHungUp, kTimedOut };

// Reads the server's answer on into `got` until it holds the whole of it, as its header gives
// its length; what came before a hang-up or the deadline stays in `got`.
Reading ReadAnswer(int fd, std::string* got, Deadline deadline) {
  for (;;) {
    const size_t whole = PortX11SetUpAnswerSize(*got);
    if (got->size() >= whole) return Reading::kWhole;
    if (!WaitFor(fd, POLLIN, deadline)) return Reading::kTimedOut;
    char buffer[4096];
    const ssize_t n = recv(fd, buffer, std::min(sizeof(buffer), whole - got->size()), 0);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return Reading::kHungUp;
    if (n > 0) got->append(buffer, static_cast<size_t>(n));
  }
}

void PutCard16(std::string* bytes, size_t at, size_t value) {
  (*bytes)[at] = static_cast<char>((value >> 8) & 0xFF);
  (*bytes)[at + 1] = static_cast<char>(value & 0xFF);
}

std::string Padded(const std::string& bytes) {
  return bytes + std::string((4 - bytes.size() % 4) % 4, '\0');
}

// The connection setup's request, in most-significant-byte-first order, with the authorization.
std::string SetUpRequest(const std::string& authName, const std::string& authData) {
  std::string request(12, '\0');
  request[0] = 'B';
  PutCard16(&request, 2, 11);  // the protocol's major version; minor 0
  PutCard16(&request, 6, authName.size());
  PutCard16(&request, 8, authData.size());
  return request + Padded(authName) + Padded(authData);
}

// A connection as far as it has come: the part of the server's answer read so far, while the
// answer is late.
struct Attempt {
  PortX11Answer answer;
  std::string got;
  int screen = 0;
};

// Reads on in a late answer until the deadline: once it is whole, or the server has hung up, it
// is what the server answered, and the socket is kept only where the server took it.
void ReadOn(Attempt* attempt, Deadline deadline) {
  const int fd = attempt->answer.connection;
  if (attempt->answer.kind != PortX11Answer::kLate || fd < 0) return;
  const Reading reading = ReadAnswer(fd, &attempt->got, deadline);
  if (reading == Reading::kTimedOut) return;
  if (reading == Reading::kHungUp && attempt->got.empty())
    attempt->answer = {};  // no answer
  else
    attempt->answer = PortX11ReadSetUpAnswer(attempt->got, attempt->screen);
  attempt->got.clear();
  if (attempt->answer.kind == PortX11Answer::kAccepted)
    attempt->answer.connection = fd;
  else
    close(fd);
}

Attempt Connect(const std::string& name, Deadline deadline) {
  Attempt attempt;
  DisplayAddress address;
  if (!ReadDisplayName(name, &address)) return attempt;
  attempt.screen = address.screen;
  const int fd = OpenDisplaySocket(address, deadline);
  if (fd < 0) return attempt;
  std::string authName, authData;
  if (ChooseAuthorization(fd, address.number, &authName, &authData) == Authorization::kUnspoken) {
    // An authorization this file does not compute (XDM-AUTHORIZATION-1): whether the server
    // would take SDL's is left to SDL.
    close(fd);
    attempt.answer.kind = PortX11Answer::kUntold;
    return attempt;
  }
  if (!SendAll(fd, SetUpRequest(authName, authData), deadline)) {
    close(fd);
    return attempt;
  }
  attempt.answer.kind = PortX11Answer::kLate;
  attempt.answer.connection = fd;
  ReadOn(&attempt, deadline);
  return attempt;
}

// The port's own connection to the display DISPLAY names: made at the first ask, kept until
// SDL's video has started (one first made after that is not kept).
std::mutex gOwnMutex;
bool gOwnMade = false;
bool gOwnLetGo = false;
std::string gOwnName;
Attempt gOwn;

// SDL's X11 video holds two connections to the display at once.
constexpr int kSdlConnections = 2;

// Whether the server had too little room beside the port's own connection, which was then let
// go: each of the game's next connections waits for room (WaitForRoom).
bool gRoomMade = false;

void LetGoOfOwn() {
  if (gOwn.answer.connection >= 0) close(gOwn.answer.connection);
  gOwn.answer.connection = -1;
}

// Lets go of a connection the server took, and waits (within the bound) until the server has
// seen it go, as it closes its end: a server at its client limit has the slot free for the next
// connection only then. (It takes a new connection before it reads of one that has gone.)
void LetGoAndWait(int fd) {
  shutdown(fd, SHUT_WR);
  const Deadline deadline = NowMs() + gAnswerBoundMs;
  char buffer[256];
  while (WaitFor(fd, POLLIN, deadline)) {
    const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) break;
  }
  close(fd);
}

// Whether the server takes `count` more connections at once: each is made (within the bound)
// and held, then let go of as the server sees it go. Refused, `refusal` is the server's answer.
enum class Room { kThere, kNone, kUntold };
Room RoomFor(int count, PortX11Answer* refusal) {
  const Deadline deadline = NowMs() + gAnswerBoundMs;
  std::vector<int> taken;
  Room room = Room::kThere;
  while (room == Room::kThere && static_cast<int>(taken.size()) < count) {
    const Attempt another = Connect(gOwnName, deadline);
    if (another.answer.kind == PortX11Answer::kAccepted) {
      taken.push_back(another.answer.connection);
      continue;
    }
    if (another.answer.connection >= 0) close(another.answer.connection);
    room = another.answer.kind == PortX11Answer::kRefused ? Room::kNone : Room::kUntold;
    *refusal = another.answer;
  }
  for (int fd : taken) LetGoAndWait(fd);
  return room;
}

// Before each of the game's next connections to a server that had too little room beside the
// port's own: waits, within the bound, until the server has room for SDL's (the client before
// it, the start question's process, may have left a moment before, which the server has not yet
// read). A refusal at the bound is the display's: SDL could not start there.
void WaitForRoom() {
  const Deadline deadline = NowMs() + gAnswerBoundMs;
  PortX11Answer refusal;
  while (RoomFor(kSdlConnections, &refusal) == Room::kNone) {
    if (MillisecondsLeft(deadline) == 0) {
      gOwn.answer = refusal;
      return;
    }
    usleep(20 * 1000);
  }
}

// The start question's process takes a connection, and SDL's video its own once that process
// has gone, which the server may not yet have seen. Where the server has not room for all of
// them beside the port's own connection, they would be refused: the own connection is let go
// (a server that refuses more clients has them, and does not reset).
void MakeRoomBesideOwn() {
  PortX11Answer refusal;
  if (RoomFor(kSdlConnections + 1, &refusal) != Room::kNone) return;
  LetGoAndWait(gOwn.answer.connection);
  gOwn.answer.connection = -1;
  gRoomMade = true;
}

void MakeOwn() {
  if (gOwnMade) return;
  gOwnMade = true;
  const char* name = std::getenv("DISPLAY");
  gOwnName = name ? name : "";
  if (!gOwnName.empty()) gOwn = Connect(gOwnName, NowMs() + gAnswerBoundMs);
  if (gOwnLetGo)
    LetGoOfOwn();
  else if (gOwn.answer.kind == PortX11Answer::kAccepted)
    MakeRoomBesideOwn();
}

// The own connection's answer, made at the first ask, with a late answer taken where it has
// come since.
const PortX11Answer& Own() {
  MakeOwn();
  ReadOn(&gOwn, NowMs());
  return gOwn.answer;
}

std::string OwnDisplay() { return "the X display \"" + gOwnName + "\""; }

// Why the display refuses the game, from the own connection's answer; empty where it does not.
std::string RefusalOf(const PortX11Answer& answer) {
  switch (answer.kind) {
    case PortX11Answer::kRefused:
      return OwnDisplay() + " refused the connection" +
             (answer.reason.empty() ? "" : ": " + answer.reason);
    case PortX11Answer::kNoSuchScreen: {
      const std::string has = answer.screens == 0 ? "no screens"
                              : answer.screens == 1
                                  ? "only screen 0"
                                  : "only screens 0 to " + std::to_string(answer.screens - 1);
      return OwnDisplay() + " has no screen " + std::to_string(gOwn.screen) + ", " + has;
    }
    case PortX11Answer::kUnreadable:
      return OwnDisplay() + " answered the connection with what no X server sends (" +
             answer.reason + ")";
    default:
      return "";
  }
}

}  // namespace

PortX11Answer PortX11Connect(const std::string& name, int boundMs) {
  return Connect(name, NowMs() + boundMs).answer;
}

bool PortX11OwnRefused() {
  std::lock_guard lock(gOwnMutex);
  MakeOwn();
  if (gRoomMade && !gOwnLetGo && gOwn.answer.kind == PortX11Answer::kAccepted) WaitForRoom();
  return !RefusalOf(Own()).empty();
}

int PortX11OwnScreenDepth() {
  std::lock_guard lock(gOwnMutex);
  const PortX11Answer& own = Own();
  return own.kind == PortX11Answer::kAccepted ? own.screenDepth : 0;
}

int PortX11OwnScreenCount() {
  std::lock_guard lock(gOwnMutex);
  const PortX11Answer& own = Own();
  return own.kind == PortX11Answer::kAccepted ? own.screens : 0;
}

void PortX11LetGoOfOwn() {
  std::lock_guard lock(gOwnMutex);
  gOwnLetGo = true;
  LetGoOfOwn();
}

std::string PortX11Refusal() {
  std::lock_guard lock(gOwnMutex);
  return RefusalOf(Own());
}

std::string PortX11DisplayAnswer() {
  std::lock_guard lock(gOwnMutex);
  if (!gOwnMade) return "";
  if (gOwnName.empty()) return "DISPLAY names no X display";
  const PortX11Answer& own = Own();
  switch (own.kind) {
    case PortX11Answer::kAccepted:
      return OwnDisplay() + " took a connection of the port's own";
    case PortX11Answer::kNoAnswer:
      return "could not open " + OwnDisplay();
    case PortX11Answer::kLate:
      return OwnDisplay() + " did not answer a connection of the port's own in time";
    case PortX11Answer::kUntold:
      return "";
    default:
      return RefusalOf(own);
  }
}

void PortX11SetAnswerBound(int milliseconds) {
  std::lock_guard lock(gOwnMutex);
  gAnswerBoundMs = milliseconds;
}
