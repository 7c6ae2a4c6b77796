// The threads of this process, and the wait for the ones a test started to leave it. A thread
// that has returned and been joined leaves the process a moment later, and a busy machine can
// stretch that moment; counting threads at any one time can also catch the previous case's
// threads still on their way out. So a test notes the threads there are before, and afterwards
// waits for every newer one to be gone.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <utility>

// A thread by its id and its start time in clock ticks, since ids come round again.
using ThreadMark = std::pair<int, unsigned long long>;
using ThreadSet = std::set<ThreadMark>;

// The threads this process has now. The sanitizers' helper thread, which some start with the
// first thread a process makes, is started before the first census.
ThreadSet LiveThreads();

// Success once no thread is left that `before` does not hold. Threads still leaving are waited
// for on the real clock (the port's simulated time does not hurry it), for up to ten seconds;
// a failure names the threads that stayed.
testing::AssertionResult NoThreadsBeyond(const ThreadSet& before);
