// Stage 3's kit maps: both main maps pass the stage-map check with stage 3's codes and a closed
// top band, run deep enough for the jump to take the view below world y 1400 with the boss on
// the floor run down there, land the jump on rows that look as the ones it leaves, and bring the
// serpent and the fire curtain that hold and mark that way.
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "stg_src/field/map/stage_maps.h"
#include "tests/game_support/stage_map_check.h"

namespace {

constexpr int kSerpentCode = 14;
constexpr int kCurtainCode = 19;
constexpr int kJumpCode = 162;  // map command 33: the view jumps to this row, objects with it

StageMapRules Stage3Rules() {
  StageMapRules rules;
  rules.stage = 3;
  // Common enemies, the stage's pool-0 codes 11-20 and pool-1 codes 75-83, and the commands
  // (stop, speed 3, right, the jump, the view range, every row read and the window's rows).
  rules.codes = {1, 2, 9, 69, 72, 73, 129, 135, 144, 162, 163, 164, 180};
  for (int code = 11; code <= 20; ++code) rules.codes.insert(code);
  for (int code = 75; code <= 83; ++code) rules.codes.insert(code);
  rules.checkpoints = 3;
  rules.closedTopBand = kCeilingBelowTheBar;
  rules.more = [](int difficulty, std::vector<std::string>& problems) {
    const std::string map = difficulty >= 2 ? "hard map" : "easy map";
    if (MapHeight < 50) problems.push_back(map + ": fewer than 50 rows");
    std::set<int> codes;
    int bossRow = -1, jumpColumn = -1, jumpRow = -1, rangeRow = -1;
    for (int column = 0; column < MapWidth; ++column)
      for (int row = 0; row < MapHeight; ++row) {
        const int code = EventLayer[row][column] % 1000;
        codes.insert(code);
        if (code == kBossCellCode) bossRow = row;
        if (code == kJumpCode) jumpColumn = column, jumpRow = row;
        if (code == kViewRangeCode && jumpColumn < 0) rangeRow = row;
      }
    if (bossRow * 40 <= 1400) problems.push_back(map + ": the boss is not below world y 1400");
    if (!codes.count(kSerpentCode)) problems.push_back(map + ": no serpent");
    if (!codes.count(kCurtainCode)) problems.push_back(map + ": no fire curtain");
    if (jumpColumn < 0 || rangeRow < 0) {
      problems.push_back(map + ": no view range and jump down to the floor run");
      return;
    }
    // The jump shows nothing: the rows it lands on match, over the view and a column either
    // side, the rows it leaves (from the range's top).
    const int shift = jumpRow - rangeRow;
    for (int column = jumpColumn - 17; column <= jumpColumn + 1; ++column)
      for (int row = rangeRow - 1; row <= rangeRow + 9; ++row)
        if (MainMapLayer0[row][column] != MainMapLayer0[row + shift][column] ||
            CollisionLayer[row][column] != CollisionLayer[row + shift][column])
          problems.push_back(map + ": the jump lands on another picture at column " +
                             std::to_string(column) + ", row " + std::to_string(row + shift));
  };
  return rules;
}

TEST(Stage3Maps, BothMainMapsPassTheCheckAndRunDownToTheBoss) {
  EXPECT_THAT(CheckStageMaps(Stage3Rules()), testing::IsEmpty());
}

}  // namespace
