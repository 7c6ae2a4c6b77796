// Stage 7's closing flash as the player sees it: the game's own loop on the software path, the
// play field drawn only from the frame the flash holds at its height, whose picture is then
// white between the ending's letterbox bars.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "port/gdi/window_output.h"
#include "runtime/platform/window/window_state.h"
#include "stg_src/field/stage_state.h"
#include "stg_src/field/test_hooks.h"
#include "stg_src/game/shared_state.h"
#include "tests/game_support/game_driver.h"

namespace {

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
  // The play area between the ending's letterbox bars (rows 80 to 399).
  int white = 0;
  for (int y = 80; y < 400; ++y) {
    for (int x = 0; x < 640; ++x) white += (pixels[y * 640 + x] & 0xFFFFFF) == 0xFFFFFF;
  }
  EXPECT_GT(white, 640 * 320 * 9 / 10);
}

}  // namespace
