// The loader chain and its front ends: every format through LoadGraphImage, the order and the
// fresh start each loader gets, files and memory blocks, mirroring, DIBs and alpha companions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "port/win32.h"
#include "runtime/graphics/image/image_loader.h"
#include "runtime/platform/core/tracked_heap.h"
#include "tests/graphics_support/image_file_support.h"
#include "tests/support/temp_folder.h"

namespace {

// Copies the bytes one for one into a std::string, because TempFolder::WriteFile takes the file
// contents as text.
std::string AsText(const ByteString& b) { return std::string(b.begin(), b.end()); }

// 3 x 2 files of every format; the top-left pixel of each is red.
ByteString Bmp24() {
  // The top row is red, green, blue and the bottom row holds three greys, so the mirroring test
  // can tell both the column order and the row order apart.
  BmpFileLayout layout;
  layout.width = 3;
  layout.height = 2;
  return MakeBmpFile(
      layout,
      PackDibRows({{0xFF0000, 0x00FF00, 0x0000FF}, {0x111111, 0x222222, 0x333333}}, 24, false));
}

// The top row holds palette indices 0, 1, 2, so its first pixel maps to entry 0, red. The bottom
// row reverses the indices.
ByteString Bmp8() {
  BmpFileLayout layout;
  layout.width = 3;
  layout.height = 2;
  layout.bitCount = 8;
  layout.palette = {0xFF0000, 0x00FF00, 0x0000FF};
  return MakeBmpFile(layout, PackDibRows({{0, 1, 2}, {2, 1, 0}}, 8, false));
}

// Each row is nine bytes, three red, green, blue triples, so 255, 0, 0 puts red at the top left.
ByteString Png() {
  PngFileLayout layout;
  layout.width = 3;
  layout.height = 2;
  return MakePngFile(layout, {{255, 0, 0, 0, 255, 0, 0, 0, 255}, {1, 1, 1, 2, 2, 2, 3, 3, 3}});
}

// Six red samples at quality 100. The chain test still checks the decoded red with a range rather
// than an exact value, which leaves room for JPEG rounding.
ByteString Jpeg() {
  ByteString samples;
  for (int i = 0; i < 6; ++i) samples.insert(samples.end(), {255, 0, 0});
  return MakeJpegFile(3, 2, 3, samples, 100);
}

// The first pixel's bytes, 0, 0, 255, 255, come out red in the chain test, so each pixel is read
// as blue, green, red, alpha.
ByteString Bgra() {
  return MakeBgraFile(0x08080808, 3, 2, {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255,
                                         1, 1, 1,   1,   2, 2,   2, 2,   3,   3, 3, 3});
}

// In the TGA format, descriptor bit 0x20 marks the rows as stored top row first. The first triple,
// 0, 0, 255 in blue, green, red order, is therefore the top-left red pixel.
ByteString Tga() {
  TgaFileLayout layout;
  layout.width = 3;
  layout.height = 2;
  layout.descriptor = 0x20;
  return MakeTgaFile(layout, {0, 0, 255, 0, 255, 0, 255, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3});
}

// One DXT1 block covers 4 x 4 pixels, so this file is four pixels wide. That is why the DDS case
// expects a width of 4 while every other format gives 3.
ByteString Dds() {
  DdsFileLayout layout;
  layout.width = 4;
  layout.height = 4;
  layout.fourCC = "DXT1";
  // Colour 0 pure red, every index 0.
  return MakeDdsFile(layout, {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0});
}

// Counts the calls of both test loaders within one test; SetUp resets it to zero.
int gUserCalls = 0;
// Stays true until a declining loader finds the stream away from position 0 or the image not all
// zero bytes.
bool gUserSawFreshStart = true;

// Checks the fresh start, then reads, moves and scribbles before declining.
int MessyDecliningLoader(DataStream* stream, GraphImage* image) {
  ++gUserCalls;
  GraphImage zero{};
  // The whole GraphImage is compared byte by byte with a value-initialised one. Any scribble left
  // by an earlier loader, or by the caller, clears the flag.
  if (stream->Functions.Tell(stream->Handle) != 0 || std::memcmp(image, &zero, sizeof zero) != 0)
    gUserSawFreshStart = false;
  uint8_t b[5];
  // Reading five bytes moves the stream, so the chain must rewind it before the next loader runs.
  stream->Functions.Read(b, 1, sizeof b, stream->Handle);
  // Leaves the image full of 0x77 bytes, so the next loader only passes the fresh-start check if
  // the chain cleared the image in between.
  std::memset(image, 0x77, sizeof *image);
  return -1;
}

// Ignores the stream and makes a 7 x 7 image, so a width of 7 shows that this loader took the
// stream.
int TakingLoader(DataStream*, GraphImage* image) {
  ++gUserCalls;
  return CreateXrgbGraphImage(7, 7, image);
}

class LoaderChain : public ::testing::Test {
 protected:
  void SetUp() override {
    gUserCalls = 0;
    gUserSawFreshStart = true;
  }
  // Unregisters the test loaders, so the next test starts with only the built-in loaders.
  void TearDown() override { UserImageLoaderCount = 0; }
};

TEST_F(LoaderChain, EveryFormatIsFoundAfterLoadersThatDeclined) {
  UserImageLoaders[0] = MessyDecliningLoader;
  UserImageLoaders[1] = MessyDecliningLoader;
  UserImageLoaderCount = 2;
  struct Case {
    const char* name;
    ByteString file;
    int width;
  };
  const Case cases[] = {{"BMP", Bmp24(), 3}, {"JPEG", Jpeg(), 3}, {"PNG", Png(), 3},
                        {"BGRA", Bgra(), 3}, {"TGA", Tga(), 3},   {"DDS", Dds(), 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphImage image{};
    // A null loader sends the bytes through the whole chain: the registered loaders first, then
    // the built-in ones.
    ASSERT_EQ(LoadImageBytes(nullptr, c.file, &image), 0);
    EXPECT_EQ(image.Width, c.width);
    // The top byte is masked off. Red must be at least 0xF0, and the low 16 bits, green then blue,
    // may not exceed 0x0808, which leaves room for JPEG and DXT1 rounding.
    const uint32_t topLeft = ImagePixel(&image, 0, 0) & 0xFFFFFF;
    EXPECT_GE(topLeft >> 16, 0xF0u);
    EXPECT_LE(topLeft & 0xFFFF, 0x0808u);
    FreeGraphImage(&image);
  }
  // Six formats times two declining loaders gives 12, so each load called both registered loaders
  // exactly once before a built-in loader took the file.
  EXPECT_EQ(gUserCalls, 12);
  EXPECT_TRUE(gUserSawFreshStart);
}

TEST_F(LoaderChain, RegisteredLoadersComeFirstAndAStreamNobodyTakesFails) {
  UserImageLoaders[0] = MessyDecliningLoader;
  UserImageLoaders[1] = TakingLoader;
  UserImageLoaderCount = 2;
  GraphImage image{};
  ASSERT_EQ(LoadImageBytes(nullptr, Bmp24(), &image), 0);
  EXPECT_EQ(image.Width, 7);  // taken before the BMP loader saw it
  FreeGraphImage(&image);

  UserImageLoaders[1] = MessyDecliningLoader;
  const TrackedHeapTotals before = GetTrackedHeapTotals();
  ByteString garbage(300);
  // The byte at i is (i * 37 + 11) mod 256, which gives 11, 48, 85 and onward: a stream that every
  // loader declines.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
  // The 0x33 fill makes the zero check below prove that a failed load leaves the output image
  // cleared.
  std::memset(&image, 0x33, sizeof image);
  EXPECT_EQ(LoadImageBytes(nullptr, garbage, &image), -1);
  GraphImage zero{};
  EXPECT_EQ(std::memcmp(&image, &zero, sizeof zero), 0);
  EXPECT_TRUE(gUserSawFreshStart);
  // A load that fails through the whole chain leaves no tracked heap blocks behind.
  EXPECT_EQ(GetTrackedHeapTotals().blocks, before.blocks);
  // An empty byte string also fails.
  EXPECT_EQ(LoadImageBytes(nullptr, ByteString(), &image), -1);
}

TEST_F(LoaderChain, FilesAndMemoryBlocksReadAlikeAndMirror) {
  TempFolder folder;
  folder.WriteFile("pic.bmp", AsText(Bmp24()));
  const std::string name = folder.WindowsPath() + "\\pic.bmp";
  const int handles = PortOpenHandleCount();
  const TrackedHeapTotals before = GetTrackedHeapTotals();
  const ByteString bytes = Bmp24();
  for (int mirror : {0, 1}) {
    GraphImage fromFile{}, fromMemory{};
    // File name with null data and flag 0 reads from disk. The call below passes a null name, the
    // data, its size and flag 1 to read from memory.
    ASSERT_EQ(ReadImageToGraphImage(name.c_str(), nullptr, 0, 0, &fromFile, mirror), 0);
    ASSERT_EQ(ReadImageToGraphImage(nullptr, bytes.data(), static_cast<int>(bytes.size()), 1,
                                    &fromMemory, mirror),
              0);
    // Mirroring reverses each row left to right but keeps the row order. For example, the top row
    // red, green, blue becomes blue, green, red.
    const std::vector<uint32_t> expected =
        mirror ? std::vector<uint32_t>{0x0000FF, 0x00FF00, 0xFF0000, 0x333333, 0x222222, 0x111111}
               : std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0x111111, 0x222222, 0x333333};
    EXPECT_EQ(ImagePixels(&fromFile), expected);
    EXPECT_EQ(ImagePixels(&fromMemory), expected);
    FreeGraphImage(&fromFile);
    FreeGraphImage(&fromMemory);
  }
  // Block data are expanded before mirroring.
  const ByteString dds = Dds();
  GraphImage image{};
  ASSERT_EQ(ReadImageToGraphImage(nullptr, dds.data(), static_cast<int>(dds.size()), 1, &image, 1),
            0);
  EXPECT_EQ(image.Format.BlockCompression, 0u);
  // Every pixel of the block is red, so this only checks that column 3 holds an opaque red 32-bit
  // value, proving the blocks were expanded to plain pixels.
  EXPECT_EQ(ImagePixel(&image, 3, 0), 0xFFFF0000u);
  FreeGraphImage(&image);

  // Width is set to 5 so the check below shows that a failed read resets the image to zero.
  image.Width = 5;
  EXPECT_EQ(ReadImageToGraphImage((folder.WindowsPath() + "\\missing.bmp").c_str(), nullptr, 0, 0,
                                  &image, 0),
            -1);
  EXPECT_EQ(image.Width, 0);
  folder.WriteFile("junk.bmp", "not an image at all");
  EXPECT_EQ(ReadImageToGraphImage((folder.WindowsPath() + "\\junk.bmp").c_str(), nullptr, 0, 0,
                                  &image, 0),
            -1);
  // Null data with a negative size is refused.
  EXPECT_EQ(ReadImageToGraphImage(nullptr, nullptr, -1, 1, &image, 0), -1);
  // Every stream was closed once: no file handles and no memory streams are left.
  EXPECT_EQ(PortOpenHandleCount(), handles);
  EXPECT_EQ(GetTrackedHeapTotals().blocks, before.blocks);
}

TEST_F(LoaderChain, DibsReuseTheBufferWhenItsRowsFitAndCopyOtherwise) {
  struct Case {
    const char* name;
    ByteString file;
    int bits;
    int red, green;  // of the top-left pixel
  };
  ByteString jpeg5;
  for (int i = 0; i < 10; ++i) jpeg5.insert(jpeg5.end(), {200, 100, 50});
  const Case cases[] = {
      {"8-bit BMP: its own rows", Bmp8(), 8, 255, 0},
      {"24-bit BMP: its own rows", Bmp24(), 24, 255, 0},
      {"RGB JPEG 5 wide has rows of 15 bytes: copied", MakeJpegFile(5, 2, 3, jpeg5, 100), 24, 200,
       100},
      {"ARGB BGRA: converted to 24 bits", Bgra(), 24, 255, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TrackedHeapTotals before = GetTrackedHeapTotals();
    GraphImage image{};
    BITMAPINFO* info = nullptr;
    void* bits = nullptr;
    ASSERT_EQ(ReadImageFile(nullptr, c.file.data(), static_cast<int>(c.file.size()), 1, 1, 0,
                            &image, &info, &bits),
              0);
    // The pixels are handed over through bits, so the GraphImage is left without a buffer of its
    // own.
    EXPECT_EQ(image.Pixels, nullptr);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(bits, nullptr);
    const BITMAPINFOHEADER& h = info->bmiHeader;
    EXPECT_EQ(h.biSize, 40u);
    // A negative height marks a top-down DIB, in the Windows sense.
    EXPECT_EQ(h.biHeight, -2);
    EXPECT_EQ(h.biBitCount, c.bits);
    EXPECT_EQ(h.biCompression, BI_RGB);
    // The DIB shows the file's top-left pixel, whichever way it was made.
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO target{};
    // The target is a 1 x 1 top-down 24-bit section, so its three bytes read blue, green, red;
    // p[2] is red and p[1] is green.
    target.bmiHeader = {40, 1, -1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* pixel = nullptr;
    HBITMAP section = CreateDIBSection(dc, &target, DIB_RGB_COLORS, &pixel, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, section);
    // The return value is the number of scan lines set, both lines of the 2-row DIB.
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 1, 1, 0, 1, 0, 2, bits, info, DIB_RGB_COLORS), 2);
    const uint8_t* p = static_cast<const uint8_t*>(pixel);
    // The tolerance of 3 covers JPEG rounding of the 200, 100 sample.
    EXPECT_NEAR(p[2], c.red, 3);
    EXPECT_NEAR(p[1], c.green, 3);
    SelectObject(dc, old);
    DeleteObject(section);
    DeleteDC(dc);
    // The header and the bits come from the tracked heap and belong to the caller. Freeing both
    // returns the block count to its starting value.
    FreeTracked(info);
    FreeTracked(bits);
    EXPECT_EQ(GetTrackedHeapTotals().blocks, before.blocks);
  }
}

TEST_F(LoaderChain, GraphImageToDibOptions) {
  GraphImage image{};
  const ByteString bmp = Bmp8();
  ASSERT_EQ(LoadImageBytes(LoadBmpImage, bmp, &image), 0);
  // Room for the 40-byte header and 256 palette entries of 4 bytes each.
  alignas(4) uint8_t storage[sizeof(BITMAPINFOHEADER) + 1024] = {};
  auto* info = reinterpret_cast<BITMAPINFO*>(storage);
  void* bits = nullptr;
  // With both flags 0 the DIB shares the image's own buffer and the call returns 0.
  EXPECT_EQ(GraphImageToDib(&image, info, &bits, 0, 0), 0);
  EXPECT_EQ(bits, image.Pixels);
  // Byte 40 + 4 * 1 + 1 is the green byte of palette entry 1.
  EXPECT_EQ(storage[40 + 4 * 1 + 1], 0xFF);  // entry 1 is green, stored B, G, R, A
  // The first flag asks for a copy. The result 1 means bits is a new tracked block that the caller
  // must free.
  EXPECT_EQ(GraphImageToDib(&image, info, &bits, 1, 0), 1);
  EXPECT_NE(bits, image.Pixels);
  EXPECT_EQ(std::memcmp(bits, image.Pixels, 8), 0);
  FreeTracked(bits);
  // The second flag converts to 24 bits. The indices 0, 1, 2 become blue, green, red byte triples:
  // red, green, blue.
  EXPECT_EQ(GraphImageToDib(&image, info, &bits, 0, 1), 1);
  EXPECT_EQ(info->bmiHeader.biBitCount, 24);
  const uint8_t* p = static_cast<const uint8_t*>(bits);
  EXPECT_EQ(std::vector<uint8_t>(p, p + 9),
            (std::vector<uint8_t>{0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0}));
  FreeTracked(bits);
  FreeGraphImage(&image);
  // After FreeGraphImage the image has no pixels, so the conversion fails.
  EXPECT_EQ(GraphImageToDib(&image, info, &bits, 0, 0), -1);
}

TEST_F(LoaderChain, AlphaCompanions) {
  TempFolder folder;
  folder.WriteFile("ship.bmp", AsText(Bmp24()));
  folder.WriteFile("ship_a.bmp", AsText(Bmp8()));
  folder.WriteFile("lone.bmp", AsText(Bmp24()));
  folder.WriteFile("lone_a.bmp", "broken");
  const std::string dir = folder.WindowsPath() + "\\";
  const ByteString main = Bmp24(), alpha = Bmp8();
  struct Case {
    const char* name;
    std::string file;
    bool fromMemory;
    int alphaMode;
    int expected;
  };
  const Case cases[] = {
      {"companion file", dir + "ship.bmp", false, 0, 0},
      {"undecodable companion", dir + "lone.bmp", false, 0, 1},
      {"no companion", dir + "nothing", false, 0, -1},
      {"companion in memory", "", true, 1, 0},
      {"no alpha asked", dir + "ship.bmp", false, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphImage image{}, alphaImage{};
    // Results as the cases show: 0 when both images load, 1 when only the main image loads and
    // alphaImage stays empty, and -1 when the main image cannot be read. The last argument, 1,
    // mirrors both images.
    const int result =
        ReadImageFileWithAlpha(c.fromMemory ? nullptr : c.file.c_str(), main.data(),
                               static_cast<int>(main.size()), c.fromMemory ? 1 : 0, alpha.data(),
                               static_cast<int>(alpha.size()), c.alphaMode, &image, &alphaImage, 1);
    EXPECT_EQ(result, c.expected);
    if (result >= 0) {
      // Mirrored, the top row of Bmp24 starts with its last pixel, blue.
      EXPECT_EQ(ImagePixel(&image, 0, 0) & 0xFFFFFF, 0x0000FFu);  // mirrored
    }
    if (result == 0) {
      EXPECT_EQ(alphaImage.Format.BitsPerPixel, 8);
      // The 8-bit top row, 0, 1, 2, mirrors to 2, 1, 0, and entry 2's colour is blue.
      EXPECT_EQ(ImagePixel(&alphaImage, 0, 0), 0x0000FFu);  // mirrored the same way
    } else {
      EXPECT_EQ(alphaImage.Pixels, nullptr);
    }
    FreeGraphImage(&image);
    FreeGraphImage(&alphaImage);
  }
}

TEST_F(LoaderChain, AlphaCompanionNames) {
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"data/ship.png", "data/ship_a.png"},
      {"image.bmp", "image_a.bmp"},
      {"image", "image_a"},
      {"dir.v2\\image", "dir_a.v2\\image"},  // the last dot of the whole name
      {"画像.bmp", "画像_a.bmp"},
      {"表.", "表_a."},
  };
  for (const Case& c : cases) {
    char out[MAX_PATH];
    // A MAX_PATH buffer is large enough for every case, so each one succeeds.
    ASSERT_EQ(MakeAlphaImageFileName(c.name, out, sizeof out), 0) << c.name;
    EXPECT_STREQ(out, c.expected);
  }
  // Nine bytes hold eight characters and the terminator. "image_a.bmp" needs 12 bytes and
  // "abc_a.bmp" needs 10, so both fail, while "ab_a.bmp" needs exactly 9 and fits.
  char small[9] = "x";
  EXPECT_EQ(MakeAlphaImageFileName("image.bmp", small, sizeof small), -1);
  // On failure the output is left as an empty string, not a partial name.
  EXPECT_STREQ(small, "");
  EXPECT_EQ(MakeAlphaImageFileName("abc.bmp", small, sizeof small), -1);
  EXPECT_EQ(MakeAlphaImageFileName("ab.bmp", small, sizeof small), 0);
  EXPECT_STREQ(small, "ab_a.bmp");
}

}  // namespace
