// A mortal ship that climbs, on each stage with the screen's black bars, from the start and from
// every checkpoint, on the easy and the hard map, holding Up, Up and Left, and Up and Right: it
// dies on a ceiling it can see below the top bar and is never alive under it. Stage 7's closing
// flight flies the ship itself, at screen y 240, on its one map. One driver flies them all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/game_support/ceiling_climb.h"

namespace {

TEST(CeilingClimb, AClimbingShipDiesBelowTheTopBarOnStages3To7) {
  const std::vector<ClimbStage> stages = {
      {3, 3, {1, 2}}, {4, 2, {1, 2}}, {5, 2, {1, 2}}, {6, 1, {1, 2}}, {7, 0, {2}},
  };
  EXPECT_THAT(ClimbsAboveTheBar(stages, kClimbFrames), testing::IsEmpty());
}

}  // namespace
