/*
 * Sets up and reads the field for stage benches: PrepareStageBench clears every object and resets
 * the shared field globals, and the other functions scan the enemy-shot pool, an enemy pool or the
 * items in slot order, matching on state and type.
 */
#include "tests/game_support/stage_bench.h"

#include <cstring>

#include "stg_src/field/items_and_popups.h"
#include "stg_src/field/play_field.h"
#include "stg_src/game/shared_state.h"

void PrepareStageBench(int stage, int difficulty) {
  ClearAllObjects();
  CurrentStage = static_cast<int16_t>(stage);
  Difficulty = static_cast<int16_t>(difficulty);
  DrawOffsetX = 0;
  DrawOffsetY = 0;
  CameraX = 0;
  ViewRight = 640;
  ViewTop = 0;
  ViewBottom = 400;
  ScrollDeltaX = 0;
  ScrollDeltaY = 0;
  TimeRank = 0;
  PowerRank = 0;
  SolidEnemyTimer = 0;
  StageClearTimer = 0;
  CancelEnemyShots = 0;
  // ScreenShake is zeroed bytewise so every one of its fields goes back to zero without naming
  // them.
  std::memset(&ScreenShake, 0, sizeof ScreenShake);
  PlayerX = 320;
  PlayerY = 200;
}

std::vector<const EnemyShot*> EnemyShotsOfType(int32_t type) {
  std::vector<const EnemyShot*> shots;
  // A state of 0 marks a free slot; ClearEnemyShots frees a shot by setting it.
  for (const EnemyShot& s : EnemyShots)
    if (s.state != 0 && s.type == type) shots.push_back(&s);
  return shots;
}

int CountEnemyShotsOfType(int32_t type) { return static_cast<int>(EnemyShotsOfType(type).size()); }

void ClearEnemyShots() {
  for (EnemyShot& s : EnemyShots) s.state = 0;
}

int16_t SlotInUse(const EnemyObject* pool, int count, int type) {
  for (int16_t s = 0; s < count; ++s)
    if (pool[s].state != 0 && pool[s].type == type) return s;
  return -1;
}

int16_t LiveSlot(const EnemyObject* pool, int count, int type) {
  for (int16_t s = 0; s < count; ++s)
    if (pool[s].state == 2 && pool[s].type == type) return s;
  return -1;
}

int CapsuleItems() {
  int n = 0;
  for (const Item& it : Items) n += it.state != 0 && it.kind == 7 ? 1 : 0;
  return n;
}
