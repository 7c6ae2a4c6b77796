// What the option files fuzz target does with one input, shared by the libFuzzer program and the
// fuzz smoke test: the input is a set of option files, written under "Option/" of the current
// folder and read as at boot. Whatever the bytes, every value the game indexes with stays within
// its table, every volume within 0..100 and every start stage within 0..3; a result that breaks
// that aborts.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "stg_src/game/input_state.h"
#include "stg_src/game/shared_state.h"
#include "stg_src/game/sound_requests.h"
#include "stg_src/shell/option_files.h"
#include "stg_src/shell/shell_state.h"

namespace option_fuzz {

// Every file the boot reads, in the order an input gives them.
inline const char* const kOptionFiles[] = {
    "volumese.dat", "volumemusic.dat", "conf0.dat",        "conf1.dat",      "conf2.dat",
    "conf3.dat",    "confKey0.dat",    "confKey1.dat",     "confKey2.dat",   "confKey3.dat",
    "confKey4.dat", "confKey5.dat",    "confKey6.dat",     "confKey7.dat",   "confKey8.dat",
    "confKey9.dat", "score_easy.dat",  "score_normal.dat", "score_hard.dat", "score_insane.dat",
    "start0.dat",   "start1.dat",      "start2.dat",       "start3.dat",     "savess.dat"};
constexpr int kOptionFileCount = static_cast<int>(std::size(kOptionFiles));
// The length byte of a missing file.
constexpr uint8_t kMissing = 255;

inline void Require(bool ok) {
  if (!ok) std::abort();
}

// An input: for each file in the order above, one length byte (kMissing: the file is missing)
// and that many bytes of its text. The files after the input's end are missing.
inline std::string EncodeOptionFiles(const std::vector<const char*>& texts) {
  std::string input;
  for (const char* text : texts) {
    if (text == nullptr) {
      input.push_back(static_cast<char>(kMissing));
      continue;
    }
    const std::string t(text);
    input.push_back(static_cast<char>(t.size() < kMissing ? t.size() : kMissing - 1));
    input.append(t, 0, kMissing - 1);
  }
  return input;
}

// Writes the files an input gives into "Option/" (which must exist) and removes the others.
inline void WriteOptionFiles(const uint8_t* data, size_t size) {
  size_t at = 0;
  for (const char* name : kOptionFiles) {
    const std::string path = std::string("Option/") + name;
    const size_t length = at < size ? data[at] : kMissing;
    ++at;
    if (length == kMissing) {
      std::remove(path.c_str());
      continue;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    Require(file != nullptr);
    const size_t n = at + length <= size ? length : size - at;
    Require(std::fwrite(data + at, 1, n, file) == n);
    Require(std::fclose(file) == 0);
    at += n;
  }
}

// The boot's reads of the files, then what the game relies on in what they gave.
inline void ExerciseOptionFiles(const uint8_t* data, size_t size) {
  WriteOptionFiles(data, size);
  LoadSettings();
  LoadHighScores();
  LoadStartStages();
  LoadScreenshotCounter();
  for (int role = kButtonShot; role <= kButtonScreenShot; ++role)
    Require(ButtonPadBits[role] >= 4 && ButtonPadBits[role] <= 11);
  Require(ButtonPadBits[kButtonShot] != ButtonPadBits[kButtonChargeWeapon]);
  for (int32_t key : KeyConfig) Require(key >= 0 && key < kKeyCount);
  Require(SoundEffectVolume >= 0 && SoundEffectVolume <= 100);
  Require(MusicVolume >= 0 && MusicVolume <= 100);
  for (int d = 0; d < 4; ++d) {
    Require(HighScores[d] >= 0);
    Require(StartStages[d] >= 0 && StartStages[d] <= 3);
  }
}

// Seeds: the files as the game writes them, none at all, and a few damaged sets.
inline std::vector<std::string> SeedInputs() {
  std::vector<const char*> written = {"80\r\n", "60\r\n", "4\r\n", "5\r\n", "6\r\n", "8\r\n"};
  for (const char* key : {"75", "77", "72", "80", "44", "45", "46", "25", "19", "16"})
    written.push_back(key);
  for (const char* rest :
       {"1200\r\n", "0\r\n", "987654\r\n", "0\r\n", "2\r\n", "1\r\n", "3\r\n", "1\r\n", "17\r\n"})
    written.push_back(rest);
  std::vector<const char*> damaged(kOptionFileCount, "-2147483649");
  damaged[0] = " +100";
  damaged[2] = "11";
  damaged[3] = "11";
  damaged[24] = "2147483647";
  std::vector<const char*> empty(kOptionFileCount, "");
  empty[1] = nullptr;
  return {EncodeOptionFiles(written), EncodeOptionFiles({}), EncodeOptionFiles(damaged),
          EncodeOptionFiles(empty)};
}

}  // namespace option_fuzz
