/*
 * Lists this process's threads from /proc/self/task, each marked by its id and its start time. The
 * wait checks again and again for threads that `before` does not hold.
 */
#include "tests/support/thread_census.h"

#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "port/win32.h"

namespace {

void StartSanitizerThreads() {
  // The static's initialiser runs once per process, on the first census, with a thread that
  // returns at once and is joined.
  static const bool started = [] {
    HANDLE thread = CreateThread(
        nullptr, 0, [](LPVOID) -> DWORD { return 0; }, nullptr, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return true;
  }();
  (void)started;
}

std::string TaskFile(int id, const char* name) {
  // A thread that has gone leaves no file to read, and the text is then empty.
  std::ifstream in("/proc/self/task/" + std::to_string(id) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Field 22 of the thread's stat line, the start time; 0 when the thread has gone meanwhile.
unsigned long long StartTime(int id) {
  const std::string stat = TaskFile(id, "stat");
  // The name in parentheses may hold spaces or ')', so the fields are counted after the last ')'.
  const size_t name = stat.rfind(')');
  if (name == std::string::npos) return 0;
  std::istringstream fields(stat.substr(name + 2));  // from field 3, the state
  std::string field;
  // Fields 3 through 21 are skipped, which leaves field 22 to be read next. With too few fields,
  // start stays 0.
  for (int i = 3; i < 22 && fields >> field;) ++i;
  unsigned long long start = 0;
  fields >> start;
  return start;
}

ThreadSet Beyond(const ThreadSet& before) {
  ThreadSet now = LiveThreads();
  // Marks are compared by id and start time, so a new thread that has reused an old id still
  // counts as beyond.
  for (const ThreadMark& t : before) now.erase(t);
  return now;
}

}  // namespace

ThreadSet LiveThreads() {
  StartSanitizerThreads();
  ThreadSet threads;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    const int id = std::atoi(entry.path().filename().c_str());
    // A start time of 0 means the thread left between the listing and the read, so it is not
    // counted.
    if (const unsigned long long start = StartTime(id)) threads.insert({id, start});
  }
  return threads;
}

testing::AssertionResult NoThreadsBeyond(const ThreadSet& before) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const time_t deadline = now.tv_sec + 10;
  ThreadSet left = Beyond(before);
  // Checks once a millisecond against the monotonic clock. A failure reads, for example, "1
  // thread(s) stayed: 4242 (worker)".
  while (!left.empty() && now.tv_sec < deadline) {
    const timespec millisecond = {0, 1000000};
    nanosleep(&millisecond, nullptr);
    clock_gettime(CLOCK_MONOTONIC, &now);
    left = Beyond(before);
  }
  if (left.empty()) return testing::AssertionSuccess();
  testing::AssertionResult failure = testing::AssertionFailure();
  failure << left.size() << " thread(s) stayed:";
  for (const ThreadMark& t : left) {
    std::string name = TaskFile(t.first, "comm");
    if (!name.empty() && name.back() == '\n') name.pop_back();
    failure << " " << t.first << " (" << name << ")";
  }
  return failure;
}
