// The TGA, DDS and raw BGRA loaders: their types, orientations, layouts and mip levels, the
// limits they refuse, and the reads and writes they keep inside their buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/graphics/image/image_loader.h"
#include "runtime/platform/core/tracked_heap.h"
#include "tests/graphics_support/image_file_support.h"

namespace {

// 3 x 2, row by row from the top, as 0xAARRGGBB.
const std::vector<uint32_t> kPicture = {0x11FF0000, 0x2200FF00, 0x330000FF,
                                        0x44FFFFFF, 0x55000000, 0x66808080};

// Builds one pixel as a file stores it, low byte first. For 2 bytes it keeps the top five bits of
// red, green and blue as a 15-bit value, with red in bits 10 to 14 and the top bit 0, and drops
// alpha. For 3 bytes it writes B, G, R, and 4 bytes add A. Example: 0x66808080 gives 16 for each
// channel, so v = 0x4210, stored as 0x10, 0x42.
ByteString Element(uint32_t argb, int bytes) {
  if (bytes == 2) {
    // Shifting by 19 brings bits 19 to 23, the top five bits of red, down to the bottom, and 11
    // and 3 do the same for green and blue.
    const uint32_t v =
        ((argb >> 19) & 0x1F) << 10 | ((argb >> 11) & 0x1F) << 5 | ((argb >> 3) & 0x1F);
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  }
  ByteString e = {static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 8),
                  static_cast<uint8_t>(argb >> 16)};
  if (bytes == 4) e.push_back(static_cast<uint8_t>(argb >> 24));
  return e;
}

// What a loaded image gives back for the picture in a format of these bytes per pixel.
std::vector<uint32_t> Expected(int bytes) {
  // The 24- and 16-bit cases lose alpha, so the loaded pixel is compared with alpha 0.
  std::vector<uint32_t> out;
  for (uint32_t c : kPicture) {
    // In the 16-bit case only the grey pixel changes: 0x80 keeps 16 of 31, which widens to 16 *
    // 255 / 31 = 131. The channels of 0 and 0xFF survive exactly, since 31 widens to 255.
    if (bytes == 4)
      out.push_back(c);
    else if (bytes == 3)
      out.push_back(c & 0xFFFFFF);
    else
      out.push_back(c == 0x66808080 ? 0x838383 : c & 0xFFFFFF);  // 5-bit 16 reads as 131
  }
  return out;
}

// Per-pixel units (elements or one-byte indices) in the order the descriptor stores them.
ByteString StoreInOrder(const std::vector<ByteString>& units, int descriptor) {
  // A clear 0x20 bit means the rows are stored bottom first, and a set 0x10 bit means each row
  // runs right to left. Both flags act on a fixed 3 x 2 grid.
  const bool bottomUp = (descriptor & 0x20) == 0, rightToLeft = (descriptor & 0x10) != 0;
  ByteString out;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) {
      // Example: descriptor 0x00 makes r = 0, c = 0 pick y = 1, x = 0, so the first unit stored is
      // 0x44FFFFFF. Descriptor 0x30 picks y = 0, x = 2, which is 0x330000FF.
      const int y = bottomUp ? 1 - r : r, x = rightToLeft ? 2 - c : c;
      const ByteString& u = units[y * 3 + x];
      out.insert(out.end(), u.begin(), u.end());
    }
  return out;
}

// Builds a 3 x 2 TGA file of kPicture from header fields, a three-byte image ID and, when asked, a
// footer. Types 1 and 9 store one-byte indices into a colour map, while 2 and 10 store the
// elements themselves. Types 9 and 10 are run-length encoded.
ByteString TgaOf(int imageType, int elementBits, int descriptor, bool footer) {
  const bool mapped = imageType == 1 || imageType == 9;
  const int bytes = elementBits / 8;
  TgaFileLayout layout;
  layout.imageType = imageType;
  layout.width = 3;
  layout.height = 2;
  layout.descriptor = descriptor;
  layout.footer = footer;
  layout.id = {'i', 'd', '!'};
  std::vector<ByteString> units;
  if (mapped) {
    layout.depth = 8;
    // The map starts at slot 2, so pixel i stores index 2 + i. The loader must subtract the first
    // slot to find entry i.
    layout.mapFirst = 2;
    layout.mapLength = 6;
    layout.mapEntryBits = elementBits;
    for (int i = 0; i < 6; ++i) {
      const ByteString e = Element(kPicture[i], bytes);
      layout.colourMap.insert(layout.colourMap.end(), e.begin(), e.end());
      units.push_back({static_cast<uint8_t>(2 + i)});
    }
  } else {
    layout.depth = elementBits;
    for (uint32_t c : kPicture) units.push_back(Element(c, bytes));
  }
  ByteString data = StoreInOrder(units, descriptor);
  // Runs are cut over whole pixels: one byte for an index, or the element's width.
  if (imageType >= 9) data = EncodeTgaRuns(data, mapped ? 1 : bytes);
  return MakeTgaFile(layout, data);
}

// Covers 4 types x 3 depths x 4 orientations x 2 footer settings, 96 files in all. Each must load
// as the same picture, top row first and left to right.
TEST(TgaLoader, TypesOrientationsAndFootersGiveTheSamePicture) {
  for (int type : {1, 2, 9, 10})
    for (int bits : {16, 24, 32})
      for (int descriptor : {0x00, 0x20, 0x10, 0x30})
        for (bool footer : {false, true}) {
          SCOPED_TRACE(testing::Message() << "type " << type << ", " << bits << " bits, descriptor "
                                          << descriptor << (footer ? ", footer" : ""));
          GraphImage image{};
          ASSERT_EQ(LoadImageBytes(LoadTgaImage, TgaOf(type, bits, descriptor, footer), &image), 0);
          EXPECT_EQ(image.Format.BitsPerPixel, bits);
          // Example: 24 bits give a pitch of 9 and 16 bits give 6. An image width of 3 shows that
          // rows are not padded.
          EXPECT_EQ(image.Pitch, 3 * bits / 8);  // not rounded to 4 bytes
          EXPECT_EQ(ImagePixels(&image), Expected(bits / 8));
          // The 16-bit layout matches Element: red sits in bits 10 to 14, and the top bit is spare
          // rather than alpha.
          if (bits == 16) {
            EXPECT_EQ(image.Format.SpareMask, 0x8000u);
            EXPECT_EQ(image.Format.AlphaWidth, 0);
            EXPECT_EQ(image.Format.RedMask, 0x7C00u);
          }
          FreeGraphImage(&image);
        }
}

TEST(TgaLoader, ColourMapsAndPacketsStayInsideTheirTables) {
  // A map of 300 entries from slot 250: slots 250..255 are filled, the rest read over.
  TgaFileLayout layout;
  layout.imageType = 1;
  layout.width = 2;
  layout.height = 1;
  layout.depth = 8;
  layout.descriptor = 0x20;
  layout.mapFirst = 250;
  layout.mapLength = 300;
  layout.mapEntryBits = 24;
  // Entry i holds 0x010203 * (i + 1), so the entry that was read can be told from its colour.
  for (int i = 0; i < 300; ++i) {
    const ByteString e = Element(0x010203u * static_cast<uint32_t>(i + 1), 3);
    layout.colourMap.insert(layout.colourMap.end(), e.begin(), e.end());
  }
  GraphImage image{};
  // Index 255 is slot 255 - 250 = 5, giving 0x010203 * 6. Index 3 lies below the first slot and
  // must come out as 0 rather than be read from outside the map.
  ASSERT_EQ(LoadImageBytes(LoadTgaImage, MakeTgaFile(layout, {255, 3}), &image), 0);
  EXPECT_EQ(ImagePixels(&image), (std::vector<uint32_t>{0x010203u * 6, 0}));
  FreeGraphImage(&image);

  // A run of 128 in a 3 x 2 image stops at six pixels.
  TgaFileLayout runs;
  runs.imageType = 10;
  runs.width = 3;
  runs.height = 2;
  runs.depth = 24;
  runs.descriptor = 0x20;
  // A packet header of 0xFF sets the run bit with a count of 127 + 1 = 128. It repeats B = 1, G =
  // 2, R = 3, so each pixel is 0x030201. The second packet lies past the six pixels and is never
  // used.
  ASSERT_EQ(LoadImageBytes(LoadTgaImage, MakeTgaFile(runs, {0xFF, 1, 2, 3, 0xFF, 9, 9, 9}), &image),
            0);
  EXPECT_EQ(ImagePixels(&image), std::vector<uint32_t>(6, 0x030201));
  FreeGraphImage(&image);
}

TEST(TgaLoader, RunLengthDataEndAtTheFooterOrWhereTheyStop) {
  // Three pixels given of six; the rest stay black, and the footer is not taken for data.
  TgaFileLayout layout;
  layout.imageType = 10;
  layout.width = 3;
  layout.height = 2;
  layout.depth = 24;
  layout.descriptor = 0x20;
  layout.footer = true;
  // 0x82 is a run of 2 + 1 = 3 pixels of B 0x10, G 0x20, R 0x30. After it only the footer follows.
  const ByteString data = {0x82, 0x10, 0x20, 0x30};
  GraphImage image{};
  ByteString file = MakeTgaFile(layout, data);
  ASSERT_EQ(LoadImageBytes(LoadTgaImage, file, &image), 0);
  EXPECT_EQ(ImagePixels(&image), (std::vector<uint32_t>{0x302010, 0x302010, 0x302010, 0, 0, 0}));
  FreeGraphImage(&image);
  // With an extension area named, the last 26 bytes are no footer and are read as packets.
  file[file.size() - 26] = 1;
  ASSERT_EQ(LoadImageBytes(LoadTgaImage, file, &image), 0);
  EXPECT_NE(ImagePixels(&image)[5], 0u);
  FreeGraphImage(&image);
}

TEST(TgaLoader, RefusesWhatItCannotTake) {
  // Builds a 3 x 2 file with exactly enough pixel data for the header it ends up with, filled with
  // 7s. That way only the one field each case changes can be the cause of a refusal.
  auto with = [](auto change) {
    TgaFileLayout layout;
    layout.width = 3;
    layout.height = 2;
    change(layout);
    const int bytes =
        layout.imageType == 1 || layout.imageType == 9 ? 1 : std::max(1, layout.depth / 8);
    return MakeTgaFile(layout,
                       ByteString(static_cast<size_t>(layout.width) * layout.height * bytes, 7));
  };
  // A valid 24-bit uncompressed file. The case below cuts its last byte.
  const ByteString plain = TgaOf(2, 24, 0, false);
  // The 100 bytes of 0xFF fall far short of 8192 x 8192 pixels. Together with the peak check
  // below, the load must fail without first allocating room for the whole image.
  TgaFileLayout huge;
  huge.imageType = 10;
  huge.width = 8192;
  huge.height = 8192;
  struct Case {
    const char* name;
    ByteString file;
  };
  const Case cases[] = {
      {"x origin 1", with([](TgaFileLayout& s) { s.xOrigin = 1; })},
      {"y origin 1", with([](TgaFileLayout& s) { s.yOrigin = 1; })},
      {"8193 wide", with([](TgaFileLayout& s) {
         // A single row 8193 wide, so the side limit rather than the area is what must be refused.
         s.width = 8193;
         s.height = 1;
       })},
      {"width 0", with([](TgaFileLayout& s) { s.width = 0; })},
      {"height 0", with([](TgaFileLayout& s) { s.height = 0; })},
      {"type 0", with([](TgaFileLayout& s) { s.imageType = 0; })},
      {"grey type 3", with([](TgaFileLayout& s) {
         s.imageType = 3;
         s.depth = 8;
       })},
      {"type 11", with([](TgaFileLayout& s) { s.imageType = 11; })},
      {"15-bit pixels", with([](TgaFileLayout& s) { s.depth = 15; })},
      {"8-bit true colour", with([](TgaFileLayout& s) { s.depth = 8; })},
      {"16-bit indices", with([](TgaFileLayout& s) {
         s.imageType = 1;
         s.depth = 16;
         s.mapLength = 1;
         s.mapEntryBits = 24;
         s.colourMap = {1, 2, 3};
       })},
      {"a colour map cut short", with([](TgaFileLayout& s) {
         s.imageType = 1;
         s.depth = 8;
         s.mapLength = 4000;
         s.mapEntryBits = 24;
       })},
      {"a colour map of 65,535 entries in a few bytes", with([](TgaFileLayout& s) {
         s.imageType = 1;
         s.depth = 8;
         // 65,535 entries of 4 bytes would need 262,140 bytes of map, but the file holds no map at
         // all.
         s.mapLength = 65535;
         s.mapEntryBits = 32;
       })},
      {"plain data cut short", ByteString(plain.begin(), plain.end() - 1)},
      {"run-length data far too short for the size", MakeTgaFile(huge, ByteString(100, 0xFF))},
      {"shorter than a header", ByteString(17, 0)},
  };
  // Every block allocated during a refused load must be freed again by the end of the loop.
  const TrackedHeapTotals before = GetTrackedHeapTotals();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphImage image{};
    const MeasuredLoad load = LoadImageBytesMeasured(LoadTgaImage, c.file, &image);
    EXPECT_EQ(load.result, -1);
    // Nothing is allocated for data that are not there.
    EXPECT_LE(load.peakBytes, static_cast<int64_t>(c.file.size()));
  }
  EXPECT_EQ(GetTrackedHeapTotals().blocks, before.blocks);
}

ByteString Pattern(size_t n, uint8_t seed) {
  ByteString b(n);
  // Byte i is seed + 7i mod 256, so a shift or a cut anywhere changes the comparison.
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
  return b;
}

TEST(DdsLoader, BlockDataStaysCompressedWithItsMipLevels) {
  struct Case {
    const char* fourCC;
    int width, height, mipCount;
    size_t bytes;  // read in all
    int levels;
  };
  // The byte counts are 8 per 4 x 4 block for DXT1 and 16 for the others. Example: 64 x 64 is 16 x
  // 16 blocks, so 256 x 8 = 2048. A mip count of 0 means no levels are recorded.
  const Case cases[] = {
      {"DXT1", 64, 64, 0, 2048, 0},
      {"DXT3", 64, 64, 0, 4096, 0},
      {"DXT5", 64, 64, 0, 4096, 0},
      {"DXT2", 8, 4, 0, 32, 0},
      {"DXT4", 4, 4, 0, 16, 0},
      {"DXT1", 16, 16, 3, 128 + 32 + 8, 3},
      // The smallest levels still hold a whole block of 16 bytes each.
      {"DXT5", 8, 8, 4, 64 + 16 + 16 + 16, 4},
      // A level of a long image is not a quarter of the one before: 4 x 1, 2 x 1, 1 x 1 blocks.
      {"DXT1", 16, 4, 3, 32 + 16 + 8, 3},
      // Sides that are not multiples of 4 take a last, partly used block.
      {"DXT1", 6, 6, 0, 32, 0},
      {"DXT3", 2, 2, 0, 16, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.fourCC << " " << c.width << "x" << c.height << " mips " << c.mipCount);
    DdsFileLayout layout;
    layout.width = c.width;
    layout.height = c.height;
    layout.fourCC = c.fourCC;
    layout.mipCount = c.mipCount;
    const ByteString data = Pattern(c.bytes, 3);
    GraphImage image{};
    ASSERT_EQ(LoadImageBytes(LoadDdsImage, MakeDdsFile(layout, data), &image), 0);
    // The digit after "DXT" is the block kind: "DXT5"[3] - '0' = 5.
    const uint32_t kind = static_cast<uint32_t>(c.fourCC[3] - '0');
    EXPECT_EQ(image.Format.BlockCompression, kind);
    // 8 bytes for 16 pixels makes 4 bits per pixel for DXT1, and 16 bytes makes 8 for the other
    // kinds.
    EXPECT_EQ(image.Format.BitsPerPixel, kind == 1 ? 4 : 8);
    EXPECT_EQ(image.Pitch, 0);
    EXPECT_EQ(image.MipLevels, c.levels);
    // The block data are kept as read, not expanded, so the bytes must match the file.
    EXPECT_EQ(ByteString(image.Pixels, image.Pixels + c.bytes), data);
    FreeGraphImage(&image);
    // One byte fewer is refused.
    EXPECT_EQ(LoadImageBytes(LoadDdsImage,
                             MakeDdsFile(layout, ByteString(data.begin(), data.end() - 1)), &image),
              -1);
  }
}

// Block pictures for DXT1 and DXT5 files of any size: every block of every level has its own
// colour c0 and alpha a0, and its diagonal (px == py) takes c1 and a1 instead, so a block in
// the wrong place, cut on the wrong side or read from the wrong level shows.
uint16_t BlockColour(int level, int bx, int by) {
  // Sums of odd multipliers, truncated to 16 bits, give each (level, bx, by) its own colour in the
  // small images used here. Example: level 0, block (0, 0) is 0x1234.
  return static_cast<uint16_t>(level * 0x1F01 + bx * 0x0841 + by * 0x2003 + 0x1234);
}
uint8_t BlockAlpha(int level, int bx, int by) {
  return static_cast<uint8_t>(level * 40 + bx * 7 + by * 13 + 1);
}
constexpr uint16_t kDiagonalColour = 0x001F;  // blue
constexpr uint8_t kDiagonalAlpha = 0x99;

uint32_t Widened565(uint16_t c) {
  // Widens 5-6-5 channels to 8 bits by x * 255 / max, rounding down, with opaque alpha. Example:
  // 0x001F becomes 0xFF0000FF.
  return 0xFF000000u | uint32_t(((c >> 11) & 0x1F) * 255 / 31) << 16 |
         uint32_t(((c >> 5) & 0x3F) * 255 / 63) << 8 | uint32_t((c & 0x1F) * 255 / 31);
}

// What pixel (x, y) of a level shows, as 0xAARRGGBB.
uint32_t BlockPicturePixel(int kind, int level, int x, int y) {
  // x % 4 == y % 4 picks the pixels on a block's diagonal, counting from the block's top-left
  // corner.
  const bool diagonal = x % 4 == y % 4;
  const uint32_t colour = Widened565(diagonal ? kDiagonalColour : BlockColour(level, x / 4, y / 4));
  if (kind == 1) return colour;
  const uint8_t alpha = diagonal ? kDiagonalAlpha : BlockAlpha(level, x / 4, y / 4);
  return (colour & 0xFFFFFF) | uint32_t{alpha} << 24;
}

// Every level, block row by block row, as a writer stores them.
ByteString BlockPictureData(int kind, int width, int height, int levels) {
  ByteString data;
  for (int level = 0; level < levels; ++level) {
    // Each level halves both sides, rounding down, to no less than 1. The loops then take
    // ceil(side / 4) blocks, so a partly used block is still written whole.
    const int w = std::max(1, width >> level), h = std::max(1, height >> level);
    for (int by = 0; by * 4 < h; ++by)
      for (int bx = 0; bx * 4 < w; ++bx) {
        // A DXT5 block starts with 8 bytes of alpha: a0, a1, then sixteen 3-bit indices with pixel
        // i at bit 3i. Indices 0 and 1 give a0 and a1 whichever of the two is larger, so
        // BlockAlpha needs no ordering.
        if (kind == 5) {
          const uint8_t a0 = BlockAlpha(level, bx, by);
          // Index 1 (a1) on the diagonal pixels 0, 5, 10 and 15, index 0 (a0) elsewhere.
          const uint64_t bits =
              uint64_t{1} | uint64_t{1} << 15 | uint64_t{1} << 30 | uint64_t{1} << 45;
          data.insert(data.end(), {a0, kDiagonalAlpha});
          for (int i = 0; i < 6; ++i) data.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        }
        const uint16_t c0 = BlockColour(level, bx, by);
        // Colour c0, then c1 = kDiagonalColour, then one byte per row with 2 bits per pixel
        // starting at the low bits. 0x01, 0x04, 0x10 and 0x40 set index 1 (c1) on pixels 0, 1, 2
        // and 3 of rows 0 to 3. Indices 0 and 1 always name c0 and c1, so the result is opaque in
        // either DXT1 mode.
        data.insert(data.end(),
                    {static_cast<uint8_t>(c0), static_cast<uint8_t>(c0 >> 8),
                     static_cast<uint8_t>(kDiagonalColour),
                     static_cast<uint8_t>(kDiagonalColour >> 8), 0x01, 0x04, 0x10, 0x40});
      }
  }
  return data;
}

TEST(DdsLoader, SidesThatAreNotMultiplesOfFourDecodeEveryLevelAndMirror) {
  struct Case {
    int width, height, levels;
  };
  for (int kind : {1, 5}) {
    // 5 x 3 runs to 2 x 1 and then 1 x 1. 127 x 64 takes seven levels, down to 1 x 1, each with a
    // partly used last block.
    for (const Case& c : {Case{1, 1, 1}, Case{5, 3, 3}, Case{127, 64, 7}}) {
      SCOPED_TRACE(testing::Message() << "DXT" << kind << " " << c.width << "x" << c.height);
      DdsFileLayout layout;
      layout.width = c.width;
      layout.height = c.height;
      layout.fourCC = kind == 1 ? "DXT1" : "DXT5";
      layout.mipCount = c.levels;
      const ByteString data = BlockPictureData(kind, c.width, c.height, c.levels);
      const ByteString file = MakeDdsFile(layout, data);
      GraphImage image{};
      ASSERT_EQ(LoadImageBytes(LoadDdsImage, file, &image), 0);
      EXPECT_EQ(image.MipLevels, c.levels);
      ASSERT_EQ(ByteString(image.Pixels, image.Pixels + data.size()), data);
      GraphImage cut{};
      EXPECT_EQ(LoadImageBytes(LoadDdsImage, ByteString(file.begin(), file.end() - 1), &cut), -1);

      // Each level lies where the block layout says and expands to its own picture.
      EXPECT_EQ(BlockCompressedDataBytes(image.Format.BlockCompression, c.width, c.height,
                                         image.MipLevels),
                static_cast<int64_t>(data.size()));
      // Copies each level's bytes, at the offset the sum of earlier level sizes gives, into an
      // image of that level's size, so that ImagePixels decodes that level alone.
      int64_t at = 0;
      for (int level = 0; level < c.levels; ++level) {
        const int w = std::max(1, c.width >> level), h = std::max(1, c.height >> level);
        const int64_t bytes =
            BlockCompressedLevelBytes(image.Format.BlockCompression, c.width, c.height, level);
        ASSERT_LE(at + bytes, static_cast<int64_t>(data.size())) << "level " << level;
        GraphImage one = image;
        one.Width = w;
        one.Height = h;
        // One takes its own buffer, because the struct copy shares image.Pixels and freeing it
        // would otherwise free the loaded data.
        one.Pixels =
            static_cast<uint8_t*>(AllocTracked(static_cast<size_t>(bytes), "test", __LINE__));
        std::memcpy(one.Pixels, image.Pixels + at, static_cast<size_t>(bytes));
        at += bytes;
        const std::vector<uint32_t> pixels = ImagePixels(&one);
        for (int y = 0, n = 0; y < h; ++y)
          for (int x = 0; x < w; ++x, ++n)
            ASSERT_EQ(pixels[n], BlockPicturePixel(kind, level, x, y))
                << "level " << level << " at " << x << ", " << y;
        FreeGraphImage(&one);
      }

      // Mirrored as the file is read, and in place.
      GraphImage mirrored{};
      // The same file is read again with mirroring during the load, and the loaded image is also
      // mirrored in place. Both must give the decoded top level alone, flipped left to right.
      ASSERT_EQ(ReadImageToGraphImage(nullptr, file.data(), static_cast<int>(file.size()), 1,
                                      &mirrored, 1),
                0);
      ASSERT_EQ(MirrorGraphImage(&image), 0);
      for (GraphImage* m : {&mirrored, &image}) {
        ASSERT_EQ(m->Format.BlockCompression, 0u);
        EXPECT_EQ(m->MipLevels, 0) << "only the top level is kept";
        const std::vector<uint32_t> pixels = ImagePixels(m);
        for (int y = 0, n = 0; y < c.height; ++y)
          for (int x = 0; x < c.width; ++x, ++n)
            ASSERT_EQ(pixels[n], BlockPicturePixel(kind, 0, c.width - 1 - x, y)) << x << ", " << y;
        FreeGraphImage(m);
      }
    }
  }
}

TEST(DdsLoader, RgbMasksDescribeThePixels) {
  // 3 x 2 A8R8G8B8.
  DdsFileLayout argb;
  argb.width = 3;
  argb.height = 2;
  ByteString data;
  for (uint32_t c : kPicture) {
    const ByteString e = Element(c, 4);
    data.insert(data.end(), e.begin(), e.end());
  }
  GraphImage image{};
  ASSERT_EQ(LoadImageBytes(LoadDdsImage, MakeDdsFile(argb, data), &image), 0);
  // 3 pixels of 4 bytes give a pitch of 12.
  EXPECT_EQ(image.Pitch, 12);
  EXPECT_EQ(image.Format.AlphaMask, 0xFF000000u);
  EXPECT_EQ(ImagePixels(&image), kPicture);
  FreeGraphImage(&image);

  // R5G6B5 rows of 6 bytes in a pitch of 8, with three mip levels of 16, 4 and 1 bytes.
  DdsFileLayout r565;
  r565.width = 3;
  r565.height = 2;
  r565.bitCount = 16;
  r565.masks[0] = 0xF800;
  r565.masks[1] = 0x7E0;
  r565.masks[2] = 0x1F;
  r565.masks[3] = 0;
  r565.pitch = 8;
  r565.mipCount = 2;
  // The pixels are stored low byte first: 0xF800 red, 0x07E0 green, 0x001F blue, 0xFFFF, 0x0000
  // and 0x8410, and each row ends in two padding bytes. 0x8410 has red 16, green 32 and blue 16,
  // which widen to 131, 32 * 255 / 63 = 129 and 131, giving 0x838183.
  ByteString rows = {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0, 0, 0xFF, 0xFF, 0, 0, 0x10, 0x84, 0, 0};
  ByteString withMip = rows;
  withMip.insert(withMip.end(), {1, 2, 3, 4});
  ASSERT_EQ(LoadImageBytes(LoadDdsImage, MakeDdsFile(r565, withMip), &image), 0);
  EXPECT_EQ(image.Pitch, 8);
  EXPECT_EQ(image.MipLevels, 2);
  EXPECT_EQ(ImagePixels(&image),
            (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0, 0x838183}));
  // The padded rows and the bytes after them are kept exactly as the file gives them.
  EXPECT_EQ(ByteString(image.Pixels, image.Pixels + 20), withMip);
  FreeGraphImage(&image);
}

TEST(DdsLoader, RefusesWhatItCannotTake) {
  // By default this builds a valid 64 x 64 DXT1 file with its full 2048 bytes, so only the change
  // makes it invalid.
  auto dxt = [](auto change, size_t bytes = 2048) {
    DdsFileLayout layout;
    layout.width = 64;
    layout.height = 64;
    layout.fourCC = "DXT1";
    change(layout);
    return MakeDdsFile(layout, ByteString(bytes, 0));
  };
  // A 4 x 4 file of the default pixel layout, with 256 bytes of data, more than the unchanged
  // header needs.
  auto rgb = [](auto change) {
    DdsFileLayout layout;
    layout.width = 4;
    layout.height = 4;
    change(layout);
    return MakeDdsFile(layout, ByteString(256, 0));
  };
  ByteString noMagic = dxt([](DdsFileLayout&) {});
  // Spoils the first byte of the leading magic.
  noMagic[0] = 'X';
  struct Case {
    const char* name;
    ByteString file;
  };
  // 64 x 64 has seven sizes, 64 down to 1, so 8 levels is one too many, and 4096 bytes keep the
  // data from being the cause. At 4 bytes a pixel, a pitch of 12 is under a 16-byte row, and a
  // width of 17 needs 17 x 4 x 4 = 272 bytes of the 256 given.
  const Case cases[] = {
      {"no magic", noMagic},
      {"DXT6", dxt([](DdsFileLayout& s) { s.fourCC = "DXT6"; })},
      {"another fourCC", dxt([](DdsFileLayout& s) { s.fourCC = "ATI2"; })},
      {"a format code as fourCC", dxt([](DdsFileLayout& s) { s.fourCC = "\x15\0\0\0"; })},
      {"width 0", dxt([](DdsFileLayout& s) { s.width = 0; })},
      {"more mip levels than sizes", dxt([](DdsFileLayout& s) { s.mipCount = 8; }, 4096)},
      {"a side past the limit", dxt([](DdsFileLayout& s) { s.width = 65536; })},
      {"8-bit RGB", rgb([](DdsFileLayout& s) {
         s.bitCount = 8;
         s.masks[0] = 0xE0;
         s.masks[1] = 0x1C;
         s.masks[2] = 0x3;
         s.masks[3] = 0;
       })},
      {"a pitch shorter than a row", rgb([](DdsFileLayout& s) { s.pitch = 12; })},
      {"masks with gaps", rgb([](DdsFileLayout& s) { s.masks[0] = 0xF0F0; })},
      {"RGB data cut short", rgb([](DdsFileLayout& s) { s.width = 17; })},
      {"RGB with no bit count", dxt([](DdsFileLayout& s) {
         s.fourCC = nullptr;
         s.bitCount = 0;
       })},
  };
  const TrackedHeapTotals before = GetTrackedHeapTotals();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphImage image{};
    const MeasuredLoad load = LoadImageBytesMeasured(LoadDdsImage, c.file, &image);
    EXPECT_EQ(load.result, -1);
    EXPECT_LE(load.peakBytes, static_cast<int64_t>(c.file.size()));
  }
  EXPECT_EQ(GetTrackedHeapTotals().blocks, before.blocks);
}

TEST(BgraLoader, EightAndSixteenBitChannels) {
  ByteString eight, sixteen;
  for (uint32_t c : kPicture) {
    const ByteString e = Element(c, 4);
    eight.insert(eight.end(), e.begin(), e.end());
    for (uint8_t b : e)
      sixteen.insert(sixteen.end(), {static_cast<uint8_t>(b ^ 0x5A), b});  // low byte is noise
  }
  for (const ByteString& file :
       {MakeBgraFile(0x08080808, 3, 2, eight), MakeBgraFile(0x10101010, 3, 2, sixteen)}) {
    GraphImage image{};
    ASSERT_EQ(LoadImageBytes(LoadBgraImage, file, &image), 0);
    EXPECT_EQ(image.Pitch, 12);
    EXPECT_EQ(image.Format.AlphaMask, 0xFF000000u);
    EXPECT_EQ(ImagePixels(&image), kPicture);
    FreeGraphImage(&image);
  }
  GraphImage image{};
  // In order, these are refused: one channel of 0 bits, 3 x 3 needing 36 bytes of the 24 given,
  // 16-bit channels needing 48 bytes, a width of 0, and sides of 0x10000.
  EXPECT_EQ(LoadImageBytes(LoadBgraImage, MakeBgraFile(0x08080800, 3, 2, eight), &image), -1);
  EXPECT_EQ(LoadImageBytes(LoadBgraImage, MakeBgraFile(0x08080808, 3, 3, eight), &image), -1);
  EXPECT_EQ(LoadImageBytes(LoadBgraImage, MakeBgraFile(0x10101010, 3, 2, eight), &image), -1);
  EXPECT_EQ(LoadImageBytes(LoadBgraImage, MakeBgraFile(0x08080808, 0, 2, eight), &image), -1);
  EXPECT_EQ(
      LoadImageBytes(LoadBgraImage, MakeBgraFile(0x08080808, 0x10000, 0x10000, eight), &image), -1);
}

}  // namespace
