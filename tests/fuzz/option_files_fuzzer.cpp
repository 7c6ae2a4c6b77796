// libFuzzer target: sets of option files read as at boot, in a scratch folder of the process
// (current only while an input runs, so that libFuzzer's own paths stay as given).
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "runtime/platform/core/log.h"
#include "tests/fuzz/option_files_fuzz_input.h"
#include "tools/headless/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ScratchFolder folder("option_files_fuzzer");
  static const bool ready = [] {
    // Every refusal writes a log line; the log file is not what is being fuzzed.
    SetLogOutput(0);
    return std::filesystem::create_directory(std::filesystem::path(folder.path()) / "Option");
  }();
  option_fuzz::Require(ready);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  option_fuzz::ExerciseOptionFiles(data, size);
  std::filesystem::current_path(previous);
  return 0;
}
