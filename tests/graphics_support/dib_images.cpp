/*
 * Builds bit-field DIBs for tests. MakeDibOf writes a header with three colour masks, then writes
 * each pixel of a colour function into padded rows, either as 32-bit words or narrowed to 5-6-5.
 * DibTestColor565 gives what such a 16-bit pixel shows once widened back to 8 bits.
 */
#include "tests/graphics_support/dib_images.h"

#include <cstring>

namespace {

// Keeps the top 5, 6 and 5 bits of red, green and blue; 0xFF80FF40 gives red 16, green 63, blue 8,
// so 0x87E8.
uint16_t To565(uint32_t c) {
  return static_cast<uint16_t>((((c >> 16) & 0xFF) >> 3) << 11 | (((c >> 8) & 0xFF) >> 2) << 5 |
                               ((c & 0xFF) >> 3));
}

// Widening repeats the bits, as GDI does: 5-bit 31 is 255, 16 is 132.
uint32_t Widen(uint32_t v, int bits) {
  // For 6 bits, 63 becomes (63 << 2) | (63 >> 4) = 255.
  return bits == 5 ? (v << 3) | (v >> 2) : (v << 2) | (v >> 4);
}

}  // namespace

uint32_t DibTestColor(int x, int y) {
  // Each channel keeps only its low 8 bits; (3, 2) gives 0xFF170601.
  return 0xFF000000u | (static_cast<uint32_t>(x * 7 + y) & 0xFF) << 16 |
         (static_cast<uint32_t>(y * 3) & 0xFF) << 8 | (static_cast<uint32_t>(x ^ y) & 0xFF);
}

uint32_t DibTestColor565(int x, int y) {
  uint16_t p = To565(DibTestColor(x, y));
  // Splits the 5-6-5 value back into its fields and widens each one.
  return 0xFF000000u | Widen(p >> 11, 5) << 16 | Widen((p >> 5) & 63, 6) << 8 | Widen(p & 31, 5);
}

TestDib MakeTestDib(int width, int height, int bits, bool topDown) {
  return MakeDibOf(width, height, bits, topDown, DibTestColor);
}

TestDib MakeDibOf(int width, int height, int bits, bool topDown, uint32_t (*color)(int, int)) {
  TestDib dib;
  // BI_BITFIELDS needs the three DWORD masks right after the header, hence the 12 extra bytes.
  dib.header.assign(sizeof(BITMAPINFOHEADER) + 12, 0);
  BITMAPINFOHEADER h = {};
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  // A negative height marks a top-down DIB.
  h.biHeight = topDown ? -height : height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bits);
  h.biCompression = BI_BITFIELDS;
  std::memcpy(dib.header.data(), &h, sizeof(h));
  const uint32_t masks32[3] = {0xFF0000u, 0xFF00u, 0xFFu}, masks16[3] = {0xF800u, 0x7E0u, 0x1Fu};
  // Any depth other than 32 takes the 5-6-5 masks.
  std::memcpy(dib.header.data() + sizeof(h), bits == 32 ? masks32 : masks16, 12);
  // Rows are padded to whole DWORDs; width 3 at 16 bits is 48 bits, which rounds up to 2 DWORDs,
  // so 8 bytes.
  size_t rowBytes = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  dib.bits.assign(rowBytes * height, 0);
  for (int y = 0; y < height; ++y) {
    // A bottom-up DIB stores picture row y at row height - 1 - y.
    uint8_t* row = dib.bits.data() + rowBytes * static_cast<size_t>(topDown ? y : height - 1 - y);
    for (int x = 0; x < width; ++x) {
      uint32_t c = color(x, y);
      if (bits == 32) {
        std::memcpy(row + x * 4, &c, 4);
      } else {
        uint16_t p = To565(c);
        std::memcpy(row + x * 2, &p, 2);
      }
    }
  }
  return dib;
}
