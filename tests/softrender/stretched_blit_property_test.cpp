// The stretched blit against its closed form on random draws: every destination pixel inside
// the clipped rectangle shows the source pixel that floor(d * 65536 / step) names (one earlier
// at exact shrink positions in the copy leaves, mirrored where the corners are reversed), or
// keeps its value where that pixel is transparent; nothing else changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

#include "runtime/graphics/draw/draw_state.h"
#include "runtime/softrender/memimg.h"
#include "tests/softrender/memimg_fixture.h"

namespace {

// The source index that destination offset d (from the unclipped near edge) samples.
int64_t ClosedFormIndex(int64_t d, int64_t extent, int64_t sourceExtent, bool mirrored,
                        bool copyLeaf) {
  // step is destination pixels per source pixel in 16.16 fixed point: an extent of 14 over 7
  // source pixels gives 131072, and then d = 5 samples 5*65536/131072 = 2.
  const int64_t step = extent * 65536 / sourceExtent;
  int64_t index = d * 65536 / step;
  // The copy leaves take the previous source pixel only when shrinking (step below 65536), past
  // the first pixel, and where d lands exactly on a source boundary.
  if (copyLeaf && step < 65536 && d >= 1 && d * 65536 % step == 0) --index;
  // Reversed corners count from the far end: with 7 source pixels, index 0 becomes 6.
  return mirrored ? sourceExtent - 1 - index : index;
}

enum class StretchSource { Direct8888, Direct565, Paletted8888, Alpha565 };

struct StretchDraw {
  StretchSource kind;
  int srcW, srcH;
  RECT rect, area;
  int mode, transparent;
  std::string Describe() const {
    std::ostringstream out;
    out << "kind " << int(kind) << " source " << srcW << "x" << srcH << " rect " << rect.left << ","
        << rect.top << "," << rect.right << "," << rect.bottom << " area " << area.left << ","
        << area.top << "," << area.right << "," << area.bottom << " mode " << mode
        << " transparent " << transparent;
    return out.str();
  }
};

// One random extent: mostly small, some far larger than the destination (and past 65536), so
// that clip distances of 32768 and more occur.
void RandomSpan(std::mt19937& rng, int destExtent, int32_t& a, int32_t& b) {
  // In three draws out of four the span is 1..60 pixels starting between -20 and destExtent-1.
  // Otherwise it is 40000..299999 long, starting no later than destExtent-1 and ending at 1 or
  // beyond, so it always overlaps the destination.
  int64_t lo, size;
  if (rng() % 4 == 0) {
    size = 40000 + rng() % 260000;
    lo = -static_cast<int64_t>(rng() % size) + static_cast<int64_t>(rng() % destExtent);
  } else {
    size = 1 + rng() % 60;
    lo = static_cast<int64_t>(rng() % (destExtent + 20)) - 20;
  }
  a = static_cast<int32_t>(lo);
  b = static_cast<int32_t>(lo + size);
  // Reversed ends give a mirrored draw on this axis.
  if (rng() % 2) std::swap(a, b);  // mirrored
}

TEST(StretchedBlitProperty, EveryPixelIsTheSourcePixelOfTheClosedForm) {
  DrawStateGuard state;
  std::mt19937 rng(5150);
  constexpr int kDestW = 48, kDestH = 32;
  int failures = 0;
  // A round counts once however many of its pixels fail, and the loop stops after five failing
  // rounds.
  for (int round = 0; round < 3000 && failures < 5; ++round) {
    StretchDraw d{};
    d.kind = static_cast<StretchSource>(rng() % 4);
    d.srcW = 1 + static_cast<int>(rng() % (rng() % 3 == 0 ? 200 : 24));
    d.srcH = 1 + static_cast<int>(rng() % (rng() % 3 == 0 ? 200 : 24));
    RandomSpan(rng, kDestW, d.rect.left, d.rect.right);
    RandomSpan(rng, kDestH, d.rect.top, d.rect.bottom);
    if (rng() % 3 == 0) {
      d.area = {-10, -10, 100, 100};  // beyond the destination: the destination clips
    } else {
      // The random area lies within the 48x32 destination and is at least one pixel wide and tall.
      d.area.left = static_cast<LONG>(rng() % kDestW);
      d.area.right = d.area.left + 1 + static_cast<LONG>(rng() % (kDestW - d.area.left));
      d.area.top = static_cast<LONG>(rng() % kDestH);
      d.area.bottom = d.area.top + 1 + static_cast<LONG>(rng() % (kDestH - d.area.top));
    }
    d.mode =
        rng() % 2 ? 0 : 2;  // copy, or the add at full strength over black: both show the source
    // Alpha565 sources are always drawn with the transparent flag, since their hidden pixels are
    // marked only by alpha 0.
    d.transparent = d.kind == StretchSource::Alpha565 ? 1 : static_cast<int>(rng() % 2);

    // Only the 8888 kinds use 32-bit images; Direct565 and Alpha565 are 16-bit.
    const bool deep = d.kind == StretchSource::Direct8888 || d.kind == StretchSource::Paletted8888;
    const int colorType = deep ? Xrgb8888 : Rgb565;
    const bool paletted = d.kind == StretchSource::Paletted8888,
               alpha = d.kind == StretchSource::Alpha565;
    CanaryImage src(d.srcW, d.srcH, colorType, paletted, alpha);
    CanaryImage dst(kDestW, kDestH, colorType);
    MemImgBody& body = *src.image.body;
    // Colours are never 0, the destination's value, so a skipped pixel shows.
    std::vector<uint32_t> colour(static_cast<size_t>(d.srcW) * d.srcH);
    std::vector<bool> skipped(colour.size());
    const uint32_t key = deep ? 0x00FF00FF : 0xF81F;
    // Paletted sources mark transparency with index 7; direct ones use the magenta-style key.
    body.transparentColor = paletted ? 7 : key;
    if (paletted) {
      body.colorsUsed = 16;
      for (uint32_t i = 0; i < 16; ++i) {
        // Each entry is nonzero: i = 0 gives 0x010101, and i = 1 gives 0x020202 + 0x80000 =
        // 0x0A0202.
        const uint32_t entry = 0x00010101 * (i + 1) + (i << 19);
        std::memcpy(body.palette + 4 * i, &entry, 4);
      }
    }
    for (int y = 0; y < d.srcH; ++y) {
      for (int x = 0; x < d.srcW; ++x) {
        const size_t i = static_cast<size_t>(y) * d.srcW + x;
        const bool hidden = rng() % 5 == 0;
        // A pixel leaves the destination untouched only when it is hidden and the flag asks for
        // transparency.
        skipped[i] = hidden && d.transparent != 0;
        if (paletted) {
          // (rng % 15 + 8) % 16 gives 8..15 and then 0..6, so it never yields 7.
          const uint32_t index = hidden ? 7 : (rng() % 15 + 8) % 16;  // 7 only when hidden
          src.Set(x, y, index);
          std::memcpy(&colour[i], body.palette + 4 * index, 4);
        } else if (alpha) {
          colour[i] = 1 + rng() % 0xFFFF;
          // 0xFF0000 sets the alpha byte (byte 2) opaque; hidden pixels keep alpha 0 and their
          // colour.
          src.Set(x, y, colour[i] | (hidden ? 0u : 0xFF0000u));
        } else {
          colour[i] = hidden ? key : 1 + rng() % (deep ? 0xFFFFFF : 0xFFFF);
          // A random colour that happens to equal the key is moved to 1, so only hidden pixels
          // carry the key.
          if (colour[i] == key && !hidden) colour[i] = 1;
          src.Set(x, y, colour[i]);
        }
      }
    }
    CurrentBlendMode = d.mode;
    BlendParam = 255;
    DrawArea = d.area;
    DrawMemImgStretched(&dst.image, &src.image, &d.rect, d.transparent, nullptr);

    const bool mirrorX = d.rect.left > d.rect.right, mirrorY = d.rect.top > d.rect.bottom;
    const int64_t left = std::min(d.rect.left, d.rect.right),
                  right = std::max(d.rect.left, d.rect.right);
    const int64_t top = std::min(d.rect.top, d.rect.bottom),
                  bottom = std::max(d.rect.top, d.rect.bottom);
    // The earlier-pixel rule of ClosedFormIndex applies only in copy mode on non-alpha sources.
    const bool copyLeaf = d.mode == 0 && !alpha;
    // If a margin is broken, ok is false and the pixel loop is skipped, counting the round as
    // failed.
    bool ok = dst.CanariesIntact();
    for (int y = 0; y < kDestH && ok; ++y) {
      for (int x = 0; x < kDestW && ok; ++x) {
        // Inside means within both the normalised rectangle and the area; the loops themselves
        // keep x and y within the destination.
        const bool inside = x >= left && x < right && y >= top && y < bottom && x >= d.area.left &&
                            x < d.area.right && y >= d.area.top && y < d.area.bottom;
        uint32_t expected = 0;
        if (inside) {
          // Offsets are measured from the unclipped near edge, so clipping never shifts which
          // source pixel a destination pixel samples.
          const int64_t column = ClosedFormIndex(x - left, right - left, d.srcW, mirrorX, copyLeaf);
          const int64_t row = ClosedFormIndex(y - top, bottom - top, d.srcH, mirrorY, copyLeaf);
          // break leaves the row, and ok = false ends the outer loop as well.
          if (column < 0 || column >= d.srcW || row < 0 || row >= d.srcH) {
            ADD_FAILURE() << d.Describe() << ": the closed form leaves the source at " << x << ","
                          << y;
            ok = false;
            break;
          }
          const size_t i = static_cast<size_t>(row) * d.srcW + column;
          if (!skipped[i]) expected = colour[i];
        }
        // Pixels outside the rectangle or area, and skipped ones, must still hold 0.
        if (dst.Get(x, y) != expected) {
          ADD_FAILURE() << d.Describe() << ": pixel " << x << "," << y << " is " << std::hex
                        << dst.Get(x, y) << ", expected " << expected;
          ok = false;
        }
      }
    }
    if (!ok) ++failures;
  }
}

}  // namespace
