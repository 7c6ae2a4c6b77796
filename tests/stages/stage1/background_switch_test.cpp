// Stage 1's background switches as the player sees them, on the kit's maps and pictures: the
// game's own loop on the software path, each look taken twice at one paused moment, the second
// time with one thing changed, and the pixels compared. Past world x 5600 the background takes
// its second copy, which must look as the first did; past x 24000 the sky's one picture stands
// for both layers, so the near band must have left the view by then.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "port/gdi/window_output.h"
#include "runtime/platform/window/window_state.h"
#include "stg_src/field/map/scrolling.h"
#include "stg_src/field/stage_state.h"
#include "stg_src/field/test_hooks.h"
#include "stg_src/game/image_tables.h"
#include "stg_src/game/shared_state.h"
#include "tests/game_support/game_driver.h"

namespace {

constexpr double kSecondCopyLine = 5600;
constexpr double kSkyLine = 24000;
// Below the top texts, whose frame rate may change from one frame to the next; down to the board.
constexpr int kLookTop = 24;
constexpr int kLookBottom = 400;

// The frame drawn at this moment, paused.
std::vector<uint32_t> PausedLook(GameDriver& driver) {
  GamePaused = 1;
  EXPECT_TRUE(driver.Step());
  std::vector<uint32_t> pixels(640 * 480);
  EXPECT_TRUE(PortReadWindowPixels(WindowState.mainWindow, 640, 480, pixels.data()));
  return pixels;
}

int DifferingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int n = 0;
  for (int i = kLookTop * 640; i < kLookBottom * 640; ++i) n += (a[i] ^ b[i]) & 0xFFFFFF ? 1 : 0;
  return n;
}

// Plays on, undrawn, to the last frame whose view's left edge is at or before the line. The view
// is first set a few frames short of it, on the even x a checkpoint's flight at 2 px a frame
// keeps.
void FlyToLastFrameBefore(GameDriver& driver, double line) {
  GamePaused = 0;
  SetPlayFieldDrawnForTest(false);
  if (CameraX < line - 20) CameraX = line - 20;
  while (CameraX + ScrollSpeed <= line) ASSERT_TRUE(driver.Step());
  SetPlayFieldDrawnForTest(true);
}

TEST(Stage1BackgroundSwitches, NeitherTheSecondCopyNorTheSkyIsSeenToComeIn) {
  GameDriver::Options options;
  options.kit = "common,enemies,effects,stage1";
  options.immuneShip = true;
  GameDriver driver(options);
  driver.digestFrames = false;
  ASSERT_EQ(driver.Start(), 0);
  driver.Run(2);  // into the title
  ASSERT_TRUE(driver.StartGame({0, 1, 1, 1}));
  ASSERT_EQ(ScrollSpeed, 2);

  // The first frame of the second copy looks as the first copy would have.
  FlyToLastFrameBefore(driver, kSecondCopyLine);
  ASSERT_EQ(BackgroundVariant, 0);
  GamePaused = 0;
  ASSERT_TRUE(driver.Step());
  ASSERT_EQ(BackgroundVariant, 1);
  const std::vector<uint32_t> second = PausedLook(driver);
  BackgroundVariant = 0;
  const std::vector<uint32_t> first = PausedLook(driver);
  BackgroundVariant = 1;
  EXPECT_EQ(DifferingPixels(first, second), 0) << "at the view's left edge " << CameraX;

  // The last frame before the sky: the near band's chips drawn and not drawn look the same.
  FlyToLastFrameBefore(driver, kSkyLine);
  ASSERT_EQ(BackgroundVariant, 1);
  const std::vector<uint32_t> withBand = PausedLook(driver);
  int32_t nearChips[kBgChipCount];
  std::copy(std::begin(BgChipImages2), std::end(BgChipImages2), nearChips);
  std::fill(std::begin(BgChipImages2), std::end(BgChipImages2), -1);
  const std::vector<uint32_t> withoutBand = PausedLook(driver);
  std::copy(std::begin(nearChips), std::end(nearChips), BgChipImages2);
  EXPECT_EQ(DifferingPixels(withBand, withoutBand), 0)
      << "near band pixels at the view's left edge " << CameraX;

  // And the next frame is the sky's.
  GamePaused = 0;
  ASSERT_TRUE(driver.Step());
  EXPECT_EQ(BackgroundVariant, 2);
}

}  // namespace
