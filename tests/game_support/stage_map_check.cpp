#include "tests/game_support/stage_map_check.h"

#include <algorithm>
#include <sstream>

#include "stg_src/field/map/scrolling.h"
#include "stg_src/field/map/stage_maps.h"
#include "stg_src/field/stage_state.h"
#include "stg_src/game/shared_state.h"
#include "tests/game_support/field_fixture.h"
#include "tests/support/log_capture.h"
#include "tools/datakit/maps/stage_maps.h"
#include "tools/lib/fmf_map_writer.h"

namespace {

// The scroll direction codes a marker can stand on that turn the scroll down and up.
constexpr int kScrollDownCode = LeadingCommandCode(kMapCommandScrollDown);
constexpr int kScrollUpCode = LeadingCommandCode(kMapCommandScrollUp);
// The loader's line for a main map without a start marker.
constexpr const char* kNoStartMarker = "開始マーカーがありません";
constexpr int kTile = 40;

int EventCode(int row, int column) { return EventLayer[row][column] % kVariantStep; }

// How far ahead of the checkpoint the boss cell lies along the scroll, in rows, on a vertical
// stretch (the direction code under the marker); -1 elsewhere.
int RowLead(int checkpoint, int bossRow) {
  const int column = CheckpointColumn[checkpoint];
  const int row = CheckpointRow[checkpoint];
  const int under = row + 1 < MapHeight ? EventCode(row + 1, column) : 0;
  if (under == kScrollDownCode) return bossRow - row;
  if (under == kScrollUpCode) return row - bossRow;
  return -1;
}

void CheckCodesAndBosses(const StageMapRules& rules, const std::string& map,
                         std::vector<std::string>& problems) {
  std::set<int> told;
  for (int row = 0; row < MapHeight; ++row) {
    for (int column = 0; column < MapWidth; ++column) {
      if (EventLayer[row][column] == 0) continue;
      const int code = EventCode(row, column);
      if (!rules.codes.count(code) && told.insert(code).second) {
        std::ostringstream line;
        line << map << ": code " << code << " at (" << column << ", " << row
             << ") is not one the stage uses";
        problems.push_back(line.str());
      }
      if (!rules.bossCodes.count(code)) continue;
      for (int k = 1; k < CheckpointCount; ++k) {
        const int columnLead = column - CheckpointColumn[k];
        if (columnLead >= rules.bossLeadColumns || RowLead(k, row) >= rules.bossLeadRows) continue;
        std::ostringstream line;
        line << map << ": checkpoint " << k << " at (" << CheckpointColumn[k] << ", "
             << CheckpointRow[k] << ") is too close before the boss cell at (" << column << ", "
             << row << ")";
        problems.push_back(line.str());
      }
    }
  }
}

// The view's walk along a level stretch, as the scroll reads the map: the range's top, and the
// state of the commands that change how it stands.
struct TopBandWalk {
  double top = 0;
  double earlierTop = 0;  // the top before a narrowing, which the range leaves 4 px a frame
  int earlierUntil = -1;  // the last column read while it may still stand there
  bool freeMode = false;  // every row read
  bool stopped = false;   // a sloped scroll or a vertical loop: the walk ends
};

constexpr int kViewColumns = 16;
constexpr double kViewHeight = 400;
constexpr double kShipMargin = 20;
constexpr double kTopBar = 80;
constexpr int kSolidTile = 1;
constexpr int kLevelRightCode = LeadingCommandCode(kMapCommandScrollRight);

// Runs the map commands of one column read at the view's leading edge.
void ReadColumnCommands(int column, TopBandWalk& walk) {
  const int firstRow = walk.freeMode ? 0 : static_cast<int>(walk.top / kTile) - 1;
  const int lastRow =
      walk.freeMode ? MapHeight - 1 : static_cast<int>((walk.top + kViewHeight) / kTile) - 1;
  for (int row = std::max(firstRow, 0); row <= std::min(lastRow, MapHeight - 1); ++row) {
    const int code = EventCode(row, column);
    // Leading-edge commands from command 0 (the speed -0.5 of the code before leaves the range).
    if (code < LeadingCommandCode(0) || code >= kTrailingCommandCodes) continue;
    const int command = code - LeadingCommandCode(0);
    const double y = row * kTile;
    if (command >= kMapCommandScrollRight && command <= kMapCommandLastDirection) {
      walk.stopped = walk.stopped || code != kLevelRightCode;
    } else if (command == kMapCommandViewTop || command == kMapCommandViewJump ||
               command == kMapCommandViewRange || command == kMapCommandVerticalLoopTop) {
      if (command != kMapCommandViewJump && y > walk.top) {
        walk.earlierTop = walk.top;
        walk.earlierUntil = column + kViewColumns + 1;
      }
      walk.top = y;
    } else if (command == kMapCommandFreeVerticalOn) {
      walk.freeMode = true;
    } else if (command == kMapCommandFreeVerticalOff) {
      walk.freeMode = false;
    } else if (command == kMapCommandVerticalLoopBottom) {
      walk.stopped = true;  // the ship is not held to the range in a vertical loop
    }
  }
}

// The first row of `column` that is not solid between the ship's highest point under a range
// standing at `top` and `margin` px below the bar; -1 when the band is closed.
int OpenRowUnderTheBar(int column, double top, int margin) {
  const int first = static_cast<int>((top + kShipMargin) / kTile);
  const int last = static_cast<int>((top + kTopBar + margin - 1) / kTile);
  for (int row = std::max(first, 0); row <= std::min(last, MapHeight - 1); ++row)
    if ((CollisionLayer[row][column] & 0xffff) != kSolidTile) return row;
  return -1;
}

// From checkpoint k's first view (filled at the marker, its commands run) along the scroll.
void CheckTopBandFrom(int k, int margin, const std::string& map,
                      std::vector<std::string>& problems) {
  TopBandWalk walk;
  walk.top = CheckpointY[k] - kViewHeight / 2;
  const double cameraX = std::max(0.0, CheckpointX[k] - 160.0);
  const int firstColumn = static_cast<int>(cameraX / kTile) - 1;
  const int fillEnd = static_cast<int>((cameraX + 640) / kTile);
  const int under =
      CheckpointRow[k] + 1 < MapHeight ? EventCode(CheckpointRow[k] + 1, CheckpointColumn[k]) : 0;
  if (under >= LeadingCommandCode(kMapCommandScrollRight) &&
      under <= LeadingCommandCode(kMapCommandLastDirection))
    walk.stopped = under != kLevelRightCode;
  for (int column = std::max(firstColumn, 0); column < fillEnd && column < MapWidth; ++column)
    ReadColumnCommands(column, walk);
  for (int edge = fillEnd; edge < MapWidth && !walk.stopped; ++edge) {
    if (edge > fillEnd) ReadColumnCommands(edge, walk);
    if (walk.stopped) break;
    for (int column = std::max(edge - kViewColumns, 0); column <= edge; ++column) {
      for (double top : {walk.top, walk.earlierTop}) {
        if (top == walk.earlierTop && edge > walk.earlierUntil) continue;
        const int row = OpenRowUnderTheBar(column, top, margin);
        if (row < 0) continue;
        std::ostringstream line;
        line << map << ": from checkpoint " << k << ", the view standing at y " << top
             << " leaves cell (" << column << ", " << row << ") open under the top bar";
        problems.push_back(line.str());
        return;
      }
    }
  }
}

void CheckOneMap(const StageMapRules& rules, int difficulty, std::vector<std::string>& problems) {
  const std::string map = "stage " + std::to_string(rules.stage) + " " +
                          (difficulty > 1 || rules.stage == 7 ? "hard" : "easy") + " map";
  FieldFixture field(difficulty);
  for (const KitMapFile& file : StageMapFiles(rules.stage)) {
    field.folder().MakeDirectory(file.path.substr(0, file.path.rfind('/')));
    WriteFmfMapFile(field.folder().path() + "/" + file.path, BuildFmfMap(file.description));
  }
  CheckpointIndex = 0;
  LogCapture log;
  const int loaded = field.StartStage(rules.stage);
  bool noStart = false;
  for (const std::string& line : SplitLogLines(log.Contents())) {
    if (line.empty()) continue;
    noStart = noStart || line.find(kNoStartMarker) != std::string::npos;
    problems.push_back(map + ": logged \"" + line + "\"");
  }
  if (loaded != 1) {
    problems.push_back(map + ": LoadStage gave " + std::to_string(loaded));
    return;
  }
  if (noStart) problems.push_back(map + ": no start marker");
  if (CheckpointCount - 1 < rules.checkpoints) {
    problems.push_back(map + ": " + std::to_string(CheckpointCount - 1) +
                       " checkpoints beyond the start, fewer than " +
                       std::to_string(rules.checkpoints));
  }
  CheckCodesAndBosses(rules, map, problems);
  if (rules.closedTopBand > 0)
    for (int k = 0; k < CheckpointCount; ++k)
      CheckTopBandFrom(k, rules.closedTopBand, map, problems);
  if (rules.more) rules.more(difficulty, problems);
}

}  // namespace

std::vector<std::string> CheckStageMaps(const StageMapRules& rules) {
  std::vector<std::string> problems;
  if (rules.stage < 1 || rules.stage > 7) {
    problems.push_back("no stage " + std::to_string(rules.stage));
    return problems;
  }
  // Normal reads the easy main map, hard the hard one; stage 7 has only its hard one.
  for (int difficulty : {1, 2}) {
    if (rules.stage == 7 && difficulty == 1) continue;
    CheckOneMap(rules, difficulty, problems);
  }
  return problems;
}
