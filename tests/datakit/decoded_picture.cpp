/*
 * Decodes a kit picture's bytes through the runtime's image loader, then reads single pixels back
 * with the game's transparency rule for BMP or PNG.
 */
#include "tests/datakit/decoded_picture.h"

#include "runtime/graphics/image/image_loader.h"

DecodedPicture::DecodedPicture(const std::vector<uint8_t>& bytes, bool isBmp) : bmp(isBmp) {
  // ok is true only when the loader returns 0, and the destructor frees the image only then.
  ok = ReadImageToGraphImage(nullptr, bytes.data(), static_cast<int>(bytes.size()), 1, &image, 0) ==
       0;
}

DecodedPicture::~DecodedPicture() {
  if (ok) FreeGraphImage(&image);
}

bool DecodedPicture::Visible(int x, int y, uint32_t* rgb, uint32_t* rgba) {
  int r, g, b, a;
  GetGraphImagePixel(&image, x, y, &r, &g, &b, &a);
  *rgb = static_cast<uint32_t>(r << 16 | g << 8 | b);
  if (rgba) *rgba = *rgb | static_cast<uint32_t>(bmp ? 0 : a) << 24;
  // A BMP is hidden only by the exact key 0xFF00FF; a PNG is visible at any alpha above zero.
  return bmp ? *rgb != 0xFF00FF : a > 0;
}

void DecodedPicture::Light(int x, int y, int out[4]) {
  int r, g, b, a;
  GetGraphImagePixel(&image, x, y, &r, &g, &b, &a);
  // A BMP pixel is fully opaque unless it is the key, so r=200 with alpha 128 (PNG) gives
  // 200*128/255 = 100.
  if (bmp) a = r == 255 && g == 0 && b == 255 ? 0 : 255;
  out[0] = r * a / 255, out[1] = g * a / 255, out[2] = b * a / 255, out[3] = a;
}
