// Fuzz smoke test of the option files: the libFuzzer target's seeds and thousands of damaged file
// sets from a fixed seed, run through the same exercise as the target (read as at boot). Whatever
// the bytes, every value the game indexes with stays within its table and every volume within
// 0..100, under the sanitizers.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "runtime/platform/core/log.h"
#include "tests/fuzz/option_files_fuzz_input.h"
#include "tests/support/temp_folder.h"

namespace {

std::string RandomOptionText(std::mt19937& rng) {
  static const char* const pieces[] = {
      "0",           "1",          "4",   "11",  "12",  "-",        "+",     " ",
      "\r\n",        "\t",         "255", "256", "-1",  "7",        "32767", "2147483647",
      "-2147483648", "9999999999", "x",   "00",  "100", "\x81\x40", "3"};
  std::string text;
  for (int n = static_cast<int>(rng() % 5); n > 0; --n) text += pieces[rng() % std::size(pieces)];
  if (rng() % 8 == 0) text.push_back(static_cast<char>(rng()));
  return text;
}

TEST(OptionFilesFuzzSmoke, DamagedFileSetsLeaveEveryValueUsable) {
  TempFolder folder;
  ScopedCurrentDirectory current(folder.path());
  folder.MakeDirectory("Option");
  SetLogOutput(0);  // a line per damaged file is not what this test reads
  for (const std::string& seed : option_fuzz::SeedInputs())
    option_fuzz::ExerciseOptionFiles(reinterpret_cast<const uint8_t*>(seed.data()), seed.size());
  std::mt19937 rng(0x5EED0104);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> texts;
    std::vector<const char*> files;
    for (int i = 0; i < option_fuzz::kOptionFileCount; ++i) texts.push_back(RandomOptionText(rng));
    for (const std::string& text : texts) files.push_back(rng() % 4 == 0 ? nullptr : text.c_str());
    const std::string input = option_fuzz::EncodeOptionFiles(files);
    option_fuzz::ExerciseOptionFiles(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  }
}

}  // namespace
