// The BMP, PNG and JPEG writers: exact BMP bytes, round trips through the loaders, and no file
// left behind when writing fails, with the reason in errno.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "port/files/files.h"
#include "runtime/graphics/image/image_loader.h"
#include "runtime/graphics/image/image_writer.h"
#include "runtime/platform/core/tracked_heap.h"
#include "tests/graphics_support/image_file_support.h"
#include "tests/graphics_support/image_fixtures.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace {

// Reads a little-endian 32-bit value. Each byte is cast through uint8_t so a char of 0x80 or more
// does not sign-extend into the higher bits.
uint32_t Le32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(static_cast<uint8_t>(s[at + i])) << (8 * i);
  return v;
}

// A view of width x height pixels of the format inside a larger buffer (pitch beyond the row).
struct View {
  // Owns the pixels; image.Pixels points into this vector, so the View must outlive any use of its
  // image.
  std::vector<uint8_t> buffer;
  GraphImage image{};
  View(const PixelFormat& format, int width, int height, int extraPitch = 12) {
    image.Format = format;
    image.Width = width;
    image.Height = height;
    // The pitch runs past the row, for example 640 * 4 + 12 = 2572 bytes. A writer that steps by
    // width times bytes per pixel instead of Pitch would read the wrong rows.
    image.Pitch = width * format.BytesPerPixel + extraPitch;
    buffer.assign(static_cast<size_t>(image.Pitch) * height, 0);
    image.Pixels = buffer.data();
  }
  uint8_t* Row(int y) { return image.Pixels + static_cast<size_t>(y) * image.Pitch; }
};

// Alpha is (5x + y) & 0xFF, red is x, green is y and blue is x ^ y, so every position has its own
// colour. For example, (639, 0) gives alpha 0x7B, red 0x7F, green 0 and blue 0x7F.
uint32_t PatternArgb(int x, int y) {
  return static_cast<uint32_t>((x * 5 + y) & 0xFF) << 24 | static_cast<uint32_t>(x & 0xFF) << 16 |
         static_cast<uint32_t>(y & 0xFF) << 8 | static_cast<uint32_t>((x ^ y) & 0xFF);
}

// Stores four bytes per pixel in host order, so it only suits 32-bit formats.
void FillPattern(View* v) {
  for (int y = 0; y < v->image.Height; ++y)
    for (int x = 0; x < v->image.Width; ++x) {
      const uint32_t c = PatternArgb(x, y);
      std::memcpy(v->Row(y) + x * 4, &c, 4);
    }
}

class ImageWriter : public ::testing::Test {
 protected:
  TempFolder folder;
  std::string Path(const std::string& name) const { return folder.WindowsPath() + "\\" + name; }
};

TEST_F(ImageWriter, A640x480XrgbViewGivesA24BitBmpStoredBottomUp) {
  View v(TestFormatXRGB8(), 640, 480);
  FillPattern(&v);
  ASSERT_EQ(SaveGraphImageAsBmp(Path("shot.bmp").c_str(), &v.image), 0);
  const std::string file = folder.ReadFile("shot.bmp");
  // 640 * 480 * 3 = 921600 bytes of pixels plus the 54-byte header. Each row of 1920 bytes is
  // already a multiple of four, so there is no padding.
  ASSERT_EQ(file.size(), 921654u);
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(Le32(file, 2), 921654u);
  EXPECT_EQ(Le32(file, 6), 0u);
  // The pixels start right after the 14-byte file header and the 40-byte info header.
  EXPECT_EQ(Le32(file, 10), 54u);
  EXPECT_EQ(Le32(file, 14), 40u);
  EXPECT_EQ(Le32(file, 18), 640u);
  EXPECT_EQ(Le32(file, 22), 480u);
  // The plane count and the bit count share the 32-bit word at offset 26.
  EXPECT_EQ(Le32(file, 26), 1u | 24u << 16);  // one colour layer, 24 bits
  // Compression, image size, resolutions and colour counts are all written as zero.
  for (size_t at = 30; at < 54; at += 4) EXPECT_EQ(Le32(file, at), 0u) << at;
  for (int fileRow : {0, 1, 479}) {
    // The file stores rows bottom-up, so file row 0 is image row 479.
    const int y = 479 - fileRow;
    for (int x : {0, 1, 639}) {
      const uint32_t c = PatternArgb(x, y);
      // Each pixel starts at 54 + fileRow * 1920 + x * 3 and is stored as blue, green, red.
      const size_t at = 54 + static_cast<size_t>(fileRow) * 1920 + x * 3;
      EXPECT_EQ(static_cast<uint8_t>(file[at]), c & 0xFF);
      EXPECT_EQ(static_cast<uint8_t>(file[at + 1]), (c >> 8) & 0xFF);
      EXPECT_EQ(static_cast<uint8_t>(file[at + 2]), (c >> 16) & 0xFF);
    }
  }
  // Read back, it is the picture without its fourth byte.
  GraphImage back{};
  ASSERT_EQ(ReadImageToGraphImage(Path("shot.bmp").c_str(), nullptr, 0, 0, &back, 0), 0);
  EXPECT_EQ(ImagePixel(&back, 639, 0), PatternArgb(639, 0) & 0xFFFFFF);
  EXPECT_EQ(ImagePixel(&back, 17, 479), PatternArgb(17, 479) & 0xFFFFFF);
  FreeGraphImage(&back);
}

TEST_F(ImageWriter, EightBitImagesKeepTheirPaletteAndSixteenBitChannelsSitAtTheTop) {
  PixelFormat palette = TestFormatPalette({0x00112233, 0xFF445566});
  // Five indices with a pitch of 5 + 3 = 8. Index 9 on the second row lies past the two-entry
  // palette and is written as it stands.
  View eight(palette, 5, 2, 3);
  for (int x = 0; x < 5; ++x) eight.Row(0)[x] = static_cast<uint8_t>(x & 1), eight.Row(1)[x] = 9;
  ASSERT_EQ(SaveGraphImageAsBmp(Path("p.bmp").c_str(), &eight.image), 0);
  const std::string file = folder.ReadFile("p.bmp");
  // 54 header bytes, a full 256-entry palette of 1024 bytes, and two rows of 5 bytes each padded
  // to 8 make 1094.
  ASSERT_EQ(file.size(), 1094u);
  EXPECT_EQ(Le32(file, 2), 1094u);
  EXPECT_EQ(Le32(file, 10), 1078u);
  EXPECT_EQ(Le32(file, 28) & 0xFFFF, 8u);
  EXPECT_EQ(Le32(file, 54), 0x00112233u);
  EXPECT_EQ(Le32(file, 58), 0x00445566u);  // the fourth byte is written 0
  EXPECT_EQ(file.substr(1078, 8),
            std::string("\x09\x09\x09\x09\x09\0\0\0", 8));  // bottom row first
  // The top row comes second in the file, with its three padding bytes zero.
  EXPECT_EQ(file.substr(1086, 8), std::string("\0\x01\0\x01\0\0\0\0", 8));

  View white(TestFormatR5G6B5(), 1, 1);
  white.Row(0)[0] = 0xFF, white.Row(0)[1] = 0xFF;
  ASSERT_EQ(SaveGraphImageAsBmp(Path("w.bmp").c_str(), &white.image), 0);
  // 565 white becomes F8 FC F8: each channel sits in the top bits of its byte with zero low bits.
  // The fourth byte is row padding.
  EXPECT_EQ(folder.ReadFile("w.bmp").substr(54), std::string("\xF8\xFC\xF8\0", 4));
}

TEST_F(ImageWriter, BmpReplacesAFileAndRefusesOtherDepths) {
  folder.WriteFile("old.bmp", std::string(5000, 'x'));
  View v(TestFormatXRGB8(), 2, 2);
  ASSERT_EQ(SaveGraphImageAsBmp(Path("old.bmp").c_str(), &v.image), 0);
  // Two 24-bit pixels make 6 bytes, padded to 8, times 2 rows gives 16 bytes. The 5000-byte old
  // file was truncated, not overwritten in part.
  EXPECT_EQ(folder.ReadFile("old.bmp").size(), 54u + 16u);

  View rgb(TestFormatRGB8(), 2, 2);
  // A 24-bit RGB8 source is refused before any file is made, as is an image without pixels below.
  EXPECT_EQ(SaveGraphImageAsBmp(Path("rgb.bmp").c_str(), &rgb.image), -1);
  EXPECT_FALSE(folder.Exists("rgb.bmp"));
  GraphImage none{};
  EXPECT_EQ(SaveGraphImageAsBmp(Path("none.bmp").c_str(), &none), -1);
  EXPECT_FALSE(folder.Exists("none.bmp"));
}

TEST_F(ImageWriter, BmpFailuresAreLogged) {
  LogCapture log;
  View v(TestFormatXRGB8(), 2, 2);
  // The next tracked allocation fails, which stops the first save before it opens a file.
  SetTrackedHeapFailures(1);
  EXPECT_EQ(SaveGraphImageAsBmp(Path("a.bmp").c_str(), &v.image), -1);
  SetTrackedHeapFailures(0);
  EXPECT_EQ(SaveGraphImageAsBmp(Path("no\\such\\dir.bmp").c_str(), &v.image), -1);
  // The log must hold both messages, each ending in CR LF: one from the failed allocation and one
  // from the failed open.
  EXPECT_NE(log.Contents().find("BITMAPINFO構造体用メモリの確保に失敗しました\r\n"),
            std::string::npos);
  EXPECT_NE(log.Contents().find("ＢＭＰセーブ用ファイルのオープンに失敗しました\r\n"),
            std::string::npos);
  EXPECT_FALSE(folder.Exists("a.bmp"));
}

TEST_F(ImageWriter, PngRoundTripsKeepAlphaOnlyWhenTheImageHasIt) {
  for (bool alpha : {true, false}) {
    SCOPED_TRACE(alpha ? "ARGB" : "XRGB");
    View v(alpha ? TestFormatARGB8() : TestFormatXRGB8(), 37, 11);
    FillPattern(&v);
    ASSERT_EQ(SaveGraphImageAsPng(Path("p.png").c_str(), &v.image, 6), 0);
    const std::string file = folder.ReadFile("p.png");
    // Offset 25 is the IHDR colour type: 8 signature bytes, 8 bytes of chunk length and type, then
    // width, height and bit depth. In the PNG format, 6 means RGBA and 2 means RGB.
    EXPECT_EQ(static_cast<uint8_t>(file[25]), alpha ? 6 : 2);  // IHDR colour type
    GraphImage back{};
    ASSERT_EQ(ReadImageToGraphImage(Path("p.png").c_str(), nullptr, 0, 0, &back, 0), 0);
    EXPECT_EQ(back.Format.BitsPerPixel, alpha ? 32 : 24);
    for (int y = 0; y < 11; ++y)
      for (int x = 0; x < 37; ++x)
        ASSERT_EQ(ImagePixel(&back, x, y), PatternArgb(x, y) & (alpha ? 0xFFFFFFFF : 0xFFFFFF))
            << x << "," << y;
    FreeGraphImage(&back);
  }
  // A palette image is written as its colours.
  View p(TestFormatPalette({0x102030, 0x405060}), 2, 1);
  p.Row(0)[1] = 1;
  ASSERT_EQ(SaveGraphImageAsPng(Path("q.png").c_str(), &p.image, 9), 0);
  GraphImage back{};
  ASSERT_EQ(ReadImageToGraphImage(Path("q.png").c_str(), nullptr, 0, 0, &back, 0), 0);
  // A palette image reads back as the colours of its two indices, without their alpha byte.
  EXPECT_EQ(ImagePixels(&back), (std::vector<uint32_t>{0x102030, 0x405060}));
  FreeGraphImage(&back);
}

TEST_F(ImageWriter, JpegRoundTripStaysWithinItsLoss) {
  View v(TestFormatXRGB8(), 40, 24);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x) {
      // Red 60 + 3x and green 80 + 4y stay below 256 (177 and 172 at most), so the smooth gradient
      // has no wrap-around edges to blur.
      const uint32_t c =
          static_cast<uint32_t>(60 + x * 3) << 16 | static_cast<uint32_t>(80 + y * 4) << 8 | 120;
      std::memcpy(v.Row(y) + x * 4, &c, 4);
    }
  ASSERT_EQ(SaveGraphImageAsJpeg(Path("j.jpg").c_str(), &v.image, 95, 0), 0);
  GraphImage back{};
  ASSERT_EQ(ReadImageToGraphImage(Path("j.jpg").c_str(), nullptr, 0, 0, &back, 0), 0);
  ASSERT_EQ(back.Width, 40);
  ASSERT_EQ(back.Height, 24);
  int worst = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x) {
      const uint32_t got = ImagePixel(&back, x, y), want = GetGraphImagePixelArgb(&v.image, x, y);
      for (int shift : {0, 8, 16})
        worst = std::max(worst, std::abs(static_cast<int>((got >> shift) & 0xFF) -
                                         static_cast<int>((want >> shift) & 0xFF)));
    }
  // At quality 95 no channel of any pixel may drift by more than 6.
  EXPECT_LE(worst, 6);
  FreeGraphImage(&back);
}

TEST_F(ImageWriter, FailedPngAndJpegWritesLeaveNoFile) {
  const TrackedHeapTotals before = GetTrackedHeapTotals();
  View v(TestFormatXRGB8(), 4, 4);
  // The compressor refuses level 99 only after the header is out; the file was no trouble.
  errno = EIO;
  // errno is preset to EIO, so the 0 seen afterwards shows that the writer cleared it when the
  // failure did not come from the system.
  EXPECT_EQ(SaveGraphImageAsPng(Path("bad.png").c_str(), &v.image, 99), -1);
  EXPECT_EQ(errno, 0);
  EXPECT_FALSE(folder.Exists("bad.png"));
  // libjpeg refuses a row of 70,000 pixels once the file is open.
  View wide(TestFormatXRGB8(), 70000, 1, 0);
  errno = EIO;
  EXPECT_EQ(SaveGraphImageAsJpeg(Path("bad.jpg").c_str(), &wide.image, 80, 0), -1);
  EXPECT_EQ(errno, 0);
  EXPECT_FALSE(folder.Exists("bad.jpg"));
  EXPECT_EQ(SaveGraphImageAsPng(Path("no\\dir\\x.png").c_str(), &v.image, 6), -1);
  EXPECT_EQ(SaveGraphImageAsJpeg(Path("no\\dir\\x.jpg").c_str(), &v.image, 80, 0), -1);
  // These wide-string variants also fail and leave no w.png behind.
  EXPECT_EQ(WritePngFile(L"wide.png", Path("w.png").c_str(), &v.image, 6), -1);
  EXPECT_EQ(WriteJpegFile(L"wide.jpg", Path("w.jpg").c_str(), &v.image, 80, 0), -1);
  EXPECT_FALSE(folder.Exists("w.png"));
  // No failure path leaves a tracked block allocated.
  EXPECT_EQ(GetTrackedHeapTotals().blocks, before.blocks);
}

// A file that cannot be made or written: each writer fails, leaves nothing of its own, and
// leaves the system's reason in errno for the player's line.
TEST_F(ImageWriter, AFileThatCannotBeWrittenLeavesItsReasonInErrno) {
  // The capture-free lambdas below convert to this function pointer, giving the three writers one
  // signature.
  struct Writer {
    const char* name;
    int (*save)(const char* fileName, const GraphImage* image);
  };
  const Writer writers[] = {
      {"bmp", [](const char* f, const GraphImage* i) { return SaveGraphImageAsBmp(f, i); }},
      {"png", [](const char* f, const GraphImage* i) { return SaveGraphImageAsPng(f, i, 6); }},
      {"jpg", [](const char* f, const GraphImage* i) { return SaveGraphImageAsJpeg(f, i, 80, 0); }},
  };
  struct Case {
    const char* name;
    const char* file;
    bool diskFull;
    int error;
  };
  const Case cases[] = {
      {"a full disk", "shot", true, ENOSPC},
      {"a folder of the name", "folder", false, EISDIR},
      {"no such folder", "none/shot", false, ENOENT},
  };
  // A directory named "folder" makes opening that path as a file fail, with EISDIR.
  folder.MakeDirectory("folder");
  View v(TestFormatXRGB8(), 8, 8);
  for (const Writer& w : writers)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(w.name) + ", " + c.name);
      PortSetDiskFull(c.diskFull);
      errno = 0;
      const int result = w.save(Path(c.file).c_str(), &v.image);
      // errno is read straight after the save, before PortSetDiskFull or the assertions can change
      // it.
      const int error = errno;
      // Turned off before the checks, so the next case starts with a normal disk.
      PortSetDiskFull(false);
      EXPECT_EQ(result, -1);
      EXPECT_EQ(error, c.error);
      // Even after a full-disk failure, no partly written "shot" file remains.
      EXPECT_FALSE(folder.Exists("shot"));
    }
}

}  // namespace
