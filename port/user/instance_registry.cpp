// Window classes across processes: while a process has a window of a class, it holds an abstract
// Unix socket named after the user and the class, so another process finds the name taken. The
// kernel frees the name when the process ends, however it ends. A process whose environment
// names a scope (KELVANOR_INSTANCE_SCOPE) claims and looks in that scope only: the tests set one
// for their processes, so that the games they start neither meet nor block a copy of the game
// the player has open. Players leave it unset, and their copies meet as they always have.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "port/user/window_record.h"

namespace {

std::map<std::string, int> gClaims;  // lower-case class name -> bound socket

std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

unsigned long long HashOf(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return static_cast<unsigned long long>(hash);
}

// The abstract socket address for a class: the name hashed, since class names (and scopes) may
// be longer than a socket address holds. Without a scope it is the address every copy of the
// game has used.
socklen_t AddressFor(const std::string& lowerName, sockaddr_un* address) {
  *address = {};
  address->sun_family = AF_UNIX;
  char* const path = address->sun_path + 1;
  const size_t room = sizeof(address->sun_path) - 1;
  const unsigned user = static_cast<unsigned>(getuid());
  const char* scope = std::getenv("KELVANOR_INSTANCE_SCOPE");
  const int n =
      scope && *scope
          ? std::snprintf(path, room, "kelvanor-window-class/%u/%016llx/%016llx", user,
                          HashOf(scope), HashOf(lowerName))
          : std::snprintf(path, room, "kelvanor-window-class/%u/%016llx", user, HashOf(lowerName));
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
}

// A socket bound to the class's name, or -1 when another process holds it (or on error).
int Bind(const std::string& lowerName) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un address;
  socklen_t length = AddressFor(lowerName, &address);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

void PortClaimClassName(const std::string& className) {
  std::lock_guard lock(PortWindowMutex());
  std::string name = Lower(className);
  if (gClaims.count(name)) return;
  int fd = Bind(name);
  if (fd >= 0) gClaims[name] = fd;
}

void PortReleaseClassName(const std::string& className) {
  std::lock_guard lock(PortWindowMutex());
  auto it = gClaims.find(Lower(className));
  if (it == gClaims.end()) return;
  close(it->second);
  gClaims.erase(it);
}

bool PortClassNameClaimedElsewhere(const std::string& className) {
  std::lock_guard lock(PortWindowMutex());
  std::string name = Lower(className);
  if (gClaims.count(name)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address;
  socklen_t length = AddressFor(name, &address);
  bool taken = bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 && errno == EADDRINUSE;
  close(fd);
  return taken;
}
