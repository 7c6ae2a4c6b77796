// The stretched and the rotated blit against their slow references on random scenes, over
// depth, source kind, blend mode, parameter, brightness, blend image and transparent flag,
// with random rectangles (mirrored or not) and random turns, scales and turn flags.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/graphics/draw/draw_state.h"
#include "runtime/softrender/memimg.h"
#include "runtime/softrender/plain_leaf_types.h"
#include "tests/softrender/memimg_fixture.h"
#include "tests/softrender/oracle_support.h"
#include "tests/softrender/reference_scaled.h"

namespace {

struct ScaledScene {
  int colorType;
  SceneSource kind;
  CanaryImage src, dst, blend;

  ScaledScene(int type, SceneSource k)
      : colorType(type),
        kind(k),
        src(7, 5, type, k == SceneSource::Paletted, k == SceneSource::Alpha),
        dst(21, 17, type),
        blend(8, 6, Single8) {}

  // Random pixels, with the transparent colour (or index) and the alpha ends well represented.
  void Randomise(std::mt19937& rng) {
    // deep selects the 32-bit layout, which decides both where a pixel's alpha byte sits and how
    // wide the random transparent colour may be.
    const bool deep = colorType == Xrgb8888;
    // The source body is taken by reference, so the palette and transparentColor written below go
    // into the same image that src.Randomise has just filled.
    MemImgBody& body = *src.image.body;
    src.Randomise(rng);
    dst.Randomise(rng);
    blend.Randomise(rng);
    RandomiseBlendRamp(rng);
    if (kind == SceneSource::Paletted) {
      RandomisePalette(body, deep, rng);
    } else {
      // A 32-bit key takes all 32 random bits, while a 16-bit key is masked to its low 16 bits so
      // it can occur as a pixel value.
      body.transparentColor = deep ? static_cast<uint32_t>(rng()) : rng() & 0xFFFF;
    }
    for (int y = 0; y < src.image.height; ++y)
      for (int x = 0; x < src.image.width; ++x) {
        // roll is in 0..7. For alpha sources, 0 and 1 give alpha 0, 2 and 3 give 255, 4 gives 1,
        // and 5 to 7 keep the random alpha. For other sources, 0 and 1 write the key, so about a
        // quarter of the pixels are transparent.
        const uint32_t roll = rng() % 8;
        if (kind == SceneSource::Alpha) {
          // In the 32-bit layout the alpha is byte 3; in the 16-bit alpha layout it is byte 2, and
          // byte 3 is cleared below.
          uint8_t* alpha = src.At(x, y) + (deep ? 3 : 2);
          if (roll < 2) *alpha = 0;
          if (roll >= 2 && roll < 4) *alpha = 255;
          if (roll == 4) *alpha = 1;
          if (!deep) src.At(x, y)[3] = 0;
        } else if (roll < 2) {
          src.Set(x, y, body.transparentColor);
        }
      }
  }
};

// The global draw state of one pass, kept so that a failure message can name every setting that
// produced it.
struct ScaledCombination {
  int mode, param;
  uint32_t bright;
  bool blend;
  int transparent;
};

// Builds the failure label; std::hex applies only to bright and is switched back so the later
// numbers print in decimal.
std::string DescribeScaledDraw(const ScaledScene& s, const ScaledCombination& c,
                               const std::string& draw) {
  std::ostringstream out;
  out << draw << (s.colorType == Xrgb8888 ? " 32-bit " : " 16-bit ")
      << (s.kind == SceneSource::Direct  ? "direct"
          : s.kind == SceneSource::Alpha ? "alpha"
                                         : "paletted")
      << " mode " << c.mode << " P " << c.param << " bright " << std::hex << c.bright << std::dec
      << " blend " << c.blend << " transparent " << c.transparent;
  return out.str();
}

bool CompareScaledDraw(ScaledScene& s, const std::vector<uint8_t>& expected,
                       const ScaledCombination& c, const std::string& draw) {
  // The label is handed over as a callable, so the string is built only when MatchesReference
  // invokes it.
  return MatchesReference(s.dst, expected, [&] { return DescribeScaledDraw(s, c, draw); });
}

class ScaledBlitsOracle : public EachLeafCompilation {};
INSTANTIATE_TEST_SUITE_P(Leaves, ScaledBlitsOracle, kEachLeafCompilation, LeafCompilationName);

TEST_P(ScaledBlitsOracle, MatchTheReferenceOnRandomScenes) {
  DrawStateGuard state;
  // A fixed seed makes every scene and rectangle, and so every failure, repeat from run to run.
  std::mt19937 rng(31337);
  const int modes[] = {0, 1, 2, 3, 4, 10, 11, 5, 12, -1};
  const int params[] = {0, 1, 128, 254, 255};
  const uint32_t brights[] = {0xFFFFFF, 0x4DFFB4};
  // The areas are the whole 21x17 destination, an inner part of it, and one larger than the
  // destination, which leaves clipping to the destination's own edges.
  const RECT areas[] = {{0, 0, 21, 17}, {3, 2, 18, 13}, {-5, -5, 100, 100}};
  // failures stops the test at ten mismatches, drawn counts the draws that changed any pixel, and
  // draws counts every draw.
  int failures = 0, drawn = 0, draws = 0;
  for (int colorType : {Rgb565, Xrgb8888})
    for (SceneSource kind : {SceneSource::Direct, SceneSource::Alpha, SceneSource::Paletted}) {
      ScaledScene scene(colorType, kind);
      // 2 depths x 3 kinds x 10 modes x 5 params x 2 brights x 2 blend x 2 transparent gives 4800
      // passes; each has two rounds of two draws, 19200 draws in all.
      for (int mode : modes)
        for (int param : params)
          for (uint32_t bright : brights)
            for (bool blend : {false, true})
              for (int transparent : {0, 1}) {
                const ScaledCombination c = {mode, param, bright, blend, transparent};
                CurrentBlendMode = mode;
                BlendParam = param;
                DrawBright = bright;
                const MEMIMG* blendImage = blend ? &scene.blend.image : nullptr;
                // Each round re-randomises all three images and picks a fresh area, so a pass is
                // checked on two scenes.
                for (int round = 0; round < 2; ++round) {
                  scene.Randomise(rng);
                  DrawArea = areas[rng() % 3];
                  // start is the whole buffer, margins included; ref skips the first
                  // CanaryImage::kMargin bytes of the copy to reach the pixels the reference draws
                  // into.
                  const std::vector<uint8_t> start = scene.dst.buffer;
                  std::vector<uint8_t> expected = start;
                  uint8_t* ref = expected.data() + CanaryImage::kMargin;

                  // Every fifth rectangle has the source's size: mirrored or handed to the plain
                  // blit.
                  RECT rect;
                  if (rng() % 5 == 0) {
                    rect.left = RandomCoord(rng, -3, 16);
                    rect.top = RandomCoord(rng, -3, 14);
                    // The 7x5 size matches the source, and the swaps below reverse the corners to
                    // mirror the draw.
                    rect.right = rect.left + 7;
                    rect.bottom = rect.top + 5;
                    if (rng() % 2) std::swap(rect.left, rect.right);
                    if (rng() % 2) std::swap(rect.top, rect.bottom);
                  } else {
                    // Fully random corners can come out reversed on either axis, or empty.
                    rect = {RandomCoord(rng, -6, 24), RandomCoord(rng, -6, 20),
                            RandomCoord(rng, -6, 24), RandomCoord(rng, -6, 20)};
                  }
                  // The reference draws into the copy before the blit changes scene.dst, so both
                  // start from the same pixels.
                  ReferenceDrawStretched(ref, &scene.dst.image, &scene.src.image, rect, transparent,
                                         blendImage);
                  DrawMemImgStretched(&scene.dst.image, &scene.src.image, &rect, transparent,
                                      blendImage);
                  std::ostringstream what;
                  what << "stretched " << rect.left << "," << rect.top << "," << rect.right << ","
                       << rect.bottom;
                  // ++failures runs only on a mismatch because of the short-circuit, and FAIL ends
                  // the test on the tenth.
                  if (!CompareScaledDraw(scene, expected, c, what.str()) && ++failures >= 10)
                    FAIL() << "stopping";
                  // Counted when the reference changed any byte relative to start.
                  drawn += expected != start;
                  ++draws;

                  const int cx = RandomCoord(rng, -2, 22), cy = RandomCoord(rng, -2, 18);
                  // Thousandths from 0 to 6.283, which covers close to a full turn in radians.
                  const float angle = static_cast<float>(RandomCoord(rng, 0, 6283)) / 1000.0f;
                  // Scale runs from -2.5 to 2.5, including zero and negative values.
                  const float scale = static_cast<float>(RandomCoord(rng, -2500, 2500)) / 1000.0f;
                  // turn is 1 in about one draw in four.
                  const int turn = rng() % 4 == 0;
                  const std::vector<uint8_t> before = scene.dst.buffer;
                  expected = before;  // each draw is compared from where the blit left the pixels
                  ref = expected.data() + CanaryImage::kMargin;
                  ReferenceDrawRotated(ref, &scene.dst.image, &scene.src.image, cx, cy, angle,
                                       scale, transparent, turn, blendImage);
                  DrawMemImgRotated(&scene.dst.image, &scene.src.image, cx, cy, angle, scale,
                                    transparent, turn, blendImage);
                  std::ostringstream rotated;
                  rotated << "rotated about " << cx << "," << cy << " by " << angle << " at "
                          << scale << " turn " << turn;
                  if (!CompareScaledDraw(scene, expected, c, rotated.str()) && ++failures >= 10)
                    FAIL() << "stopping";
                  drawn += expected != before;
                  ++draws;
                  // Checked after both draws of each round; ASSERT stops the test at the first
                  // broken margin.
                  ASSERT_TRUE(scene.dst.CanariesIntact())
                      << DescribeScaledDraw(scene, c, "any draw");
                }
              }
    }
  // The scenes must draw often enough for the comparison to mean something.
  EXPECT_GT(drawn, draws / 4);
}

}  // namespace
