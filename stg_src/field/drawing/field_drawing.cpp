/*
 * Draws one play-field frame back to front, each call painting over the earlier ones: background
 * layers, enemy pools, shots, ship, effects, flashes, HUD, then the curtain, start and pause
 * overlays. CurrentStage and BossState choose which pools and flashes appear and at what depth;
 * pool 3 is drawn under the same stage conditions under which UpdateEnemyPools runs it.
 */
#include "stg_src/field/drawing/field_drawing.h"
#include "stg_src/field/enemies/enemy_pools.h"
#include "stg_src/field/play_field.h"
#include "stg_src/field/stage_state.h"
#include "stg_src/field/test_hooks.h"
#include "stg_src/game/shared_state.h"

#include "stg_src/game/deterministic.h"

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kPauseShade = 128;
// The curtains cover the play area until frame 0, then open 20 px a side a frame.
constexpr int kCurtainOpenFrames = 16;
constexpr int kCurtainStep = 20;
constexpr int kStageSixPoolThreeFrom = 100;

// A level of 0 or below draws nothing; the blend mode is reset to none so later draws are
// unaffected.
void DrawScreenFlash(int16_t level, int r, int g, int b) {
  if (level <= 0) return;
  FieldDraw.setBlendMode(kAdditiveBlend, level);
  FillBox(0, 0, kScreenWidth, kScreenHeight, r, g, b);
  FieldDraw.setBlendMode(kNoBlend, 0);
}

void DrawWhiteFlash() { DrawScreenFlash(ScreenFlashWhite, 255, 255, 255); }

void DrawPoolsZeroAndOne() {
  DrawEnemyPool(EnemyPool0, kEnemyPool0Size, 1);
  DrawEnemyPool(EnemyPool1, kEnemyPool1Size, 2);
}

void DrawPoolThree() { DrawEnemyPool(EnemyPool3, kEnemyPool3Size, 4); }

void DrawOverlays() {
  if (GameFrame < kCurtainOpenFrames) {
    // At frame 10 the left curtain covers x 0..120 and the right one 520..640; at negative frames
    // the two boxes overlap and cover the whole width.
    FillBox(0, 0, 320 - kCurtainStep * GameFrame, 400, 0, 0, 0);
    FillBox(320 + kCurtainStep * GameFrame, 0, kScreenWidth, 400, 0, 0, 0);
  }
  if (GameFrame < 0) FieldDraw.drawFontText(280, 240, "START", 14);
  if (GamePaused != 0) {
    FieldDraw.setBlendMode(kAlphaBlend, kPauseShade);
    FillBox(0, 0, kScreenWidth, kScreenHeight, 0, 0, 0);
    FieldDraw.setBlendMode(kNoBlend, 0);
    FieldDraw.drawFontText(280, 240, "PAUSE", 14);
  }
}

}  // namespace

void DrawPlayField() {
  // While fast forward is requested the phase cycles 0..7, so only one call in eight draws.
  if (FastForwardRequest == 1) FrameSkipPhase = static_cast<int16_t>((FrameSkipPhase + 1) % 8);
  if (FrameSkipPhase != 0 || !IsPlayFieldDrawnForTest()) return;
  const int16_t stage = CurrentStage;
  const bool shipShown = PlayerActive == 1 || stage == 7;
  FieldDraw.setDrawClipRect(0, 0, kScreenWidth, kScreenHeight);
  DrawBackLayer0();
  if (stage == 1) DrawPoolThree();
  DrawBackLayer1();
  DrawMainLayer0();
  if (stage == 4) DrawScreenFlash(ScreenFlashRed, 255, 0, 0);
  if (stage == 1 || stage == 2) DrawWhiteFlash();
  if (stage == 6 && StageWork[kStageSixCounter] >= kStageSixPoolThreeFrom) DrawPoolThree();
  // Stage 1's enemies pass under the ship's shots until its boss shows up.
  if (stage == 1 && BossState == 0) DrawPoolsZeroAndOne();
  if (shipShown) DrawPlayerShots();
  // Stage 1 before its boss already drew these pools under the shots above; this draws them over
  // the shots in the other cases, so they are never drawn twice.
  if (stage > 1 || BossState != 0) DrawPoolsZeroAndOne();
  DrawEnemyPool(EnemyPool2, kEnemyPool2Size, 3);
  DrawEffects();
  DrawItems();
  if (shipShown) DrawPlayerShip();
  DrawEnemyShots();
  if (stage == 5 && BossState == 0) DrawPoolThree();
  DrawMainLayer1();
  // Stage 7's closing flash covers the cut to the ending.
  if (stage == 3 || stage == 7) DrawWhiteFlash();
  DrawInfoPopups();
  DrawPlayFieldHud();
  DrawOverlays();
  FieldDraw.drawEndingCredits();
}
