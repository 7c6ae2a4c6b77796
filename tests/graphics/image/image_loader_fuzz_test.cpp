// Fuzz smoke tests: thousands of mutated sample files per loader, with a fixed seed, under the
// sanitizers. Each must give -1 or an image whose whole buffer can be read, and leak nothing.
// The libFuzzer targets in tests/fuzz/ run the same loaders for longer.
#include <gtest/gtest.h>

#include "runtime/graphics/image/image_loader.h"
#include "tests/graphics_support/image_file_support.h"

namespace {

constexpr int kLoaderSmokeCases = 4000;

struct LoaderSamples {
  const char* name;
  ImageLoaderFunction loader;
  std::vector<ByteString> (*samples)();
  void (*repair)(ByteString*);
  std::vector<ByteString> (*refused)();  // files costing more than they hold, or null
};

class LoaderSmoke : public ::testing::TestWithParam<LoaderSamples> {};

TEST_P(LoaderSmoke, MutatedFilesAreRefusedOrDecodedInsideTheirBuffers) {
  const LoaderSamples& p = GetParam();
  const std::vector<ByteString> samples = p.samples();
  // Every sample is taken as it stands.
  for (size_t i = 0; i < samples.size(); ++i) {
    GraphImage image{};
    ASSERT_EQ(LoadImageBytes(p.loader, samples[i], &image), 0) << "sample " << i;
    FreeGraphImage(&image);
  }
  const int taken = RunImageLoaderSmoke(p.loader, samples, kLoaderSmokeCases, 20240601u, p.repair);
  // The mutations must leave some files decodable, or the decoders were never reached.
  EXPECT_GT(taken, kLoaderSmokeCases / 50);
  // Files that would cost more than they hold are refused; their mutations are rarely taken.
  if (!p.refused) return;
  const std::vector<ByteString> refused = p.refused();
  for (size_t i = 0; i < refused.size(); ++i) {
    GraphImage image{};
    EXPECT_EQ(LoadImageBytes(p.loader, refused[i], &image), -1) << "costly file " << i;
  }
  RunImageLoaderSmoke(p.loader, refused, kLoaderSmokeCases / 4, 20240602u, p.repair);
}

INSTANTIATE_TEST_SUITE_P(
    ImageFiles, LoaderSmoke,
    ::testing::Values(
        LoaderSamples{"Bmp", LoadBmpImage, SampleBmpFiles, nullptr, nullptr},
        LoaderSamples{"Tga", LoadTgaImage, SampleTgaFiles, nullptr, nullptr},
        LoaderSamples{"Dds", LoadDdsImage, SampleDdsFiles, nullptr, nullptr},
        LoaderSamples{"Bgra", LoadBgraImage, SampleBgraFiles, nullptr, nullptr},
        // Mutated chunks get their checksums mended, so the decoder sees them.
        LoaderSamples{"Png", LoadPngImage, SamplePngFiles, RepairPngChunkCrcs, ClaimingPngFiles},
        LoaderSamples{"Jpeg", LoadJpegImage, SampleJpegFiles, nullptr, CostlyJpegFiles}),
    [](const ::testing::TestParamInfo<LoaderSamples>& info) {
      return std::string(info.param.name);
    });

TEST(LoaderChainSmoke, MutatedFilesOfEveryFormatThroughTheChain) {
  std::vector<ByteString> all;
  for (auto samples : {SampleBmpFiles, SampleTgaFiles, SampleDdsFiles, SampleBgraFiles,
                       SamplePngFiles, SampleJpegFiles})
    for (ByteString& s : samples()) all.push_back(std::move(s));
  EXPECT_GT(RunImageLoaderSmoke(nullptr, all, kLoaderSmokeCases, 77u), kLoaderSmokeCases / 50);
}

}  // namespace
