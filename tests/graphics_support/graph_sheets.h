// Image sheets for the graph loading and drawing tests of both paths: PNG (with alpha) and BMP
// (24-bit) files of a given picture, a picture of distinct colours cut into cells, and the
// pixel of a picture read back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/lib/image_file_fixtures.h"

// pixel(x, y) gives 0xAARRGGBB.
using SheetPixel = std::function<uint32_t(int x, int y)>;

// An 8-bit RGBA PNG of the picture.
ByteString MakePngSheet(int width, int height, const SheetPixel& pixel);
// A 24-bit BMP of the picture (alpha left out).
ByteString MakeBmpSheet(int width, int height, const SheetPixel& pixel);
// A file's bytes as the string that TempFolder::WriteFile takes.
inline std::string FileText(const ByteString& bytes) { return {bytes.begin(), bytes.end()}; }

// A distinct opaque colour for every pixel of a sheet up to 256 x 256 that is never the colour
// key (255, 0, 255).
uint32_t SheetColour(int x, int y);

// The pixel (x, y) of a picture stored row by row, `width` pixels a row.
inline uint32_t PixelAt(const std::vector<uint32_t>& pixels, int width, int x, int y) {
  return pixels[static_cast<size_t>(y) * width + x];
}
