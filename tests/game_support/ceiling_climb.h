// A mortal ship that climbs, for the tests that a stage's maps close the rows the screen's top
// black bar covers (from stage 3 on): from a stage's start or a checkpoint it holds Up, alone or
// with Left or Right, and the flight records how high on the screen its centre was while it was
// alive. One driver serves a whole table of flights: each starts from the title, or from the
// restart after the last one's death.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/game_support/game_driver.h"

// The top bar covers screen rows 0..80 of the 400-row field.
constexpr double kTopBarEdge = 80;
// Long enough for a ship held Up to reach the top of the view from its start and fly on there.
constexpr int kClimbFrames = 300;

struct ClimbFlight {
  int16_t stage = 3;
  int16_t difficulty = 1;
  int16_t checkpoint = 0;
  uint32_t padBits = 0;  // what is held from the first play frame on (Up, and a side)
};

struct ClimbRecord {
  bool started = false;
  double highestScreenY = 1e9;  // the least screen y of the ship's centre while alive
  int framesAboveBar = 0;       // alive frames with the centre above kTopBarEdge
  int aliveFrames = 0;          // frames of play with the ship alive
  bool died = false;
};

// Flies one climb for at most `frames` frames of play, ending at the ship's first death (it
// then restarts where it started, and would climb the same way again). With `start` the flight
// starts from the title; without, it goes on in the stage's play, past an earlier death and the
// restart at the checkpoint.
ClimbRecord FlyClimb(GameDriver& driver, const ClimbFlight& flight, int frames, bool start);

// A stage whose climbs are flown: from its start and every checkpoint up to `checkpoints`, on
// each of `difficulties` (one for each main map the stage reads).
struct ClimbStage {
  int16_t stage;
  int16_t checkpoints;
  std::vector<int16_t> difficulties;
};

// The flights of each stage, holding Up, Up and Left, and Up and Right, on one driver; one line
// for each flight that was alive above the bar (or did not fly), saying how high and for how
// many frames.
std::vector<std::string> ClimbsAboveTheBar(const std::vector<ClimbStage>& stages, int frames);
