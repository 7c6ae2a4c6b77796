// A kit picture decoded through the runtime's image loader, as the game loads it, read pixel by
// pixel as the game shows it: a BMP's key colour and a PNG's zero alpha are transparent.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/graphics/image/graph_image.h"

struct DecodedPicture {
  GraphImage image{};
  bool ok = false;
  bool bmp = false;
  // bmp: the bytes are a BMP, whose key colour (255, 0, 255) is its transparency.
  DecodedPicture(const std::vector<uint8_t>& bytes, bool bmp);
  ~DecodedPicture();
  DecodedPicture(const DecodedPicture&) = delete;
  DecodedPicture& operator=(const DecodedPicture&) = delete;

  // Visible: not the key in a BMP, not fully transparent in a PNG; rgba carries a PNG's alpha.
  bool Visible(int x, int y, uint32_t* rgb, uint32_t* rgba = nullptr);
  // The pixel as light: each colour times its alpha (a BMP is opaque but for its key, which is
  // nothing), and the alpha, 0..255.
  void Light(int x, int y, int out[4]);
};
