// Records the attract demo: plays a new game on HARD headless, from the title through stages 1
// and 2, with the demo pilot at the keys (tools/headless/demo_pilot.h), and writes the replay
// the game recorded as it played, once stage 2 is cleared or the run has ended.
//
//   record_demo OUTPUT [SEED]
//
//   The ship is not immune and nothing but the keys steers the run. The game is deterministic
//   from its input, so when the ship is shot down the run is played again from the start up to
//   a little before the death and that stretch is flown otherwise: with a boss on the field,
//   first each of the eight directions held from 10, 20, ... 120 frames before the death (then
//   the pilot flies on), then the pilot's choices shaken by a seeded noise; after a few tries
//   the death is kept and the run goes on. SEED (default 1) picks the noise and where the
//   escapes start, so that several recorders can search side by side. OUTPUT gets the
//   bytes of the replay file the game saves, up to the last one the run used (the rest of the
//   game's file is zero). It plays back on HARD, e.g.
//     build/release/film_stage --difficulty 2 --frames 20000 --replay OUTPUT sheet.png
//   Use a release build: the retries replay the run from its start many times.
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "port/kernel/winmm.h"
#include "stg_src/field/stage_state.h"
#include "stg_src/game/input_state.h"
#include "stg_src/game/shared_state.h"
#include "stg_src/shell/replay_files.h"
#include "stg_src/shell/replay_state.h"
#include "tools/headless/demo_pilot.h"
#include "tools/headless/headless_game.h"
#include "tools/headless/scratch_folder.h"
#include "tools/lib/tool_usage.h"

namespace {

constexpr const char* kKit = "";  // the whole kit, as the game ships
constexpr int16_t kHard = 2;
constexpr int kLastStage = 2;
constexpr int kMostFrames = 60000;    // the run gives up here (a stage that never clears)
constexpr int kTriesPerDeath = 24;    // stretches flown again before a death is kept
constexpr int kFirstRewind = 24;      // frames before the death the first retry starts
constexpr int kRewindGrowth = 24;     // and how much earlier each further one
constexpr int kSameTrouble = 150;     // deaths this close count as the same trouble
constexpr int kNoiseAfterDeath = 40;  // the shaken stretch runs on past the death this far
constexpr double kNoise = 6000;       // the most a direction's score is shaken by
constexpr int kEscapeStep = 10;       // a boss's death is escaped from 10, 20, ... frames before
constexpr int kEscapeFarthest = 120;
constexpr int kEscapeClear = 120;  // an escape counts once the ship lives this far past
// The eight stick directions an escape holds, as input bits.
constexpr uint8_t kEscapes[8] = {kPilotUp,
                                 kPilotDown,
                                 kPilotLeft,
                                 kPilotRight,
                                 kPilotUp | kPilotLeft,
                                 kPilotUp | kPilotRight,
                                 kPilotDown | kPilotLeft,
                                 kPilotDown | kPilotRight};
constexpr int kEscapeCount = 8 * (kEscapeFarthest / kEscapeStep);

// The tool's own wall clock, for its report only.
double Seconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

constexpr const char* kUsage =
    "usage: record_demo OUTPUT [SEED]\n"
    "  after a change to stages 1-2 or the ship, re-record the kit's demo with\n"
    "    build/release/record_demo tools/datakit/recordings/attract_demo.rpy\n"
    "  plays stages 1 and 2 on HARD with the demo pilot and writes the game's replay\n"
    "  (the bytes the run used; play it back with --difficulty 2)\n";

// How one play of the run ended.
struct Outcome {
  std::vector<uint8_t> inputs;  // every frame's keys, from the title's frame on
  int deathFrame = -1;          // a death past the plan, where the play stopped
  bool bossAbout = false;       // a boss was on the field at that death
  bool stagesCleared = false;
  bool gameOver = false;
  int deathsKept = 0;
  bool bossOneBeaten = false;
};

class Recorder {
 public:
  explicit Recorder(const std::string& folder) : folder_(folder) {}

  // Plays from program start: the plan's frames as they were, then the pilot, its choices
  // shaken between noiseFrom and noiseTo. A death within the first `settled` frames is kept.
  // Stops at a later death, the run's end, or stage 2's clear (the game is then left as it is,
  // for its recording to be saved).
  Outcome Play(const std::vector<uint8_t>& plan, int settled, int noiseFrom, int noiseTo,
               uint32_t seed) {
    Quit();
    HeadlessGame::Options options;
    options.fast = true;
    options.drawNoPlayFrame = true;  // nothing is looked at
    game_ = std::make_unique<HeadlessGame>(folder_, options);
    game_->digestFrames = false;
    Outcome out;
    if (game_->Start() != 0) return out;
    game_->Step();  // boot
    game_->Step();  // the logo's set-up
    DemoPilot pilot;
    int16_t deathTimer = 0;
    bool bossFight = false;
    int16_t stage = 0;
    int frame = 0;
    auto step = [&]() {
      uint8_t byte = 0;
      if (CurrentScene == kScenePlay && GamePaused == 0) {
        if (CurrentStage != stage) pilot.Forget(), stage = CurrentStage;
        const bool shaken = frame >= noiseFrom && frame < noiseTo;
        // The pilot watches every play frame, so that it knows the motion of what it sees.
        byte = pilot.Choose(shaken ? kNoise : 0, &seed);
      } else if (CurrentScene == kSceneWeaponSelect && frame % 2 == 1) {
        byte = kPilotShot;  // confirms each step of the weapon select
      }
      if (frame < static_cast<int>(plan.size())) byte = plan[frame];  // as it was played
      out.inputs.push_back(byte);
      Hold(byte);
      ++frame;
      return game_->Step();
    };
    GameStartChoice choice;
    choice.difficulty = kHard;
    if (!StartRunFromTitle(choice, [&](int) { return step(); })) return out;
    while (frame < kMostFrames) {
      if (CurrentStage > kLastStage) {
        out.stagesCleared = true;
        return out;
      }
      if (CurrentScene == kSceneGameOver || CurrentScene == kSceneContinue || !IsRunGoingOn()) {
        out.gameOver = true;
        return out;
      }
      if (CurrentStage == 1 && BossState > 0) bossFight = true;
      if (CurrentStage == 1 && bossFight && BossState < 0) out.bossOneBeaten = true;
      if (!step()) return out;
      if (DeathTimer != 0 && deathTimer == 0) {
        if (frame > settled) {
          out.deathFrame = frame - 1;
          out.bossAbout = BossState > 0;
          return out;
        }
        out.deathsKept += 1;
      }
      deathTimer = DeathTimer;
    }
    return out;
  }

  // The replay the game saves, as it wrote it.
  std::vector<uint8_t> SavedReplay() const {
    if (!SaveReplayFile()) return {};
    char name[64];
    std::snprintf(name, sizeof(name), "/replay/hard/hard_%09d.rpy", Score);
    std::ifstream in(folder_ + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  // Ends a play as if the program ended: the keys let go (the keyboard outlives the game) and
  // the port's clock put back, so that the next play starts as this one did.
  void Quit() {
    if (!game_) return;
    game_->Quit();
    Hold(0);
    game_.reset();
    PortSetTimeGetTimeOffset(0);
  }

 private:
  // Presses and lets go the configured keys so that the roles of byte are held.
  void Hold(uint8_t byte) {
    for (int role = kButtonLeft; role <= kButtonChargeWeapon; ++role) {
      const bool want = (byte >> role) & 1, was = (held_ >> role) & 1;
      if (want != was) PushGameKey(ScancodeOfKey(KeyConfig[role]), want);
    }
    held_ = byte;
  }

  std::string folder_;
  std::unique_ptr<HeadlessGame> game_;
  uint8_t held_ = 0;
};

int Record(const std::string& output, uint32_t firstSeed) {
  const double started = Seconds();
  ScratchFolder folder("record_demo");
  if (folder.path().empty()) {
    std::fprintf(stderr, "record_demo: no temporary folder\n");
    return 1;
  }
  const std::string prepared = PrepareGameFolder(folder.path(), kKit, false);
  if (!prepared.empty()) {
    std::fprintf(stderr, "record_demo: %s\n", prepared.c_str());
    return 1;
  }
  Recorder recorder(folder.path());
  std::vector<uint8_t> plan, kept;  // kept: the inputs up to the trouble's start, as flown
  int noiseFrom = 0, noiseTo = 0, tries = 0, trouble = -1, plays = 0, escape = -1, settled = 0;
  uint32_t seed = firstSeed;
  Outcome out;
  for (;;) {
    out = recorder.Play(plan, settled, noiseFrom, noiseTo, seed);
    ++plays;
    if (out.inputs.empty()) {
      std::fprintf(stderr, "record_demo: the game did not start\n");
      return 1;
    }
    if (out.deathFrame < 0) break;
    const int death = out.deathFrame;
    if (trouble < 0 || death > trouble + kSameTrouble) {
      trouble = death, tries = 0, kept = out.inputs;
      escape = out.bossAbout ? 0 : -1;
    } else if (escape >= 0 && death > trouble + kEscapeClear) {
      // The escape got the ship past the boss's trouble; what comes after is new trouble.
      trouble = death, tries = 0, kept = out.inputs;
      escape = out.bossAbout ? 0 : -1;
    }
    // A boss's sweep is met by holding each direction from a little before, nearest first;
    // only then is the stretch shaken by noise.
    if (escape >= 0 && escape < kEscapeCount) {
      // Recorders run side by side on other seeds start from other offsets.
      const int offsets = kEscapeFarthest / kEscapeStep;
      const int offset = (escape / 8 + static_cast<int>(firstSeed - 1) * 2) % offsets;
      const int rewind = std::max(0, trouble - kEscapeStep * (1 + offset));
      const uint8_t held = kEscapes[(escape + firstSeed) % 8] | kPilotShot;
      std::fprintf(stderr, "frame %d: boss death, escape %d from %d holding %02x\n", death,
                   escape + 1, rewind, held);
      plan.assign(kept.begin(), kept.begin() + rewind);
      plan.resize(trouble, held);
      settled = rewind;
      noiseFrom = noiseTo = 0;
      ++escape;
      continue;
    }
    if (escape >= kEscapeCount) escape = -1;
    if (tries >= kTriesPerDeath) {
      std::fprintf(stderr, "frame %d: death kept after %d tries\n", death, tries);
      plan = out.inputs;  // up to and with the death
      settled = static_cast<int>(plan.size());
      noiseFrom = noiseTo = 0;
      trouble = -1;
      continue;
    }
    const int rewind = std::max(0, trouble - kFirstRewind - kRewindGrowth * tries);
    std::fprintf(stderr, "frame %d: death, flown again from %d (try %d)\n", death, rewind,
                 tries + 1);
    plan.assign(kept.begin(), kept.begin() + rewind);
    settled = rewind;
    noiseFrom = rewind;
    noiseTo = death + kNoiseAfterDeath;
    seed = seed * 747796405u + 2891336453u;
    ++tries;
  }

  const int used = ReplayPosition;
  const std::vector<uint8_t> saved = recorder.SavedReplay();
  recorder.Quit();
  if (saved.size() != static_cast<size_t>(kReplayBufferSize) || used <= 0 ||
      used > kReplayBufferSize) {
    std::fprintf(stderr, "record_demo: the game's replay was not saved\n");
    return 1;
  }
  for (size_t i = used; i < saved.size(); ++i) {
    if (saved[i] != 0) {
      std::fprintf(stderr, "record_demo: the replay holds bytes past its end at %zu\n", i);
      return 1;
    }
  }
  std::ofstream file(output, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(saved.data()), used);
  file.close();
  if (!file) {
    std::fprintf(stderr, "record_demo: cannot write %s\n", output.c_str());
    return 1;
  }
  const double seconds = Seconds() - started;
  std::printf(
      "%s: %d bytes, %zu frames played from the title; stage 1's boss %s; %s; "
      "%d deaths kept; %d plays in %.0f s\n",
      output.c_str(), used, out.inputs.size(), out.bossOneBeaten ? "beaten" : "not beaten",
      out.stagesCleared ? "stage 2 cleared"
      : out.gameOver    ? "the run ended in a game over"
                        : "the run stopped before stage 2's clear",
      out.deathsKept, plays, seconds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (AsksForUsage(argc, argv)) return PrintUsage(kUsage, true);
  if (argc < 2 || argc > 3 || argv[1][0] == '-') return PrintUsage(kUsage, false);
  const uint32_t seed = argc == 3 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 1;
  // Headless, whatever the caller's session has.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return Record(argv[1], seed);
}
