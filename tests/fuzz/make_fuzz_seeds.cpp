// Writes the seed corpora of the fuzz targets whose seeds come from their own exercise:
//   make_fuzz_seeds <folder>   makes <folder>/option_files, <folder>/replay and <folder>/archive.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/archive_fuzz_input.h"
#include "tests/fuzz/option_files_fuzz_input.h"
#include "tests/fuzz/replay_fuzz_input.h"
#include "tools/lib/seed_corpus.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds <folder>\n");
    return 2;
  }
  struct Set {
    const char* name;
    std::vector<std::vector<uint8_t>> seeds;
  };
  auto bytes = [](const std::vector<std::string>& texts) {
    std::vector<std::vector<uint8_t>> files;
    for (const std::string& text : texts) files.emplace_back(text.begin(), text.end());
    return files;
  };
  // The replay target plays a few dozen frames: the bytes past them are never read.
  const Set sets[] = {{"option_files", bytes(option_fuzz::SeedInputs())},
                      {"replay", bytes(replay_fuzz::SeedInputs(64))},
                      {"archive", archive_fuzz::SeedInputs()}};
  const std::filesystem::path root = argv[1];
  size_t written = 0;
  for (const Set& set : sets) {
    if (!WriteSeedFiles(root / set.name, "seed", set.seeds)) return 1;
    written += set.seeds.size();
  }
  std::printf("%zu files written under %s\n", written, argv[1]);
  return 0;
}
