// The primitives against their slow references on random scenes, over depth, source kind,
// blend mode, parameter, brightness, blend image and transparent flag.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/graphics/draw/draw_state.h"
#include "runtime/softrender/draw_primitives.h"
#include "runtime/softrender/memimg.h"
#include "tests/softrender/memimg_fixture.h"
#include "tests/softrender/oracle_support.h"
#include "tests/softrender/reference_primitives.h"

namespace {

// One depth and source kind with its images: a 6 x 5 source, a 15 x 11 destination, a 7 x 5 blend
// image one pixel wider than the source and a 5 x 5 one narrower. The last two match
// PrimitiveCombination::blend values 1 and 2. The test builds one scene per depth and kind and
// re-randomises it before every round.
struct PrimitiveScene {
  int colorType;
  SceneSource kind;
  CanaryImage src, dst, blend, smallBlend;

  PrimitiveScene(int type, SceneSource k)
      : colorType(type),
        kind(k),
        src(6, 5, type, k == SceneSource::Paletted, k == SceneSource::Alpha),
        dst(15, 11, type),
        blend(7, 5, Single8),
        smallBlend(5, 5, Single8) {}

  // Random pixels, with the transparent colour (or index) and the alpha ends well represented.
  void Randomise(std::mt19937& rng) {
    // Xrgb8888 is the 32-bit type; every other type is handled here as 16-bit, which sets the key
    // width and the alpha byte's offset.
    const bool deep = colorType == Xrgb8888;
    MemImgBody& body = *src.image.body;
    src.Randomise(rng);
    dst.Randomise(rng);
    blend.Randomise(rng);
    RandomiseBlendRamp(rng);
    if (kind == SceneSource::Paletted) {
      RandomisePalette(body, deep, rng);
      body.hasAlpha = static_cast<int>(rng() % 2);  // never consulted for a paletted source
    } else {
      // A 16-bit key is masked to its low 16 bits, while a 32-bit key keeps all four bytes, byte 3
      // included.
      body.transparentColor = deep ? static_cast<uint32_t>(rng()) : rng() & 0xFFFF;
    }
    for (int y = 0; y < src.image.height; ++y)
      for (int x = 0; x < src.image.width; ++x) {
        // Picks a case per pixel from 0 to 7. An alpha source gets alpha 0 on rolls 0-1, 255 on
        // rolls 2-3 and 1 on roll 4, and keeps its random alpha on rolls 5-7. Any other source
        // gets the key on rolls 0-1, so about a quarter of its pixels match the key; a paletted
        // key stays as the calls above left it.
        const uint32_t roll = rng() % 8;
        if (kind == SceneSource::Alpha) {
          // The alpha byte follows the colour bytes: offset 3 in a 32-bit pixel, offset 2 in a
          // 16-bit one.
          uint8_t* alpha = src.At(x, y) + (deep ? 3 : 2);
          if (roll < 2) *alpha = 0;
          if (roll >= 2 && roll < 4) *alpha = 255;
          if (roll == 4) *alpha = 1;
        } else if (roll < 2) {
          src.Set(x, y, body.transparentColor);
        }
      }
  }
};

// Only labels a draw for failure messages; the draw itself reads the same values from the global
// draw state.
struct PrimitiveCombination {
  int mode, param;
  uint32_t bright;
  int blend;  // 0 none, 1 covering the source, 2 smaller than the source
  int transparent;
};

std::string DescribePrimitiveDraw(const PrimitiveScene& s, const PrimitiveCombination& c,
                                  const char* draw) {
  std::ostringstream out;
  out << draw << (s.colorType == Xrgb8888 ? " 32-bit " : " 16-bit ")
      << (s.kind == SceneSource::Flat     ? "flat"
          : s.kind == SceneSource::Direct ? "direct"
          : s.kind == SceneSource::Alpha  ? "alpha"
                                          : "paletted")
      << " mode " << c.mode << " P " << c.param << " bright " << std::hex << c.bright << std::dec
      << " blend " << c.blend << " transparent " << c.transparent;
  return out.str();
}

bool ComparePrimitiveDraw(const PrimitiveScene& s, const std::vector<uint8_t>& expected,
                          const PrimitiveCombination& c, const char* draw) {
  // The description goes over as a callable, so the string is built only when MatchesReference
  // calls it.
  return MatchesReference(s.dst, expected, [&] { return DescribePrimitiveDraw(s, c, draw); });
}

TEST(PrimitiveOracle, MatchesTheReferenceOnRandomScenes) {
  DrawStateGuard state;
  // A fixed seed makes every run draw the same scenes, so a failure repeats exactly.
  std::mt19937 rng(8086);
  // Includes 5, 12 and -1 next to the drawing modes, so unused mode numbers are checked against
  // the reference too.
  const int modes[] = {0, 1, 2, 3, 4, 10, 11, 5, 12, -1};
  // Parameters sit at and around 0, 128 and 255, where a blend's rounding and special cases
  // change.
  const int params[] = {0, 1, 127, 128, 129, 254, 255};
  const uint32_t brights[] = {0xFFFFFF, 0x4DFFB4, 0x00FF80};
  // The whole 15 x 11 destination, an inner rectangle, and one reaching far past every edge, so
  // clipping is compared too.
  const RECT areas[] = {{0, 0, 15, 11}, {2, 1, 13, 9}, {-5, -5, 100, 100}};
  // Failures count mismatches across every draw. Drawn counts only the triangle draws that changed
  // the reference buffer, and draws counts every triangle draw.
  int failures = 0, drawn = 0, draws = 0;
  for (int colorType : {Rgb565, Xrgb8888})
    for (SceneSource kind :
         {SceneSource::Flat, SceneSource::Direct, SceneSource::Alpha, SceneSource::Paletted}) {
      PrimitiveScene scene(colorType, kind);
      for (int mode : modes)
        for (int param : params)
          for (uint32_t bright : brights)
            for (int blend : {0, 1, 2})
              for (int transparent : {0, 1}) {
                // A flat scene runs only with blend 0 or 1 and transparent 0.
                if (kind == SceneSource::Flat && (blend == 2 || transparent == 1)) continue;
                const PrimitiveCombination c = {mode, param, bright, blend, transparent};
                // Both the reference and the primitive read these globals, so they are set once
                // per combination, before both draws.
                CurrentBlendMode = mode;
                BlendParam = param;
                DrawBright = bright;
                for (int round = 0; round < 2; ++round) {
                  scene.Randomise(rng);
                  DrawArea = areas[rng() % 3];
                  // Three rounds in four draw with the destination as the soft draw target; the
                  // rest draw with none.
                  SoftDrawTarget = rng() % 4 ? &scene.dst.image : nullptr;
                  const MEMIMG* blendImage = blend == 0   ? nullptr
                                             : blend == 1 ? &scene.blend.image
                                                          : &scene.smallBlend.image;
                  const MEMIMG* src = kind == SceneSource::Flat ? nullptr : &scene.src.image;
                  // All 32 bits are random, so the high bits of a 16-bit colour are exercised too.
                  const int32_t colour = static_cast<int32_t>(rng());
                  // Three vertices of four values each: x and y reach past the 15 x 11
                  // destination, and the last two reach past the 6 x 5 source.
                  int32_t v[12];
                  for (int i = 0; i < 3; ++i) {
                    v[4 * i] = RandomCoord(rng, -4, 18);
                    v[4 * i + 1] = RandomCoord(rng, -4, 14);
                    v[4 * i + 2] = RandomCoord(rng, -3, 9);
                    v[4 * i + 3] = RandomCoord(rng, -3, 8);
                  }
                  // Start and expected cover the whole canary buffer. The reference writes from
                  // kMargin on, at the same offsets as the image's pixels, so the canaries compare
                  // too.
                  const std::vector<uint8_t> start = scene.dst.buffer;
                  std::vector<uint8_t> expected = start;
                  uint8_t* ref = expected.data() + CanaryImage::kMargin;

                  ReferenceDrawTriangle(ref, &scene.dst.image, src, v, transparent, blendImage,
                                        colour);
                  DrawMemImgTriangle(&scene.dst.image, src, v, transparent, blendImage, colour);
                  // FAIL returns from the test body, so the tenth mismatch ends every loop at
                  // once.
                  if (!ComparePrimitiveDraw(scene, expected, c, "triangle") && ++failures >= 10)
                    FAIL() << "stopping";
                  // Of the 16800 triangle draws a full run makes, more than 3360 must change
                  // something for the closing check to pass.
                  drawn += expected != start;
                  ++draws;

                  // Expected and dst still hold the triangle's pixels here, so the quad, box and
                  // line each compare the destination after every draw of the round.
                  if (src != nullptr) {
                    // The four-corner draw: its two triangles in order.
                    const int32_t corners[8] = {v[0],
                                                v[1],
                                                v[4],
                                                v[5],
                                                v[8],
                                                v[9],
                                                RandomCoord(rng, -4, 18),
                                                RandomCoord(rng, -4, 14)};
                    const int32_t w = src->width, h = src->height;
                    const int32_t t1[12] = {corners[0], corners[1], 0, 0,
                                            corners[2], corners[3], w, 0,
                                            corners[4], corners[5], 0, h};
                    const int32_t t2[12] = {corners[2], corners[3], w, 0,
                                            corners[4], corners[5], 0, h,
                                            corners[6], corners[7], w, h};
                    // The quad takes no colour, so the reference triangles get 0.
                    ReferenceDrawTriangle(ref, &scene.dst.image, src, t1, transparent, blendImage,
                                          0);
                    ReferenceDrawTriangle(ref, &scene.dst.image, src, t2, transparent, blendImage,
                                          0);
                    DrawMemImgQuad(&scene.dst.image, src, corners, transparent, blendImage);
                    if (!ComparePrimitiveDraw(scene, expected, c, "quad") && ++failures >= 10)
                      FAIL() << "stopping";
                  } else {
                    const RECT box = {RandomCoord(rng, -4, 18), RandomCoord(rng, -4, 14),
                                      RandomCoord(rng, -4, 18), RandomCoord(rng, -4, 14)};
                    // One box in five is drawn with a null rectangle.
                    const RECT* rect = rng() % 5 ? &box : nullptr;
                    ReferenceFillBox(ref, &scene.dst.image, rect, colour);
                    FillMemImgBox(&scene.dst.image, rect, colour);
                    if (!ComparePrimitiveDraw(scene, expected, c, "box") && ++failures >= 10)
                      FAIL() << "stopping";
                    const int32_t x1 = RandomCoord(rng, -6, 20), y1 = RandomCoord(rng, -6, 16);
                    const int32_t x2 = RandomCoord(rng, -6, 20), y2 = RandomCoord(rng, -6, 16);
                    ReferenceDrawLine(ref, &scene.dst.image, x1, y1, x2, y2, colour);
                    DrawMemImgLine(&scene.dst.image, x1, y1, x2, y2, colour);
                    if (!ComparePrimitiveDraw(scene, expected, c, "line") && ++failures >= 10)
                      FAIL() << "stopping";
                  }
                  // Checked after every round, with all its draws, so a stray write outside the
                  // image stops the test at once.
                  ASSERT_TRUE(scene.dst.CanariesIntact())
                      << DescribePrimitiveDraw(scene, c, "any draw");
                }
              }
    }
  // The scenes are gone by now, so the global no longer points at an image that is out of scope.
  SoftDrawTarget = nullptr;
  // The scenes must draw often enough for the comparison to mean something.
  EXPECT_GT(drawn, draws / 5);
}

}  // namespace
