// Writes the sample image files as seed corpora for the libFuzzer targets:
//   make_image_corpus <folder>   makes <folder>/bmp, tga, dds, bgra, png, jpeg and chain.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "tools/lib/image_file_fixtures.h"
#include "tools/lib/seed_corpus.h"
#include "tools/lib/tool_usage.h"

int main(int argc, char** argv) {
  constexpr const char* kUsage = "usage: make_image_corpus <folder>\n";
  if (AsksForUsage(argc, argv)) return PrintUsage(kUsage, true);
  if (argc != 2 || argv[1][0] == '-') return PrintUsage(kUsage, false);
  struct Set {
    const char* name;
    std::vector<ByteString> (*samples)();
    std::vector<ByteString> (*refused)();  // files that cost more than they hold, or null
  };
  const Set sets[] = {
      {"bmp", SampleBmpFiles, nullptr},          {"tga", SampleTgaFiles, nullptr},
      {"dds", SampleDdsFiles, nullptr},          {"bgra", SampleBgraFiles, nullptr},
      {"png", SamplePngFiles, ClaimingPngFiles}, {"jpeg", SampleJpegFiles, CostlyJpegFiles}};
  const std::filesystem::path root = argv[1];
  size_t written = 0;
  for (const Set& set : sets) {
    std::vector<ByteString> files = set.samples();
    if (set.refused)
      for (ByteString& file : set.refused()) files.push_back(std::move(file));
    for (const char* folder : {set.name, "chain"}) {
      if (!WriteSeedFiles(root / folder, set.name, files)) return 1;
      written += files.size();
    }
  }
  std::printf("%zu files written under %s\n", written, argv[1]);
  return 0;
}
