/*
 * Turns the event layer into enemy spawns and map commands as the view scrolls.
 * SpawnFromEventLayer works out each frame which map columns and rows border the window. On frame
 * 0 it fills the whole window at once. On later frames it reads only the edge column or row, and
 * only when the window has moved onto a new tile. Each cell goes to RunEventCode, which splits it
 * into an event code and a variant and sends it to a map command or a pool spawn. VerticalFreeMode
 * is shared with the commands, and widens column reads to every map row.
 */
#include "stg_src/field/map/map_spawner.h"

#include <algorithm>

#include "runtime/platform/core/arithmetic_helpers.h"
#include "stg_src/field/enemies/enemy_pools.h"
#include "stg_src/field/map/map_codes.h"
#include "stg_src/field/map/map_loops.h"
#include "stg_src/field/map/scrolling.h"
#include "stg_src/field/map/stage_maps.h"
#include "stg_src/field/stage_state.h"
#include "stg_src/game/shared_state.h"

#include "stg_src/game/deterministic.h"

// Tile bounds one tile outside the window on the left and top, and at the window's far edge on the
// right and bottom; recomputed every frame by SpawnFromEventLayer.
int32_t SpawnLeftColumn;
int32_t SpawnRightColumn;
int32_t SpawnTopRow;
int32_t SpawnBottomRow;
// The left column and top row seen on the last scanned frame. A scan runs only when the current
// one differs, so each column or row is read once as it comes in. The map reader starts them at
// -1.
int32_t LastSpawnLeftColumn;
int32_t LastSpawnTopRow;
uint8_t VerticalFreeMode;

namespace {

// Under a marker: a scroll direction command; over it: free vertical scrolling on or off.
constexpr int kDirectionCodesFirst = LeadingCommandCode(kMapCommandScrollRight);
constexpr int kDirectionCodesLast = LeadingCommandCode(kMapCommandLastDirection);
constexpr int kFreeModeOnCode = LeadingCommandCode(kMapCommandFreeVerticalOn);
constexpr int kFreeModeOffCode = LeadingCommandCode(kMapCommandFreeVerticalOff);

bool IsRowInMap(int row) { return row >= 0 && row < MapHeight; }

bool IsColumnInMap(int column) { return column >= 0 && column < MapWidth; }

// Out-of-map cells are skipped, so the spawn bounds may lie one tile past any edge of the map.
void RunCell(int column, int row, bool restart, bool leading) {
  if (IsColumnInMap(column) && IsRowInMap(row))
    RunEventCode(EventLayer[row][column], column, row, restart, leading);
}

// The rows a column scan reads.
int FirstScanRow() { return VerticalFreeMode == 1 ? 0 : SpawnTopRow; }
int EndScanRow() { return VerticalFreeMode == 1 ? MapHeight : SpawnBottomRow; }

// Runs only when the left column has changed and the edge the scroll moves toward is inside the
// map. Both edge columns are still read: the edge being entered gets leading=true (leading
// commands and spawns), the other gets leading=false (trailing commands).
void ScanColumns() {
  const bool forward = ScrollDeltaX > 0;
  const bool backward = ScrollDeltaX < 0;
  const bool rightIn = SpawnRightColumn < MapWidth;
  const bool leftIn = SpawnLeftColumn >= 0;
  if (SpawnLeftColumn == LastSpawnLeftColumn || !((forward && rightIn) || (backward && leftIn)))
    return;
  for (int row = FirstScanRow(); row < EndScanRow(); ++row) {
    if (rightIn) RunCell(SpawnRightColumn, row, false, forward);
    if (leftIn) RunCell(SpawnLeftColumn, row, false, backward);
  }
}

// The vertical counterpart of ScanColumns, keyed on ScrollDeltaY and the top row; it reads the
// same columns whether or not free mode is on.
void ScanRows() {
  const bool down = ScrollDeltaY > 0;
  const bool up = ScrollDeltaY < 0;
  const bool bottomIn = SpawnBottomRow < MapHeight;
  const bool topIn = SpawnTopRow >= 0;
  if (SpawnTopRow == LastSpawnTopRow || !((down && bottomIn) || (up && topIn))) return;
  // Columns from the camera's tile up to, but not including, ViewRight's tile.
  const int first = DoubleToInt(CameraX) / kTileSize;
  const int end = DoubleToInt(ViewRight) / kTileSize;
  for (int column = first; column < end; ++column) {
    if (bottomIn) RunCell(column, SpawnBottomRow, false, down);
    if (topIn) RunCell(column, SpawnTopRow, false, up);
  }
}

// The event code without its variant, or 0 for a cell outside the map.
int EventCodeAt(int column, int row) {
  if (!IsColumnInMap(column) || !IsRowInMap(row)) return 0;
  return EventLayer[row][column] % kVariantStep;
}

// The scroll direction and the free vertical mode from the cells under and over the marker
// the ship starts at; rows outside the map are not read.
void SetUpScrollFromMarker() {
  // MarkerEntry clamps the checkpoint index into the marker tables, so an index past the last
  // marker uses the last one.
  const int marker = MarkerEntry(CheckpointIndex);
  const int column = CheckpointColumn[marker];
  const int row = CheckpointRow[marker];
  const int below = EventCodeAt(column, row + 1);
  // The angle steps from the first direction code; for example, the third direction code gives 2 *
  // kScrollAngleStep.
  if (below >= kDirectionCodesFirst && below <= kDirectionCodesLast)
    ScrollAngle = static_cast<int16_t>((below - kDirectionCodesFirst) * kScrollAngleStep);
  const int above = EventCodeAt(column, row - 1);
  if (above == kFreeModeOnCode) VerticalFreeMode = 1;
  if (above == kFreeModeOffCode) VerticalFreeMode = 0;
}

// The first frame of play: the window filled at once (after a restart at a checkpoint only its
// commands run), the view range taken and the ship brought inside it.
void FillWindow() {
  BackLayer0BaseX = 0;
  BackLayer0BaseY = 0;
  BackLayer1BaseX = 0;
  BackLayer1BaseY = 0;
  SetUpScrollFromMarker();
  // After a restart at a checkpoint, commands still run but RunEventCode spawns nothing.
  const bool restart = CheckpointIndex > 0;
  for (int column = SpawnLeftColumn; column < SpawnRightColumn; ++column) {
    for (int row = FirstScanRow(); row < EndScanRow(); ++row) RunCell(column, row, restart, true);
  }
  ViewTop = ViewTopTarget;
  ViewBottom = ViewBottomTarget;
  // The player is kept 200 units inside both view edges. min comes last, so if the range is
  // narrower than 400 the bottom bound wins.
  PlayerY = std::max(PlayerY, ViewTop + 200);
  PlayerY = std::min(PlayerY, ViewBottom - 200);
  PlayerX = CameraX + 160;
  // Speed is snapped to its target at once rather than eased toward it.
  ScrollSpeed = ScrollTargetSpeed;
}

}  // namespace

void SpawnFromEventLayer() {
  SpawnLeftColumn = DoubleToInt(-DrawOffsetX / kTileSize) - 1;
  SpawnRightColumn = DoubleToInt((-DrawOffsetX + kViewWidth) / kTileSize);
  SpawnTopRow = DoubleToInt(-DrawOffsetY / kTileSize) - 1;
  SpawnBottomRow = DoubleToInt((-DrawOffsetY + kViewHeight) / kTileSize);
  // Frame 0 returns before the last-seen column and row are recorded.
  if (GameFrame == 0) {
    FillWindow();
    return;
  }
  ScanColumns();
  ScanRows();
  // Recorded after both scans, so the next frame scans only if the window has crossed a tile
  // boundary.
  LastSpawnLeftColumn = SpawnLeftColumn;
  LastSpawnTopRow = SpawnTopRow;
}

void RunEventCode(int32_t value, int column, int row, bool restart, bool leading) {
  // A cell holds (stored variant) * kVariantStep + code. For example, 3 * kVariantStep + 5 gives
  // code 5 and variant 2, so a stored variant of 0 arrives as -1.
  const int e = value % kVariantStep;
  const auto variant = static_cast<int16_t>(value / kVariantStep - 1);
  // No spawns while the stage-clear timer runs or during a checkpoint refill.
  const bool spawns = StageClearTimer == 0 && !restart;
  if (e < 0 || e >= kEventCodeEnd) return;
  if (e >= kTrailingCommandCodes) {
    if (!leading) RunMapCommand(e - TrailingCommandCode(0), column, row);
  } else if (e >= kLeadingCommandCodes) {
    if (leading) RunMapCommand(e - LeadingCommandCode(0), column, row);
  } else if (e >= kPool1Codes) {
    if (spawns)
      SpawnPool1AtTile(static_cast<int16_t>(e - kPool1Codes), column, row, leading, variant);
  } else if (e >= kPool0Codes && e < kPool1Codes - 1) {
    if (spawns)
      SpawnPool0AtTile(static_cast<int16_t>(e - kPool0Codes), column, row, leading, variant);
  }
}

void RunMapCommand(int code, int column, int row) {
  const double x = column * kTileSize;
  const double y = row * kTileSize;
  if (code <= kMapCommandLastSpeed) {
    // Speed codes set half a unit per step: code 4 gives a target of 2.0.
    ScrollTargetSpeed = code * 0.5;
    return;
  }
  if (code <= kMapCommandLastDirection) {
    ScrollAngle = static_cast<int16_t>((code - kMapCommandScrollRight) * kScrollAngleStep);
    return;
  }
  // Every command past the direction codes clears the vertical loop bottom first; only
  // kMapCommandVerticalLoopBottom sets it again.
  VerticalLoopBottom = 0;
  switch (code) {
    case kMapCommandViewTop:
      ViewTopTarget = y;
      break;
    case kMapCommandLoopStart:
      HorizontalLoopStart = x;
      break;
    case kMapCommandViewJump: {
      // The window jumps to row y, and everything moves with it by the vertical shift.
      const double highest = MapHeight * kTileSize - kViewHeight;
      // w is the window's current top, kept within the map. For example, with w = 400 and a jump
      // to y = 1000, VerticalShift is -600.
      const double w = std::max(std::min(-DrawOffsetY, highest), 0.0);
      ViewTop = ViewTopTarget = y;
      ViewBottom = ViewBottomTarget = y + kViewHeight;
      VerticalShift = w - y;
      break;
    }
    case kMapCommandViewRange:
      ViewTopTarget = y;
      ViewBottomTarget = y + kViewHeight;
      break;
    case kMapCommandFreeVerticalOn:
      VerticalFreeMode = 1;
      break;
    case kMapCommandVerticalLoopTop:
      ViewTopTarget = y;
      VerticalLoopTop = y;
      break;
    case kMapCommandViewBottom:
      ViewBottomTarget = y + kTileSize;
      break;
    case kMapCommandLoopEnd:
      HorizontalLoopEnd = x + kTileSize;
      MapLoopMode = 1;
      break;
    case kMapCommandCameraJump:
      // The camera is placed so the window's right edge is this tile's right edge.
      ViewRight = x + kTileSize;
      CameraX = x + kTileSize - kViewWidth;
      break;
    case kMapCommandFreeVerticalOff:
      VerticalFreeMode = 0;
      break;
    case kMapCommandVerticalLoopBottom:
      ViewBottomTarget = VerticalLoopBottom = y + kViewHeight + kTileSize;
      break;
    default:
      break;
  }
}

void RestartAtCheckpoint() {
  PlayerActive = 1;
  if (CheckpointIndex < CheckpointCount) {
    GameFrame = 0;
    ClearAllObjects();
    PlacePlayerAtStart();
  } else {
    SceneFrame = 0;
    CurrentScene = kSceneStageClear;
  }
}

void ResetMapSpawner() {
  SpawnLeftColumn = 0;
  SpawnRightColumn = 0;
  SpawnTopRow = 0;
  SpawnBottomRow = 0;
  LastSpawnLeftColumn = 0;
  LastSpawnTopRow = 0;
  VerticalFreeMode = 0;
}

// All seven spawner words go into the digest, VerticalFreeMode among them, since it changes which
// rows the scans read.
void DigestMapSpawner(StateDigest& d, DigestScope) {
  DigestValue(d, SpawnLeftColumn);
  DigestValue(d, SpawnRightColumn);
  DigestValue(d, SpawnTopRow);
  DigestValue(d, SpawnBottomRow);
  DigestValue(d, LastSpawnLeftColumn);
  DigestValue(d, LastSpawnTopRow);
  DigestValue(d, VerticalFreeMode);
}
