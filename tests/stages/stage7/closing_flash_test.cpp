// Stage 7's closing flight as the player sees it: the game's own loop on the software path. The
// play field drawn only from the frame the flash holds at its height, whose picture is then
// white between the ending's letterbox bars; and the frames of the shake that runs up to the
// flash, in none of which the field blacks out a row between the bars.
#include <cstdint>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "port/gdi/window_output.h"
#include "runtime/platform/core/random.h"
#include "runtime/platform/window/window_state.h"
#include "stg_src/field/screen_shake.h"
#include "stg_src/field/stage_state.h"
#include "stg_src/field/test_hooks.h"
#include "stg_src/game/shared_state.h"
#include "tests/game_support/game_driver.h"

namespace {

// The play area between the ending's letterbox bars.
constexpr int kBarredTop = 80;
constexpr int kBarredBottom = 400;

TEST(Stage7ClosingFlash, TheFrameAtItsHeightIsWhiteOverThePlayArea) {
  // Fast-forwarded, the field is drawn and shown one frame in eight; nothing is looked at
  // before the flash, so it draws nothing until then.
  GameDriver::Options options;
  options.kit = "common";
  options.immuneShip = true;
  options.fast = true;
  GameDriver driver(options);
  driver.digestFrames = false;
  ASSERT_EQ(driver.Start(), 0);
  ASSERT_TRUE(driver.StartGame({0, 1, 7, 0}));
  SetPlayFieldDrawnForTest(false);
  // On to a frame at the flash's height whose next one is drawn.
  int frames = 0;
  while (!(ScreenFlashWhite == 255 && StageWork[0] > 0 && FrameSkipPhase == 7) && frames < 600) {
    ASSERT_TRUE(driver.Step());
    ++frames;
  }
  ASSERT_EQ(ScreenFlashWhite, 255) << "after " << frames << " frames";
  SetPlayFieldDrawnForTest(true);
  ASSERT_TRUE(driver.Step());
  ASSERT_EQ(FrameSkipPhase, 0);
  ASSERT_EQ(ScreenFlashWhite, 255);

  std::vector<uint32_t> pixels(640 * 480);
  ASSERT_TRUE(PortReadWindowPixels(WindowState.mainWindow, 640, 480, pixels.data()));
  int white = 0;
  for (int y = kBarredTop; y < kBarredBottom; ++y) {
    for (int x = 0; x < 640; ++x) white += (pixels[y * 640 + x] & 0xFFFFFF) == 0xFFFFFF;
  }
  EXPECT_GT(white, 640 * 320 * 9 / 10);
}

// The flight shakes the screen up to frame 440. The field blacks out what a shake uncovers past
// the map's edges, so the map must reach past the view wherever the shake can carry it; a map
// one view high leaves a black band above the bottom bar on every upward shake.
TEST(Stage7ClosingFlash, NoShakeUncoversAMapEdgeBetweenTheBars) {
  GameDriver::Options options;
  options.kit = "common,stage7";  // the dawn sky, so that only the blackout is black
  options.immuneShip = true;
  options.fast = true;  // one frame in eight drawn: some fifty of the shake's
  GameDriver driver(options);
  driver.digestFrames = false;
  ASSERT_EQ(driver.Start(), 0);
  ASSERT_TRUE(driver.StartGame({0, 1, 7, 0}));
  // The shake's offsets come from the runtime's clock-seeded generator: a fixed seed keeps the
  // frames the same from run to run.
  SeedRandom(75);

  std::vector<uint32_t> pixels(640 * 480);
  std::vector<std::string> banded;
  int upward = 0;  // drawn frames whose shake lifts the picture
  while (GameFrame <= 450) {
    const int32_t g = GameFrame;
    ASSERT_TRUE(driver.Step());
    // Before frame 16 the opening curtains are still closing off the view.
    if (FrameSkipPhase != 0 || g < 16) continue;
    upward += ScreenShake.offsetY < 0;
    ASSERT_TRUE(PortReadWindowPixels(WindowState.mainWindow, 640, 480, pixels.data()));
    int black = 0;
    for (int y = kBarredTop; y < kBarredBottom; ++y) {
      bool all = true;
      for (int x = 0; x < 640 && all; ++x) all = (pixels[y * 640 + x] & 0xFFFFFF) == 0;
      black += all;
    }
    if (black > 0) {
      banded.push_back(
          "frame " + std::to_string(g) + " (shake " + std::to_string(ScreenShake.offsetX) + ", " +
          std::to_string(ScreenShake.offsetY) + "): " + std::to_string(black) + " black rows");
    }
  }
  EXPECT_GT(upward, 10);
  EXPECT_THAT(banded, testing::IsEmpty());
}

}  // namespace
