/*
 * Turns a colour function into PNG or BMP file bytes through the image file fixture builders.
 * SheetColour supplies distinct colours for the sheets.
 */
#include "tests/graphics_support/graph_sheets.h"

#include <vector>

ByteString MakePngSheet(int width, int height, const SheetPixel& pixel) {
  PngFileLayout layout;
  layout.width = width;
  layout.height = height;
  // Colour type 6 is 8-bit RGBA, so each pixel is written as R, G, B, A.
  layout.colourType = 6;
  std::vector<ByteString> rows;
  for (int y = 0; y < height; ++y) {
    ByteString row;
    for (int x = 0; x < width; ++x) {
      const uint32_t c = pixel(x, y);
      row.push_back(static_cast<uint8_t>(c >> 16));
      row.push_back(static_cast<uint8_t>(c >> 8));
      row.push_back(static_cast<uint8_t>(c));
      row.push_back(static_cast<uint8_t>(c >> 24));
    }
    rows.push_back(row);
  }
  return MakePngFile(layout, rows);
}

ByteString MakeBmpSheet(int width, int height, const SheetPixel& pixel) {
  std::vector<std::vector<uint32_t>> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) rows[static_cast<size_t>(y)].push_back(pixel(x, y) & 0xFFFFFF);
  BmpFileLayout layout;
  layout.width = width;
  layout.height = height;
  layout.bitCount = 24;
  return MakeBmpFile(layout, PackDibRows(rows, 24, false));
}

uint32_t SheetColour(int x, int y) {
  // Red is x and green is y, each fitting a byte up to 255. Blue stays below 128, so it is never
  // 255, and the colour is never the colour key.
  return 0xFF000000u | static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y) << 8 |
         static_cast<uint32_t>((x * 7 + y * 13) & 0x7F);
}
