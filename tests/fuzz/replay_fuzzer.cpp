// libFuzzer target: replay files loaded and played back a few frames from the title, on one
// headless game (without the data kit) that the process starts once and keeps. The game's
// folder is current only while the game runs, so that libFuzzer's own paths stay as given.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "tests/fuzz/replay_fuzz_input.h"
#include "tools/headless/scratch_folder.h"

namespace {

constexpr int kPlayFrames = 30;

// The folder goes at the process's end; the game, started once, is kept to it.
ScratchFolder& Folder() {
  static ScratchFolder folder("replay_fuzzer");
  return folder;
}
HeadlessGame* gGame = nullptr;

}  // namespace

extern "C" {
int LLVMFuzzerInitialize(int*, char***) {
  const std::filesystem::path previous = std::filesystem::current_path();
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  replay_fuzz::Require(PrepareGameFolder(Folder().path(), nullptr, false).empty());
  HeadlessGame::Options options;
  options.fast = true;
  options.drawNoPlayFrame = true;
  gGame = new HeadlessGame(Folder().path(), options);
  gGame->digestFrames = false;
  replay_fuzz::Require(gGame->Start() == 0);
  replay_fuzz::Require(gGame->Step() && gGame->Step());  // the boot and the logo's set-up
  std::filesystem::current_path(previous);
  return 0;
}

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(Folder().path());
  replay_fuzz::PlayReplayBytes(Folder().path(), data, size, kPlayFrames,
                               [] { return gGame->Step(); });
  std::filesystem::current_path(previous);
  return 0;
}
}
