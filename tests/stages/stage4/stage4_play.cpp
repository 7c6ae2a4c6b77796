/*
 * Builds the options for a stage-4 run. A per-frame script steers the immune ship and queues
 * deadly damage at the carrier's, the mid-boss's and the boss's cores once each one's timing
 * holds. An afterFrame hook advances the watch's frame count and records milestones. Both lambdas
 * capture the caller's Stage4Watch by reference, so it must outlive the run. The script reads
 * coreOpenAt and frame, which afterFrame writes, so each choice rests on what earlier frames
 * recorded.
 */
#include "tests/stages/stage4/stage4_play.h"
#include "tests/game_support/scene_driving.h"
#include "tests/game_support/stage_bench.h"

#include <algorithm>

#include "stg_src/field/enemies/enemy_pools.h"
#include "stg_src/field/map/scrolling.h"
#include "stg_src/field/stage_state.h"
#include "stg_src/stages/stage4/stage4_boss.h"

namespace {

// Long enough for the launcher ship to cross during the mid-boss's stop.
constexpr int kMidBossOpenFor = 240;
// Frames the boss core must have been open before it is hit, used only when waitForShells is
// false.
constexpr int kBossOpenFor = 60;
constexpr int kLauncherShellType = 4;  // pool 2

}  // namespace

StageRunOptions Stage4Play(int16_t difficulty, int16_t checkpoint, int frames, Stage4Watch& w) {
  StageRunOptions o;
  o.start = {0, difficulty, 4, checkpoint};
  o.frames = frames;
  o.immuneShip = true;
  o.kit = "common,enemies,effects,stage4";
  o.script = [&w](int frame) {
    FrameInput in;
    const int16_t mid = LiveSlot(EnemyPool0, kEnemyPool0Size, kMidBossType);
    // A 240-frame weave cycle: up during phases 80 to 99 and down during 200 to 219, layered over
    // the fire bursts.
    const int phase = frame % 240;
    if (mid >= 0) {
      // Up at the top and holding fire while the mid-boss stands: the launcher ship crosses
      // below and launches.
      in.padBits = kPadUp;
    } else {
      if (frame % 16 < 8) in.padBits = kPadShot;
      if (phase >= 80 && phase < 100) in.padBits |= kPadUp;
      if (phase >= 200 && phase < 220) in.padBits |= kPadDown;
    }
    const int16_t carrier = LiveSlot(EnemyPool1, kEnemyPool1Size, kCarrierType);
    // The count is never reset, so it totals every frame the live carrier held the scroll still;
    // the kill comes on the 61st.
    if (carrier >= 0 && ScrollTargetSpeed == 0 && ScrollDeltaX == 0) w.carrierStoodFor += 1;
    if (carrier >= 0 && w.carrierKilledAt < 0 && w.carrierStoodFor > 60) {
      w.carrierKilledAt = w.frame;
      in.damage.push_back({{1, carrier, kTestPartsA, 0}, kDeadlyDamage});
    }
    // The mid-boss counts as open while its first partsB part has life; the hit comes on its 241st
    // such frame.
    if (mid >= 0 && EnemyPool0[mid].partsB[0].life > 0) w.midBossOpenFor += 1;
    if (mid >= 0 && w.midBossKilledAt < 0 && w.midBossOpenFor > kMidBossOpenFor) {
      w.midBossKilledAt = w.frame;
      in.damage.push_back({{0, mid, kTestPartsB, 0}, kDeadlyDamage});
    }
    const int16_t boss = LiveSlot(EnemyPool0, kEnemyPool0Size, kStage4BossType);
    if (boss >= 0 && w.bossKilledAt < 0) {
      if (w.firstShellAt < 0 && LiveSlot(EnemyPool2, kEnemyPool2Size, kLauncherShellType) >= 0)
        w.firstShellAt = w.frame;
      // For example, a first shell at frame 500 means a hit from frame 621. Otherwise the hit
      // comes more than 60 frames after the core opened.
      const bool waited = w.waitForShells ? w.firstShellAt >= 0 && w.frame > w.firstShellAt + 120
                                          : w.frame > w.coreOpenAt + kBossOpenFor;
      // The coreOpenAt guard stops the timed branch firing before the core has opened, while
      // coreOpenAt is still -1.
      if (w.coreOpenAt >= 0 && waited) {
        w.bossKilledAt = w.frame;
        in.damage.push_back({{0, boss, kTestPartsB, kStage4BossCore}, kDeadlyDamage});
      }
    }
    return in;
  };
  o.afterFrame = [&w] {
    // f is the play frame just finished, so milestones use the same numbering the script saw.
    const int f = w.frame++;
    if (w.goAt < 0 && StageWork[0] == 1) w.goAt = f;
    if (w.fireWallAt < 0 && LiveSlot(EnemyPool0, kEnemyPool0Size, kFireWallType) >= 0)
      w.fireWallAt = f;
    if (w.fireWallAt >= 0) w.redPeakAfterWall = std::max<int>(w.redPeakAfterWall, ScreenFlashRed);
    const int16_t dasher = LiveSlot(EnemyPool1, kEnemyPool1Size, kDasherType);
    if (dasher >= 0) w.dasherLastX = EnemyPool1[dasher].x;
    const int16_t boss = LiveSlot(EnemyPool0, kEnemyPool0Size, kStage4BossType);
    if (boss < 0) return;
    if (w.bossArrivedAt < 0) w.bossArrivedAt = f;
    if (w.dasherArrivedAt < 0 && StageWork[kStage4CoreOpenWord] == 1) {
      w.dasherArrivedAt = f;
      w.coreXAtArrival = StageWork[kStage4CoreXWord];
    }
    const EnemyPart& core = EnemyPool0[boss].partsB[kStage4BossCore];
    // The core counts as open on its first image-0 frame after the dasher signal, not before.
    if (w.coreOpenAt < 0 && w.dasherArrivedAt >= 0 && core.imageFrame == 0) w.coreOpenAt = f;
  };
  return o;
}
