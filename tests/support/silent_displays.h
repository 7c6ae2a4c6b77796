// Stand-ins for X displays that do not answer a connection as a server would: a TCP port of
// this machine whose host drops the packets, a local display that hangs up on every connection
// it takes, one in front of a real server that never passes on its answer to the first
// connection, and a made-up server whose answer the test writes byte for byte.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A socket listening on the abstract name of a local display's socket (the name Xlib tries
// first, which leaves no file behind), at the first number from `first` that no display has;
// -1 where there is none in a thousand.
int ListenAsLocalDisplay(int first, std::string* name);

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

// A local X display (":N", on the abstract socket name) in front of a real server: each
// connection it takes it passes through to the server both ways, but of the first it passes on
// only what the client sends, as a server too slow to answer would look to that client. A
// client's leaving is passed on to the server, which then sees its client leave.
class SlowDisplay {
 public:
  SlowDisplay() = default;
  SlowDisplay(const SlowDisplay&) = delete;
  SlowDisplay& operator=(const SlowDisplay&) = delete;
  ~SlowDisplay();
  bool Start(const std::string& server);             // the real server's ":N"
  const std::string& name() const { return name_; }  // ":N"

 private:
  struct Passage {
    int client = -1, server = -1;
    bool holdsAnswer = false;
  };
  void Pass();

  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::string name_, serverSocket_;
  std::thread passing_;
  std::atomic<bool> stopping_ = false;
  std::vector<Passage> passages_;
  int taken_ = 0;
};

// A made-up X server on a local display (ListenAsLocalDisplay), whose answer to a connection's
// set-up the test writes byte for byte: each connection it takes has its set-up request read,
// and is answered with `answer` at once (or at Answer, where `answersWhenTold`), then hung up
// on where `hangsUp`, or else kept until its client leaves, which the server notes.
class MadeUpXServer {
 public:
  struct Script {
    std::string answer;
    bool answersWhenTold = false;
    bool hangsUp = false;
  };
  explicit MadeUpXServer(Script script) : script_(std::move(script)) {}
  MadeUpXServer(const MadeUpXServer&) = delete;
  MadeUpXServer& operator=(const MadeUpXServer&) = delete;
  ~MadeUpXServer();
  bool Start();
  const std::string& name() const { return name_; }  // ":N"

  // Answers every connection whose request has been read, and from now on each at once; the
  // answer has been sent when it returns.
  void Answer();
  // Wait up to a minute for so many connections' requests to have been read, or so many
  // clients to have left; false where they have not.
  bool WaitForRequests(int count) const;
  bool WaitForClientsLeft(int count) const;
  int requests() const { return requests_; }
  int clientsLeft() const { return clientsLeft_; }

 private:
  struct Client {
    int fd = -1;
    std::string request;
    bool answered = false;
  };
  void Serve();
  bool Answer(Client* client);  // false where the client is done with
  static bool RequestWhole(const std::string& request);

  Script script_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::string name_;
  std::thread serving_;
  std::mutex mutex_;
  bool told_ = false;
  std::vector<Client> clients_;
  std::atomic<bool> stopping_ = false;
  std::atomic<int> requests_ = 0, clientsLeft_ = 0;
};
