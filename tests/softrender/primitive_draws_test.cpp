// The primitives as whole draws: which pixels they write in a destination with canary borders,
// their refusals, and how they relate to each other.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "runtime/graphics/draw/draw_state.h"
#include "runtime/softrender/draw_primitives.h"
#include "runtime/softrender/memimg.h"
#include "tests/softrender/memimg_fixture.h"

namespace {

using DrawnPixel = std::pair<int, int>;
using PixelSet = std::set<DrawnPixel>;

// Fill value for destinations. Changed reports every pixel that differs from it, so a draw that
// writes this exact value would go unseen. The sources and colours drawn here never equal it.
constexpr uint32_t kBackground = 0x5A000000;

// The pixels that differ from the background; the canaries must hold.
PixelSet Changed(CanaryImage& img, uint32_t background = kBackground) {
  // Every call to Changed also checks that nothing was written outside the image, so each coverage
  // check doubles as a bounds check.
  EXPECT_TRUE(img.CanariesIntact());
  // Reads each pixel with Get over the full width and height and collects the coordinates of those
  // that differ from background.
  PixelSet out;
  for (int y = 0; y < img.image.height; ++y)
    for (int x = 0; x < img.image.width; ++x)
      if (img.Get(x, y) != background) out.insert({x, y});
  return out;
}

// Half-open rectangle of coordinates: columns x0 to x1−1 and rows y0 to y1−1. It is empty when x1
// <= x0 or y1 <= y0. For example, Rect(3, 3, 5, 4) is {(3,3), (4,3)}.
PixelSet Rect(int x0, int y0, int x1, int y1) {
  PixelSet out;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) out.insert({x, y});
  return out;
}

// A source whose texel (i, j) holds a value of its own.
void Distinct(CanaryImage& src) {
  // Texel (x, y) gets 0x00100000·(x+1) + 0x100·(y+1) + 1, so (0,0) is 0x00100101. For the sources
  // of 8 × 8 or smaller used here, every value is different and the fourth byte is zero. So no
  // texel equals kBackground, and a wrong texel lookup shows up as a wrong value.
  for (int y = 0; y < src.image.height; ++y)
    for (int x = 0; x < src.image.width; ++x)
      src.Set(x, y, 0x00100000u * (x + 1) + 0x0100u * (y + 1) + 1);
}

// The guard is declared first, so it is built before dst and destroyed after it. Each test starts
// with a 12 × 10 32-bit destination filled with kBackground, an area covering it, and that
// destination as the draw target.
struct PrimitiveDraws : ::testing::Test {
  DrawStateGuard state;
  CanaryImage dst{12, 10, Xrgb8888};
  PrimitiveDraws() {
    dst.Fill(kBackground);
    DrawArea = {0, 0, 12, 10};
    // The draw target matters: BoxCoverage shows that DrawArea clips only the target, while any
    // other image is clipped to itself.
    SoftDrawTarget = &dst.image;
  }
  // Clears the global before dst goes away, so no later code reads a pointer to a destroyed image.
  ~PrimitiveDraws() override { SoftDrawTarget = nullptr; }
};

// Each vertex is four ints: x, y, then the texture coordinates, which are unused for a flat fill
// with a null source. For (0,0), (4,0), (0,4), row y covers columns 0 to 4−y for rows 0 to 3, and
// the bottom row 4 is not drawn. That gives 5+4+3+2 = 14 pixels.
TEST_F(PrimitiveDraws, FlatTriangleCoversFourteenPixels) {
  const int32_t v[12] = {0, 0, 0, 0, 4, 0, 0, 0, 0, 4, 0, 0};
  DrawMemImgTriangle(&dst.image, nullptr, v, 0, nullptr, 0x00123456);
  PixelSet want;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x <= 4 - y; ++x) want.insert({x, y});
  EXPECT_EQ(Changed(dst), want);
  EXPECT_EQ(want.size(), 14u);
  EXPECT_EQ(dst.Get(0, 0), 0x00123456u);
}

// A 4 × 4 source on a quad with corners (0,0), (4,0), (0,4), (4,4) maps each texel to exactly one
// pixel. The loop checks that pixel by pixel.
TEST_F(PrimitiveDraws, QuadShowsTheSourceAndBlendsTheDiagonalTwice) {
  CanaryImage src(4, 4, Xrgb8888);
  Distinct(src);
  const int32_t corners[8] = {0, 0, 4, 0, 0, 4, 4, 4};
  DrawMemImgQuad(&dst.image, &src.image, corners, 0, nullptr);
  EXPECT_EQ(Changed(dst), Rect(0, 0, 4, 4));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.Get(x, y), src.Get(x, y)) << x << "," << y;

  // Mode 2 at P 255 adds blue 1 once, or twice on the shared diagonal.
  dst.Fill(0);
  src.Fill(0x00000001);
  CurrentBlendMode = 2;
  BlendParam = 255;
  DrawMemImgQuad(&dst.image, &src.image, corners, 0, nullptr);
  PixelSet twice;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      if (dst.Get(x, y) == 2)
        twice.insert({x, y});
      else
        EXPECT_EQ(dst.Get(x, y), 1u) << x << "," << y;
    }
  // The pixels with x+y = 4 inside the square lie on the diagonal from corner (4,0) to corner
  // (0,4). This is the edge shared by the quad's two triangles, so only these three are drawn
  // twice.
  EXPECT_EQ(twice, (PixelSet{{3, 1}, {2, 2}, {1, 3}}));
  // The background here is 0, because dst was refilled with 0 before the mode 2 draw.
  EXPECT_EQ(Changed(dst, 0), Rect(0, 0, 4, 4));
}

TEST_F(PrimitiveDraws, QuadHalves) {
  CanaryImage src(4, 4, Xrgb8888);
  Distinct(src);
  // Three corners on a line: only the second triangle draws.
  const int32_t line[8] = {0, 0, 4, 4, 2, 2, 6, 0};
  DrawMemImgQuad(&dst.image, &src.image, line, 0, nullptr);
  // The quad's corners 1, 2 and 3 with the texture coordinates (4,0), (0,4) and (4,4). These are
  // its second triangle, drawn alone into a fresh image that must match dst byte for byte.
  const int32_t v2[12] = {4, 4, 4, 0, 2, 2, 0, 4, 6, 0, 4, 4};
  CanaryImage alone(12, 10, Xrgb8888);
  alone.Fill(kBackground);
  DrawMemImgTriangle(&alone.image, &src.image, v2, 0, nullptr, 0);
  // Guards against the equality passing only because both images were left untouched.
  EXPECT_FALSE(Changed(alone).empty());
  EXPECT_EQ(dst.buffer, alone.buffer);

  // A self-crossing quad (bottom corners swapped) draws both triangles, the second one last.
  dst.Fill(kBackground);
  const int32_t crossed[8] = {0, 0, 6, 0, 6, 6, 0, 6};
  DrawMemImgQuad(&dst.image, &src.image, crossed, 0, nullptr);
  CanaryImage first(12, 10, Xrgb8888), second(12, 10, Xrgb8888);
  first.Fill(kBackground);
  second.Fill(kBackground);
  // t1 uses corners 0, 1 and 2, and t2 uses corners 1, 2 and 3, with the same texture coordinates
  // the quad gives those corners.
  const int32_t t1[12] = {0, 0, 0, 0, 6, 0, 4, 0, 6, 6, 0, 4};
  const int32_t t2[12] = {6, 0, 4, 0, 6, 6, 0, 4, 0, 6, 4, 4};
  DrawMemImgTriangle(&first.image, &src.image, t1, 0, nullptr, 0);
  DrawMemImgTriangle(&second.image, &src.image, t2, 0, nullptr, 0);
  const PixelSet a = Changed(first), b = Changed(second);
  size_t overlap = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool inB = b.count({x, y}) != 0, inA = a.count({x, y}) != 0;
      overlap += inA && inB;
      // Where the triangles overlap the second one wins, which shows it was drawn last. Elsewhere
      // each pixel matches whichever triangle covers it, or keeps the background.
      EXPECT_EQ(dst.Get(x, y), inB   ? second.Get(x, y)
                               : inA ? first.Get(x, y)
                                     : kBackground)
          << x << "," << y;
    }
  // The overlap must be larger than a few edge pixels for the draw-order check to mean anything.
  EXPECT_GT(overlap, 3u);
}

TEST_F(PrimitiveDraws, DegenerateAndRefusedTrianglesDrawNothing) {
  CanaryImage src(4, 4, Xrgb8888);
  Distinct(src);
  // Vertices (0,0), (3,3) and (6,6) lie on one line. The triangle is drawn both textured and flat,
  // and neither may write.
  const int32_t flat[12] = {0, 0, 0, 0, 3, 3, 4, 4, 6, 6, 0, 4};
  DrawMemImgTriangle(&dst.image, &src.image, flat, 0, nullptr, 0);
  DrawMemImgTriangle(&dst.image, nullptr, flat, 0, nullptr, 0x00FFFFFF);
  // A valid triangle (0,0), (8,0), (0,8) that would cover many pixels, so any refusal that fails
  // shows up.
  const int32_t good[12] = {0, 0, 0, 0, 8, 0, 4, 0, 0, 8, 0, 4};
  // A source of another colour type, and destinations with a palette, alpha or one channel.
  CanaryImage src16(4, 4, Rgb565);
  DrawMemImgTriangle(&dst.image, &src16.image, good, 0, nullptr, 0);
  CanaryImage single(12, 10, Single8);
  DrawMemImgTriangle(&single.image, nullptr, good, 0, nullptr, 0x55);
  CanaryImage single16(12, 10, Single16), singleSrc(4, 4, Single16);
  DrawMemImgTriangle(&single16.image, &singleSrc.image, good, 0, nullptr, 0);
  CanaryImage paletted(12, 10, Xrgb8888, 1), alpha(12, 10, Xrgb8888, 0, 1);
  DrawMemImgTriangle(&paletted.image, nullptr, good, 0, nullptr, 0x00FFFFFF);
  DrawMemImgTriangle(&alpha.image, &src.image, good, 0, nullptr, 0);
  // A blend image smaller than the source, or not 8-bit.
  CanaryImage smallBlend(3, 4, Single8), wideBlend(4, 4, Rgb565);
  DrawMemImgTriangle(&dst.image, &src.image, good, 0, &smallBlend.image, 0);
  DrawMemImgTriangle(&dst.image, &src.image, good, 0, &wideBlend.image, 0);
  // Every refused draw above went into dst or into its own image. Each must still show no changed
  // pixel.
  EXPECT_TRUE(Changed(dst).empty());
  EXPECT_TRUE(Changed(single, 0).empty());
  EXPECT_TRUE(Changed(single16, 0).empty());
  EXPECT_TRUE(Changed(paletted, 0).empty());
  EXPECT_TRUE(Changed(alpha, 0).empty());
  // The same triangle draws once the blend image covers the source.
  CanaryImage blend(4, 4, Single8);
  BlendImageRamp[0] = 255;
  DrawMemImgTriangle(&dst.image, &src.image, good, 0, &blend.image, 0);
  EXPECT_FALSE(Changed(dst).empty());
}

// The unclipped draw into full is the reference. The clipped draw must cover exactly its pixels
// inside columns 3 to 6 and rows 2 to 7, with the same values. That means texture stepping resumes
// at the first visible pixel instead of restarting at the clip edge.
TEST_F(PrimitiveDraws, LeftClippingStartsTheTextureAtTheClippedPixel) {
  CanaryImage src(8, 8, Xrgb8888);
  Distinct(src);
  const int32_t v[12] = {-2, 0, 0, 0, 8, 1, 8, 0, 0, 9, 1, 8};
  CanaryImage full(12, 10, Xrgb8888);
  full.Fill(kBackground);
  DrawMemImgTriangle(&full.image, &src.image, v, 0, nullptr, 0);
  DrawArea = {3, 2, 7, 8};
  DrawMemImgTriangle(&dst.image, &src.image, v, 0, nullptr, 0);
  const PixelSet drawn = Changed(dst);
  PixelSet want;
  for (const DrawnPixel& p : Changed(full))
    if (p.first >= 3 && p.first < 7 && p.second >= 2 && p.second < 8) want.insert(p);
  EXPECT_EQ(drawn, want);
  // The 4 × 6 area holds at most 24 pixels. Requiring more than 12 keeps the check from passing on
  // a nearly empty draw.
  EXPECT_GT(drawn.size(), 12u);
  for (const DrawnPixel& p : drawn)
    EXPECT_EQ(dst.Get(p.first, p.second), full.Get(p.first, p.second));
}

TEST_F(PrimitiveDraws, Lines) {
  DrawArea = {0, 0, 10, 10};
  // The end point (4,2) is not drawn. The four pixels for dx = 4 step down one row after every two
  // columns.
  DrawMemImgLine(&dst.image, 0, 0, 4, 2, 0x00ABCDEF);
  EXPECT_EQ(Changed(dst), (PixelSet{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
  EXPECT_EQ(dst.Get(2, 1), 0x00ABCDEFu);
  dst.Fill(kBackground);
  DrawMemImgLine(&dst.image, 12, 3, -6, 3, 0x00ABCDEF);  // clipped to the area, not the image
  EXPECT_EQ(Changed(dst), Rect(0, 3, 10, 4));

  // Lists: in order, the sixth field unread, a count of 0 or less draws nothing.
  dst.Fill(kBackground);
  // The fields are x0, y0, x1, y1, colour and a sixth value. The second line's sixth value is
  // deliberately wild to show it is ignored. As with the single line, end points are excluded:
  // (3,5) and (1,8) stay untouched.
  const MemImgLine lines[2] = {{0, 5, 3, 5, 0x00000011, 0}, {1, 5, 1, 8, 0x00000022, -12345}};
  DrawMemImgLines(&dst.image, lines, 0);
  DrawMemImgLines(&dst.image, lines, -3);
  EXPECT_TRUE(Changed(dst).empty());
  DrawMemImgLines(&dst.image, lines, 2);
  EXPECT_EQ(Changed(dst), (PixelSet{{0, 5}, {1, 5}, {2, 5}, {1, 6}, {1, 7}}));
  EXPECT_EQ(dst.Get(1, 5), 0x22u);  // the second line drew last

  // Paletted and alpha destinations are refused, as the box refuses them.
  CanaryImage paletted(10, 10, Xrgb8888, 1), alpha(10, 10, Rgb565, 0, 1);
  DrawMemImgLine(&paletted.image, 0, 0, 9, 9, 0x00FFFFFF);
  DrawMemImgLine(&alpha.image, 0, 0, 9, 9, 0xFFFF);
  EXPECT_TRUE(Changed(paletted, 0).empty());
  EXPECT_TRUE(Changed(alpha, 0).empty());
}

// Under mode 4, 0x80 multiplied by 0x80 gives 0x40 per channel and the fourth byte 0x80 is kept. A
// corner drawn by two of the four lines would go on to 0x20, so the value check proves each border
// pixel was hit once.
TEST_F(PrimitiveDraws, BoxOutlineMultipliesEachBorderPixelOnce) {
  dst.Fill(0x80808080);
  CurrentBlendMode = 4;
  MemImgLine lines[4];
  MakeBoxOutlineLines(2, 2, 6, 5, 0x00808080, BlendParam, lines);
  DrawMemImgLines(&dst.image, lines, 4);
  PixelSet border = Rect(2, 2, 6, 5);
  for (const DrawnPixel& p : Rect(3, 3, 5, 4)) border.erase(p);
  // The 4 × 3 box has 12 pixels, minus the 2 inner ones at (3,3) and (4,3), which leaves 10.
  EXPECT_EQ(border.size(), 10u);
  EXPECT_EQ(Changed(dst, 0x80808080), border);
  for (const DrawnPixel& p : border) EXPECT_EQ(dst.Get(p.first, p.second), 0x80404040u);
}

TEST_F(PrimitiveDraws, BoxCoverage) {
  const auto fill = [&](const RECT* r) {
    dst.Fill(kBackground);
    FillMemImgBox(&dst.image, r, 0x00010203);
    return Changed(dst);
  };
  // Corners given in either order, on one axis or both, fill the same 5 × 5 rectangle.
  const RECT box = {10, 2, 5, 7}, ordered = {5, 2, 10, 7};
  EXPECT_EQ(fill(&box), Rect(5, 2, 10, 7));
  EXPECT_EQ(fill(&ordered), Rect(5, 2, 10, 7));
  const RECT reversed = {10, 7, 5, 2};
  EXPECT_EQ(fill(&reversed), Rect(5, 2, 10, 7));
  // Zero width, zero height, wholly right of the image and wholly left of it: each fills nothing.
  const RECT thin[] = {{4, 2, 4, 8}, {1, 5, 9, 5}, {20, 2, 30, 8}, {-9, -9, -1, 4}};
  for (const RECT& r : thin) EXPECT_TRUE(fill(&r).empty());
  // A null rectangle fills the whole draw area, which the fixture sets to the full image.
  EXPECT_EQ(fill(nullptr), Rect(0, 0, 12, 10));
  DrawArea = {3, 1, 7, 9};
  EXPECT_EQ(fill(nullptr), Rect(3, 1, 7, 9));
  const RECT big = {-100, -100, 100, 100};
  // An oversized rectangle is clipped to the area {3,1,7,9}, not to the image.
  EXPECT_EQ(fill(&big), Rect(3, 1, 7, 9));

  // 10, 10, 20, 15 on an open area: columns 10 to 19, rows 10 to 14.
  CanaryImage wide(24, 18, Xrgb8888);
  wide.Fill(kBackground);
  SoftDrawTarget = &wide.image;
  DrawArea = {0, 0, 24, 18};
  const RECT tenByFive = {10, 10, 20, 15};
  FillMemImgBox(&wide.image, &tenByFive, 0x00010203);
  EXPECT_EQ(Changed(wide), Rect(10, 10, 20, 15));
  SoftDrawTarget = &dst.image;

  // A graph that is not the draw target is clipped to itself only.
  CanaryImage other(6, 5, Xrgb8888);
  other.Fill(kBackground);
  FillMemImgBox(&other.image, nullptr, 0x00010203);
  EXPECT_EQ(Changed(other), Rect(0, 0, 6, 5));
}

// The boxes start at odd column 1 and are 1, 2 and 3 pixels wide. This checks that a 16-bit fill
// writes exactly w pixels, whatever the pairing of pixels at the start and end.
TEST_F(PrimitiveDraws, SixteenBitBoxesOfOddAndEvenWidth) {
  CanaryImage d16(7, 3, Rgb565);
  d16.Fill(0x1111);
  SoftDrawTarget = &d16.image;
  DrawArea = {0, 0, 7, 3};
  for (int w = 1; w <= 3; ++w) {
    d16.Fill(0x1111);
    const RECT r = {1, 0, 1 + w, 3};
    FillMemImgBox(&d16.image, &r, 0xABCD);
    EXPECT_EQ(Changed(d16, 0x1111), Rect(1, 0, 1 + w, 3)) << w;
    for (const DrawnPixel& p : Rect(1, 0, 1 + w, 3)) EXPECT_EQ(d16.Get(p.first, p.second), 0xABCDu);
  }
}

TEST_F(PrimitiveDraws, BoxRefusalsAndParameterZero) {
  // Palette, alpha and one-channel destinations are refused under every mode tried.
  CanaryImage paletted(5, 5, Xrgb8888, 1), alpha(5, 5, Xrgb8888, 0, 1), single(5, 5, Single8);
  for (int mode : {0, 1, 2, 4}) {
    CurrentBlendMode = mode;
    FillMemImgBox(&paletted.image, nullptr, 0x00FFFFFF);
    FillMemImgBox(&alpha.image, nullptr, 0x00FFFFFF);
    FillMemImgBox(&single.image, nullptr, 0xFF);
  }
  EXPECT_TRUE(Changed(paletted, 0).empty());
  EXPECT_TRUE(Changed(alpha, 0).empty());
  EXPECT_TRUE(Changed(single, 0).empty());

  const RECT r = {1, 1, 4, 3};
  // With the parameter 0, every mode below leaves the destination unchanged, for boxes and lines
  // alike. Modes 0 and 4, which are not in that list, still draw.
  BlendParam = 0;
  for (int mode : {1, 2, 3, 10, 11, 5, 9, 12, -1}) {
    CurrentBlendMode = mode;
    FillMemImgBox(&dst.image, &r, 0x00FFFFFF);
    DrawMemImgLine(&dst.image, 0, 0, 9, 9, 0x00FFFFFF);
  }
  EXPECT_TRUE(Changed(dst).empty());
  CurrentBlendMode = 0;
  FillMemImgBox(&dst.image, &r, 0x00FFFFFF);
  EXPECT_EQ(Changed(dst), Rect(1, 1, 4, 3));
  dst.Fill(0x00C8C8C8);
  CurrentBlendMode = 4;
  FillMemImgBox(&dst.image, &r, 0x00808080);
  // Mode 4 at P 0 still multiplies: 0xC8·0x80/256 = 200·128/256 = 100 = 0x64 per channel.
  EXPECT_EQ(dst.Get(2, 2), 0x00646464u);
}

TEST_F(PrimitiveDraws, FourthByteOfBoxesByMode) {
  struct Row {
    int mode;
    uint32_t colour, dest, want;
  };
  // Each row fills the destination with dest, draws colour over a 2 × 2 box at P 128, and compares
  // the whole 32-bit pixel. This pins down the fourth byte together with the channels.
  const Row rows[] = {
      {0, 0x7F010203, 0xA5000000, 0x7F010203},  // the colour's fourth byte
      {1, 0x7F010203, 0xA5000000, 0xA5000101},  // kept
      {2, 0x7F000000, 0xA5000000, 0x00000000},  // the carry out of red: none
      {2, 0x7FFF0000, 0xA5800000, 0x01FF0000},  // the carry out of red: one
      {3, 0x7F000000, 0xA5000000, 0x00010100},  // cleared
      {4, 0x7FFFFFFF, 0xA5FFFFFF, 0xA5FEFEFE},  // kept
      {10, 0x7F000000, 0xA5000000, 0xA57F7F7F}, {11, 0x7F000000, 0xA5FFFFFF, 0xA57F7F7F},
  };
  for (const Row& row : rows) {
    dst.Fill(row.dest);
    CurrentBlendMode = row.mode;
    BlendParam = 128;
    const RECT r = {0, 0, 2, 2};
    FillMemImgBox(&dst.image, &r, static_cast<int32_t>(row.colour));
    // Pixel (1,1) is the last one inside r, so the check also covers the far edge of the box.
    EXPECT_EQ(dst.Get(1, 1), row.want) << "mode " << row.mode;
  }
}

// Mode 1 at P 255 draws exactly as mode 0, and mode 0 ignores P, in every draw and kind.
TEST_F(PrimitiveDraws, OpaqueParameterIsModeZero) {
  std::mt19937 rng(21);
  struct Kind {
    int colorType, paletted, alpha;
  };
  const Kind kinds[] = {{Xrgb8888, 0, 0}, {Xrgb8888, 0, 1}, {Xrgb8888, 1, 0},
                        {Rgb565, 0, 0},   {Rgb565, 0, 1},   {Rgb565, 1, 0}};
  for (const Kind& k : kinds) {
    CanaryImage src(5, 5, k.colorType, k.paletted, k.alpha), blend(5, 5, Single8);
    CanaryImage start(12, 10, k.colorType);
    start.Randomise(rng);
    src.Randomise(rng);
    blend.Randomise(rng);
    if (k.paletted)
      for (int i = 0; i < 1024; ++i) src.image.body->palette[i] = static_cast<uint8_t>(rng());
    // The transparent colour is taken from a real source pixel, so the transparent flag has at
    // least one pixel to skip.
    src.image.body->transparentColor = src.Get(1, 1);
    for (int i = 0; i < 256; ++i) BlendImageRamp[i] = static_cast<uint8_t>(rng());
    const int32_t v[12] = {0, 0, 0, 0, 11, 2, 5, 0, 1, 9, 0, 5};
    const int32_t corners[8] = {1, 1, 9, 0, 0, 8, 10, 9};
    // The colour for the box and line keeps 24 bits. The flat triangle's value is left fully
    // random.
    const int32_t colour = static_cast<int32_t>(rng() & 0xFFFFFF),
                  flat = static_cast<int32_t>(rng());
    for (uint32_t bright : {0xFFFFFFu, 0x3080FFu})
      for (int transparent : {0, 1})
        for (bool withBlend : {false, true}) {
          DrawBright = bright;
          std::vector<std::vector<uint8_t>> results;
          // The same five draws run from the same start under mode 0 at P 255, mode 0 at P 0, and
          // mode 1 at P 255. The three buffers must be identical.
          for (const auto& [mode, param] :
               std::vector<std::pair<int, int>>{{0, 255}, {0, 0}, {1, 255}}) {
            CurrentBlendMode = mode;
            BlendParam = param;
            CanaryImage d(12, 10, k.colorType);
            // Each run starts from a copy of the same buffer and draws into its own image, set as
            // the target so the fixture's area clips it.
            d.buffer = start.buffer;
            SoftDrawTarget = &d.image;
            DrawMemImgTriangle(&d.image, &src.image, v, transparent,
                               withBlend ? &blend.image : nullptr, 0);
            DrawMemImgQuad(&d.image, &src.image, corners, transparent,
                           withBlend ? &blend.image : nullptr);
            DrawMemImgTriangle(&d.image, nullptr, v, 0, nullptr, flat);
            const RECT r = {2, 3, 9, 7};
            FillMemImgBox(&d.image, &r, colour);
            DrawMemImgLine(&d.image, 0, 9, 11, 0, colour ^ 0x5555);
            EXPECT_TRUE(d.CanariesIntact());
            results.push_back(d.buffer);
            // Points the target back at the fixture image before d is destroyed.
            SoftDrawTarget = &dst.image;
          }
          // The first run must change something; otherwise the two equalities below would compare
          // untouched buffers.
          EXPECT_NE(results[0], start.buffer);
          EXPECT_TRUE(results[1] == results[0]) << "mode 0 at P 0";
          EXPECT_TRUE(results[2] == results[0]) << "mode 1 at P 255";
        }
  }
}

}  // namespace
