/*
 * Runs sound bytes through the runtime's converter and collects the format, the announced size and
 * the decoded 16-bit samples.
 */
#include "tests/datakit/decoded_sound.h"

#include <cstring>

#include "runtime/sound/sound_converter.h"
#include "tests/media_fixtures/memory_data_stream.h"

bool DecodeSound(const std::vector<uint8_t>& bytes, DecodedSound* out) {
  MemoryDataStream stream(bytes);
  SoundConverter conv;
  // On a setup failure it returns false before out is touched, so out keeps its old contents.
  if (SetupSoundConverter(stream.stream(), &conv) != 0) return false;
  WaveFormat format{};
  GetSoundConverterFormat(&conv, &format);
  out->channels = format.nChannels;
  out->rate = format.nSamplesPerSec;
  out->bits = format.wBitsPerSample;
  out->size = GetSoundConverterSize(&conv);
  out->read = 0;
  out->samples.clear();
  std::vector<uint8_t> buffer(65536);
  int n;
  // The loop reads 64 KiB at a time until the converter returns 0 or less.
  while ((n = ReadSoundConverter(&conv, buffer.data(), static_cast<int>(buffer.size()))) > 0) {
    out->read += n;
    const size_t at = out->samples.size();
    // If a read returns an odd byte count, read counts the last byte but samples drops it, since
    // n/2 truncates.
    out->samples.resize(at + static_cast<size_t>(n) / 2);
    std::memcpy(out->samples.data() + at, buffer.data(), static_cast<size_t>(n) / 2 * 2);
  }
  TerminateSoundConverter(&conv);
  return true;
}
