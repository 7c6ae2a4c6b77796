// Writes the seed corpora of the fuzz targets whose seeds come from their own exercise or from the
// tests' encoders:
//   make_fuzz_seeds <folder>   makes <folder>/option_files, <folder>/replay, <folder>/archive,
//                              <folder>/wav_parser, <folder>/acm_sound, <folder>/filter_graph
//                              and <folder>/theora_movie.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/archive_fuzz_input.h"
#include "tests/fuzz/option_files_fuzz_input.h"
#include "tests/fuzz/replay_fuzz_input.h"
#include "tests/fuzz/sound_fuzz_seeds.h"
#include "tests/media_fixtures/theora_movie_files.h"
#include "tools/lib/seed_corpus.h"

namespace {

// Small movies with and without sound, 4:4:4 with pages that cut the packets, a black 1080p
// movie that costs its frames next to nothing, and one whose header claims a frame larger than
// a movie may hold.
std::vector<std::vector<uint8_t>> TheoraMovieSeeds() {
  TheoraMovieOptions small = {.Frames = 6, .Width = 32, .Height = 32, .NoiseRows = 8};
  TheoraMovieOptions full = small;
  full.PixelFormat = TH_PF_444;
  full.SegmentsPerPage = 4;
  full.WithAudio = false;
  const Bytes plain = EncodeTheoraMovie(small).File;
  return {plain, EncodeTheoraMovie(full).File, EncodeBlack1080pMovie(2).File,
          WithTheoraFrameClaimed(plain, 256, 145)};
}

}  // namespace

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
                      {"filter_graph", sound_fuzz::FilterGraphSeeds()},
                      {"theora_movie", TheoraMovieSeeds()}};
  const std::filesystem::path root = argv[1];
  size_t written = 0;
  for (const Set& set : sets) {
    if (!WriteSeedFiles(root / set.name, "seed", set.seeds)) return 1;
    written += set.seeds.size();
  }
  std::printf("%zu files written under %s\n", written, argv[1]);
  return 0;
}
