#include "tests/support/silent_displays.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

DroppingDisplay::~DroppingDisplay() {
  if (filler_ >= 0) close(filler_);
  if (listener_ >= 0) close(listener_);
}

bool DroppingDisplay::Open() {
  for (int n = 1000 + getpid() % 500; n < 2000 && listener_ < 0; ++n) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(6000 + n));
    const auto* a = reinterpret_cast<const sockaddr*>(&address);
    if (listener_ < 0) return false;
    if (bind(listener_, a, sizeof(address)) != 0 || listen(listener_, 0) != 0) {
      close(listener_);
      listener_ = -1;
      continue;
    }
    // One connection, never taken, fills a queue of none.
    filler_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (filler_ < 0 || connect(filler_, a, sizeof(address)) != 0) return false;
    name_ = "127.0.0.1:" + std::to_string(n);
  }
  return listener_ >= 0;
}

HangingUpDisplay::~HangingUpDisplay() {
  if (listener_ < 0) return;
  shutdown(listener_, SHUT_RDWR);  // ends the accept
  if (hangingUp_.joinable()) hangingUp_.join();
  close(listener_);
}

bool HangingUpDisplay::Start() {
  for (int n = 5000 + getpid() % 500; n < 6000 && listener_ < 0; ++n) {
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) return false;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
    std::memcpy(address.sun_path + 1, path.data(), path.size());  // abstract: a NUL first
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        listen(listener_, 8) != 0) {
      close(listener_);
      listener_ = -1;
      continue;
    }
    name_ = ":" + std::to_string(n);
  }
  if (listener_ < 0) return false;
  hangingUp_ = std::thread([this] {
    for (int client; (client = accept(listener_, nullptr, nullptr)) >= 0;) {
      ++connections_;
      close(client);
    }
  });
  return true;
}
