// Stage 4's kit maps pass the stage-map check with the stage's codes, hold their checkpoints
// before the mid-boss, and put the view where the mid-boss's whole machine stands between the
// screen's black bars.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "stg_src/field/map/stage_maps.h"
#include "tests/game_support/stage_map_check.h"

namespace {

constexpr int kMidBossCode = 12;  // pool 0 type 11
// The mid-boss stands 20 px below its cell's centre, its gun arms reaching 160 px above and
// below that (at 140, their pictures 40 high).
constexpr int kMidBossShiftY = 20;
constexpr int kGunArmReach = 160;
// From stage 3 on the screen is black above y 80 and below y 400 of the 400-px view.
constexpr int kBarTop = 80;
constexpr int kBarBottom = 400;
// A checkpoint's view is centred on its marker.
constexpr int kHalfView = 200;

TEST(Stage4Maps, PassTheCheckWithCheckpointsBeforeTheMidBossAndItsMachineBetweenTheBars) {
  StageMapRules rules;
  rules.stage = 4;
  for (int code = 11; code <= 16; ++code) rules.codes.insert(code);
  for (int code = 75; code <= 83; ++code) rules.codes.insert(code);
  rules.codes.insert({135, 144, kViewRangeCode});
  rules.checkpoints = 2;
  rules.closedTopBand = kCeilingBelowTheBar;
  rules.more = [](int difficulty, std::vector<std::string>& problems) {
    int midBoss = -1;
    for (int c = 0; c < MapWidth && midBoss < 0; ++c)
      for (int r = 0; r < MapHeight; ++r)
        if (EventLayer[r][c] % 1000 == kMidBossCode) midBoss = c;
    if (midBoss < 0) {
      problems.push_back("no mid-boss on map " + std::to_string(difficulty));
      return;
    }
    int last = 0;  // the start or the last checkpoint before the mid-boss
    for (int k = 1; k < CheckpointCount; ++k) {
      if (CheckpointColumn[k] >= midBoss)
        problems.push_back("checkpoint " + std::to_string(k) + " past the mid-boss");
      else if (CheckpointColumn[k] > CheckpointColumn[last])
        last = k;
    }
    // The view when the mid-boss comes, however the stage was entered: the last checkpoint's,
    // or a view range laid between it and the mid-boss.
    int viewTop = CheckpointRow[last] * kTileSize + kTileSize / 2 - kHalfView;
    int midBossRow = -1;
    for (int c = CheckpointColumn[last]; c <= midBoss; ++c)
      for (int r = 0; r < MapHeight; ++r) {
        if (EventLayer[r][c] % 1000 == kViewRangeCode) viewTop = r * kTileSize;
        if (c == midBoss && EventLayer[r][c] % 1000 == kMidBossCode) midBossRow = r;
      }
    const int centre = midBossRow * kTileSize + kTileSize / 2 + kMidBossShiftY;
    if (centre - kGunArmReach < viewTop + kBarTop || centre + kGunArmReach > viewTop + kBarBottom)
      problems.push_back("map " + std::to_string(difficulty) + ": the mid-boss's machine (y " +
                         std::to_string(centre - kGunArmReach) + "-" +
                         std::to_string(centre + kGunArmReach) + ") reaches under the bars of " +
                         "the view from y " + std::to_string(viewTop));
  };
  EXPECT_THAT(CheckStageMaps(rules), testing::IsEmpty());
}

}  // namespace
