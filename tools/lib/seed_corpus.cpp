/*
 * Writes each sample to its own file, named by stem, underscore and index, and stops at the first
 * file that fails.
 */
#include "tools/lib/seed_corpus.h"

#include <cstdio>
#include <fstream>

bool WriteSeedFiles(const std::filesystem::path& folder, const std::string& stem,
                    const std::vector<std::vector<uint8_t>>& samples) {
  std::error_code failed;
  // The error is not checked on its own; the first file to open then fails.
  std::filesystem::create_directories(folder, failed);
  for (size_t i = 0; i < samples.size(); ++i) {
    const std::filesystem::path path = folder / (stem + "_" + std::to_string(i));
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(samples[i].data()),
              static_cast<std::streamsize>(samples[i].size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return false;
    }
  }
  return true;
}
