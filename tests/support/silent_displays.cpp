#include "tests/support/silent_displays.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <tuple>

// Numbers with a socket file under /tmp/.X11-unix are passed over, and so are abstract names
// already bound. The address length counts the leading NUL and the path without a terminator: for
// 6123 it is offsetof(sun_path) + 1 + 20.
int ListenAsLocalDisplay(int first, std::string* name) {
  for (int n = first; n < first + 1000; ++n) {
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) return -1;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
    std::memcpy(address.sun_path + 1, path.data(), path.size());  // abstract: a NUL first
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    if (access(path.c_str(), F_OK) != 0 &&
        bind(listener, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
        listen(listener, 8) == 0) {
      *name = ":" + std::to_string(n);
      return listener;
    }
    close(listener);
  }
  return -1;
}

namespace {

// A 16-bit value with its most significant byte first.
size_t Card16At(const std::string& bytes, size_t at) {
  return (size_t{static_cast<unsigned char>(bytes[at])} << 8) |
         static_cast<unsigned char>(bytes[at + 1]);
}

// Checks every 100 ms, 600 times, so it gives up after about a minute.
bool WaitForCount(const std::atomic<int>& value, int count) {
  for (int i = 0; i < 600 && value < count; ++i) usleep(100 * 1000);
  return value >= count;
}

// Ends a thread that polls a wake pipe beside its sockets and stops once `stopping` is set.
void Stop(std::thread* thread, std::atomic<bool>* stopping, int wake) {
  // The byte is never read, so the pipe stays readable and the thread's poll returns at once until
  // it sees `stopping`.
  if (!thread->joinable()) return;
  *stopping = true;
  const char byte = 0;
  (void)!write(wake, &byte, 1);
  thread->join();
}

// Writes all of `bytes`; false where the other end has gone.
bool WriteAll(int fd, const char* bytes, size_t size) {
  for (size_t written = 0; written < size;) {
    // MSG_NOSIGNAL turns a peer that has gone into an error instead of a SIGPIPE. Any failure, or
    // a send of zero bytes, ends the write.
    const ssize_t n = send(fd, bytes + written, size - written, MSG_NOSIGNAL);
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

DroppingDisplay::~DroppingDisplay() {
  if (filler_ >= 0) close(filler_);
  if (listener_ >= 0) close(listener_);
}

bool DroppingDisplay::Open() {
  // Ports 7000 + pid % 500 up to 7999 are tried, so that test programs running side by side tend
  // to pick different ones.
  for (int n = 1000 + getpid() % 500; n < 2000 && listener_ < 0; ++n) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(6000 + n));
    const auto* a = reinterpret_cast<const sockaddr*>(&address);
    if (listener_ < 0) return false;
    // A backlog of 0 lets the system queue only the filler's connection, which is never accepted.
    if (bind(listener_, a, sizeof(address)) != 0 || listen(listener_, 0) != 0) {
      close(listener_);
      listener_ = -1;
      continue;
    }
    // One connection, never taken, fills a queue of none.
    filler_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A failure here leaves listener_ open and the name unset; the destructor closes the listener.
    if (filler_ < 0 || connect(filler_, a, sizeof(address)) != 0) return false;
    name_ = "127.0.0.1:" + std::to_string(n);
  }
  return listener_ >= 0;
}

HangingUpDisplay::~HangingUpDisplay() {
  if (listener_ < 0) return;
  // Shutting down the listening socket makes the thread's blocked accept fail, which ends its loop
  // before the join.
  shutdown(listener_, SHUT_RDWR);  // ends the accept
  if (hangingUp_.joinable()) hangingUp_.join();
  close(listener_);
}

bool HangingUpDisplay::Start() {
  listener_ = ListenAsLocalDisplay(5000 + getpid() % 500, &name_);
  if (listener_ < 0) return false;
  hangingUp_ = std::thread([this] {
    // The count goes up before the close, so a client that has seen its hang-up is already
    // counted.
    for (int client; (client = accept(listener_, nullptr, nullptr)) >= 0;) {
      ++connections_;
      close(client);
    }
  });
  return true;
}

SlowDisplay::~SlowDisplay() {
  Stop(&passing_, &stopping_, wake_[1]);
  for (const Passage& p : passages_) {
    close(p.client);
    close(p.server);
  }
  for (int fd : {listener_, wake_[0], wake_[1]})
    if (fd >= 0) close(fd);
}

bool SlowDisplay::Start(const std::string& server) {
  // The real server's socket file, from ":N" with its colon dropped.
  serverSocket_ = "/tmp/.X11-unix/X" + server.substr(1);
  if (pipe2(wake_, O_CLOEXEC) != 0) return false;
  listener_ = ListenAsLocalDisplay(7000 + getpid() % 500, &name_);
  if (listener_ < 0) return false;
  passing_ = std::thread([this] { Pass(); });
  return true;
}

void SlowDisplay::Pass() {
  while (!stopping_) {
    // Watched entries 0 and 1 are the wake pipe and the listener, then a client and a server entry
    // for each passage in the order of passages_. The pairing of watched entries with passages
    // below depends on that order.
    std::vector<pollfd> watched = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    for (const Passage& p : passages_) {
      watched.push_back({p.client, POLLIN, 0});
      // The first connection's answer stays with the server's end, unread.
      watched.push_back({p.holdsAnswer ? -1 : p.server, POLLIN, 0});
    }
    // A failed poll, such as one interrupted by a signal, just starts the round again.
    if (poll(watched.data(), watched.size(), -1) < 0) continue;
    if (watched[1].revents & POLLIN) {
      Passage p;
      p.client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      p.server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un address = {};
      address.sun_family = AF_UNIX;
      // The connection uses the real server's socket file, not its abstract name.
      std::memcpy(address.sun_path, serverSocket_.data(), serverSocket_.size());
      if (p.client >= 0 && p.server >= 0 &&
          connect(p.server, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
        // Only the first connection ever accepted holds its answer. Later ones pass bytes both
        // ways.
        p.holdsAnswer = taken_++ == 0;
        passages_.push_back(p);
      } else {
        close(p.client);
        close(p.server);
      }
    }
    // Each passage's two ends, from the third watched on: bytes one way or the other, or an end
    // closed, which closes the passage.
    std::vector<Passage> open;
    for (size_t i = 0; i + 2 < watched.size(); i += 2) {
      Passage& p = passages_[i / 2];
      bool closed = false;
      for (const auto& [from, to, ready] :
           {std::tuple(p.client, p.server, watched[i + 2].revents),
            std::tuple(p.server, p.client, watched[i + 3].revents)}) {
        // Any revents, a hang-up or an error as well as input, leads to a recv, whose 0 or -1
        // closes the passage. Once the client-to-server direction has closed it, the other
        // direction is skipped.
        if (closed || !ready) continue;
        char buffer[65536];
        const ssize_t n = recv(from, buffer, sizeof(buffer), 0);
        closed = n <= 0 || !WriteAll(to, buffer, static_cast<size_t>(n));
      }
      if (closed) {
        close(p.client);
        close(p.server);
      } else {
        open.push_back(p);
      }
    }
    // Passages taken in this pass are not among those watched yet.
    for (size_t i = (watched.size() - 2) / 2; i < passages_.size(); ++i)
      open.push_back(passages_[i]);
    passages_ = open;
  }
}

MadeUpXServer::~MadeUpXServer() {
  Stop(&serving_, &stopping_, wake_[1]);
  for (Client& c : clients_) close(c.fd);
  for (int fd : {listener_, wake_[0], wake_[1]})
    if (fd >= 0) close(fd);
}

bool MadeUpXServer::Start() {
  if (pipe2(wake_, O_CLOEXEC) != 0) return false;
  // Display numbers are tried from 6000 + pid % 500 on.
  listener_ = ListenAsLocalDisplay(6000 + getpid() % 500, &name_);
  if (listener_ < 0) return false;
  serving_ = std::thread([this] { Serve(); });
  return true;
}

// The request: 12 bytes, then the authorization's name and data, each padded to 4 bytes.
bool MadeUpXServer::RequestWhole(const std::string& request) {
  if (request.size() < 12) return false;
  const auto padded = [](size_t n) { return (n + 3) / 4 * 4; };
  // Bytes 6-7 give the length of the authorization name and bytes 8-9 the length of its data. With
  // an 18-byte name and 16 bytes of data, the request is whole at 12 + 20 + 16 = 48 bytes.
  return request.size() >= 12 + padded(Card16At(request, 6)) + padded(Card16At(request, 8));
}

bool MadeUpXServer::Answer(Client* client) {
  if (!WriteAll(client->fd, script_.answer.data(), script_.answer.size())) return false;
  // The client is marked answered even when the server then hangs up, and the caller closes and
  // erases it.
  client->answered = true;
  return !script_.hangsUp;
}

void MadeUpXServer::Answer() {
  std::lock_guard lock(mutex_);
  told_ = true;
  for (auto c = clients_.begin(); c != clients_.end();) {
    // Clients whose requests are still partial are left to Serve, which answers them at once once
    // told_ is set.
    if (!c->answered && RequestWhole(c->request) && !Answer(&*c)) {
      close(c->fd);
      c = clients_.erase(c);
    } else {
      ++c;
    }
  }
}

void MadeUpXServer::Serve() {
  while (!stopping_) {
    std::vector<pollfd> watched = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    {
      std::lock_guard lock(mutex_);
      for (const Client& c : clients_) watched.push_back({c.fd, POLLIN, 0});
    }
    // The poll runs without the mutex, so Answer() may erase clients in the meantime. They are
    // then looked up by fd.
    if (poll(watched.data(), watched.size(), -1) < 0) continue;
    std::lock_guard lock(mutex_);
    if (watched[1].revents & POLLIN) {
      const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) clients_.push_back({fd, "", false});
    }
    for (size_t i = 2; i < watched.size(); ++i) {
      if (!watched[i].revents) continue;
      const auto client = std::ranges::find(clients_, watched[i].fd, &Client::fd);
      if (client == clients_.end()) continue;  // answered and hung up on meanwhile
      char buffer[256];
      const ssize_t n = recv(client->fd, buffer, sizeof(buffer), MSG_DONTWAIT);
      // EAGAIN means readiness with nothing to read. clientsLeft_ counts only clients that closed
      // or failed, not those the server hung up on.
      bool gone = n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR);
      if (gone) ++clientsLeft_;
      // Bytes after a whole request are read and dropped, so requests_ goes up at most once for
      // each client.
      if (n > 0 && !RequestWhole(client->request)) {
        client->request.append(buffer, static_cast<size_t>(n));
        if (RequestWhole(client->request)) {
          ++requests_;
          // Under answersWhenTold, a request that arrives before Answer() stays unanswered until
          // Answer() takes it.
          if (!script_.answersWhenTold || told_) gone = !Answer(&*client);
        }
      }
      if (gone) {
        close(client->fd);
        clients_.erase(client);
      }
    }
  }
}

bool MadeUpXServer::WaitForRequests(int count) const { return WaitForCount(requests_, count); }

bool MadeUpXServer::WaitForClientsLeft(int count) const {
  return WaitForCount(clientsLeft_, count);
}
