// Each stage started from the title (as the menu's stage select starts it) and left again with
// BackToTitle as soon as it has loaded: the title's menu then holds the live graphs and sounds it
// held at its first visit. One game serves the seven stages, each trip starting where the last
// ended, as a player's would.
#include <gtest/gtest.h>

#include "stg_src/game/shared_state.h"
#include "stg_src/shell/shell_state.h"
#include "tests/game_support/game_driver.h"
#include "tests/game_support/live_handles.h"
#include "tests/game_support/scene_driving.h"

namespace {

constexpr int kMostFramesToTitleMenu = 4000;

// From the logo or a title visit to the title's menu as a player gets there, the intro cut
// short by Shot.
void GoToTitleMenu(GameDriver& driver) {
  for (int i = 0; i < kMostFramesToTitleMenu && CurrentScene != kSceneTitleMenu; ++i)
    driver.Step(i % 2 == 1 ? Pad(kPadShot) : FrameInput{});
  ASSERT_EQ(CurrentScene, kSceneTitleMenu);
}

TEST(StageRoundTrip, EachStageFromTheTitleBackToTheTitleLeavesTheLiveGraphsAndSounds) {
  GameDriver::Options options;
  options.kit = "";  // every file a stage loads, so that each load makes a handle
  options.fast = true;
  options.drawNoPlayFrame = true;
  GameDriver driver(options);
  driver.digestFrames = false;
  BootToLogo(driver);
  GoToTitleMenu(driver);
  const int graphs = LiveGraphCount(), sounds = LiveSoundCount();

  for (int16_t stage = 1; stage <= 7; ++stage) {
    SCOPED_TRACE(testing::Message() << "stage " << stage);
    ASSERT_TRUE(driver.StartGame({0, 2, stage}));
    ASSERT_EQ(CurrentStage, stage);
    EXPECT_GT(LiveGraphCount(), graphs);  // the stage's pictures are in
    Press(driver, FrameInput{{kKeyR}});
    GoToTitleMenu(driver);
    EXPECT_EQ(LiveGraphCount(), graphs);
    EXPECT_EQ(LiveSoundCount(), sounds);
  }
}

}  // namespace
