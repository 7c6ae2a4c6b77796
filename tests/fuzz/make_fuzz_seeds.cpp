// Writes the seed corpora of the fuzz targets whose seeds come from their own exercise or from the
// tests' encoders:
//   make_fuzz_seeds <folder>   makes <folder>/option_files, <folder>/replay, <folder>/archive,
//                              <folder>/wav_parser, <folder>/acm_sound and <folder>/filter_graph.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/archive_fuzz_input.h"
#include "tests/fuzz/option_files_fuzz_input.h"
#include "tests/fuzz/replay_fuzz_input.h"
#include "tests/fuzz/sound_fuzz_seeds.h"
#include "tools/lib/seed_corpus.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds <folder>\n");
    return 2;
  }
  auto asBytes = [](const std::vector<std::string>& seeds) {
    std::vector<std::vector<uint8_t>> files;
    for (const std::string& seed : seeds) files.emplace_back(seed.begin(), seed.end());
    return files;
  };
  struct Set {
    const char* name;
    std::vector<std::vector<uint8_t>> seeds;
  };
  std::vector<std::vector<uint8_t>> archives = archive_fuzz::SeedInputs();
  for (std::vector<uint8_t>& seed : archive_fuzz::DamagedTreeSeeds())
    archives.push_back(std::move(seed));
  // The replay target plays a few dozen frames: the bytes past them are never read.
  const Set sets[] = {{"option_files", asBytes(option_fuzz::SeedInputs())},
                      {"replay", asBytes(replay_fuzz::SeedInputs(64))},
                      {"archive", archives},
                      {"wav_parser", sound_fuzz::WavParserSeeds()},
                      {"acm_sound", sound_fuzz::AcmSoundSeeds()},
                      {"filter_graph", sound_fuzz::FilterGraphSeeds()}};
  const std::filesystem::path root = argv[1];
  size_t written = 0;
  for (const Set& set : sets) {
    if (!WriteSeedFiles(root / set.name, "seed", set.seeds)) return 1;
    written += set.seeds.size();
  }
  std::printf("%zu files written under %s\n", written, argv[1]);
  return 0;
}
