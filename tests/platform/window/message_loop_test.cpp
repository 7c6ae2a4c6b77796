#include <atomic>
#include <thread>
#include <vector>

#include "runtime/platform/core/clocks.h"
#include "tests/platform/window/main_window_fixture.h"

namespace {

using MessageLoop = MainWindowTest;

TEST_F(MessageLoop, SevenMessagesAreDispatchedFiveThenTwo) {
  Open();
  Settle();
  TakeAllInput();
  for (char c = 'a'; c < 'a' + 7; ++c)
    PostMessageA(WindowState.mainWindow, WM_CHAR, static_cast<WPARAM>(c), 1);
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_EQ(TakeAllInput(), "abcde");
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_EQ(TakeAllInput(), "fg");
}

TEST_F(MessageLoop, CloseDestroysTheWindowAndEveryPassAfterReturnsMinusOne) {
  Open();
  Settle();
  HWND window = WindowState.mainWindow;
  Push(WindowEvent(SDL_WINDOWEVENT_CLOSE));
  EXPECT_EQ(ProcessWindowMessages(), -1);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(WindowState.destroyed, 1);
  // Whatever comes later is not dispatched any more.
  PostMessageA(nullptr, WM_CHAR, 'x', 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ProcessWindowMessages(), -1);
  EXPECT_EQ(TakeAllInput(), "");
}

std::vector<int> gFrameServiceCalls;
std::atomic<int> gInactivePasses{0};

TEST_F(MessageLoop, PerFrameServicesRunInTheirOrder) {
  Open();
  Settle();
  WindowHooks.updateStreamSounds = [] { gFrameServiceCalls.push_back(1); };
  WindowHooks.updateSoundPositions = [] { gFrameServiceCalls.push_back(2); };
  WindowHooks.pollMusicPlayState = [] { gFrameServiceCalls.push_back(3); };
  WindowHooks.refreshKeyboardState = [] { gFrameServiceCalls.push_back(4); };
  WindowHooks.processJoypadVibration = [] { gFrameServiceCalls.push_back(5); };
  WindowHooks.pumpSocketMessages = [] { gFrameServiceCalls.push_back(6); };
  // The sound refill is offered on every machine: the sound layer itself skips it while its
  // service thread runs, so a thread that failed to start still leaves the streams refilled.
  for (int processors : {1, 2}) {
    gFrameServiceCalls.clear();
    gSystemState.logicalProcessorCount = processors;
    ProcessWindowMessages();
    EXPECT_EQ(gFrameServiceCalls, (std::vector<int>{1, 2, 3, 4, 5, 6}))
        << processors << " processors";
  }
}

// While the window is inactive the pump keeps the movies, sounds and sockets going, a pass
// about every 25 ms, and returns only once the focus is back. The focus comes back after the
// third inactive pass, however long the machine takes for them; the passes' own sleeps bound
// how many fit in the time it took.
TEST_F(MessageLoop, InactiveWindowSleepsUntilFocusComesBack) {
  Open();
  Settle();
  WindowHooks.drawAutoMovies = [] { ++gInactivePasses; };
  gInactivePasses = 0;
  Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  SDL_Event back = WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  std::atomic<bool> focusBack{false};
  std::thread other([back, &focusBack] {
    for (int waited = 0; gInactivePasses < 3 && waited < 10000; ++waited) SDL_Delay(1);
    focusBack = true;
    SDL_Event e = back;
    SDL_PushEvent(&e);
  });
  const int start = GetNowMilliseconds();
  EXPECT_EQ(ProcessWindowMessages(), 0);
  const bool returnedAfterFocus = focusBack;
  const int elapsed = GetNowMilliseconds() - start;
  other.join();
  EXPECT_TRUE(returnedAfterFocus);
  EXPECT_EQ(GetWindowActiveFlag(), 1);
  EXPECT_GE(gInactivePasses.load(), 3);
  EXPECT_LE(gInactivePasses.load(), elapsed / 20 + 1) << elapsed << " ms: not a busy loop";
}

TEST_F(MessageLoop, WithoutAWindowThePumpOnlyReportsTheQuitFlag) {
  EXPECT_EQ(PumpWindowMessages(), 0);
  WindowState.quitSeen = 1;
  EXPECT_EQ(PumpWindowMessages(), -1);
  WaitWhileInactive();  // nothing to wait for
}

TEST_F(MessageLoop, WaitWhileInactiveReturnsOnceActive) {
  Open();
  Settle();
  Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  MSG m;  // delivered without the pump, which would wait for the focus itself
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  ASSERT_EQ(GetWindowActiveFlag(), 0);
  SDL_Event back = WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  std::thread other([back] {
    SDL_Delay(100);
    SDL_Event e = back;
    SDL_PushEvent(&e);
  });
  WaitWhileInactive();
  other.join();
  EXPECT_EQ(GetWindowActiveFlag(), 1);
}

}  // namespace
