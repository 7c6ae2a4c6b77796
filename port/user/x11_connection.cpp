// The port's own connection to the X display, made before anything of SDL's connects to it (the
// start question's process, SDL's video start). It tells a server that refuses a client, with
// the server's reason, from one that does not answer; and kept until SDL's video is up, it keeps
// a server that resets when its last client leaves (a bare server, xvfb-run, a kiosk session)
// from resetting between the question's process leaving and SDL connecting, which would drop
// SDL's connection half made. The server's answer lists its screens' depths, which tell before
// anything is asked of the player whether the port can show a picture there at all. It speaks
// the X connection setup itself, as Xlib (through xcb) would on the same socket with the same
// Xauthority entry: xcb writes a refusal's reason on standard error and keeps it from the
// program, and waits for a connect without a bound.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "port/user/window_record.h"

#include <X11/Xauth.h>  // last: Xlib's family macros
#include <xcb/xcb.h>

namespace {

// What a server that answers sends at once; one that has not within this is taken as not
// answering (a host that drops the packets, a server stopped), which costs the keep-alive and
// the refusal's reason, nothing more: SDL's own connection goes on as it would.
constexpr int kAnswerBoundMs = 5000;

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

// A display name as xcb reads it: [protocol/][host]:number[.screen].
struct DisplayAddress {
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
  address->protocol = slash == std::string::npos ? "" : name.substr(0, slash);
  return true;
}

int OpenTcp(std::string host, const std::string& protocol, int port, Deadline deadline) {
  if (!protocol.empty() && protocol != "tcp" && protocol != "inet" && protocol != "inet6")
    return -1;
  addrinfo hints = {};
  hints.ai_flags = AI_NUMERICSERV;
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  if (host.empty()) host = "localhost";
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
    hints.ai_flags |= AI_NUMERICHOST;
    hints.ai_family = AF_INET6;
  }
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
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

// The display's socket, tried where xcb tries it: TCP for a host, else the local socket (its
// abstract name, then its file) and, with no host or protocol named, TCP on this machine.
int OpenDisplaySocket(const DisplayAddress& address, Deadline deadline) {
  const int port = 6000 + address.number;
  if (address.protocol != "unix" && !address.host.empty() && address.host != "unix")
    return OpenTcp(address.host, address.protocol, port, deadline);
  const std::string file = "/tmp/.X11-unix/X" + std::to_string(address.number);
  int fd = OpenUnix(file, true, deadline);
  if (fd >= 0 || (errno != ENOENT && errno != ECONNREFUSED)) return fd;
  fd = OpenUnix(file, false, deadline);
  if (fd < 0 && address.protocol.empty() && address.host.empty())
    fd = OpenTcp("", "", port, deadline);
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

bool ReceiveAll(int fd, std::string* bytes, Deadline deadline) {
  for (size_t got = 0; got < bytes->size();) {
    if (!WaitFor(fd, POLLIN, deadline)) return false;
    const ssize_t n = recv(fd, bytes->data() + got, bytes->size() - got, 0);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return false;
    if (n > 0) got += static_cast<size_t>(n);
  }
  return true;
}

void PutCard16(std::string* bytes, size_t at, size_t value) {
  (*bytes)[at] = static_cast<char>((value >> 8) & 0xFF);
  (*bytes)[at + 1] = static_cast<char>(value & 0xFF);
}

std::string Padded(const std::string& bytes) {
  return bytes + std::string((4 - bytes.size() % 4) % 4, '\0');
}

// The server's reason as one line of plain text: up to its first NUL, without its closing
// newline, any other control character as a space and any byte beyond ASCII as "?".
std::string ReasonLine(const std::string& reason) {
  std::string line = reason.substr(0, reason.find('\0'));
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
    line.pop_back();
  for (char& c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x7F) c = '?';
    if (byte < 0x20) c = ' ';
  }
  return line;
}

size_t Card16At(const std::string& bytes, size_t at) {
  return (size_t{static_cast<unsigned char>(bytes[at])} << 8) |
         static_cast<unsigned char>(bytes[at + 1]);
}

// The root depth of screen `screen` in what follows a successful setup's header (most
// significant byte first, as asked): 32 bytes of fixed fields (the vendor's length at 16, the
// counts of screens and pixmap formats at 20 and 21), the vendor's name padded to 4 bytes,
// 8 bytes per pixmap format, then each screen: 40 bytes of fixed fields (the root depth at 38,
// the count of its depths at 39), and for each depth 8 bytes and 24 per visual. 0 where the
// answer holds no such screen, or ends inside one.
int RootDepthOf(const std::string& setup, int screen) {
  if (setup.size() < 32 || screen < 0) return 0;
  const size_t vendor = Card16At(setup, 16);
  const auto screens = static_cast<unsigned char>(setup[20]);
  const auto formats = static_cast<unsigned char>(setup[21]);
  if (screen >= screens) return 0;
  size_t at = 32 + (vendor + 3) / 4 * 4 + 8 * size_t{formats};
  for (int i = 0;; ++i) {
    if (at + 40 > setup.size()) return 0;
    if (i == screen) return static_cast<unsigned char>(setup[at + 38]);
    const auto depths = static_cast<unsigned char>(setup[at + 39]);
    at += 40;
    for (int d = 0; d < depths; ++d) {
      if (at + 8 > setup.size()) return 0;
      at += 8 + 24 * Card16At(setup, at + 2);
    }
  }
}

// The count of screens in what follows a successful setup's header (at 20, as above).
int ScreenCountOf(const std::string& setup) {
  return setup.size() < 32 ? 0 : static_cast<unsigned char>(setup[20]);
}

// The connection setup: a request in most-significant-byte-first order with the authorization,
// and the server's answer, whose header says how many more 4-byte units follow.
PortX11Answer SetUpConnection(int fd, const std::string& authName, const std::string& authData,
                              int screen, Deadline deadline) {
  PortX11Answer answer;
  std::string request(12, '\0');
  request[0] = 'B';
  PutCard16(&request, 2, 11);  // the protocol's major version; minor 0
  PutCard16(&request, 6, authName.size());
  PutCard16(&request, 8, authData.size());
  request += Padded(authName) + Padded(authData);
  std::string header(8, '\0');
  if (!SendAll(fd, request, deadline) || !ReceiveAll(fd, &header, deadline)) return answer;
  const auto byte = [&](size_t at) { return static_cast<unsigned char>(header[at]); };
  std::string rest(4 * Card16At(header, 6), '\0');
  if (!ReceiveAll(fd, &rest, deadline)) return answer;
  switch (byte(0)) {
    case 1:  // success
      answer.kind = PortX11Answer::kAccepted;
      answer.screenDepth = RootDepthOf(rest, screen);
      answer.screenCount = ScreenCountOf(rest);
      break;
    case 0:  // failed: the reason's length in the header
      answer.kind = PortX11Answer::kRefused;
      answer.reason = ReasonLine(rest.substr(0, byte(1)));
      break;
    case 2:  // authenticate: the reason fills what follows
      answer.kind = PortX11Answer::kRefused;
      answer.reason = ReasonLine(rest);
      break;
  }
  return answer;
}

// The port's own connection to the display DISPLAY names: made at the first ask, kept until
// SDL's video has started (one first made after that is not kept).
std::mutex gOwnMutex;
bool gOwnMade = false;
bool gOwnLetGo = false;
std::string gOwnName;
PortX11Answer gOwn;

void MakeOwn() {
  if (gOwnMade) return;
  gOwnMade = true;
  const char* name = std::getenv("DISPLAY");
  gOwnName = name ? name : "";
  if (!gOwnName.empty()) gOwn = PortX11Connect(gOwnName, kAnswerBoundMs);
  if (gOwnLetGo && gOwn.connection >= 0) {
    close(gOwn.connection);
    gOwn.connection = -1;
  }
}

std::string OwnDisplay() { return "the X display \"" + gOwnName + "\""; }

// The refusal the port's own connection met, with the server's reason.
std::string OwnRefusal() {
  const std::string refused = OwnDisplay() + " refused the connection";
  return gOwn.reason.empty() ? refused : refused + ": " + gOwn.reason;
}

}  // namespace

PortX11Answer PortX11Connect(const std::string& name, int boundMs) {
  PortX11Answer answer;
  const Deadline deadline = NowMs() + boundMs;
  DisplayAddress address;
  if (!ReadDisplayName(name, &address)) return answer;
  const int fd = OpenDisplaySocket(address, deadline);
  if (fd < 0) return answer;
  std::string authName, authData;
  if (ChooseAuthorization(fd, address.number, &authName, &authData) == Authorization::kUnspoken) {
    // An authorization this file does not compute (XDM-AUTHORIZATION-1): whether the server
    // would take SDL's is left to SDL.
    close(fd);
    answer.kind = PortX11Answer::kUntold;
    return answer;
  }
  answer = SetUpConnection(fd, authName, authData, address.screen, deadline);
  if (answer.kind == PortX11Answer::kAccepted)
    answer.connection = fd;
  else
    close(fd);
  return answer;
}

PortX11Answer::Kind PortX11ConnectOwn() {
  std::lock_guard lock(gOwnMutex);
  MakeOwn();
  return gOwn.kind;
}

int PortX11OwnScreenDepth() {
  std::lock_guard lock(gOwnMutex);
  MakeOwn();
  return gOwn.kind == PortX11Answer::kAccepted ? gOwn.screenDepth : 0;
}

int PortX11OwnScreenCount() {
  std::lock_guard lock(gOwnMutex);
  MakeOwn();
  return gOwn.kind == PortX11Answer::kAccepted ? gOwn.screenCount : 0;
}

void PortX11LetGoOfOwn() {
  std::lock_guard lock(gOwnMutex);
  gOwnLetGo = true;
  if (gOwn.connection >= 0) close(gOwn.connection);
  gOwn.connection = -1;
}

std::string PortX11Refusal() {
  std::lock_guard lock(gOwnMutex);
  return gOwn.kind == PortX11Answer::kRefused ? OwnRefusal() : "";
}

std::string PortX11DisplayAnswer() {
  std::lock_guard lock(gOwnMutex);
  if (!gOwnMade) return "";
  if (gOwnName.empty()) return "DISPLAY names no X display";
  const std::string display = OwnDisplay();
  switch (gOwn.kind) {
    case PortX11Answer::kAccepted:
      return display + " took a connection of the port's own";
    case PortX11Answer::kRefused:
      return OwnRefusal();
    case PortX11Answer::kNoAnswer:
      return "could not open " + display;
    case PortX11Answer::kUntold:
      break;
  }
  return "";
}
