// The PNG and JPEG readers: which format each kind of file gives, the pixels, and what happens
// to files that end early or are of another kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <zlib.h>

#include "runtime/graphics/image/image_loader.h"
#include "runtime/graphics/image/image_stream_read.h"
#include "runtime/platform/core/tracked_heap.h"
#include "tests/graphics_support/image_file_support.h"
#include "tests/media_fixtures/memory_data_stream.h"

namespace {

std::vector<ByteString> RowsOf(const ByteString& samples, size_t rowBytes) {
  std::vector<ByteString> rows;
  for (size_t i = 0; i < samples.size(); i += rowBytes)
    rows.emplace_back(samples.begin() + i, samples.begin() + i + rowBytes);
  return rows;
}

TEST(PngReader, PaletteWithoutTransparencyStaysPalette) {
  // 16 colours at 4 bits: entry i is (i * 16, 255 - i * 16, i).
  PngFileLayout layout;
  layout.width = 5;
  layout.height = 2;
  layout.bitDepth = 4;
  layout.colourType = 3;
  for (uint32_t i = 0; i < 16; ++i)
    layout.palette.push_back((i * 16) << 16 | (255 - i * 16) << 8 | i);
  const std::vector<ByteString> rows = {{0x01, 0x23, 0x40},
                                        {0xFE, 0xDC, 0xB0}};  // indices 0..4, 15..11
  GraphImage image{};
  ASSERT_EQ(LoadImageBytes(LoadPngImage, MakePngFile(layout, rows), &image), 0);
  EXPECT_EQ(image.Format.BitsPerPixel, 8);
  EXPECT_EQ(image.Format.BytesPerPixel, 1);
  EXPECT_EQ(image.Pitch, 5);
  EXPECT_EQ(ByteString(image.Pixels, image.Pixels + 10),
            (ByteString{0, 1, 2, 3, 4, 15, 14, 13, 12, 11}));
  EXPECT_EQ(image.Format.Palette[15].Red, 0xF0);
  EXPECT_EQ(image.Format.Palette[15].Green, 0x0F);
  EXPECT_EQ(image.Format.Palette[15].Blue, 15);
  EXPECT_EQ(image.Format.Palette[15].Alpha, 0);
  for (int i = 16; i < 256; ++i) {
    const PaletteEntry& e = image.Format.Palette[i];
    EXPECT_EQ(e.Red | e.Green | e.Blue | e.Alpha, 0) << "entry " << i;
  }
  FreeGraphImage(&image);
}

TEST(PngReader, EachColourTypeGivesItsFormat) {
  struct Case {
    std::string name;
    PngFileLayout layout;
    ByteString samples;  // packed rows, 3 x 2 pixels
    int bitsPerPixel;
    std::vector<uint32_t> expected;  // 0xAARRGGBB through GetGraphImagePixel
  };
  std::vector<Case> cases;
  {
    PngFileLayout s;
    s.width = 3;
    s.height = 2;
    s.bitDepth = 8;
    s.colourType = 3;
    s.palette = {0x102030, 0x405060, 0x708090};
    s.transparency = {0x00, 0x80};  // entry 2 keeps full alpha
    cases.push_back({"palette with tRNS becomes ARGB",
                     s,
                     {0, 1, 2, 2, 1, 0},
                     32,
                     {0x00102030, 0x80405060, 0xFF708090, 0xFF708090, 0x80405060, 0x00102030}});
  }
  {
    PngFileLayout s;
    s.width = 3;
    s.height = 2;
    s.bitDepth = 1;
    s.colourType = 0;
    cases.push_back({"1-bit grey becomes grey palette bytes of 0 or 255",
                     s,
                     {0xA0, 0x40},
                     8,
                     {0xFFFFFF, 0, 0xFFFFFF, 0, 0xFFFFFF, 0}});
  }
  {
    PngFileLayout s;
    s.width = 3;
    s.height = 2;
    s.colourType = 0;
    cases.push_back({"8-bit grey",
                     s,
                     {0, 0x7F, 0xFF, 1, 2, 3},
                     8,
                     {0, 0x7F7F7F, 0xFFFFFF, 0x010101, 0x020202, 0x030303}});
  }
  {
    PngFileLayout s;
    s.width = 3;
    s.height = 2;
    s.colourType = 4;
    cases.push_back({"grey with alpha keeps two bytes and drops the alpha",
                     s,
                     {0x10, 0xFF, 0x20, 0x00, 0x30, 0x80, 0x40, 0x01, 0x50, 0x02, 0x60, 0x03},
                     16,
                     {0x101010, 0x202020, 0x303030, 0x404040, 0x505050, 0x606060}});
  }
  {
    PngFileLayout s;
    s.width = 3;
    s.height = 2;
    s.colourType = 0;
    s.transparentGrey = 0x20;
    cases.push_back({"grey with tRNS expands to grey with alpha",
                     s,
                     {0x10, 0x20, 0x30, 0x20, 0, 0xFF},
                     16,
                     {0x101010, 0x202020, 0x303030, 0x202020, 0, 0xFFFFFF}});
  }
  {
    PngFileLayout s;
    s.width = 3;
    s.height = 2;
    s.bitDepth = 16;
    s.colourType = 2;
    ByteString samples;
    for (int i = 0; i < 18; ++i)
      samples.insert(samples.end(), {static_cast<uint8_t>(i * 14), static_cast<uint8_t>(0xFF - i)});
    std::vector<uint32_t> expected;
    for (int p = 0; p < 6; ++p)
      expected.push_back(static_cast<uint32_t>(p * 3 * 14) << 16 |
                         static_cast<uint32_t>((p * 3 + 1) * 14) << 8 |
                         static_cast<uint32_t>((p * 3 + 2) * 14));
    cases.push_back({"16-bit RGB is stripped to RGB8", s, samples, 24, expected});
  }
  {
    PngFileLayout s;
    s.width = 3;
    s.height = 2;
    s.colourType = 6;
    cases.push_back(
        {"RGBA becomes ARGB8",
         s,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24},
         32,
         {0x04010203, 0x08050607, 0x0C090A0B, 0x100D0E0F, 0x14111213, 0x18151617}});
  }
  for (bool interlaced : {false, true}) {
    PngFileLayout s;
    s.width = 9;
    s.height = 9;
    s.colourType = 2;
    s.interlaced = interlaced;
    ByteString samples;
    std::vector<uint32_t> expected;
    for (int p = 0; p < 81; ++p) {
      const uint8_t r = static_cast<uint8_t>(p * 3), g = static_cast<uint8_t>(255 - p),
                    b = static_cast<uint8_t>(p ^ 0x55);
      samples.insert(samples.end(), {r, g, b});
      expected.push_back(static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b);
    }
    cases.push_back({interlaced ? "interlaced RGB" : "RGB", s, samples, 24, expected});
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int channels = c.layout.colourType == 2   ? 3
                         : c.layout.colourType == 4 ? 2
                         : c.layout.colourType == 6 ? 4
                                                    : 1;
    const size_t rowBytes =
        (static_cast<size_t>(c.layout.width) * channels * c.layout.bitDepth + 7) / 8;
    GraphImage image{};
    ASSERT_EQ(
        LoadImageBytes(LoadPngImage, MakePngFile(c.layout, RowsOf(c.samples, rowBytes)), &image),
        0);
    EXPECT_EQ(image.Width, c.layout.width);
    EXPECT_EQ(image.Format.BitsPerPixel, c.bitsPerPixel);
    EXPECT_EQ(ImagePixels(&image), c.expected);
    if (c.bitsPerPixel == 16) {
      EXPECT_EQ(image.Format.SpareMask, 0xFF00u);
      EXPECT_EQ(image.Format.AlphaWidth, 0);
    }
    if (c.bitsPerPixel == 8) {
      EXPECT_EQ(image.Format.Palette[200].Red, 200);  // the grey palette
    }
    FreeGraphImage(&image);
  }
}

// Old encoders wrote zlib headers naming a smaller window than their deflate data use; zlib
// reads such data with its full window, and so must the reader. 48 x 48 RGBA whose rows repeat
// every 13 rows (2,509 bytes of scanlines), so the data reach past the 2 KB their header names.
TEST(PngReader, ZlibHeaderNamingTooSmallAWindowIsRead) {
  PngFileLayout layout;
  layout.width = 48;
  layout.height = 48;
  layout.colourType = 6;
  layout.headerWindowBits = 11;
  std::vector<ByteString> rows;
  std::vector<uint32_t> expected;
  uint32_t noise = 12345;
  for (int y = 0; y < 48; ++y) {
    if (y >= 13) {
      rows.push_back(rows[y - 13]);
    } else {
      rows.emplace_back();
      for (int i = 0; i < 48 * 4; ++i) {
        noise = noise * 1103515245u + 12345u;
        rows.back().push_back(static_cast<uint8_t>(noise >> 16));
      }
    }
    for (int x = 0; x < 48; ++x) {
      const uint8_t* p = &rows[y][static_cast<size_t>(x) * 4];
      expected.push_back(static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[0]) << 16 |
                         static_cast<uint32_t>(p[1]) << 8 | p[2]);
    }
  }
  const ByteString file = MakePngFile(layout, rows);
  ASSERT_EQ(file[8 + 25 + 8], 0x38) << "the IDAT's zlib header names a 2 KB window";
  GraphImage image{};
  ASSERT_EQ(LoadImageBytes(LoadPngImage, file, &image), 0);
  EXPECT_EQ(image.Width, 48);
  EXPECT_EQ(image.Height, 48);
  EXPECT_EQ(image.Format.BitsPerPixel, 32);
  EXPECT_EQ(ImagePixels(&image), expected);
  FreeGraphImage(&image);
}

TEST(PngReader, CutAndForeignDataAreRefused) {
  PngFileLayout layout;
  layout.width = 4;
  layout.height = 4;
  layout.colourType = 2;
  const ByteString file = MakePngFile(layout, std::vector<ByteString>(4, ByteString(12, 0x33)));
  const TrackedHeapTotals before = GetTrackedHeapTotals();
  for (size_t cut : {size_t{0}, size_t{7}, size_t{33}, file.size() / 2, file.size() - 13}) {
    SCOPED_TRACE(cut);
    GraphImage image{};
    image.Width = 99;
    EXPECT_EQ(LoadImageBytes(LoadPngImage,
                             ByteString(file.begin(), file.begin() + static_cast<ptrdiff_t>(cut)),
                             &image),
              -1);
    EXPECT_EQ(image.Width, 0);
  }
  GraphImage image{};
  ByteString foreign = file;
  foreign[1] = 'Q';
  EXPECT_EQ(LoadImageBytes(LoadPngImage, foreign, &image), -1);
  EXPECT_EQ(GetTrackedHeapTotals().blocks, before.blocks);
}

// What the refusals below may cost: libpng's structures and buffers, nothing sized by a claim.
constexpr int64_t kSmallLoadCost = 256 * 1024;

// A length field is read before the data it counts: libpng allocates (and clears) a text
// chunk's claimed gigabyte, and warns only, before it meets the end of the data. Whatever the
// chunk, one that cannot end inside the data is refused as its length is read.
TEST(PngReader, ChunksClaimingMoreThanTheDataHoldAreRefusedForLittle) {
  struct Case {
    const char* type;
    uint32_t claimed;
    bool afterImage;
  };
  const Case cases[] = {
      {"tEXt", 0x40000000, false}, {"zTXt", 0x40000000, false}, {"iTXt", 0x40000000, false},
      {"iCCP", 0x40000000, false}, {"sPLT", 0x40000000, false}, {"eXIf", 0x40000000, false},
      {"tEXt", 0x7FFFFFFF, false}, {"iTXt", 0x7FFFFFFF, false}, {"tEXt", 0x40000000, true},
      {"zTXt", 0x40000000, true},  {"vpAg", 0x40000000, false}, {"PLTE", 0x40000000, false},
      {"tRNS", 0x40000000, false}, {"IDAT", 0x40000000, false},
  };
  const int blocks = GetTrackedHeapTotals().blocks;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " claiming " << c.claimed
                                    << (c.afterImage ? " after" : " before") << " the image");
    GraphImage image{};
    image.Width = 99;
    const MeasuredLoad load = LoadImageBytesMeasured(
        LoadPngImage, MakePngClaimingChunk(c.type, c.claimed, c.afterImage), &image);
    EXPECT_EQ(load.result, -1);
    EXPECT_EQ(image.Width, 0);
    // libpng's own blocks are counted (its read structures at least), and they are few.
    EXPECT_GT(load.peakBytes, 0);
    EXPECT_LT(load.peakBytes, kSmallLoadCost);
  }
  EXPECT_EQ(GetTrackedHeapTotals().blocks, blocks);
  // At once: a megabyte behind the chunk's first bytes is not read through first.
  const ByteString claiming = MakePngClaimingChunk("tEXt", 0x40000000, false);
  ByteString longer = claiming;
  longer.resize(longer.size() + (1 << 20), 'x');
  MemoryDataStream stream(longer);
  GraphImage image{};
  EXPECT_EQ(LoadPngImage(stream.stream(), &image), -1);
  EXPECT_LE(StreamTell(stream.stream()), static_cast<int>(claiming.size()));
}

// Text, profiles and the rest the reader has no use for are read over, not kept: a whole text
// chunk of 300 KB and a compressed one that inflates to 4 MB cost nothing, and the image loads.
TEST(PngReader, ChunksTheReaderDoesNotUseAreReadOver) {
  PngFileLayout layout;
  layout.width = 3;
  layout.height = 2;
  const ByteString plain =
      MakePngFile(layout, {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}});
  GraphImage reference{};
  ASSERT_EQ(LoadImageBytes(LoadPngImage, plain, &reference), 0);
  const std::vector<uint32_t> pixels = ImagePixels(&reference);
  FreeGraphImage(&reference);

  ByteString text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
  text.resize(300 * 1024, 'x');
  ByteString compressed = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
  const ByteString zeros(4 << 20, 0);
  uLongf deflatedSize = compressBound(static_cast<uLong>(zeros.size()));
  ByteString deflated(deflatedSize);
  ASSERT_EQ(
      compress2(deflated.data(), &deflatedSize, zeros.data(), static_cast<uLong>(zeros.size()), 9),
      Z_OK);
  compressed.insert(compressed.end(), deflated.begin(), deflated.begin() + deflatedSize);
  const struct {
    const char* name;
    ByteString file;
  } cases[] = {
      {"tEXt before the image", WithPngChunk(plain, "tEXt", text, false)},
      {"tEXt after the image", WithPngChunk(plain, "tEXt", text, true)},
      {"zTXt before the image", WithPngChunk(plain, "zTXt", compressed, false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GraphImage image{};
    const MeasuredLoad load = LoadImageBytesMeasured(LoadPngImage, c.file, &image);
    ASSERT_EQ(load.result, 0);
    EXPECT_EQ(ImagePixels(&image), pixels);
    EXPECT_LT(load.peakBytes, kSmallLoadCost);
    FreeGraphImage(&image);
  }
}

// The rows are allocated once the header is read, before the image data: a header claiming
// more samples than deflate can make of the whole file is refused first. Deflate's limit is
// near 1032 to 1: a flat 4096 x 4096 picture of 1-bit grey, 2 MB of samples in about 2 KB,
// still loads.
TEST(PngReader, ImagesLargerThanTheirDataCanHoldAreRefusedBeforeTheirRows) {
  GraphImage image{};
  for (uint32_t side : {8192u, 2048u}) {
    SCOPED_TRACE(side);
    const MeasuredLoad refused =
        LoadImageBytesMeasured(LoadPngImage, MakePngClaimingSize(side, side), &image);
    EXPECT_EQ(refused.result, -1);
    EXPECT_LT(refused.peakBytes, kSmallLoadCost);
  }

  PngFileLayout flat;
  flat.width = 4096;
  flat.height = 4096;
  flat.bitDepth = 1;
  flat.colourType = 0;
  const ByteString file = MakePngFile(flat, std::vector<ByteString>(4096, ByteString(512, 0)));
  ASSERT_GT(static_cast<double>(4096 * 512) / static_cast<double>(file.size()), 950.0)
      << "the picture compresses about as far as deflate goes";
  ASSERT_EQ(LoadImageBytes(LoadPngImage, file, &image), 0);
  EXPECT_EQ(image.Width, 4096);
  EXPECT_EQ(ImagePixel(&image, 4095, 4095), 0u);
  FreeGraphImage(&image);
}

// A smooth picture: JPEG's loss stays small on it.
ByteString SmoothSamples(int width, int height, int components) {
  ByteString s;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < components; ++c) s.push_back(static_cast<uint8_t>(30 + x + y + c * 40));
  return s;
}

int MaxDifference(GraphImage* image, const ByteString& samples, int components, int rows) {
  int worst = 0;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < image->Width; ++x) {
      const uint32_t p = ImagePixel(image, x, y);
      const uint8_t* s = &samples[(static_cast<size_t>(y) * image->Width + x) * components];
      const int r = components == 1 ? s[0] : s[0], g = components == 1 ? s[0] : s[1],
                b = components == 1 ? s[0] : s[2];
      worst = std::max({worst, std::abs(static_cast<int>((p >> 16) & 0xFF) - r),
                        std::abs(static_cast<int>((p >> 8) & 0xFF) - g),
                        std::abs(static_cast<int>(p & 0xFF) - b)});
    }
  return worst;
}

TEST(JpegReader, GreyAndColourImages) {
  for (int components : {1, 3}) {
    SCOPED_TRACE(components);
    const ByteString samples = SmoothSamples(21, 10, components);
    GraphImage image{};
    ASSERT_EQ(LoadImageBytes(LoadJpegImage, MakeJpegFile(21, 10, components, samples, 95), &image),
              0);
    EXPECT_EQ(image.Width, 21);
    EXPECT_EQ(image.Height, 10);
    EXPECT_EQ(image.Pitch, 21 * components);  // rows are not rounded to 4 bytes
    EXPECT_EQ(image.Format.BitsPerPixel, components == 1 ? 8 : 24);
    if (components == 1) {
      EXPECT_EQ(image.Format.Palette[77].Green, 77);
    } else {
      EXPECT_EQ(image.Format.RedMask, 0xFF0000u);  // memory holds B, G, R
    }
    EXPECT_LE(MaxDifference(&image, samples, components, 10), 6);
    FreeGraphImage(&image);
  }
}

TEST(JpegReader, AFileCutInTheMiddleDecodesAsFarAsItGoes) {
  const int width = 64, height = 64;
  const ByteString samples = SmoothSamples(width, height, 3);
  const ByteString file = MakeJpegFile(width, height, 3, samples, 90);
  GraphImage whole{}, cut{};
  ASSERT_EQ(LoadImageBytes(LoadJpegImage, file, &whole), 0);
  EXPECT_LE(MaxDifference(&whole, samples, 3, height), 8);
  // Cut halfway through the entropy-coded data behind the start-of-scan marker.
  size_t scan = 0;
  while (scan + 1 < file.size() && !(file[scan] == 0xFF && file[scan + 1] == 0xDA)) ++scan;
  ASSERT_LT(scan + 1, file.size());
  const size_t cutAt = scan + (file.size() - scan) / 2;
  ASSERT_EQ(
      LoadImageBytes(LoadJpegImage,
                     ByteString(file.begin(), file.begin() + static_cast<ptrdiff_t>(cutAt)), &cut),
      0);
  ASSERT_EQ(cut.Width, width);
  ASSERT_EQ(cut.Height, height);
  // The rows whose data came before the cut are those of the whole file; the last rows are
  // what the decoder makes of no data.
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  EXPECT_EQ(ByteString(cut.Pixels, cut.Pixels + 16 * rowBytes),
            ByteString(whole.Pixels, whole.Pixels + 16 * rowBytes));
  EXPECT_NE(ByteString(cut.Pixels + 48 * rowBytes, cut.Pixels + 64 * rowBytes),
            ByteString(whole.Pixels + 48 * rowBytes, whole.Pixels + 64 * rowBytes));
  FreeGraphImage(&whole);
  FreeGraphImage(&cut);
}

// Data that end early decode as far as they go, so the frame header alone would size the
// rows (and the library's buffers): a few hundred bytes claiming 8192 x 8192 pixels, grey or
// colour, are refused before them.
TEST(JpegReader, AFewBytesClaimingAHugeImageAreRefusedBeforeItsRows) {
  static const uint8_t kSof0[] = {0xFF, 0xC0};
  for (int components : {1, 3}) {
    SCOPED_TRACE(components);
    ByteString file = MakeJpegFile(8, 8, components, SmoothSamples(8, 8, components), 80);
    const size_t frame = std::search(file.begin(), file.end(), kSof0, kSof0 + 2) - file.begin();
    ASSERT_LT(frame + 8, file.size());
    for (size_t field : {frame + 5, frame + 7}) {  // height, width
      file[field] = 0x20;
      file[field + 1] = 0;
    }
    GraphImage image{};
    const MeasuredLoad load = LoadImageBytesMeasured(LoadJpegImage, file, &image);
    EXPECT_EQ(load.result, -1);
    EXPECT_EQ(image.Pixels, nullptr);
    EXPECT_LT(load.peakBytes, kSmallLoadCost);
  }
}

// Pictures larger than 256 x 256, which the file-size bound applies to: one flat colour, the
// cheapest picture an encoder writes, or a gentle gradient.
const uint8_t kSolidColour[] = {200, 40, 90};
const uint8_t kSolidGrey = 128;

ByteString SolidSamples(int width, int height, int components) {
  ByteString s(static_cast<size_t>(width) * height * components, kSolidGrey);
  if (components == 3)
    for (size_t i = 0; i < s.size(); ++i) s[i] = kSolidColour[i % 3];
  return s;
}

// The largest difference of a sample of the image from the flat colour, read from its bytes
// (B, G, R in memory) rather than pixel by pixel: the solid pictures are large.
int MaxDifferenceFromSolid(const GraphImage* image, int components) {
  int worst = 0;
  for (int y = 0; y < image->Height; ++y) {
    const uint8_t* row = image->Pixels + static_cast<size_t>(y) * image->Pitch;
    for (int i = 0; i < image->Width * components; ++i) {
      const int want = components == 1 ? kSolidGrey : kSolidColour[2 - i % 3];
      worst = std::max(worst, std::abs(row[i] - want));
    }
  }
  return worst;
}

ByteString GentleSamples(int width, int height, int components) {
  ByteString s;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < components; ++c)
        s.push_back(static_cast<uint8_t>(x / 8 + y / 16 + c * 20));
  return s;
}

// A square gentle picture at the encoder's defaults, baseline or progressive.
ByteString GentleSquareJpeg(int side, int components, bool progressive) {
  JpegFileOptions options;
  options.progressive = progressive;
  return MakeJpegFile(side, side, components, GentleSamples(side, side, components), options);
}

// The 8 x 8 blocks of the components, colour at 2 x 2 chroma sampling unless full.
int64_t JpegBlockCount(int width, int height, int components, bool fullChroma) {
  const int64_t luma = int64_t{(width + 7) / 8} * ((height + 7) / 8);
  if (components == 1) return luma;
  return fullChroma ? 3 * luma : luma + 2 * int64_t{(width + 15) / 16} * ((height + 15) / 16);
}

// Data that end early decode as far as they go, so a frame header could size the rows and,
// for a progressive file, 128 bytes of coefficients a block from the few bytes of a small
// picture's scans. Each file here has a byte for every 4096 pixels it claims, yet far fewer
// bits than blocks: it is refused before either is allocated.
TEST(JpegReader, AFewKilobytesClaimingALargeImageAreRefusedBeforeItsBuffers) {
  const struct {
    const char* name;
    int components;
    bool progressive;
    int width, height;
    size_t size;
  } cases[] = {
      {"progressive grey, 4 KB", 1, true, 4096, 4049, 4096},
      {"progressive colour, 4 KB", 3, true, 4096, 4049, 4096},
      {"baseline colour, 8 KB", 3, false, 8192, 4096, 8192},
      {"progressive grey, 16 KB", 1, true, 8192, 8192, 16384},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " claiming " << c.width << " x " << c.height);
    const ByteString file =
        MakeJpegClaimingSize(c.components, c.progressive, c.width, c.height, c.size);
    ASSERT_GE(static_cast<int64_t>(file.size()) * 4096, int64_t{c.width} * c.height);
    GraphImage image{};
    const MeasuredLoad load = LoadImageBytesMeasured(LoadJpegImage, file, &image);
    EXPECT_EQ(load.result, -1);
    EXPECT_EQ(image.Pixels, nullptr);
    EXPECT_LT(load.peakBytes, kSmallLoadCost);
    FreeGraphImage(&image);
  }
}

// The reader returns grey or colour. A four-component (CMYK) file is refused from its frame
// header: a progressive one would otherwise have every scan read into a buffer of all its
// blocks' coefficients before the component count was looked at.
TEST(JpegReader, AFourComponentFileIsRefusedBeforeItsScansAreRead) {
  constexpr int kSide = 512;  // 4 x 64 x 64 blocks: 2 MB of coefficients
  for (bool progressive : {true, false}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    const ByteString file = GentleSquareJpeg(kSide, 4, progressive);
    GraphImage image{};
    const MeasuredLoad load = LoadImageBytesMeasured(LoadJpegImage, file, &image);
    EXPECT_EQ(load.result, -1);
    EXPECT_EQ(image.Pixels, nullptr);
    EXPECT_LT(load.peakBytes, kSmallLoadCost);
  }
}

// libjpeg's own blocks are tracked: a progressive file holds every block's coefficients (64
// of 16 bits) until its last scan, a baseline one a row of blocks at a time.
TEST(JpegReader, TheLibrarysBuffersAreOnTheTrackedHeap) {
  constexpr int kSide = 1024;
  constexpr int64_t kRows = int64_t{kSide} * kSide;  // the grey image the read returns
  const int blocks = GetTrackedHeapTotals().blocks;
  for (bool progressive : {true, false}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    const ByteString file = GentleSquareJpeg(kSide, 1, progressive);
    GraphImage image{};
    const MeasuredLoad load = LoadImageBytesMeasured(LoadJpegImage, file, &image);
    ASSERT_EQ(load.result, 0);
    const int64_t coefficients = progressive ? 2 * kRows : 0;
    EXPECT_GE(load.peakBytes, kRows + coefficients);
    EXPECT_LT(load.peakBytes, kRows + coefficients + kSmallLoadCost);
    FreeGraphImage(&image);
  }
  EXPECT_EQ(GetTrackedHeapTotals().blocks, blocks);
}

// What common encoders write reads, the cheapest kinds too: a flat picture costs them two bits
// a block (a DC and an end-of-block code, or a DC scan and its refinement), twice the least a
// Huffman-coded file can spend. The flat pictures are large enough for their headers to count
// for little beside their blocks.
TEST(JpegReader, WhatCommonEncodersWriteReads) {
  const struct {
    const char* name;
    int components;
    JpegFileOptions options;
  } kinds[] = {
      {"baseline", 3, {}},
      {"optimized", 3, {75, false, true, false, {}}},
      {"progressive", 3, {75, true, false, false, {}}},
      {"progressive 4:4:4", 3, {75, true, false, true, {}}},
      {"grey", 1, {}},
      {"grey optimized", 1, {75, false, true, false, {}}},
      {"grey progressive", 1, {75, true, false, false, {}}},
  };
  for (const auto& kind : kinds) {
    for (bool solid : {true, false}) {
      SCOPED_TRACE(testing::Message() << kind.name << (solid ? ", solid" : ", gradient"));
      const int width = solid ? 1024 : 384, height = solid ? 768 : 256;
      JpegFileOptions options = kind.options;
      options.quality = solid ? 75 : 90;
      const ByteString samples = solid ? SolidSamples(width, height, kind.components)
                                       : GentleSamples(width, height, kind.components);
      const ByteString file = MakeJpegFile(width, height, kind.components, samples, options);
      const int64_t blocks = JpegBlockCount(width, height, kind.components, options.fullChroma);
      if (solid && (options.optimizeCoding || options.progressive)) {
        ASSERT_LT(static_cast<int64_t>(file.size()), blocks / 4 + 1024)
            << "two bits a block, besides a kilobyte of headers and tables";
      }
      GraphImage image{};
      ASSERT_EQ(LoadImageBytes(LoadJpegImage, file, &image), 0);
      EXPECT_EQ(image.Width, width);
      EXPECT_EQ(image.Height, height);
      if (solid) {
        EXPECT_LE(MaxDifferenceFromSolid(&image, kind.components), 2);
      } else {
        EXPECT_LE(MaxDifference(&image, samples, kind.components, height), 8);
      }
      FreeGraphImage(&image);
    }
  }
}

// A photograph stands in: smooth shading under fine noise, and sharp-edged patches, so that
// every band of coefficients holds bits.
ByteString PhotoSamples(int width, int height, int components) {
  ByteString s;
  uint32_t noise = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < components; ++c) {
        noise = noise * 1103515245u + 12345u;
        int v = 40 + (x * 3 + y * 2 + c * 50) % 160 + static_cast<int>(noise >> 16) % 41;
        if ((x / 13 + y / 7) % 5 == 0) v = 255 - v;
        s.push_back(static_cast<uint8_t>(std::clamp(v, 0, 255)));
      }
  return s;
}

// The image's samples as libjpeg gives them: grey, or R, G, B from memory's B, G, R.
ByteString LibraryOrderSamples(const GraphImage* image, int components) {
  ByteString out;
  for (int y = 0; y < image->Height; ++y) {
    const uint8_t* row = image->Pixels + static_cast<size_t>(y) * image->Pitch;
    for (int x = 0; x < image->Width; ++x)
      for (int c = 0; c < components; ++c)
        out.push_back(row[x * components + (components == 3 ? 2 - c : 0)]);
  }
  return out;
}

size_t CountScans(const ByteString& jpeg) {
  size_t scans = 0;
  for (size_t i = 0; i + 1 < jpeg.size(); ++i) scans += jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA;
  return scans;
}

// Progressive files of many scans that other decoders read: 64 scans of one coefficient each
// (the luma's AC coefficients, behind one scan of every component's DC), a scan for every AC
// coefficient of every component, and a scan for every bit of every band. However many their
// scans, each brings bits that have not come before. A photograph's, and a black picture's
// larger than 256 x 256, whose AC scans hold a few bytes each, read as libjpeg reads them.
TEST(JpegReader, FilesOfManyScansReadAsTheLibraryReadsThem) {
  const struct {
    const char* name;
    int components;
    std::vector<JpegScan> scans;
  } scripts[] = {
      {"grey, 64 scans of one coefficient", 1, JpegOneCoefficientScans(1, 1)},
      {"colour, 64 scans of one coefficient", 3, JpegOneCoefficientScans(3, 1)},
      {"colour, 190 scans of one coefficient", 3, JpegOneCoefficientScans(3, 3)},
      {"grey, 91 scans of every bit of every band", 1, JpegEveryBitScans(1)},
      {"colour, 91 scans of every bit of every band", 3, JpegEveryBitScans(3)},
  };
  for (const auto& script : scripts) {
    for (bool black : {false, true}) {
      SCOPED_TRACE(testing::Message() << script.name << (black ? ", black" : ", photograph"));
      const int width = black ? 1024 : 320, height = black ? 768 : 240;
      const ByteString samples =
          black ? ByteString(static_cast<size_t>(width) * height * script.components, 0)
                : PhotoSamples(width, height, script.components);
      JpegFileOptions options;
      options.quality = 90;
      options.scans = script.scans;
      const ByteString file = MakeJpegFile(width, height, script.components, samples, options);
      ASSERT_EQ(CountScans(file), script.scans.size());
      const JpegDecoded library = DecodeJpegFile(file);
      GraphImage image{};
      ASSERT_EQ(LoadImageBytes(LoadJpegImage, file, &image), 0);
      EXPECT_EQ(image.Width, width);
      EXPECT_EQ(image.Height, height);
      const ByteString samplesRead = LibraryOrderSamples(&image, script.components);
      ASSERT_EQ(samplesRead.size(), library.samples.size());
      EXPECT_TRUE(samplesRead == library.samples)
          << "first difference at sample "
          << std::mismatch(samplesRead.begin(), samplesRead.end(), library.samples.begin()).first -
                 samplesRead.begin();
      FreeGraphImage(&image);
    }
  }
}

// Each scan passes over all the blocks of its components whatever it holds, and a scan of runs
// of empty blocks costs a few bytes: a file is refused at the first scan that brings no bit
// that has not come before, a band sent again or a refinement out of turn, however many or few
// blocks it passes over.
TEST(JpegReader, ScansBringingNoNewBitsAreRefused) {
  JpegFileOptions standard;
  standard.progressive = true;
  JpegFileOptions oneBand;  // a repeat of its AC band passes libjpeg's own check of the order
  oneBand.scans = {{{0}, 0, 0, 0, 0}, {{0}, 1, 63, 0, 0}};
  JpegFileOptions sequential;
  sequential.scans = {{{0}}, {{1}}, {{2}}};
  const struct {
    const char* name;
    ByteString file;
  } cases[] = {
      // The library's grey progression ends in a refinement of every AC coefficient.
      {"a refinement of a gradient",
       MakeJpegFile(512, 384, 1, GentleSamples(512, 384, 1), standard)},
      {"a black picture's refinement",
       MakeJpegFile(1024, 768, 1, ByteString(1024 * 768, 0), standard)},
      {"a band's only scan", MakeJpegFile(512, 384, 1, GentleSamples(512, 384, 1), oneBand)},
      {"a sequential scan of one component",
       MakeJpegFile(512, 384, 3, GentleSamples(512, 384, 3), sequential)},
  };
  for (const auto& c : cases) {
    for (const auto& [repeats, result] : {std::pair{0, 0}, {1, -1}, {27, -1}, {500, -1}}) {
      SCOPED_TRACE(testing::Message() << c.name << ", the last scan " << repeats << " times more");
      GraphImage image{};
      EXPECT_EQ(LoadImageBytes(LoadJpegImage, WithJpegLastScanRepeated(c.file, repeats), &image),
                result);
      FreeGraphImage(&image);
    }
  }
  // A few bytes of such scans.
  const ByteString& black = cases[1].file;
  EXPECT_LT(WithJpegLastScanRepeated(black, 1).size() - black.size(), 64u);
}

TEST(JpegReader, EmptyForeignAndCmykStreamsAreRefused) {
  static const uint8_t kSof0[] = {0xFF, 0xC0};
  const ByteString grey = MakeJpegFile(8, 8, 1, SmoothSamples(8, 8, 1), 80);
  const TrackedHeapTotals before = GetTrackedHeapTotals();
  GraphImage image{};
  EXPECT_EQ(LoadImageBytes(LoadJpegImage, ByteString(), &image), -1);
  EXPECT_EQ(LoadImageBytes(LoadJpegImage, ByteString(grey.begin(), grey.begin() + 2), &image), -1);
  EXPECT_EQ(LoadImageBytes(LoadJpegImage, ByteString{'B', 'M', 0, 0}, &image), -1);
  EXPECT_EQ(
      LoadImageBytes(LoadJpegImage, MakeJpegFile(8, 8, 4, SmoothSamples(8, 8, 4), 80), &image), -1);
  // The frame header marked 12-bit, or lossless: the library decodes 8-bit DCT data only.
  const size_t frame = std::search(grey.begin(), grey.end(), kSof0, kSof0 + 2) - grey.begin();
  ASSERT_LT(frame + 4, grey.size());
  ByteString twelveBit = grey, lossless = grey;
  twelveBit[frame + 4] = 12;
  lossless[frame + 1] = 0xC3;
  EXPECT_EQ(LoadImageBytes(LoadJpegImage, twelveBit, &image), -1);
  EXPECT_EQ(LoadImageBytes(LoadJpegImage, lossless, &image), -1);
  EXPECT_EQ(image.Pixels, nullptr);
  EXPECT_EQ(GetTrackedHeapTotals().blocks, before.blocks);
}

}  // namespace
