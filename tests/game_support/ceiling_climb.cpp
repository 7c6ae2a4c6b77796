#include "tests/game_support/ceiling_climb.h"

#include <algorithm>
#include <sstream>

#include "stg_src/field/map/scrolling.h"
#include "stg_src/field/stage_state.h"
#include "stg_src/game/shared_state.h"
#include "tests/game_support/scene_driving.h"

namespace {

// The opening curtain before a stage's first frame of play, or a death's frames and the
// curtain of the restart after it, and a margin.
constexpr int kMostFramesBeforePlay = 200;

}  // namespace

ClimbRecord FlyClimb(GameDriver& driver, const ClimbFlight& flight, int frames, bool start) {
  ClimbRecord record;
  if (start && !driver.StartGame({0, flight.difficulty, flight.stage, flight.checkpoint}))
    return record;
  record.started = true;
  int played = 0;
  for (int step = 0; played < frames && step < frames + kMostFramesBeforePlay; ++step) {
    if (!driver.Step(Pad(flight.padBits)) || CurrentScene != kScenePlay) break;
    if (DeathTimer > 0 && played > 0) {
      record.died = true;
      break;
    }
    // The curtain, or an earlier flight's death and the restart: the ship waits at its marker.
    if (DeathTimer > 0 || GameFrame < 0) continue;
    ++played;
    ++record.aliveFrames;
    const double screenY = PlayerY + DrawOffsetY;
    record.highestScreenY = std::min(record.highestScreenY, screenY);
    if (screenY < kTopBarEdge) ++record.framesAboveBar;
  }
  return record;
}

namespace {

// The three holds from one checkpoint. A flight that dies hands the next one its restart at the
// same checkpoint, while lives are left; else the next starts afresh from the title.
void FlyFromCheckpoint(GameDriver& driver, const ClimbFlight& from, int frames,
                       std::vector<std::string>& problems) {
  const struct {
    uint32_t bits;
    const char* name;
  } holds[] = {{kPadUp, "Up"}, {kPadUp | kPadLeft, "Up+Left"}, {kPadUp | kPadRight, "Up+Right"}};
  bool restarted = false;
  for (const auto& hold : holds) {
    ClimbFlight flight = from;
    flight.padBits = hold.bits;
    const ClimbRecord r = FlyClimb(driver, flight, frames, !restarted);
    restarted = r.died && Lives > 0 && CheckpointIndex == from.checkpoint;
    std::ostringstream line;
    line << "stage " << from.stage << " difficulty " << from.difficulty << " checkpoint "
         << from.checkpoint << " holding " << hold.name << ": ";
    if (!r.started || r.aliveFrames == 0) {
      line << "never flew";
    } else if (r.framesAboveBar > 0) {
      line << "alive at screen y " << r.highestScreenY << " for " << r.framesAboveBar << " of "
           << r.aliveFrames << " frames";
    } else {
      continue;
    }
    problems.push_back(line.str());
  }
}

}  // namespace

std::vector<std::string> ClimbsAboveTheBar(const std::vector<ClimbStage>& stages, int frames) {
  GameDriver::Options options;
  options.fast = true;
  options.drawNoPlayFrame = true;
  options.kit = "common";
  GameDriver driver(options);
  driver.digestFrames = false;
  std::vector<std::string> problems;
  if (driver.Start() != 0) return {"the game did not start"};
  driver.Run(2);
  for (const ClimbStage& s : stages) {
    for (int16_t difficulty : s.difficulties) {
      for (int16_t checkpoint = 0; checkpoint <= s.checkpoints; ++checkpoint) {
        FlyFromCheckpoint(driver, {s.stage, difficulty, checkpoint}, frames, problems);
      }
    }
  }
  return problems;
}
