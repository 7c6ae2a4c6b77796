/*
 * Runs image loaders over bytes held in memory and fuzzes them. LoadImageBytes wraps the bytes in
 * a memory stream and calls either the given loader or, when none is given, the LoadGraphImage
 * chain. Mutate damages a sample file. RunImageLoaderSmoke loads many mutations, checks that each
 * image taken can be read in full and that each refusal gives -1, and compares the tracked heap
 * totals at its start and end.
 */
#include "tests/graphics_support/image_file_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "runtime/graphics/image/pixel_conversion.h"
#include "runtime/platform/core/tracked_heap.h"
#include "tests/media_fixtures/memory_data_stream.h"

int LoadImageBytes(ImageLoaderFunction loader, const ByteString& bytes, GraphImage* image) {
  MemoryDataStream stream(bytes);
  // A null loader selects the whole LoadGraphImage chain.
  return loader ? loader(stream.stream(), image) : LoadGraphImage(stream.stream(), image);
}

MeasuredLoad LoadImageBytesMeasured(ImageLoaderFunction loader, const ByteString& bytes,
                                    GraphImage* image) {
  MemoryDataStream stream(bytes);
  // The peak is measured against the bytes live before the call; with 1 MB live and a peak of 3
  // MB, it reports 2 MB.
  const int64_t before = GetTrackedHeapTotals().bytes;
  ResetTrackedHeapPeak();
  const int result =
      loader ? loader(stream.stream(), image) : LoadGraphImage(stream.stream(), image);
  return {result, GetTrackedHeapTotals().peakBytes - before};
}

uint32_t ImagePixel(GraphImage* image, int x, int y) {
  int r = -1, g = -1, b = -1, a = -1;
  // 0xDEADBEEF marks a failed read.
  if (GetGraphImagePixel(image, x, y, &r, &g, &b, &a) != 0) return 0xDEADBEEF;
  return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 |
         static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
}

std::vector<uint32_t> ImagePixels(GraphImage* image) {
  std::vector<uint32_t> out;
  for (int y = 0; y < image->Height; ++y)
    for (int x = 0; x < image->Width; ++x) out.push_back(ImagePixel(image, x, y));
  return out;
}

namespace {

bool IsZero(const GraphImage& image) {
  const auto* p = reinterpret_cast<const uint8_t*>(&image);
  // Checks every byte of the record, padding included.
  return std::all_of(p, p + sizeof image, [](uint8_t b) { return b == 0; });
}

// Reads every byte the image claims to hold, so that the sanitizers see a buffer too short.
uint32_t TouchAll(const uint8_t* p, size_t n) {
  uint32_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum += p[i];
  return sum;
}

void CheckTakenImage(GraphImage* image, const std::string& where) {
  ASSERT_NE(image->Pixels, nullptr) << where;
  ASSERT_GT(image->Width, 0) << where;
  ASSERT_GT(image->Height, 0) << where;
  const PixelFormat& f = image->Format;
  // The claimed block data is read in full before it is expanded; the expanded plain image is then
  // checked below.
  if (f.BlockCompression != 0) {
    const int64_t blockBytes =
        BlockCompressedDataBytes(f.BlockCompression, image->Width, image->Height, image->MipLevels);
    ASSERT_GT(blockBytes, 0) << where;
    TouchAll(image->Pixels, static_cast<size_t>(blockBytes));
    ASSERT_EQ(ExpandBlockCompressedImage(image), 0) << where;
  }
  ASSERT_GE(image->Format.BytesPerPixel, 1) << where;
  ASSERT_GE(image->Pitch, image->Width * image->Format.BytesPerPixel) << where;
  // The last row counts only its pixels, not the whole pitch. With pitch 16, height 3 and width 3
  // at 4 bytes, that is 16 * 2 + 12 = 44 bytes.
  const size_t bytes = static_cast<size_t>(image->Pitch) * (image->Height - 1) +
                       static_cast<size_t>(image->Width) * image->Format.BytesPerPixel;
  // The volatile store keeps the reads from being dropped.
  volatile uint32_t sink = TouchAll(image->Pixels, bytes);
  (void)sink;
}

}  // namespace

ByteString Mutate(const ByteString& original, std::mt19937& random) {
  ByteString b = original;
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  // 1 to 6 changes, ending early once the bytes are empty.
  const int changes = 1 + static_cast<int>(random() % 6);
  for (int c = 0; c < changes && !b.empty(); ++c) {
    switch (random() % 8) {
      case 0:
        b[pick(b.size())] = static_cast<uint8_t>(random());
        break;
      case 1:
        b[pick(b.size())] ^= static_cast<uint8_t>(1u << (random() % 8));
        break;
      case 2: {  // an extreme value over a header field
        static const uint8_t kValues[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0xFE};
        // Extreme values within the first 160 bytes, where headers lie, over 1 to 4 bytes.
        const size_t at = pick(std::min<size_t>(b.size(), 160));
        const size_t width = 1 + pick(4);
        for (size_t i = 0; i < width && at + i < b.size(); ++i)
          b[at + i] = kValues[pick(sizeof kValues)];
        break;
      }
      case 3:
        // Cuts the file to any length from 0 to its full size.
        b.resize(pick(b.size() + 1));
        break;  // cut
      case 4: {
        const size_t at = pick(b.size() + 1);
        // Inserts 1 to 16 copies of one random byte.
        b.insert(b.begin() + static_cast<ptrdiff_t>(at), 1 + pick(16),
                 static_cast<uint8_t>(random()));
        break;
      }
      case 5: {
        const size_t at = pick(b.size());
        b.erase(b.begin() + static_cast<ptrdiff_t>(at),
                b.begin() + static_cast<ptrdiff_t>(std::min(b.size(), at + 1 + pick(16))));
        break;
      }
      case 6: {  // a copy of some bytes elsewhere
        const size_t from = pick(b.size()), to = pick(b.size());
        // n is clamped so that neither range runs past the end; memmove allows the two ranges to
        // overlap.
        const size_t n = std::min({b.size() - from, b.size() - to, 1 + pick(8)});
        std::memmove(&b[to], &b[from], n);
        break;
      }
      default:
        // A random byte within the first 64 bytes.
        b[pick(std::min<size_t>(b.size(), 64))] = static_cast<uint8_t>(random());
        break;
    }
  }
  return b;
}

int RunImageLoaderSmoke(ImageLoaderFunction loader, const std::vector<ByteString>& fixtures,
                        int cases, uint32_t seed, void (*repair)(ByteString*)) {
  std::mt19937 random(seed);
  const TrackedHeapTotals before = GetTrackedHeapTotals();
  int taken = 0;
  for (int i = 0; i < cases; ++i) {
    ByteString input = Mutate(fixtures[random() % fixtures.size()], random);
    // Repair runs after mutation, so a PNG's CRCs match its mutated chunks.
    if (repair) repair(&input);
    GraphImage image;
    // Filling with 0x5A shows any field that a loader leaves unset.
    std::memset(&image, 0x5A, sizeof image);
    const int result = LoadImageBytes(loader, input, &image);
    const std::string where = "case " + std::to_string(i);
    if (result == 0) {
      ++taken;
      CheckTakenImage(&image, where);
      FreeGraphImage(&image);
    } else {
      EXPECT_EQ(result, -1) << where;
      // Loaders may leave the record as they found it; the chain zeroes it.
      if (!loader) { EXPECT_TRUE(IsZero(image)) << where; }
    }
    // The ASSERTs in CheckTakenImage end only that helper, so the loop stops here instead.
    if (::testing::Test::HasFatalFailure()) break;
  }
  const TrackedHeapTotals after = GetTrackedHeapTotals();
  // Equal totals mean every taken image was freed and no refusal kept memory.
  EXPECT_EQ(after.blocks, before.blocks);
  EXPECT_EQ(after.bytes, before.bytes);
  return taken;
}
