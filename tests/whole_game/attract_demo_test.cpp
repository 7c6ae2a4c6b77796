// The title's attract demo, the kit's recording of real play on HARD, played by the game as the
// title starts it: it must fly stage 1 to its boss's death and clear, stage 2 to its clear, with
// no game over, and hand back to the logo. The recording is the game's own input, so any change
// to the logic of stages 1-2 or of the ship makes it stray: it is then recorded again.
#include <string>

#include <gtest/gtest.h>

#include "stg_src/field/stage_state.h"
#include "stg_src/game/shared_state.h"
#include "stg_src/shell/replay_files.h"
#include "stg_src/shell/shell_state.h"
#include "tests/game_support/game_driver.h"
#include "tests/game_support/scene_driving.h"

namespace {

constexpr const char* kDemoReRecord =
    "\nThe attract demo no longer plays as it was recorded (the logic of stages 1-2 or of the "
    "ship has changed): record it again with\n"
    "  build/release/record_demo tools/datakit/recordings/attract_demo.rpy\n"
    "and rebuild.";
constexpr int kDemoMostFrames = 40000;
constexpr int kDemoLogoFrames = 3000;  // the logo's own run, with room to spare

struct AttractDemoRun {
  bool stageOneBossBeaten = false, stageOneCleared = false;
  bool stageTwoReached = false, stageTwoCleared = false;
  bool gameOver = false, backAtLogo = false;
  int16_t livesAtStageTwoClear = -1;
  int deaths = 0;
  int16_t difficultyAfter = -1;
};

}  // namespace

TEST(AttractDemo, FliesStagesOneAndTwoToTheirClearsAndReturnsToTheLogo) {
  GameDriver::Options options;
  options.kit = "common,weapons,enemies,effects,stage1,stage2,data/mihon.rpy";
  options.fast = true;
  options.drawNoPlayFrame = true;
  GameDriver driver(options);
  driver.digestFrames = false;
  BootToLogo(driver);
  Difficulty = 1;
  StartAttractDemo();  // as the title's top page does after its idle frames
  ASSERT_EQ(Difficulty, 2);

  AttractDemoRun run;
  bool bossFight = false;
  int16_t deathTimer = 0;
  for (int frame = 0; frame < kDemoMostFrames && driver.Step(); ++frame) {
    if (CurrentScene == kSceneLogoSetUp || CurrentScene == kSceneLogo) {
      run.backAtLogo = true;
      break;
    }
    if (!DemoPlaying) break;  // ended some other way
    if (CurrentScene == kSceneGameOver || CurrentScene == kSceneContinue) run.gameOver = true;
    if (CurrentScene == kScenePlay) {
      bossFight = bossFight || BossState > 0;
      if (CurrentStage == 1 && bossFight && BossState < 0) run.stageOneBossBeaten = true;
      run.stageTwoReached = run.stageTwoReached || CurrentStage == 2;
      if (DeathTimer != 0 && deathTimer == 0) run.deaths += 1;
      deathTimer = DeathTimer;
    }
    if (CurrentScene == kSceneStageClear) {
      bossFight = false;
      if (CurrentStage == 1) run.stageOneCleared = true;
      if (CurrentStage == 2 && !run.stageTwoCleared) {
        run.stageTwoCleared = true;
        run.livesAtStageTwoClear = Lives;
      }
    }
  }
  run.difficultyAfter = Difficulty;

  EXPECT_TRUE(run.stageOneBossBeaten) << kDemoReRecord;
  EXPECT_TRUE(run.stageOneCleared) << kDemoReRecord;
  EXPECT_TRUE(run.stageTwoReached) << kDemoReRecord;
  EXPECT_TRUE(run.stageTwoCleared) << kDemoReRecord;
  EXPECT_FALSE(run.gameOver) << kDemoReRecord;
  EXPECT_GE(run.livesAtStageTwoClear, 1) << kDemoReRecord;
  // After stage 2's clear the demo ends through the game end, back to the logo, and the
  // difficulty the player had is back.
  EXPECT_TRUE(run.backAtLogo) << kDemoReRecord;
  EXPECT_EQ(run.difficultyAfter, 1);
  // The logo hands on to the title, whose visit ends the demo's mode.
  for (int frame = 0; frame < kDemoLogoFrames && DemoPlaying && driver.Step(); ++frame) {}
  EXPECT_EQ(DemoPlaying, 0);
  EXPECT_EQ(CurrentScene, kSceneTitleIntro);
  RecordProperty("deaths", run.deaths);
}
