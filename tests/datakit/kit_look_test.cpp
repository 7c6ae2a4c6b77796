// The kit's look where a player must read it at a glance or would see a fault: the common
// enemies apart from the player's ship, backgrounds that join down their rows, weapon icons
// inside their frames, the unlock banner clear of the icon and item drawn with it, a boss
// thruster that is a flame, a boss flash that stays smooth enlarged, a ceiling's face in sight
// below the top bar with an uneven lit edge that runs on across the chips the maps lay, and stage
// 1's sky strips that join and arrive unseen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/datakit/decoded_picture.h"
#include "tools/datakit/kit_build.h"
#include "tools/datakit/maps/stage_maps.h"
#include "tools/lib/fmf_map_writer.h"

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

// A map as the game reads it: each layer's chips by cell, -1 where empty.
struct ChipMap {
  int width = 0, height = 0;
  std::vector<std::vector<int>> layers;
  int Chip(int layer, int column, int row) const {
    return layers[layer][static_cast<size_t>(row) * width + column];
  }
};

// The FMF bytes (a 20-byte header, then 16-bit cells, layer by layer) of a map whose chip sheets
// are `columns` chips wide (a background's 12, a main map's 16).
ChipMap ReadChipMap(const std::vector<uint8_t>& fmf, int columns) {
  auto le32 = [&](size_t at) {
    return static_cast<int>(fmf[at] | fmf[at + 1] << 8 | fmf[at + 2] << 16 | fmf[at + 3] << 24);
  };
  ChipMap map;
  map.width = le32(8), map.height = le32(12);
  const int layers = fmf[18];
  size_t at = 20;
  for (int layer = 0; layer < layers; ++layer) {
    std::vector<int> chips;
    for (int i = 0; i < map.width * map.height; ++i, at += 2) {
      const int raw = fmf[at] | fmf[at + 1] << 8;
      chips.push_back(raw == 0xFFFF ? -1 : (raw >> 8) * columns + (raw & 255));
    }
    map.layers.push_back(std::move(chips));
  }
  return map;
}

constexpr int kBackChip = 80;

// How far apart two pixels of a chip sheet look: transparent against shown is the most.
int PixelDistance(DecodedPicture& sheet, int x0, int y0, int x1, int y1) {
  int a[4], b[4];
  sheet.Light(x0, y0, a);
  sheet.Light(x1, y1, b);
  if ((a[3] == 0) != (b[3] == 0)) return 3 * 255;
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// The mean distance between a row of a chip and the next one, or the chip below's first row.
double RowStep(DecodedPicture& sheet, int chip, int row, int below, int belowRow) {
  long sum = 0;
  for (int x = 0; x < kBackChip; ++x)
    sum += PixelDistance(sheet, chip % 12 * kBackChip + x, chip / 12 * kBackChip + row,
                         below % 12 * kBackChip + x, below / 12 * kBackChip + belowRow);
  return sum / static_cast<double>(kBackChip);
}

// The largest change the picture makes from one row to the next inside a chip.
double LargestInnerStep(DecodedPicture& sheet, int chip) {
  double largest = 0;
  for (int row = 0; row + 1 < kBackChip; ++row)
    largest = std::max(largest, RowStep(sheet, chip, row, chip, row + 1));
  return largest;
}

TEST(KitLook, BackgroundsJoinDownTheirRowsAndFromTheLastRowIntoTheFirst) {
  // The game repeats a background's rows down the view, so each chip meets the one below it
  // and the last row meets the first. The far layer is laid everywhere; the near layer is
  // checked where it lays a whole column (its pieces elsewhere are drawn as they stand).
  struct Layer {
    std::string sheet;
    std::vector<int> columns;  // the columns checked
  };
  std::vector<std::pair<ChipMap, std::vector<Layer>>> stages;
  std::string pattern;
  for (int stage = 1; stage <= 7; ++stage) {
    const std::string n = std::to_string(stage);
    const std::string folder = "data/map/stage" + n + "_1/map" + n;
    ChipMap map;
    for (const KitMapFile& file : StageMapFiles(stage))
      if (file.path == folder + "b.fmf") map = ReadChipMap(BuildFmfMap(file.description), 12);
    ASSERT_EQ(map.layers.size(), 2u) << stage;
    std::vector<Layer> layers;
    for (int layer = 0; layer < 2; ++layer) {
      Layer checked{folder + (layer == 0 ? "b.bmp" : "b2.bmp"), {}};
      for (int column = 0; column < map.width; ++column) {
        bool whole = true;
        for (int row = 0; row < map.height; ++row)
          whole = whole && map.Chip(layer, column, row) >= 0;
        if (layer == 0 || whole) checked.columns.push_back(column);
      }
      if (!checked.columns.empty()) pattern += (pattern.empty() ? "" : ",") + checked.sheet;
      layers.push_back(checked);
    }
    stages.emplace_back(map, layers);
  }
  const auto files = BuildLookFiles(pattern);
  for (const auto& [map, layers] : stages)
    for (int layer = 0; layer < 2; ++layer) {
      const Layer& checked = layers[layer];
      if (checked.columns.empty()) continue;
      DecodedPicture sheet(files.at(checked.sheet), true);
      ASSERT_TRUE(sheet.ok) << checked.sheet;
      std::map<int, double> inner;
      auto innerStep = [&](int chip) {
        if (!inner.count(chip)) inner[chip] = LargestInnerStep(sheet, chip);
        return inner[chip];
      };
      for (int column : checked.columns)
        for (int row = 0; row < map.height; ++row) {
          const int upper = map.Chip(layer, column, row);
          const int lower = map.Chip(layer, column, (row + 1) % map.height);
          if (upper < 0 || lower < 0) continue;
          // A seam is a jump across the join larger than any the picture makes inside.
          const double join = RowStep(sheet, upper, kBackChip - 1, lower, 0);
          EXPECT_LE(join, 2 * (std::max(innerStep(upper), innerStep(lower)) + 1))
              << checked.sheet << ": a seam under row " << row << " of column " << column
              << " (chips " << upper << " over " << lower << ")";
        }
    }
}

TEST(KitLook, WeaponIconsStayInsideTheWellOfTheirFrame) {
  // Icons of one kind share their frame: a symbol that spills over the well's edge shows as a
  // difference in the frame's band, and as a symbol cut off at the icon's edge.
  constexpr int kWidth = 64, kHeight = 74, kBand = 5;
  const auto files = BuildLookFiles("data/weapon/weaponicon.bmp");
  DecodedPicture sheet(files.at("data/weapon/weaponicon.bmp"), true);
  ASSERT_TRUE(sheet.ok);
  // Main weapons 0-3, sub weapons 4-11, charge weapons 12-15; the first of each kind is the
  // frame the others are held to.
  const int firstOfKind[16] = {0, 0, 0, 0, 4, 4, 4, 4, 4, 4, 4, 4, 12, 12, 12, 12};
  for (int icon = 0; icon < 16; ++icon) {
    const int reference = firstOfKind[icon];
    int spilled = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const bool band = x < kBand || y < kBand || x >= kWidth - kBand || y >= kHeight - kBand;
        if (!band) continue;
        const int distance = PixelDistance(sheet, icon % 4 * kWidth + x, icon / 4 * kHeight + y,
                                           reference % 4 * kWidth + x, reference / 4 * kHeight + y);
        if (distance > 12) ++spilled;
      }
    EXPECT_EQ(spilled, 0) << "icon " << icon;
  }
}

TEST(KitLook, TheUnlockBannerLeavesTheNewWeaponsIconClearAndItsWordsOffTheItem) {
  // The stage-clear screen draws the new weapon's icon (64 x 74) at (190, 352), then this
  // banner at (0, 350), then the unlock item (32 x 32) at (115, 366): in the banner's own
  // coordinates the icon lies at x 190-253 from y 2, the item at x 115-146, y 16-47.
  const auto files = BuildLookFiles("data/weapon/UNLOCKED.bmp");
  DecodedPicture banner(files.at("data/weapon/UNLOCKED.bmp"), true);
  ASSERT_TRUE(banner.ok);
  int overIcon = 0, lettersUnderItem = 0;
  for (int y = 0; y < banner.image.Height; ++y)
    for (int x = 0; x < banner.image.Width; ++x) {
      uint32_t rgb;
      const bool shown = banner.Visible(x, y, &rgb);
      if (shown && x >= 190 && x < 254 && y >= 2) ++overIcon;
      const uint32_t brightest = std::max({(rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255});
      if (shown && brightest > 160 && x >= 115 && x < 147 && y >= 16 && y < 48) ++lettersUnderItem;
    }
  EXPECT_EQ(overIcon, 0);
  EXPECT_EQ(lettersUnderItem, 0);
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

TEST(KitLook, TheBossFlashHasNoStepThatShowsWhenEnlarged) {
  // The boss-death flash grows from a tenth of its size to many times it: a step of more than
  // 10 levels between neighbouring pixels shows as a block's edge.
  const auto files = BuildLookFiles("data/effect/boss_death.png");
  DecodedPicture flash(files.at("data/effect/boss_death.png"), false);
  ASSERT_TRUE(flash.ok);
  int steepest = 0;
  for (int y = 0; y + 1 < flash.image.Height; ++y)
    for (int x = 0; x + 1 < flash.image.Width; ++x) {
      int here[4], right[4], below[4];
      flash.Light(x, y, here);
      flash.Light(x + 1, y, right);
      flash.Light(x, y + 1, below);
      for (int i = 0; i < 4; ++i)
        steepest = std::max({steepest, std::abs(here[i] - right[i]), std::abs(here[i] - below[i])});
    }
  EXPECT_LE(steepest, 10);
}

// The face chips of a stage's main sheet (row 5, chips 80-95), the maps' ceilings' lower faces:
// for each chip and column, the lowest row of rock (-1 where the column holds none).
constexpr int kMainChip = 40;
constexpr int kFirstFaceChip = 80, kFaceChips = 16;

std::vector<std::vector<int>> FaceChipBottoms(DecodedPicture& sheet) {
  std::vector<std::vector<int>> bottoms(kFaceChips, std::vector<int>(kMainChip, -1));
  for (int chip = 0; chip < kFaceChips; ++chip)
    for (int x = 0; x < kMainChip; ++x)
      for (int y = 0; y < kMainChip; ++y) {
        uint32_t rgb;
        if (sheet.Visible(chip * kMainChip + x, 5 * kMainChip + y, &rgb)) bottoms[chip][x] = y;
      }
  return bottoms;
}

std::string FaceSheetPath(int stage) {
  const std::string n = std::to_string(stage);
  return "data/map/stage" + n + "_1/map" + n + "_2.bmp";
}

TEST(KitLook, ACeilingsFaceShowsJustBelowTheTopBar) {
  // From stage 3 on the screen is black above y 80 and the kit's ceilings come down to 20 px
  // below it: the bars' soft edge (drawn centred on y 80) darkens no more than 6 px of the field,
  // and a ceiling's face chip reaches its lower edge, where the collision tile ends and a ship
  // meets it, and rises nowhere more than a few px above it, less than the ship's body stands
  // above its centre.
  constexpr int kSoftEdge = 6, kDeepestRecess = 8;
  const auto files = BuildLookFiles("data/demo/alphablack.png,data/map/stage*_1/map*_2.bmp");
  DecodedPicture edge(files.at("data/demo/alphablack.png"), false);
  ASSERT_TRUE(edge.ok);
  const int middle = edge.image.Height / 2;
  int darkened = 0;
  for (int y = 0; y < edge.image.Height; ++y)
    for (int x = 0; x < edge.image.Width; ++x) {
      uint32_t rgb;
      if (std::abs(y - middle) > kSoftEdge && edge.Visible(x, y, &rgb)) ++darkened;
    }
  EXPECT_EQ(darkened, 0) << "pixels of the bars' edge more than 6 px from its line";
  for (int stage = 3; stage <= 6; ++stage) {
    SCOPED_TRACE(FaceSheetPath(stage));
    DecodedPicture sheet(files.at(FaceSheetPath(stage)), true);
    ASSERT_TRUE(sheet.ok);
    const auto bottoms = FaceChipBottoms(sheet);
    std::vector<int> shortChips, deepChips;
    for (int chip = 0; chip < kFaceChips; ++chip) {
      const auto [lowest, highest] =
          std::minmax_element(bottoms[chip].begin(), bottoms[chip].end());
      if (*highest != kMainChip - 1) shortChips.push_back(kFirstFaceChip + chip);
      if (*lowest < kMainChip - 1 - kDeepestRecess) deepChips.push_back(kFirstFaceChip + chip);
    }
    EXPECT_THAT(shortChips, testing::IsEmpty()) << "face chips whose rock misses the lower edge";
    EXPECT_THAT(deepChips, testing::IsEmpty()) << "face chips whose edge rises too far";
  }
}

TEST(KitLook, CeilingFacesHaveAnUnevenLitEdgeThatRunsOnWhereTheMapsLayThem) {
  // A ceiling reads as rock or hull, not a trim: along each face chip the rock's edge rises and
  // falls by several px, a lit lip brighter than the rock above it runs along the edge, as along
  // a floor's top, and the edge runs on across the join from each chip into the next (no step
  // larger than one inside a chip), in the order the stage's maps lay them side by side.
  constexpr int kLeastRise = 4, kBody = 6;
  constexpr double kLipOverBody = 1.3;
  std::string pattern;
  for (int stage = 3; stage <= 6; ++stage) pattern += (stage > 3 ? "," : "") + FaceSheetPath(stage);
  const auto files = BuildLookFiles(pattern);
  for (int stage = 3; stage <= 6; ++stage) {
    SCOPED_TRACE(FaceSheetPath(stage));
    DecodedPicture sheet(files.at(FaceSheetPath(stage)), true);
    ASSERT_TRUE(sheet.ok);
    const auto bottoms = FaceChipBottoms(sheet);
    auto luminance = [&](int chip, int x, int y) {
      int light[4];
      sheet.Light(chip * kMainChip + x, 5 * kMainChip + y, light);
      return 0.3 * light[0] + 0.59 * light[1] + 0.11 * light[2];
    };
    std::vector<std::string> flat, unlit;
    std::vector<int> innerStep(kFaceChips, 0);
    for (int chip = 0; chip < kFaceChips; ++chip) {
      const std::vector<int>& bottom = bottoms[chip];
      const auto [lowest, highest] = std::minmax_element(bottom.begin(), bottom.end());
      if (*highest - *lowest < kLeastRise)
        flat.push_back(std::to_string(kFirstFaceChip + chip) + " rises " +
                       std::to_string(*highest - *lowest) + " px");
      // The lip: the edge's lowest pixel in each column; the body: the rock from the chip's top
      // down to kBody px above the edge.
      double lip = 0, body = 0;
      int bodyPixels = 0;
      for (int x = 0; x < kMainChip; ++x) {
        lip += luminance(chip, x, bottom[x]) / kMainChip;
        for (int y = 0; y + kBody < bottom[x]; ++y, ++bodyPixels) body += luminance(chip, x, y);
        if (x > 0) innerStep[chip] = std::max(innerStep[chip], std::abs(bottom[x] - bottom[x - 1]));
      }
      body /= std::max(bodyPixels, 1);
      if (lip < kLipOverBody * body)
        unlit.push_back(std::to_string(kFirstFaceChip + chip) + ": lip " + std::to_string(lip) +
                        ", body " + std::to_string(body));
    }
    EXPECT_THAT(flat, testing::IsEmpty()) << "face chips whose edge is level";
    EXPECT_THAT(unlit, testing::IsEmpty()) << "face chips without a lit lip";
    // The edge runs on from each chip into the next in sheet order, the last into the first.
    std::vector<std::string> seams;
    for (int chip = 0; chip < kFaceChips; ++chip) {
      const int next = (chip + 1) % kFaceChips;
      const int step = std::abs(bottoms[chip][kMainChip - 1] - bottoms[next][0]);
      if (step > std::max(innerStep[chip], innerStep[next]))
        seams.push_back(std::to_string(kFirstFaceChip + chip) + " into " +
                        std::to_string(kFirstFaceChip + next) + ": " + std::to_string(step) +
                        " px");
    }
    EXPECT_THAT(seams, testing::IsEmpty()) << "face chips with a step into the next";
    // So the maps lay them in that order wherever two stand side by side.
    std::set<std::string> outOfOrder;
    for (const KitMapFile& file : StageMapFiles(stage)) {
      if (file.path.find("b.fmf") != std::string::npos) continue;
      const ChipMap map = ReadChipMap(BuildFmfMap(file.description), 16);
      for (int row = 0; row < map.height; ++row)
        for (int column = 0; column + 1 < map.width; ++column) {
          const int left = map.Chip(0, column, row) - kFirstFaceChip;
          const int right = map.Chip(0, column + 1, row) - kFirstFaceChip;
          if (left < 0 || left >= kFaceChips || right < 0 || right >= kFaceChips) continue;
          if (right != (left + 1) % kFaceChips)
            outOfOrder.insert(std::to_string(kFirstFaceChip + left) + " before " +
                              std::to_string(kFirstFaceChip + right));
        }
    }
    EXPECT_THAT(outOfOrder, testing::IsEmpty()) << "face chips the maps lay out of order";
  }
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
