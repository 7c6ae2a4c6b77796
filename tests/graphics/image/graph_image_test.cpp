/*
 * Unit tests for the GraphImage routines: creating and freeing images against the tracked heap,
 * reading and writing pixels in 565, RGB8, ARGB8 and palette formats, clipped clears and copies,
 * mirroring and half turns, scaling, halving, and DXT block expansion and sizing. MakeImage builds
 * an image from pixel values given least significant byte first. Raw and AllRaw read those stored
 * values back byte by byte, so each expectation compares stored bits whatever the format. Tests
 * that force allocation failures with SetTrackedHeapFailures set it back to 0 before they end, so
 * later allocations succeed.
 */
#include "runtime/graphics/image/graph_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/graphics/image/pixel_conversion.h"
#include "runtime/platform/core/tracked_heap.h"
#include "tests/graphics_support/image_fixtures.h"

namespace {

// An image of the given format whose pixels are the values given row by row.
GraphImage MakeImage(const PixelFormat& format, int width, int height,
                     const std::vector<uint32_t>& values = {}) {
  // Only Format is set on the model, since CreateGraphImageLike takes the format from it. The
  // memset covers whole rows, padding included, so every pixel not named in values reads back as
  // 0, which the clear and copy expectations rely on.
  GraphImage model{};
  model.Format = format;
  GraphImage image{};
  EXPECT_EQ(CreateGraphImageLike(width, height, &model, &image), 0);
  std::memset(image.Pixels, 0, static_cast<size_t>(image.Pitch) * height);
  for (size_t i = 0; i < values.size(); ++i) {
    // Value i lands at row i / width, column i % width, with its low byte first. For example,
    // 0x010203 in a 3-byte format is stored as 03 02 01, and in a 1-byte format only 03 is kept.
    uint8_t* p = image.Pixels + (i / width) * image.Pitch + (i % width) * format.BytesPerPixel;
    for (int b = 0; b < format.BytesPerPixel; ++b)
      p[b] = static_cast<uint8_t>(values[i] >> (8 * b));
  }
  return image;
}

// Reassembles the pixel least significant byte first, mirroring MakeImage. A format with
// BytesPerPixel 0 reads as 0.
uint32_t Raw(const GraphImage& image, int x, int y) {
  const int bytes = image.Format.BytesPerPixel;
  const uint8_t* p = image.Pixels + y * image.Pitch + x * bytes;
  uint32_t v = 0;
  for (int b = 0; b < bytes; ++b) v |= static_cast<uint32_t>(p[b]) << (8 * b);
  return v;
}

// Row-major order, the same order MakeImage takes its values in.
std::vector<uint32_t> AllRaw(const GraphImage& image) {
  std::vector<uint32_t> out;
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x) out.push_back(Raw(image, x, y));
  return out;
}

TEST(GraphImage, CreateAndFree) {
  // The totals taken here are compared at the end, so every buffer created in this test must have
  // been released.
  const TrackedHeapTotals before = GetTrackedHeapTotals();
  struct Case {
    PixelFormat format;
    int width, height, pitch;
  };
  // Each expected pitch is the row's bytes rounded up to a multiple of four: 5 RGB8 pixels are 15
  // bytes, padded to 16; 3 pixels of 565 are 6 bytes, padded to 8.
  const Case cases[] = {
      {TestFormatRGB8(), 5, 3, 16},
      {TestFormatR5G6B5(), 3, 2, 8},
      {TestFormatPalette({}), 1, 1, 4},
      {TestFormatARGB8(), 640, 480, 2560},
  };
  for (const Case& c : cases) {
    GraphImage model{};
    model.Format = c.format;
    // A palette entry set on the model lets the memcmp below show that the palette is copied
    // together with the rest of the format.
    model.Format.Palette[9].Red = 0x33;
    GraphImage image;
    // Filling the output with 0xCC first shows that creation writes every field it is checked on.
    std::memset(&image, 0xCC, sizeof image);
    ASSERT_EQ(CreateGraphImageLike(c.width, c.height, &model, &image), 0);
    EXPECT_EQ(image.Width, c.width);
    EXPECT_EQ(image.Height, c.height);
    EXPECT_EQ(image.Pitch, c.pitch);
    EXPECT_EQ(image.MipLevels, 0);
    EXPECT_EQ(memcmp(&image.Format, &model.Format, sizeof model.Format), 0);
    ASSERT_NE(image.Pixels, nullptr);
    // Writing Pitch × Height bytes uses the whole buffer the pitch describes.
    std::memset(image.Pixels, 0x5A, static_cast<size_t>(image.Pitch) * image.Height);
    EXPECT_EQ(FreeGraphImage(&image), 0);
    // After freeing, the whole structure, format included, must compare equal to a
    // zero-initialised one.
    const GraphImage zero{};
    EXPECT_EQ(memcmp(&image, &zero, sizeof image), 0);
  }
  GraphImage argb, xrgb;
  ASSERT_EQ(CreateArgbGraphImage(2, 2, &argb), 0);
  ASSERT_EQ(CreateXrgbGraphImage(2, 2, &xrgb), 0);
  // The ARGB variant puts the top byte in the alpha mask; the XRGB variant puts the same byte in
  // the spare mask.
  EXPECT_EQ(argb.Format.AlphaMask, 0xFF000000u);
  EXPECT_EQ(xrgb.Format.SpareMask, 0xFF000000u);
  FreeGraphImage(&argb);
  FreeGraphImage(&xrgb);
  const TrackedHeapTotals after = GetTrackedHeapTotals();
  EXPECT_EQ(after.blocks, before.blocks);
  EXPECT_EQ(after.bytes, before.bytes);
}

TEST(GraphImage, CreateRefusesSizesThatCannotBeHeld) {
  GraphImage out{};
  // Zero and negative sides are refused, as are sizes whose pixel count or row bytes exceed an
  // int: 70000 × 70000 is about 4.9 billion pixels.
  const int sizes[][2] = {{0, 5}, {5, 0}, {-1, 5}, {5, -3}, {70000, 70000}, {0x7FFFFFFF, 1}};
  for (const auto& s : sizes) {
    // Pixels is pointed at something non-null before each call, so the check after it shows a
    // refusal resets it to null.
    out.Pixels = reinterpret_cast<uint8_t*>(&out);
    EXPECT_EQ(CreateArgbGraphImage(s[0], s[1], &out), -1) << s[0] << " x " << s[1];
    EXPECT_EQ(out.Pixels, nullptr);
  }
  GraphImage dxt{};
  SetupARGB8PixelFormat(&dxt.Format);
  // A block-compressed model cannot be used to create a plain image.
  dxt.Format.BlockCompression = 1;
  EXPECT_EQ(CreateGraphImageLike(4, 4, &dxt, &out), -1);

  // One forced allocation failure makes creation return -1 and leave Pixels null.
  SetTrackedHeapFailures(1);
  EXPECT_EQ(CreateXrgbGraphImage(4, 4, &out), -1);
  EXPECT_EQ(out.Pixels, nullptr);
  SetTrackedHeapFailures(0);
}

TEST(GraphImage, PixelAccess) {
  // The ARGB getter shifts each 565 channel to the top of its byte. 0xFFFF gives 0xF8, 0xFC and
  // 0xF8. 0x8410 has red 0x10, green 0x20 and blue 0x10, which give 0x80 each. Alpha is 0 because
  // the format has none.
  GraphImage white565 = MakeImage(TestFormatR5G6B5(), 2, 1, {0xFFFF, 0x8410});
  EXPECT_EQ(GetGraphImagePixelArgb(&white565, 0, 0), 0x00F8FCF8u);
  EXPECT_EQ(GetGraphImagePixelArgb(&white565, 1, 0), 0x00808080u);
  int r = -1, g = -1, b = -1, a = -1;
  // This getter scales to the full 0–255 range and truncates rather than shifting. Red 0x10 gives
  // 16 × 255 / 31 = 131.6, so 131; green 0x20 gives 32 × 255 / 63 = 129.5, so 129.
  ASSERT_EQ(GetGraphImagePixel(&white565, 1, 0, &r, &g, &b, &a), 0);
  EXPECT_EQ(r, 131);
  EXPECT_EQ(g, 129);
  EXPECT_EQ(b, 131);
  EXPECT_EQ(a, 0);

  // Outside the image, negative coordinates included: -1 and the outputs unchanged.
  const int outside[][2] = {{2, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (const auto& p : outside) {
    r = g = b = a = 77;
    EXPECT_EQ(GetGraphImagePixel(&white565, p[0], p[1], &r, &g, &b, &a), -1);
    EXPECT_EQ(SetGraphImagePixel(&white565, p[0], p[1], 1, 2, 3, 4), -1);
    // The outputs still summing to 4 × 77 shows that a refused read writes none of them.
    EXPECT_EQ(r + g + b + a, 4 * 77);
  }
  // Full red and blue with no green pack as 0x1F in the top five bits and 0x1F in the bottom five:
  // 0xF81F.
  ASSERT_EQ(SetGraphImagePixel(&white565, 1, 0, 255, 0, 255, 0), 0);
  EXPECT_EQ(Raw(white565, 1, 0), 0xF81Fu);
  FreeGraphImage(&white565);

  GraphImage argb = MakeImage(TestFormatARGB8(), 1, 1, {0x80102030});
  EXPECT_EQ(GetGraphImagePixelArgb(&argb, 0, 0), 0x80102030u);
  // The arguments are red, green, blue, alpha, so alpha 4 lands in the top byte.
  ASSERT_EQ(SetGraphImagePixel(&argb, 0, 0, 1, 2, 3, 4), 0);
  EXPECT_EQ(Raw(argb, 0, 0), 0x04010203u);
  FreeGraphImage(&argb);

  GraphImage rgb = MakeImage(TestFormatRGB8(), 2, 1);
  // RGB8 stores blue first, so pixel 1 occupies bytes 3 to 5 as 0x33, 0x22, 0x11, and pixel 0
  // stays zero.
  ASSERT_EQ(SetGraphImagePixel(&rgb, 1, 0, 0x11, 0x22, 0x33, 0), 0);
  EXPECT_EQ(rgb.Pixels[3], 0x33);
  EXPECT_EQ(rgb.Pixels[4], 0x22);
  EXPECT_EQ(rgb.Pixels[5], 0x11);
  EXPECT_EQ(Raw(rgb, 0, 0), 0u);
  FreeGraphImage(&rgb);

  // Palette images read their entries, alpha byte included, and write the nearest index.
  GraphImage pal = MakeImage(TestFormatPalette({0x00000000, 0x7FFF8040, 0x00FFFFFF}), 2, 1, {1, 0});
  // The ARGB getter drops the palette entry's top byte (0x7F here), while GetGraphImagePixel below
  // reports it as alpha.
  EXPECT_EQ(GetGraphImagePixelArgb(&pal, 0, 0), 0x00FF8040u);
  ASSERT_EQ(GetGraphImagePixel(&pal, 0, 0, &r, &g, &b, &a), 0);
  EXPECT_EQ(r, 0xFF);
  EXPECT_EQ(g, 0x80);
  EXPECT_EQ(b, 0x40);
  EXPECT_EQ(a, 0x7F);
  // Grey 250 is nearest to entry 2 (white), so index 2 is written.
  ASSERT_EQ(SetGraphImagePixel(&pal, 1, 0, 250, 250, 250, 0), 0);
  EXPECT_EQ(Raw(pal, 1, 0), 2u);
  FreeGraphImage(&pal);

  // An image with no pixels reads as 0 through the ARGB getter but makes GetGraphImagePixel return
  // -1.
  GraphImage none{};
  EXPECT_EQ(GetGraphImagePixelArgb(&none, 0, 0), 0u);
  EXPECT_EQ(GetGraphImagePixel(&none, 0, 0, &r, &g, &b, &a), -1);
}

TEST(GraphImage, ClearIsClippedToTheImage) {
  GraphImage image = MakeImage(TestFormatRGB8(), 3, 3);
  // Three RGB8 pixels are 9 bytes, padded to a 12-byte pitch.
  ASSERT_EQ(image.Pitch, 12);
  std::memset(image.Pixels, 0xEE, static_cast<size_t>(image.Pitch) * 3);
  // The arguments are x, y, width, height. The second rectangle is clipped to the single pixel (2,
  // 2), and the third, from -5 to 1, to (0, 0). Together the clears zero the diagonal.
  ASSERT_EQ(ClearGraphImageRect(&image, 1, 1, 1, 1), 0);
  ASSERT_EQ(ClearGraphImageRect(&image, 2, 2, 10, 10), 0);
  ASSERT_EQ(ClearGraphImageRect(&image, -5, -5, 6, 6), 0);
  const std::vector<uint32_t> expected = {0x000000, 0xEEEEEE, 0xEEEEEE, 0xEEEEEE, 0x000000,
                                          0xEEEEEE, 0xEEEEEE, 0xEEEEEE, 0x000000};
  EXPECT_EQ(AllRaw(image), expected);
  // The row padding after the last pixel is not part of the image.
  for (int i = 9; i < 12; ++i) EXPECT_EQ(image.Pixels[2 * image.Pitch + i], 0xEE);
  FreeGraphImage(&image);
}

TEST(GraphImage, MirrorAndHalfTurn) {
  for (const PixelFormat& f :
       {TestFormatPalette({}), TestFormatR5G6B5(), TestFormatRGB8(), TestFormatARGB8()}) {
    SCOPED_TRACE(f.BitsPerPixel);
    GraphImage image =
        MakeImage(f, 3, 2, {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F, 0x101112});
    std::vector<uint32_t> v = AllRaw(image);
    // Mirroring reverses each row. A second mirror restores the image, so the half turn then
    // starts from the original and reverses the whole row-major order.
    ASSERT_EQ(MirrorGraphImage(&image), 0);
    EXPECT_EQ(AllRaw(image), (std::vector<uint32_t>{v[2], v[1], v[0], v[5], v[4], v[3]}));
    ASSERT_EQ(MirrorGraphImage(&image), 0);
    ASSERT_EQ(RotateGraphImageHalfTurn(&image), 0);
    EXPECT_EQ(AllRaw(image), (std::vector<uint32_t>{v[5], v[4], v[3], v[2], v[1], v[0]}));
    FreeGraphImage(&image);
  }
  // 2 x 2: (0,0) with (1,1), (1,0) with (0,1).
  GraphImage square = MakeImage(TestFormatARGB8(), 2, 2, {1, 2, 3, 4});
  ASSERT_EQ(RotateGraphImageHalfTurn(&square), 0);
  EXPECT_EQ(AllRaw(square), (std::vector<uint32_t>{4, 3, 2, 1}));
  FreeGraphImage(&square);
  // An odd height turns its middle row as well.
  GraphImage odd = MakeImage(TestFormatARGB8(), 2, 3, {1, 2, 3, 4, 5, 6});
  ASSERT_EQ(RotateGraphImageHalfTurn(&odd), 0);
  EXPECT_EQ(AllRaw(odd), (std::vector<uint32_t>{6, 5, 4, 3, 2, 1}));
  FreeGraphImage(&odd);

  // An image with a format but no size or pixels is refused.
  GraphImage empty{};
  SetupARGB8PixelFormat(&empty.Format);
  EXPECT_EQ(MirrorGraphImage(&empty), -1);
}

TEST(GraphImage, CopyRectClipsBothImages) {
  const PixelFormat f = TestFormatARGB8();
  std::vector<uint32_t> values;
  for (uint32_t i = 1; i <= 20; ++i) values.push_back(i);
  // Pixel (x, y) of the 5 × 4 source holds 1 + x + 5y.
  GraphImage src = MakeImage(f, 5, 4, values);
  struct Case {
    const char* name;
    int sx, sy, w, h, dx, dy;
    std::vector<uint32_t> expected;  // the 4 x 3 destination, 0 where nothing was written
  };
  // Traces: for "negative destination", source row 2 lands on destination row 0 and source columns
  // 1 and 2 on columns 0 and 1, giving 12 and 13. For "over the right and bottom edges", only the
  // 2 × 2 from destination (2, 1) fits, holding source values 1, 2, 6 and 7.
  const Case cases[] = {
      {"inside", 1, 1, 2, 2, 1, 0, {0, 7, 8, 0, 0, 12, 13, 0, 0, 0, 0, 0}},
      {"srcX -3 shifts right by 3 and narrows by 3",
       -3,
       0,
       5,
       1,
       0,
       0,
       {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"negative destination", 0, 0, 3, 3, -1, -2, {12, 13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"over the right and bottom edges", 0, 0, 5, 4, 2, 1, {0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 6, 7}},
      {"wholly outside the destination", 0, 0, 2, 2, 4, 0, std::vector<uint32_t>(12, 0)},
      {"wholly outside the source", 5, 0, 2, 2, 0, 0, std::vector<uint32_t>(12, 0)},
      {"negative size", 0, 0, -2, 2, 0, 0, std::vector<uint32_t>(12, 0)},
  };
  for (const Case& c : cases) {
    GraphImage dst = MakeImage(f, 4, 3);
    // Every case returns 0, including those that copy nothing.
    EXPECT_EQ(CopyGraphImageRect(c.sx, c.sy, c.w, c.h, c.dx, c.dy, &src, &dst), 0) << c.name;
    EXPECT_EQ(AllRaw(dst), c.expected) << c.name;
    FreeGraphImage(&dst);
  }
  // Between palettes the indices are remapped.
  GraphImage p1 = MakeImage(TestFormatPalette({0x000000, 0xFFFFFF}), 2, 1, {0, 1});
  GraphImage p2 = MakeImage(TestFormatPalette({0xFFFFFF, 0x000000}), 2, 1);
  // The source's black and white map to the reversed palette's indices 1 and 0.
  EXPECT_EQ(CopyGraphImageRect(0, 0, 2, 1, 0, 0, &p1, &p2), 0);
  EXPECT_EQ(AllRaw(p2), (std::vector<uint32_t>{1, 0}));
  FreeGraphImage(&p1);
  FreeGraphImage(&p2);
  FreeGraphImage(&src);
}

TEST(GraphImage, ScaleRect) {
  const PixelFormat f = TestFormatARGB8();
  GraphImage src = MakeImage(f, 2, 2, {0xFF000000, 0xFFFFFFFF, 0xFF102030, 0x80FFFFFF});
  GraphImage dst = MakeImage(f, 4, 4);
  // Refused rectangles.
  EXPECT_EQ(ScaleGraphImageRect(1, 0, 1, 2, &src, 0, 0, 4, 4, &dst, 0), -1) << "sx2 = sx1";
  EXPECT_EQ(ScaleGraphImageRect(0, 0, 3, 2, &src, 0, 0, 4, 4, &dst, 0), -1) << "past source";
  EXPECT_EQ(ScaleGraphImageRect(0, 0, 2, 2, &src, -1, 0, 4, 4, &dst, 0), -1);
  EXPECT_EQ(ScaleGraphImageRect(0, 0, 2, 2, &src, 0, 0, 4, 5, &dst, 0), -1);
  // None of the refused calls wrote to the destination.
  EXPECT_EQ(AllRaw(dst), std::vector<uint32_t>(16, 0));

  // Equal sizes copy exactly.
  ASSERT_EQ(ScaleGraphImageRect(0, 0, 2, 2, &src, 1, 1, 3, 3, &dst, 1), 0);
  EXPECT_EQ(Raw(dst, 2, 2), 0x80FFFFFFu);
  EXPECT_EQ(Raw(dst, 1, 2), 0xFF102030u);

  // Nearest doubles each pixel.
  ASSERT_EQ(ScaleGraphImageRect(0, 0, 2, 2, &src, 0, 0, 4, 4, &dst, 0), 0);
  EXPECT_EQ(AllRaw(dst), (std::vector<uint32_t>{0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF,
                                                0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF,
                                                0xFF102030, 0xFF102030, 0x80FFFFFF, 0x80FFFFFF,
                                                0xFF102030, 0xFF102030, 0x80FFFFFF, 0x80FFFFFF}));
  FreeGraphImage(&dst);
  FreeGraphImage(&src);

  // Bilinear: the weights lose a little at full scale (255 becomes 254 halfway); the last
  // column's right neighbour lies outside the image and repeats the edge pixel instead.
  GraphImage row = MakeImage(f, 2, 1, {0xFF000000, 0xFFFFFFFF});
  GraphImage wide = MakeImage(f, 4, 1);
  ASSERT_EQ(ScaleGraphImageRect(0, 0, 2, 1, &row, 0, 0, 4, 1, &wide, 1), 0);
  EXPECT_EQ(AllRaw(wide), (std::vector<uint32_t>{0xFE000000, 0xFE7F7F7F, 0xFEFEFEFE, 0xFEFEFEFE}));
  FreeGraphImage(&row);
  FreeGraphImage(&wide);
}

TEST(GraphImage, HalvePixels) {
  const PixelFormat argb = TestFormatARGB8();
  const PixelFormat x555 = TestFormatX1R5G5B5();
  uint32_t src[4] = {0x10203040, 0x30405060, 0x50607080, 0x708090A0};
  uint32_t out[4] = {};
  // 2 x 2 into one pixel.
  ASSERT_EQ(HalveGraphImagePixels(&argb, out, 8, src, 8, 0, 0, 0, 0, 2, 2), 0);
  EXPECT_EQ(out[0], 0x40506070u);
  // 2 x 1 and 1 x 2: pairs; written at the requested position.
  ASSERT_EQ(HalveGraphImagePixels(&argb, out, 8, src, 8, 1, 0, 0, 0, 2, 1), 0);
  EXPECT_EQ(out[1], 0x20304050u);
  // Destination (0, 1) is out[2] with an 8-byte pitch; source column 1 averages src[1] and src[3].
  ASSERT_EQ(HalveGraphImagePixels(&argb, out, 8, src, 8, 0, 1, 1, 0, 1, 2), 0);
  EXPECT_EQ(out[2], 0x50607080u);
  // 1 x 1 is copied whole; averaged pixels lose the bits outside the channels.
  uint16_t s16[4] = {0xFFFF, 0x8001, 0x0000, 0x0000};
  uint16_t o16[2] = {};
  ASSERT_EQ(HalveGraphImagePixels(&x555, o16, 4, s16, 4, 0, 0, 0, 0, 1, 1), 0);
  EXPECT_EQ(o16[0], 0xFFFF);
  // The channels of 0xFFFF and 0x8001 are 0x1F and 0 for red and green, and 0x1F and 1 for blue.
  // Each sum is halved with truncation, giving 15, 15 and 16, and the top bit is lost.
  ASSERT_EQ(HalveGraphImagePixels(&x555, o16, 4, s16, 4, 1, 0, 0, 0, 2, 1), 0);
  EXPECT_EQ(o16[1], (0x1F / 2 << 10) | (0x1F / 2 << 5) | ((0x1F + 1) / 2));
  // Odd sides are refused; other depths write nothing.
  uint32_t before[4];
  std::memcpy(before, out, sizeof out);
  EXPECT_EQ(HalveGraphImagePixels(&argb, out, 8, src, 8, 0, 0, 0, 0, 3, 2), -1);
  EXPECT_EQ(HalveGraphImagePixels(&argb, out, 8, src, 8, 0, 0, 0, 0, 2, 0), -1);
  const PixelFormat rgb = TestFormatRGB8();
  // RGB8 returns 0 without writing, so out still equals before.
  EXPECT_EQ(HalveGraphImagePixels(&rgb, out, 8, src, 8, 0, 0, 0, 0, 2, 2), 0);
  EXPECT_EQ(memcmp(out, before, sizeof out), 0);
}

// A DXT image of the given kind from raw block bytes, as the DDS loader hands it over.
GraphImage MakeBlockImage(int kind, int width, int height, const std::vector<uint8_t>& blocks) {
  GraphImage image{};
  SetupARGB8PixelFormat(&image.Format);
  image.Format.BitsPerPixel = kind == 1 ? 4 : 8;
  image.Format.BytesPerPixel = kind == 1 ? 0 : 1;
  image.Format.BlockCompression = static_cast<uint32_t>(kind);
  image.Width = width;
  image.Height = height;
  image.MipLevels = 2;
  image.Pixels = static_cast<uint8_t*>(AllocTracked(blocks.size(), "test", __LINE__));
  std::memcpy(image.Pixels, blocks.data(), blocks.size());
  return image;
}

TEST(BlockCompression, ColourBlocks) {
  // c0 red > c1 blue: four opaque colours, indices 0, 1, 2, 3 along each row.
  GraphImage four = MakeBlockImage(1, 4, 4, {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4});
  ASSERT_EQ(ExpandBlockCompressedImage(&four), 0);
  EXPECT_EQ(four.Format.BlockCompression, 0u);
  EXPECT_EQ(four.Format.BitsPerPixel, 32);
  // Expansion gives 32-bit ARGB pixels, so 4 pixels make a 16-byte pitch.
  EXPECT_EQ(four.Pitch, 16);
  EXPECT_EQ(four.MipLevels, 0) << "the expanded buffer holds the top level only";
  EXPECT_EQ(AllRaw(four)[0], 0xFFFF0000u);
  EXPECT_EQ(AllRaw(four)[1], 0xFF0000FFu);
  EXPECT_EQ(AllRaw(four)[2], 0xFFAA0055u);
  EXPECT_EQ(AllRaw(four)[15], 0xFF5500AAu);
  FreeGraphImage(&four);

  // c0 = c1 (green): colour 2 is the average, colour 3 the same colour with alpha 0.
  GraphImage three = MakeBlockImage(1, 4, 4, {0xE0, 0x07, 0xE0, 0x07, 0xE4, 0, 0, 0});
  ASSERT_EQ(ExpandBlockCompressedImage(&three), 0);
  EXPECT_EQ(Raw(three, 2, 0), 0xFF00FF00u);
  EXPECT_EQ(Raw(three, 3, 0), 0x0000FF00u);
  FreeGraphImage(&three);

  // 6 x 8 is two rows of two blocks: red, green over blue, white. The right blocks are cut
  // at x 6, and the lower row of blocks starts at the third block.
  GraphImage odd = MakeBlockImage(
      1, 6, 8, {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0, 0xE0, 0x07, 0xE0, 0x07, 0, 0, 0, 0,
                0x1F, 0x00, 0x1F, 0x00, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
  ASSERT_EQ(ExpandBlockCompressedImage(&odd), 0);
  // Six 4-byte pixels give a 24-byte pitch.
  EXPECT_EQ(odd.Pitch, 24);
  const uint32_t blockColours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(Raw(odd, x, y), blockColours[y / 4 * 2 + x / 4]) << x << ", " << y;
  FreeGraphImage(&odd);
}

TEST(BlockCompression, WholeBlocksSizeEveryLevel) {
  struct Case {
    uint32_t kind;
    int width, height, level;
    int64_t rowBytes, levelBytes;  // a block row of the top level; the level given
  };
  // A DXT1 block is 8 bytes, and kinds 3 and 5 take 16. 127 × 64 is 32 × 16 blocks: 256 bytes a
  // row, 4096 a level. Level 1, 63 × 32, is 16 × 8 blocks: 1024 bytes. Levels past the last shrink
  // to one block. Kinds 0 and 6, and zero width, give 0.
  const Case cases[] = {
      {1, 1, 1, 0, 8, 8},       {5, 1, 1, 0, 16, 16},       {1, 6, 8, 0, 16, 32},
      {3, 5, 3, 0, 32, 32},     {1, 127, 64, 0, 256, 4096}, {1, 127, 64, 1, 256, 1024},
      {5, 127, 64, 6, 512, 16}, {1, 16, 4, 1, 32, 16},      {1, 16, 4, 40, 32, 8},
      {0, 4, 4, 0, 0, 0},       {6, 4, 4, 0, 0, 0},         {1, 0, 4, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "DXT" << c.kind << " " << c.width << "x" << c.height << " level " << c.level);
    EXPECT_EQ(BlockCompressedRowBytes(c.kind, c.width), c.rowBytes);
    EXPECT_EQ(BlockCompressedLevelBytes(c.kind, c.width, c.height, c.level), c.levelBytes);
  }
  // 127 x 64 in DXT1: 4096 + 1024 + 256 + 64 + 16 + 8 + 8 over its seven levels.
  EXPECT_EQ(BlockCompressedDataBytes(1, 127, 64, 7), 5472);
  // MipLevels 0 counts as the top level alone.
  EXPECT_EQ(BlockCompressedDataBytes(1, 127, 64, 0), 4096) << "no mip levels is one level";
}

TEST(BlockCompression, AlphaBlocks) {
  const std::vector<uint8_t> white = {0xFF, 0xFF, 0x00, 0x00, 0, 0, 0, 0};
  // DXT3: 4-bit alpha x 17, low nibble first.
  std::vector<uint8_t> dxt3 = {0x0F, 0x5A, 0, 0, 0, 0, 0, 0};
  dxt3.insert(dxt3.end(), white.begin(), white.end());
  GraphImage a3 = MakeBlockImage(3, 4, 4, dxt3);
  ASSERT_EQ(ExpandBlockCompressedImage(&a3), 0);
  EXPECT_EQ(Raw(a3, 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(Raw(a3, 1, 0), 0x00FFFFFFu);
  EXPECT_EQ(Raw(a3, 2, 0), 0xAAFFFFFFu);
  EXPECT_EQ(Raw(a3, 3, 0), 0x55FFFFFFu);
  FreeGraphImage(&a3);

  // DXT5, a0 > a1: eight interpolated steps; pixel n takes index n & 7.
  struct Mode {
    uint8_t a0, a1;
    int expected[8];
  };
  // With a0 > a1, indices 2 to 7 step from a0 towards a1 in sevenths, truncated: 255 × 6 / 7 is
  // 218.6, so 218. Otherwise indices 2 to 5 step in fifths, and 6 and 7 are fixed at 0 and 255.
  const Mode modes[] = {{255, 0, {255, 0, 218, 182, 145, 109, 72, 36}},
                        {0, 255, {0, 255, 51, 102, 153, 204, 0, 255}}};
  for (const Mode& m : modes) {
    uint64_t bits = 0;
    // Each pixel takes a 3-bit index, packed from bit 0 across the six bytes after a0 and a1.
    for (int n = 0; n < 16; ++n) bits |= uint64_t(n & 7) << (3 * n);
    std::vector<uint8_t> block = {m.a0, m.a1};
    for (int i = 0; i < 6; ++i) block.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    block.insert(block.end(), white.begin(), white.end());
    GraphImage a5 = MakeBlockImage(5, 4, 4, block);
    ASSERT_EQ(ExpandBlockCompressedImage(&a5), 0);
    for (int n = 0; n < 16; ++n)
      EXPECT_EQ(Raw(a5, n % 4, n / 4) >> 24, static_cast<uint32_t>(m.expected[n & 7]))
          << "a0 " << int(m.a0) << ", pixel " << n;
    FreeGraphImage(&a5);
  }

  // DXT4 is premultiplied: the colour is divided back by the alpha; alpha 0 gives black.
  std::vector<uint8_t> dxt4 = {128, 0, 0, 0, 0, 0, 0, 0};
  dxt4[2] = 0x08;  // pixel 0 index 0 (128), pixel 1 index 1 (0)
  dxt4.insert(dxt4.end(), {0x08, 0x42, 0x08, 0x42, 0, 0, 0, 0});  // (65, 64, 65)
  GraphImage a4 = MakeBlockImage(4, 4, 4, dxt4);
  // Alpha 128 scales the colour by 255 / 128: 65 becomes 129 (0x81) and 64 becomes 127 (0x7F).
  // With alpha 0 the whole pixel is 0.
  ASSERT_EQ(ExpandBlockCompressedImage(&a4), 0);
  EXPECT_EQ(Raw(a4, 0, 0), 0x80817F81u);
  EXPECT_EQ(Raw(a4, 1, 0), 0x00000000u);
  FreeGraphImage(&a4);
}

TEST(BlockCompression, PixelAccessExpandsAndFailureKeepsTheData) {
  const std::vector<uint8_t> red = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
  GraphImage image = MakeBlockImage(1, 4, 4, red);
  // Reading a compressed image expands it first. With that allocation failing, the read returns
  // -1, leaves r, the compression kind and the block bytes as they were, and accepts null for the
  // outputs it does not need.
  SetTrackedHeapFailures(1);
  int r = -1;
  EXPECT_EQ(GetGraphImagePixel(&image, 0, 0, &r, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(r, -1);
  EXPECT_EQ(image.Format.BlockCompression, 1u);
  EXPECT_EQ(memcmp(image.Pixels, red.data(), red.size()), 0);
  SetTrackedHeapFailures(0);
  ASSERT_EQ(GetGraphImagePixel(&image, 0, 0, &r, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(image.Format.BlockCompression, 0u);
  EXPECT_EQ(ExpandBlockCompressedImage(&image), 0) << "plain pixels: nothing to do";
  FreeGraphImage(&image);

  GraphImage mirrored = MakeBlockImage(1, 4, 4, {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0});
  // Mirroring expands first, so colour 3 moves to x 0 and red to x 3.
  ASSERT_EQ(MirrorGraphImage(&mirrored), 0);
  EXPECT_EQ(Raw(mirrored, 0, 0), 0xFF5500AAu);
  EXPECT_EQ(Raw(mirrored, 3, 0), 0xFFFF0000u);
  FreeGraphImage(&mirrored);
  GraphImage turned = MakeBlockImage(1, 4, 4, red);
  // The half turn refuses a compressed image instead of expanding it.
  EXPECT_EQ(RotateGraphImageHalfTurn(&turned), -1);
  FreeGraphImage(&turned);
}

}  // namespace
