/*
 * Builds stage 1's map rules: the cell codes the map may use, four checkpoints, and a check run on
 * each difficulty's map. The check first finds the boss's column, then scans every cell for route
 * waypoints and large rocks measured against that column, and appends one problem string for each
 * rule the map breaks.
 */
#include "tests/stages/stage1/stage1_map_rules.h"

#include <set>
#include <string>
#include <vector>

#include "stg_src/field/play_field.h"

namespace {

constexpr int kLargeRockCode = 77;
constexpr int kStage1WaypointCode = 83;

}  // namespace

StageMapRules Stage1MapRules() {
  StageMapRules rules;
  rules.stage = 1;
  for (int code = 1; code <= 14; ++code) rules.codes.insert(code);
  for (int code = 18; code <= 20; ++code) rules.codes.insert(code);
  for (int code = 65; code <= 84; ++code) rules.codes.insert(code);
  for (int code = 128; code <= 255; ++code) rules.codes.insert(code);
  rules.checkpoints = 4;
  rules.more = [](int difficulty, std::vector<std::string>& problems) {
    const std::string map = difficulty >= 2 ? "hard map" : "easy map";
    int bossColumn = -1;
    std::set<int> commands;
    bool sentRight = false;
    bool rockPastLine = false;
    const double line = difficulty >= 2 ? 19800 : 19320;
    for (int row = 0; row < MapHeight; ++row) {
      for (int column = 0; column < MapWidth; ++column) {
        // Row-major scan, so when there are several boss cells the last one found sets the column.
        if (EventLayer[row][column] % kVariantStep == kBossCellCode) bossColumn = column;
      }
    }
    if (bossColumn < 0) {
      problems.push_back(map + ": no boss");
      return;
    }
    for (int row = 0; row < MapHeight; ++row) {
      for (int column = 0; column < MapWidth; ++column) {
        const int code = EventLayer[row][column] % kVariantStep;
        // A cell holding only its code gives variant -1, which the waypoint check reports.
        const int variant = EventLayer[row][column] / kVariantStep - 1;
        if (code == kStage1WaypointCode) {
          if (variant < 0 || variant > 9) {
            problems.push_back(map + ": waypoint at column " + std::to_string(column) +
                               " has no route command");
          }
          commands.insert(variant);
          // The boss starts 780 px behind its cell: a waypoint it can reach lies beyond that.
          if (variant == 9 && column * 40 > bossColumn * 40 - 780) sentRight = true;
        }
        // Only a rock at most 19 columns behind the boss counts. On the easy map it must also lie
        // past column 483, where 483 × 40 = 19320.
        if (code == kLargeRockCode && column > bossColumn - 20 && column * 40 > line) {
          rockPastLine = true;
        }
      }
    }
    if (!sentRight) problems.push_back(map + ": no command-9 waypoint on the boss's route");
    if (!commands.count(1) && !commands.count(2) && !commands.count(4)) {
      problems.push_back(map + ": the route never moves the boss with command 1, 2 or 4");
    }
    if (!rockPastLine) problems.push_back(map + ": no large rock on the route past the line");
    // Checkpoint 1 must lie within 16 columns of checkpoint 0.
    if (CheckpointColumn[1] - CheckpointColumn[0] > 16) {
      problems.push_back(map + ": checkpoint 1 is not just after the start");
    }
  };
  return rules;
}
