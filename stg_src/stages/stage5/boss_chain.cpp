/*
 * Runs the steps that all five stage 5 boss forms share, each called from a form's own update. On
 * its set-up frame a form calls BeginFormSetUp, attaches its parts, then calls FinishFormSetUp. It
 * runs StepFormEntry each frame until braking ends, then its own pattern, with MoveFormWithScroll
 * applying the velocity. Once its state passes 2 it runs StepFormDeath. The forms chain through
 * pool 0: a dead or already beaten form frees its slot and spawns type + 1, and StageMarker
 * records how far the chain got.
 */
#include "stg_src/stages/stage5/boss_chain.h"

#include "stg_src/field/angles.h"
#include "stg_src/field/effects/explosions.h"
#include "stg_src/field/enemies/boss_finale.h"
#include "stg_src/field/enemies/enemy_parts.h"
#include "stg_src/field/enemies/enemy_pools.h"
#include "stg_src/field/enemies/hit_shapes.h"
#include "stg_src/field/map/scrolling.h"
#include "stg_src/field/score_and_rank.h"
#include "stg_src/field/screen_tests.h"
#include "stg_src/field/stage_state.h"
#include "stg_src/game/shared_state.h"
#include "stg_src/stages/stage5/stage5.h"

#include "stg_src/game/deterministic.h"

namespace {

constexpr double kEntrySpeed = 6.4;
constexpr double kBrakeStep = 0.2;
constexpr int16_t kEnterPhase = 0;
constexpr int16_t kBrakePhase = -4;
constexpr int16_t kLeftHeading = 512;
constexpr int32_t kFirstFormHandOverFrame = 80;
constexpr int32_t kFinaleFrame = 80;
constexpr int32_t kHandOverFrame = 160;
constexpr int32_t kBlastEvery = 8;
constexpr int32_t kLastEasyFormType = 13;
constexpr int32_t kLastFormType = 14;
// The core's open cell and the closed cell it turns to on its time-out.
constexpr int32_t kCoreClosedCell = 5;
constexpr int16_t kCoreBurstCue = 180;

// State 0 frees this slot. The next type spawns at screen x 640, and BeginFormSetUp then shifts it
// further right by its own spawnShiftX.
void SpawnNextForm(EnemyObject& o) {
  const int16_t next = static_cast<int16_t>(o.type + 1);
  o.state = 0;
  SpawnPool0Enemy(ScreenToWorldX(640), ScreenToWorldY(200), next, 0, -1, 1);
}

void HandOver(EnemyObject& o) {
  // Raising StageMarker to type + 1 makes HandOverIfBeaten pass over this type if a form of it
  // reaches its set-up frame again.
  StageMarker = o.type + 1;
  SpawnNextForm(o);
}

void VelocityFromHeading(EnemyObject& o) {
  o.vx = CosineTable[WrapAngle(o.heading)] * o.speed;
  o.vy = SineTable[WrapAngle(o.heading)] * o.speed;
}

// This is type 13 on Difficulty 0 or 1 and type 14 above, the same pair StepFormDeath uses to end
// the stage.
bool IsLastForm(int32_t type) { return type == kLastEasyFormType + (Difficulty > 1 ? 1 : 0); }

}  // namespace

bool HandOverIfBeaten(int16_t slot) {
  EnemyObject& o = EnemyPool0[slot];
  if (o.type >= StageMarker) return false;
  SpawnNextForm(o);
  return true;
}

void BeginFormSetUp(int16_t slot, const Stage5FormSetUp& setUp) {
  EnemyObject& o = EnemyPool0[slot];
  o.state = 2;
  o.life = o.maxLife = o.scoreBase = -1;
  o.imageFrame = 0;
  o.vx = o.vy = 0;
  o.speed = kEntrySpeed;
  o.heading = kLeftHeading;
  o.angle = 0;
  ClearEnemyHitCircles(EnemyPool0, slot);
  o.hitMode = setUp.hitMode;
  o.phase = kEnterPhase;
  o.intWork0 = o.intWork1 = o.intWork2 = o.intWork3 = 0;
  o.despawnMarginX = o.despawnMarginY = -1;
  o.cullMarginX = setUp.cullMarginX;
  o.cullMarginY = setUp.cullMarginY;
  o.realWork0 = o.realWork1 = 0;
  // The spawn y is discarded, so every form starts at screen y 200.
  o.x += setUp.spawnShiftX;
  o.y = ScreenToWorldY(200);
}

void FinishFormSetUp() {
  if (BossState == 0) BossState = 1;
}

bool StepFormEntry(EnemyObject& o, int16_t firstPhase, bool stopOnArrival) {
  // Any other phase belongs to the form's own pattern, so false tells the caller to run it.
  if (o.phase != kEnterPhase && o.phase != kBrakePhase) return false;
  if (o.phase == kEnterPhase) {
    VelocityFromHeading(o);
    // Entry only sets the velocity, and the caller's MoveFormWithScroll moves the form. Braking
    // starts once x is left of screen 620.
    if (o.x < ScreenToWorldX(620)) o.phase = kBrakePhase;
    return true;
  }
  // The velocity follows the braked speed, so a form that stops has no drift left over.
  o.speed = ApproachValue(o.speed, kBrakeStep, 0);
  VelocityFromHeading(o);
  if (o.speed <= 0) {
    // The frame count restarts at 0, so each form's pattern timers count from its arrival.
    o.frame = 0;
    o.phase = firstPhase;
    if (stopOnArrival) o.vx = o.vy = 0;
  }
  return true;
}

void MoveFormWithScroll(EnemyObject& o) {
  o.x += o.vx + ScrollDeltaX;
  o.y += o.vy + ScrollDeltaY;
}

void CueCoreOnTimeOut(const EnemyObject& o, EnemyPart& core, int32_t limit) {
  // The cue == 0 test keeps a running core cue, which counts upward from 1, from being reset every
  // frame.
  if (o.frame > limit && core.cue == 0) core.cue = 1;
}

void StepFormDeath(int16_t slot) {
  EnemyObject& o = EnemyPool0[slot];
  // State 3 lasts one call. The large explosion plays once, and frame restarts for the finale
  // timings below.
  if (o.state == 3) {
    SpawnLargeExplosion(o.x, o.y, 1, -1);
    o.state = 4;
    o.frame = 0;
  }
  if (o.state != 4) return;
  VelocityFromHeading(o);
  o.speed = ApproachValue(o.speed, kBrakeStep, 0);
  MoveFormWithScroll(o);
  BossFinale finale;
  finale.x = o.x;
  finale.y = o.y;
  finale.blastX = o.x + 30;
  finale.blastY = o.y - 30;
  finale.clearsStage = false;
  // Form 1 (type 10) has no blasts. Its finale at frame 1 drops no capsule, and it hands over at
  // frame 80.
  if (o.type == kStage5FirstFormType) {
    if (o.frame == 1) {
      finale.dropsCapsule = false;
      FinishBoss(finale);
    }
    if (o.frame == kFirstFormHandOverFrame) HandOver(o);
    return;
  }
  // Frames 0, 8, …, 72 each spawn a medium blast, ten in all, before the finale at frame 80.
  if (o.frame < kFinaleFrame && o.frame % kBlastEvery == 0) {
    SpawnMediumBlastInBox(o.x, o.y, 128, 128);
  }
  if (o.frame == kFinaleFrame) {
    finale.dropsCapsule = o.type >= kLastEasyFormType;
    FinishBoss(finale);
    // imageFrame -1 hides the wreck for the 80 frames until the hand-over.
    o.imageFrame = -1;
  }
  if (o.frame != kHandOverFrame) return;
  // For example, on Difficulty 2 type 13 hands over to 14, and only 14 clears the stage.
  if (o.type == kLastFormType || (o.type == kLastEasyFormType && Difficulty <= 1)) {
    ClearStageAfterBoss();
  } else {
    HandOver(o);
  }
}

// The core (part type 20). variant: 0 and 1 hang on the form, 100 and above on another part
// (form 1's two assemblies). cue counts the frames since the form's time-out.
void UpdateStage5BossCorePart(EnemyObject* pool, uint16_t slot, EnemyPart* parts,
                              int16_t partIndex) {
  EnemyPart& p = parts[partIndex];
  EnemyObject& form = pool[slot];
  p.counter = (p.counter + 1) % 65535;
  if (p.state == 1) {
    if (IsLastForm(form.type)) p.unlockWeight = 2;
    p.state = 2;
    // Variants 100 and above get 4750, variant 1 gets 6000 and any other 5100, each scaled by
    // rank.
    const int32_t life = p.variant >= 100 ? 4750 : (p.variant == 1 ? 6000 : 5100);
    p.life = p.maxLife = p.scoreBase = ScaleLifeByRank(life);
    p.imageFrame = 0;
    ClearPartHitCircles(parts, partIndex);
    p.hitMode = 1;
    SetPartHitCircle(parts, partIndex, 0, 32, 0, 0);
    SetPartHitCircle(parts, partIndex, 1, 16, -38, 0);
    if (p.variant == 101) SetPartHitCircle(parts, partIndex, 2, 16, -70, 0);
    p.cue = 0;
    p.work0 = p.work1 = 0;
    p.cullMarginX = p.cullMarginY = 16;
  } else if (p.state == 2) {
    if (p.variant < 100) {
      FollowParentObject(pool, slot, parts, partIndex, 1);
      p.angle = form.angle;
    } else {
      FollowParentPart(parts, p.parentPart, parts, partIndex);
    }
    // Once cued, the core closes one cell every fourth counter tick. At the closed cell its life
    // becomes -1 like the body's, and at cue 181, 180 frames after the cue, it bursts.
    if (p.state == 2 && p.cue > 0) {
      if (p.counter % 4 == 0 && p.imageFrame < kCoreClosedCell) p.imageFrame += 1;
      if (p.imageFrame == kCoreClosedCell) p.life = -1;
      p.cue = static_cast<int16_t>(p.cue + 1);
      if (p.cue > kCoreBurstCue) p.state = 3;
    }
  }
  if (p.state == 3) {
    p.state = 4;
    SpawnLargeExplosion(p.x, p.y, 1, -1);
    form.phase = -3;
    if (p.variant < 100) {
      form.state = 3;
    } else {
      // This core is already in state 4, so it never counts as alive itself. The form dies, moved
      // onto this core, only when neither core in slots 5 and 11 is still in state 2.
      const bool otherAlive = parts[5].state == 2 || parts[11].state == 2;
      if (!otherAlive) {
        form.state = 3;
        form.x = p.x;
        form.y = p.y;
      }
      if (p.parentPart >= 0 && p.parentPart < kPartsBCount) parts[p.parentPart].state = 3;
    }
  } else if (p.state >= 4) {
    PlacePartOnObject(pool, slot, parts, partIndex, 0);
    if (p.variant < 100) {
      // A form-mounted core copies the form's state and leaves with it. An assembly core clears to
      // 0 once the form leaves state 2.
      p.state = form.state;
    } else if (form.state != 2) {
      p.state = 0;
    }
  }
  if (p.state > 2) p.imageFrame = -1;
}
