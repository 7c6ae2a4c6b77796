// The kit's look where a player must read it at a glance or would see a fault: the common enemies
// apart from the player's ship, a boss thruster that is a flame, and stage 1's sky strips that join
// and arrive unseen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/datakit/decoded_picture.h"
#include "tools/datakit/kit_build.h"

namespace {

std::map<std::string, std::vector<uint8_t>> BuildLookFiles(const std::string& pattern) {
  std::map<std::string, std::vector<uint8_t>> m;
  for (KitFile& f : BuildKitFiles(pattern, 0)) m[f.path] = std::move(f.bytes);
  return m;
}

struct MeanColour {
  double r = 0, g = 0, b = 0;
  int pixels = 0;
};

// The mean colour of a BMP's visible (not key-coloured) pixels.
MeanColour MeanOf(const std::vector<uint8_t>& bytes) {
  MeanColour m;
  DecodedPicture picture(bytes, true);
  EXPECT_TRUE(picture.ok);
  for (int y = 0; y < picture.image.Height; ++y)
    for (int x = 0; x < picture.image.Width; ++x) {
      uint32_t rgb;
      if (!picture.Visible(x, y, &rgb)) continue;
      m.r += rgb >> 16, m.g += (rgb >> 8) & 255, m.b += rgb & 255, ++m.pixels;
    }
  if (m.pixels > 0) m.r /= m.pixels, m.g /= m.pixels, m.b /= m.pixels;
  return m;
}

TEST(KitLook, TheCommonEnemiesDoNotReadAsTheShip) {
  std::vector<KitFile> files = BuildKitFiles("data/robo/jiki.bmp,data/enemy/all/enemyR*", 0);
  MeanColour ship;
  std::vector<std::pair<std::string, MeanColour>> craft;
  for (const KitFile& f : files) {
    if (f.path == "data/robo/jiki.bmp")
      ship = MeanOf(f.bytes);
    else if (f.path.find("enemyR3_") == std::string::npos)  // missiles are not craft
      craft.emplace_back(f.path, MeanOf(f.bytes));
  }
  ASSERT_GT(ship.pixels, 0);
  ASSERT_GE(craft.size(), 8u);
  // The ship is cool steel and blue; each common craft warm, and far from it in colour.
  EXPECT_GT(ship.b, ship.r);
  for (const auto& [path, m] : craft) {
    SCOPED_TRACE(path);
    ASSERT_GT(m.pixels, 0);
    EXPECT_GT(m.r - m.b, 25) << m.r << " " << m.g << " " << m.b;
    const double distance =
        std::sqrt((m.r - ship.r) * (m.r - ship.r) + (m.g - ship.g) * (m.g - ship.g) +
                  (m.b - ship.b) * (m.b - ship.b));
    EXPECT_GT(distance, 60);
  }
}

TEST(KitLook, TheStageOneBossThrusterIsAFlameThatFlares) {
  // Part type 26 hangs behind the boss and is drawn additively: light reaching left from its
  // nozzle at the cell's right end, bright there and fading to its tip; frames 0 and 1 the
  // idle flicker, 3 and 4 the flare.
  constexpr int kWidth = 288, kHeight = 64;
  const auto files = BuildLookFiles("data/enemy/stage1/boss1parts5.bmp");
  DecodedPicture sheet(files.at("data/enemy/stage1/boss1parts5.bmp"), true);
  ASSERT_TRUE(sheet.ok);
  int reach[5];
  for (int frame = 0; frame < 5; ++frame) {
    std::vector<long> column(kWidth);
    int leftmost = kWidth;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        int light[4];
        sheet.Light(x, frame * kHeight + y, light);
        if (light[3] == 0) continue;
        leftmost = std::min(leftmost, x);
        column[x] += light[0] + light[1] + light[2];
      }
    reach[frame] = kWidth - leftmost;
    SCOPED_TRACE(frame);
    ASSERT_GT(reach[frame], 8);
    long nozzle = 0, tip = 0;
    for (int x = 0; x < reach[frame] / 4; ++x)
      nozzle += column[kWidth - 1 - x], tip += column[leftmost + x];
    EXPECT_GT(nozzle, 3 * tip);
  }
  EXPECT_GT(std::min(reach[3], reach[4]), 3 * std::max(reach[0], reach[1]) / 2);
  EXPECT_GT(reach[2], std::max(reach[0], reach[1]));
  EXPECT_LT(reach[2], std::min(reach[3], reach[4]));
}

TEST(KitLook, StageOnesSkyStripsJoinAndArriveOverTheBackdropUnseen) {
  // Past world x 24000 stage 1 draws map1b_2.bmp over the whole view, and from the next frame
  // eight strips of sora.png over it, 160 px apart with their centres 265 px down (top at 65),
  // sliding left together.
  constexpr int kSpacing = 160, kTop = 65;
  const auto files = BuildLookFiles("data/enemy/stage1/sora.png,data/map/stage1_1/map1b_2.bmp");
  DecodedPicture strip(files.at("data/enemy/stage1/sora.png"), false);
  DecodedPicture backdrop(files.at("data/map/stage1_1/map1b_2.bmp"), true);
  ASSERT_TRUE(strip.ok && backdrop.ok);
  int unjoined = 0, changed = 0;
  for (int y = 0; y < strip.image.Height; ++y)
    for (int x = 0; x < strip.image.Width; ++x) {
      int here[4], next[4];
      strip.Light(x, y, here);
      // Overlapping strips join where each repeats the next one's pixels.
      if (x + kSpacing < strip.image.Width) {
        strip.Light(x + kSpacing, y, next);
        for (int i = 0; i < 4; ++i) unjoined += std::abs(here[i] - next[i]) > 2;
      }
      // The strips' arrival: the first strip's picture laid over the backdrop leaves it as it is.
      if (x < backdrop.image.Width && y + kTop < backdrop.image.Height) {
        int under[4];
        backdrop.Light(x, y + kTop, under);
        for (int i = 0; i < 3; ++i)
          changed += std::abs(here[i] + under[i] * (255 - here[3]) / 255 - under[i]) > 3;
      }
    }
  EXPECT_EQ(unjoined, 0);
  EXPECT_EQ(changed, 0);
}

}  // namespace
