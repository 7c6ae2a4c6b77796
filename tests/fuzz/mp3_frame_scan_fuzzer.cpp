// libFuzzer: any bytes as an MPEG audio image through the frame scan.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runtime/sound/mpeg_audio_frames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 24)) return 0;
  MpegFrameScan scan;
  if (ScanMpegAudioFrames(data, static_cast<int>(size), &scan) == 0) {
    // What the scan reports must lie inside the image.
    if (scan.DataStart < scan.AudioStart || scan.DataEnd > scan.AudioEnd ||
        scan.AudioEnd > static_cast<int>(size) || scan.DataStart >= scan.DataEnd)
      std::abort();
    // The filter graph's gate puts a bare stream's start where the scan does.
    const bool wave =
        size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0;
    if (!wave && MpegAudioStart(data, static_cast<int>(size)) != scan.DataStart) std::abort();
  }
  return 0;
}
