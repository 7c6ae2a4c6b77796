// Image files made in memory, byte by byte, for the tests, the fuzz corpus and the tools: BMP,
// TGA, DDS and raw BGRA by hand, PNG and JPEG through libpng and libjpeg.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

typedef std::vector<uint8_t> ByteString;

// Rows given top row first as stored values (palette indices or pixel values of the depth),
// packed as a DIB stores them: MSB-first for 1 and 4 bits, little-endian words otherwise,
// each row padded to 4 bytes, bottom row first unless topDown.
ByteString PackDibRows(const std::vector<std::vector<uint32_t>>& rows, int bits, bool topDown);

struct BmpFileLayout {
  int32_t width = 0;
  int32_t height = 0;  // negative: rows top-down
  uint16_t bitCount = 24;
  uint32_t compression = 0;
  uint32_t headerSize = 40;  // longer headers are zero-filled past the first 40 bytes,
                             // shorter ones cut
  uint32_t colorsUsed = 0;
  std::vector<uint32_t> palette;  // 0x00RRGGBB, stored B, G, R, 0 right after the header
  std::vector<uint32_t> masks;    // stored at offset 40 of the header (inside a longer one)
};
// File header, info header, palette or masks, then the pixel data; bfOffBits points at it.
ByteString MakeBmpFile(const BmpFileLayout& layout, const ByteString& pixelData);

struct TgaFileLayout {
  int imageType = 2;
  int width = 0;
  int height = 0;
  int depth = 24;      // bits per pixel (8 for colour-mapped indices)
  int descriptor = 0;  // bit 5 top-down, bit 4 right-to-left
  int mapFirst = 0;
  int mapLength = 0;
  int mapEntryBits = 0;
  int xOrigin = 0;
  int yOrigin = 0;
  ByteString id;
  ByteString colourMap;  // mapLength entries of mapEntryBits / 8 bytes
  bool footer = false;   // a footer with no extension area
};
ByteString MakeTgaFile(const TgaFileLayout& layout, const ByteString& pixelData);
// Run-length packets for elements of elementBytes: repeats become run packets, the rest raw
// packets, none longer than 128.
ByteString EncodeTgaRuns(const ByteString& elements, int elementBytes);

struct DdsFileLayout {
  int width = 0;
  int height = 0;
  const char* fourCC = nullptr;  // "DXT1".."DXT5"; null for RGB masks
  int bitCount = 32;
  uint32_t masks[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};  // red, green, blue, alpha
  int mipCount = 0;                                          // 0: no mip levels flagged
  int pitch = 0;  // non-zero: written with the pitch flag
};
ByteString MakeDdsFile(const DdsFileLayout& layout, const ByteString& data);

ByteString MakeBgraFile(uint32_t depthCode, uint32_t width, uint32_t height,
                        const ByteString& data);

struct PngFileLayout {
  int width = 0;
  int height = 0;
  int bitDepth = 8;
  int colourType = 2;  // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
  bool interlaced = false;
  std::vector<uint32_t> palette;  // 0x00RRGGBB
  ByteString transparency;        // tRNS for palettes: one alpha per entry
  int transparentGrey = -1;       // tRNS for grey images
  // Non-zero: the image data are deflated with the full 32 KB window under a zlib header that
  // names a window of 2^headerWindowBits bytes (8 to 14), as old encoders wrote them. Making
  // the file throws unless the data reach further back than that window.
  int headerWindowBits = 0;
};
// rows: each row's samples packed as PNG stores them (big-endian 16-bit samples, sub-byte
// samples MSB first), no filter byte.
ByteString MakePngFile(const PngFileLayout& layout, const std::vector<ByteString>& rows);

// One scan of a scan script: the components it holds (indices), its band of coefficients
// (first, last) and its successive approximation (high, low: Ah and Al).
struct JpegScan {
  std::vector<int> components;
  int first = 0;
  int last = 63;
  int high = 0;
  int low = 0;
};
// How the encoder writes: libjpeg's defaults (baseline, its standard Huffman tables, colour at
// 2 x 2 chroma sampling) unless asked otherwise.
struct JpegFileOptions {
  int quality = 75;
  bool progressive = false;     // the library's standard progression of scans
  bool optimizeCoding = false;  // Huffman tables made for the image
  bool fullChroma = false;      // colour at 1 x 1 chroma sampling
  // Non-empty: the file's scans, progressive unless every scan is a whole sequential one.
  std::vector<JpegScan> scans;
};
// Progressive scan scripts: the DC coefficients of every component in one scan, then a scan for
// each AC coefficient of each of the first acComponents components (64 scans for the luma
// alone); and a scan for every bit of every band, grey or colour in 91 scans (the DC
// coefficients' 11 bits, then the AC bands' 10 bits each, the first scan of a band holding its
// top bit). Both are within what jpegtran -scans writes.
std::vector<JpegScan> JpegOneCoefficientScans(int components, int acComponents);
std::vector<JpegScan> JpegEveryBitScans(int components);
// components 1 (grey), 3 (RGB) or 4 (CMYK); samples interleaved row by row.
ByteString MakeJpegFile(int width, int height, int components, const ByteString& samples,
                        const JpegFileOptions& options);
ByteString MakeJpegFile(int width, int height, int components, const ByteString& samples,
                        int quality);
// A 64 x 64 JPEG file (grey or colour, baseline or progressive) whose frame header claims
// width x height pixels, brought to `size` bytes by a comment segment.
ByteString MakeJpegClaimingSize(int components, bool progressive, int width, int height,
                                size_t size);
// The pixels libjpeg's own decoder makes of the file with its defaults: rows of grey or R, G,
// B samples, top row first. Throws when the library refuses the file.
struct JpegDecoded {
  int width = 0;
  int height = 0;
  int components = 0;
  ByteString samples;
};
JpegDecoded DecodeJpegFile(const ByteString& jpeg);
// The JPEG file with its last scan given `times` times more before its end marker.
ByteString WithJpegLastScanRepeated(const ByteString& jpeg, int times);
// Small JPEG files that cost far more to read than they hold: a few kilobytes claiming 4096 x
// 4049 or 8192 x 8192 pixels, and a progressive file whose last scan comes a hundred times more.
// Each is refused; they seed the fuzz targets and their smoke tests.
std::vector<ByteString> CostlyJpegFiles();

// Small files of every variant each loader takes: the seeds of the fuzz smoke tests and of
// the libFuzzer corpus.
std::vector<ByteString> SampleBmpFiles();
std::vector<ByteString> SampleTgaFiles();
std::vector<ByteString> SampleDdsFiles();
std::vector<ByteString> SampleBgraFiles();
std::vector<ByteString> SamplePngFiles();
std::vector<ByteString> SampleJpegFiles();

// The PNG file with a whole chunk of `type` and `data` put before the image data or, with
// afterImage, between them and the end chunk.
ByteString WithPngChunk(const ByteString& png, const char* type, const ByteString& data,
                        bool afterImage);
// A 1 x 1 RGB PNG file with a chunk of `type` whose length field claims claimedLength bytes
// while the file ends a few bytes into its data, where WithPngChunk puts it.
ByteString MakePngClaimingChunk(const char* type, uint32_t claimedLength, bool afterImage);
// A 1 x 1 RGB PNG file whose header claims width x height pixels (its CRC mended).
ByteString MakePngClaimingSize(uint32_t width, uint32_t height);
// Small PNG files that claim far more than they hold: text, profile and other chunks of a
// gigabyte, and a header of 8192 x 8192 pixels over the data of one. Each is refused; they
// seed the fuzz targets and their smoke tests.
std::vector<ByteString> ClaimingPngFiles();

// Recomputes the CRC of every whole chunk of a PNG file, so that a changed file still passes
// libpng's checks and reaches the decoder.
void RepairPngChunkCrcs(ByteString* file);
