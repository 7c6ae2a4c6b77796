// What the replay fuzz target does with one input, shared by the libFuzzer program and the fuzz
// smoke test: the bytes are a replay file in the player's folder, loaded and played back from the
// title on a running headless game. Whatever the bytes, the playback either ends at the weapon
// select, before its first play frame, when their weapon bytes are no weapon set, or plays on, a
// byte a frame; a result that breaks that aborts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "stg_src/game/shared_state.h"
#include "stg_src/shell/replay_files.h"
#include "stg_src/shell/replay_state.h"
#include "tools/datakit/demo_recording.h"
#include "tools/headless/headless_game.h"

namespace replay_fuzz {

// Relative to the game's folder, whose "replay/easy" the game expects.
constexpr const char* kReplayPath = "replay/easy/fuzz.rpy";
// Every replay opens with the weapon select's four bytes.
constexpr int32_t kWeaponBytes = 4;

inline void Require(bool ok) {
  if (!ok) std::abort();
}

// Writes the bytes as the replay file of the game in `folder`, loads it, starts its playback from
// the title (on easy, whose folder it is in) and plays `frames` play frames, a frame each call of
// `step` (false once the game has ended). True when the playback reached play.
inline bool PlayReplayBytes(const std::string& folder, const uint8_t* data, size_t size, int frames,
                            const std::function<bool()>& step) {
  {
    std::ofstream file(folder + "/" + kReplayPath, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Require(file.good());
  }
  LoadReplayFile(kReplayPath);
  int16_t weapons[4];
  for (int i = 0; i < 4; ++i) weapons[i] = static_cast<int8_t>(ReplayBuffer[i]);
  GameStartChoice choice;
  choice.mode = 1;
  choice.difficulty = 0;
  // A refused playback goes back to the title visit: the start ends there.
  const bool played = StartRunFromTitle(choice, [&](int frame) {
    return step() && (frame == 0 || CurrentScene != kSceneTitleVisit);
  });
  Require(played == IsValidWeaponSet(weapons));
  if (!played) return false;
  // The start ran one play frame.
  Require(ReplayPosition == kWeaponBytes + 1);
  for (int i = 0; i < frames; ++i) {
    const int32_t before = ReplayPosition;
    Require(step());
    Require(CurrentScene == kScenePlay);
    Require(ReplayPosition == before + 1);
  }
  return true;
}

// Seeds: the start of the attract demo's recording, a recording's first bytes with invalid
// weapons, and an empty file (whose stream is all '0').
inline std::vector<std::string> SeedInputs(size_t length) {
  const auto* demo = reinterpret_cast<const char*>(kAttractDemoRecording);
  std::string start(demo, std::min(length, kAttractDemoRecordingSize));
  std::string badWeapons = start;
  badWeapons[1] = badWeapons[2];  // two equal sub weapons
  return {start, badWeapons, ""};
}

}  // namespace replay_fuzz
