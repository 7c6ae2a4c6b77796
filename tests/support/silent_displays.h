// Stand-ins for X displays that never answer a connection: a TCP port of this machine whose
// host drops the packets, and a local display that hangs up on every connection it takes.
#pragma once

#include <atomic>
#include <string>
#include <thread>

// A TCP port of this machine (an X display's, 6000 + N) whose queue of connections is full: the
// system drops further connections' packets, as a host that drops them does, and a connect
// waits for the system's time-out (about two minutes).
class DroppingDisplay {
 public:
  DroppingDisplay() = default;
  DroppingDisplay(const DroppingDisplay&) = delete;
  DroppingDisplay& operator=(const DroppingDisplay&) = delete;
  ~DroppingDisplay();
  bool Open();
  const std::string& name() const { return name_; }  // "127.0.0.1:N"

 private:
  int listener_ = -1, filler_ = -1;
  std::string name_;
};

// A local X display that hangs up on every connection at once, counting them. It listens on
// the abstract socket name that Xlib tries first, which leaves no file behind. A connection is
// counted before it is hung up on, so a client's try that has ended is in the count.
class HangingUpDisplay {
 public:
  HangingUpDisplay() = default;
  HangingUpDisplay(const HangingUpDisplay&) = delete;
  HangingUpDisplay& operator=(const HangingUpDisplay&) = delete;
  ~HangingUpDisplay();
  bool Start();
  const std::string& name() const { return name_; }  // ":N"
  int connections() const { return connections_; }

 private:
  int listener_ = -1;
  std::string name_;
  std::thread hangingUp_;
  std::atomic<int> connections_ = 0;
};
