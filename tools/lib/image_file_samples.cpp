// Small sample files of every variant the image loaders take.
#include "tools/lib/image_file_fixtures.h"

namespace {

// A w x h picture of stored values below `limit`, top row first.
std::vector<std::vector<uint32_t>> Picture(int w, int h, uint32_t limit, uint32_t seed) {
  std::vector<std::vector<uint32_t>> rows(h, std::vector<uint32_t>(w));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Each pixel advances one linear congruential step, so a given seed always yields the same
      // picture.
      seed = seed * 214013u + 2531011u;
      // Bits above the low eight are reduced modulo limit, so each value lies in 0 to limit - 1; a
      // zero limit would divide by zero.
      rows[y][x] = (seed >> 8) % limit;
    }
  return rows;
}

// Index 1 gives 0x0F1E2D and index 2 gives 0x1E3C5A, each masked to its low 24 bits.
std::vector<uint32_t> Colours(size_t n) {
  std::vector<uint32_t> c(n);
  for (size_t i = 0; i < n; ++i) c[i] = static_cast<uint32_t>(i * 0x0F1E2D) & 0xFFFFFF;
  return c;
}

// Uses the same generator as Picture and keeps bits 16 to 23 of the state as each byte.
ByteString Bytes(size_t n, uint32_t seed) {
  ByteString b(n);
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 214013u + 2531011u;
    b[i] = static_cast<uint8_t>(seed >> 16);
  }
  return b;
}

// Each value becomes its low `bytes` bytes, least significant first: 0x0102 at 2 bytes gives 02
// 01, and higher bytes are dropped.
ByteString Flatten(const std::vector<std::vector<uint32_t>>& rows, int bytes) {
  ByteString out;
  for (const auto& row : rows)
    for (uint32_t v : row)
      for (int b = 0; b < bytes; ++b) out.push_back(static_cast<uint8_t>(v >> (8 * b)));
  return out;
}

}  // namespace

std::vector<ByteString> SampleBmpFiles() {
  std::vector<ByteString> files;
  struct Plain {
    int bits;
    uint32_t compression;
    std::vector<uint32_t> masks;
    int height;
    uint32_t headerSize;
  };
  // Each entry gives one file that is 7 wide with 5 rows of data; the height's sign is kept in the
  // layout and also passed to PackDibRows as its flag.
  const Plain plain[] = {
      {1, 0, {}, 5, 40},  {4, 0, {}, 5, 40},
      {8, 0, {}, 5, 40},  {8, 0, {}, -5, 124},
      {16, 0, {}, 5, 40}, {16, 3, {0xF800, 0x7E0, 0x1F}, -5, 40},
      {24, 0, {}, 5, 40}, {24, 0, {}, -5, 40},
      {32, 0, {}, 5, 40}, {32, 3, {0xFF0000, 0xFF00, 0xFF}, 5, 108},
      {8, 0, {}, 5, 64},  {4, 0, {}, -5, 16},
  };
  for (const Plain& p : plain) {
    BmpFileLayout layout;
    layout.width = 7;
    layout.height = p.height;
    layout.bitCount = static_cast<uint16_t>(p.bits);
    layout.compression = p.compression;
    layout.masks = p.masks;
    layout.headerSize = p.headerSize;
    // Indexed depths get a full palette of 2^bits colours: 2, 16 or 256.
    if (p.bits <= 8) layout.palette = Colours(size_t{1} << p.bits);
    // 1u << 32 would be undefined, so 32-bit values stay below 0xFFFFFFFF instead; the seed bits *
    // 31 gives equal depths the same picture.
    const uint32_t limit = p.bits >= 32 ? 0xFFFFFFFFu : (1u << p.bits);
    files.push_back(
        MakeBmpFile(layout, PackDibRows(Picture(7, 5, limit, p.bits * 31u), p.bits, p.height < 0)));
  }
  // 1 x 1 at 16 and 32 bits: less pixel data than three masks would take.
  for (uint16_t bits : {16, 32}) {
    BmpFileLayout tiny;
    tiny.width = 1;
    tiny.height = 1;
    tiny.bitCount = bits;
    files.push_back(MakeBmpFile(tiny, Bytes(4, bits)));
  }
  BmpFileLayout rle;
  rle.width = 9;
  rle.height = 6;
  rle.bitCount = 8;
  rle.compression = 1;
  rle.palette = Colours(256);
  // The run stream is hand-written and passed as the pixel data unchanged.
  files.push_back(
      MakeBmpFile(rle, {3, 1, 0, 4, 5, 6, 7, 8, 0, 0, 0, 2, 2, 1, 9, 3, 0, 0, 4, 4, 0, 1}));
  // The layout is reused, so width 9 and height 6 carry over.
  rle.bitCount = 4;
  rle.compression = 2;
  rle.palette = Colours(16);
  files.push_back(MakeBmpFile(rle, {5, 0x12, 0, 3, 0x45, 0x60, 0, 0, 0, 2, 1, 2, 4, 0xAB, 0, 1}));
  return files;
}

std::vector<ByteString> SampleTgaFiles() {
  std::vector<ByteString> files;
  // Four types by three depths give twelve files; types 1 and 9 hold 8-bit indices into a map
  // whose entries take the given depth.
  for (int type : {1, 2, 9, 10})
    for (int bits : {16, 24, 32}) {
      const bool mapped = type == 1 || type == 9;
      TgaFileLayout layout;
      layout.imageType = type;
      layout.width = 6;
      layout.height = 4;
      // Each flag is set in some files and clear in others: 0x20 only at 24 bits, 0x10 only for
      // types 9 and 10.
      layout.descriptor = (bits == 24 ? 0x20 : 0) | (type >= 9 ? 0x10 : 0);
      layout.footer = bits != 16;
      layout.depth = mapped ? 8 : bits;
      ByteString pixels;
      if (mapped) {
        layout.mapFirst = 3;
        layout.mapLength = 12;
        layout.mapEntryBits = bits;
        layout.colourMap = Bytes(static_cast<size_t>(12 * bits / 8), 5);
        pixels = Flatten(Picture(6, 4, 15, 9), 1);
      } else {
        pixels = Flatten(Picture(6, 4, 4, 7), bits / 8);  // few values, so runs occur
      }
      // Runs cover whole pixels, one index byte or bits / 8 bytes, the same widths Flatten used.
      if (type >= 9) pixels = EncodeTgaRuns(pixels, mapped ? 1 : bits / 8);
      files.push_back(MakeTgaFile(layout, pixels));
    }
  return files;
}

std::vector<ByteString> SampleDdsFiles() {
  std::vector<ByteString> files;
  DdsFileLayout dxt;
  dxt.width = 8;
  dxt.height = 8;
  for (const char* fourCC : {"DXT1", "DXT3", "DXT5"}) {
    dxt.fourCC = fourCC;
    dxt.mipCount = 4;
    // An 8 x 8 top level has four blocks and the 4 x 4, 2 x 2 and 1 x 1 levels have one each, so
    // DXT1 takes 8 * 4 + 8 * 3 = 56 bytes.
    const size_t block = fourCC[3] == '1' ? 8 : 16;
    files.push_back(MakeDdsFile(dxt, Bytes(block * 4 + block * 3, 3)));
  }
  // Sides that are not multiples of 4: 5 x 3 in DXT1 (2 x 1, 1 x 1, 1 x 1 blocks over three
  // levels) and 1 x 1 in DXT5.
  dxt.width = 5;
  dxt.height = 3;
  dxt.fourCC = "DXT1";
  dxt.mipCount = 3;
  files.push_back(MakeDdsFile(dxt, Bytes(32, 5)));
  dxt.width = 1;
  dxt.height = 1;
  dxt.fourCC = "DXT5";
  dxt.mipCount = 1;
  files.push_back(MakeDdsFile(dxt, Bytes(16, 7)));
  DdsFileLayout rgb;
  rgb.width = 5;
  rgb.height = 3;
  files.push_back(MakeDdsFile(rgb, Bytes(60, 4)));
  rgb.bitCount = 16;
  rgb.masks[0] = 0xF800;
  rgb.masks[1] = 0x7E0;
  rgb.masks[2] = 0x1F;
  rgb.masks[3] = 0;
  // The first level takes 3 rows of 12 bytes, 36 in all: 5 pixels of 2 bytes plus 2 more per row.
  rgb.pitch = 12;
  rgb.mipCount = 2;
  files.push_back(MakeDdsFile(rgb, Bytes(36 + 9, 6)));
  return files;
}

std::vector<ByteString> SampleBgraFiles() {
  // Data are 4 bytes a pixel for 5 x 3 (60) and 8 a pixel for 3 x 2 (48).
  return {MakeBgraFile(0x08080808, 5, 3, Bytes(60, 1)),
          MakeBgraFile(0x10101010, 3, 2, Bytes(48, 2))};
}

std::vector<ByteString> SamplePngFiles() {
  std::vector<ByteString> files;
  struct Kind {
    int colourType, bitDepth, channels;
    bool interlaced, transparency;
  };
  const Kind kinds[] = {
      {3, 4, 1, false, false}, {3, 8, 1, false, true},  {0, 1, 1, false, false},
      {0, 8, 1, true, true},   {4, 8, 2, false, false}, {2, 16, 3, false, false},
      {2, 8, 3, true, false},  {6, 8, 4, false, false},
  };
  for (const Kind& k : kinds) {
    PngFileLayout layout;
    layout.width = 7;
    layout.height = 5;
    layout.colourType = k.colourType;
    layout.bitDepth = k.bitDepth;
    layout.interlaced = k.interlaced;
    if (k.colourType == 3) layout.palette = Colours(size_t{1} << k.bitDepth);
    if (k.transparency && k.colourType == 3) layout.transparency = Bytes(5, 8);
    if (k.transparency && k.colourType == 0) layout.transparentGrey = 7;
    // Rounded up from bits: grey at 1 bit takes (7 + 7) / 8 = 1 byte, and RGB at 16 bits takes
    // (336 + 7) / 8 = 42.
    const size_t rowBytes = (7u * k.channels * k.bitDepth + 7) / 8;
    std::vector<ByteString> rows;
    for (int y = 0; y < 5; ++y) rows.push_back(Bytes(rowBytes, 11u + y));
    files.push_back(MakePngFile(layout, rows));
  }
  // A zlib header naming a 2 KB window over data that reach further back, as old encoders
  // wrote: 32 x 20 RGBA whose rows repeat after 17 (2,193 bytes of scanlines).
  PngFileLayout narrow;
  narrow.width = 32;
  narrow.height = 20;
  narrow.colourType = 6;
  narrow.headerWindowBits = 11;
  std::vector<ByteString> rows;
  // Rows 17 to 19 copy rows 0 to 2, so at 129 bytes a scanline each copy lies 17 * 129 = 2,193
  // bytes back, past a 2,048-byte window.
  for (int y = 0; y < 20; ++y) rows.push_back(y < 17 ? Bytes(128, 40u + y) : rows[y - 17]);
  files.push_back(MakePngFile(narrow, rows));
  return files;
}

std::vector<ByteString> SampleJpegFiles() {
  std::vector<ByteString> files;
  for (int components : {1, 3}) {
    ByteString samples;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 10; ++x)
        for (int c = 0; c < components; ++c)
          samples.push_back(static_cast<uint8_t>(x * 20 + y * 5 + c * 60));
    files.push_back(MakeJpegFile(10, 12, components, samples, 75));
    JpegFileOptions progressive;
    progressive.progressive = true;
    files.push_back(MakeJpegFile(10, 12, components, samples, progressive));
    // Many scans: one for each AC coefficient, and one for every bit of every band.
    JpegFileOptions scans;
    // The second assignment replaces this list before the every-bit file is made.
    scans.scans = JpegOneCoefficientScans(components, components);
    files.push_back(MakeJpegFile(10, 12, components, samples, scans));
    scans.scans = JpegEveryBitScans(components);
    files.push_back(MakeJpegFile(10, 12, components, samples, scans));
  }
  return files;
}
