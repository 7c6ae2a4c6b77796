#include "runtime/sound/mpeg_audio_frames.h"

#include <cstring>

namespace {

// kbit/s by bit-rate index; index 0 (free format) and 15 are refused before the lookup.
const int kMpeg1BitRates[3][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
};
const int kMpeg2BitRates[3][16] = {
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
};
const int kMpeg1SampleRates[3] = {44100, 48000, 32000};
const int kMpeg2SampleRates[3] = {22050, 24000, 16000};

constexpr int kId3v1Size = 128;
constexpr int kId3v2HeaderSize = 10;

// Players take a stream for MPEG audio only after a few frames in a row, each header where
// the frame before ends: about one position in several thousand of noise or samples holds a
// valid header, three chained hardly ever do, and three frames are a few milliseconds of sound.
constexpr int kFrameRun = 3;

// MPEG 2.5 (the quarter sampling frequencies) too when `mpeg25`: the filter graph decodes it.
int ParseHeader(const uint8_t* b, MpegAudioHeader* h, bool mpeg25) {
  if (b[0] != 0xFF || (b[1] & (mpeg25 ? 0xE0 : 0xF0)) != (mpeg25 ? 0xE0 : 0xF0)) return -1;
  const int version = (b[1] >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG 2.5
  if (version == 1) return -1;
  const int mpeg1 = version == 3 ? 1 : 0;
  const int layer = 3 - ((b[1] >> 1) & 3);
  if (layer == 3) return -1;  // the reserved layer code
  const int bitRateIndex = b[2] >> 4;
  if (bitRateIndex == 0 || bitRateIndex == 15) return -1;
  const int sampleRateIndex = (b[2] >> 2) & 3;
  if (sampleRateIndex == 3) return -1;

  h->Mpeg1 = mpeg1;
  h->Layer = layer;
  h->BitRate = mpeg1 ? kMpeg1BitRates[layer][bitRateIndex] : kMpeg2BitRates[layer][bitRateIndex];
  h->SampleRate = mpeg1 ? kMpeg1SampleRates[sampleRateIndex]
                        : kMpeg2SampleRates[sampleRateIndex] / (version == 0 ? 2 : 1);
  h->Padding = (b[2] >> 1) & 1;
  h->Channels = (b[3] >> 6) == 3 ? 1 : 2;
  if (layer == 0) {
    h->FrameBytes = (12000 * h->BitRate / h->SampleRate + h->Padding) * 4;
    h->FrameSamples = 384;
  } else if (layer == 1 || mpeg1) {
    h->FrameBytes = 144000 * h->BitRate / h->SampleRate + h->Padding;
    h->FrameSamples = 1152;
  } else {
    h->FrameBytes = 72000 * h->BitRate / h->SampleRate + h->Padding;
    h->FrameSamples = 576;
  }
  return 0;
}

// Where the audio of an image lies: after an ID3v2 tag, before an ID3v1 tag.
void FindAudio(const uint8_t* image, int size, int* start, int* end) {
  *start = 0;
  if (size >= kId3v2HeaderSize && std::memcmp(image, "ID3", 3) == 0) {
    const int major = image[3];
    const int flags = image[5];
    const uint8_t* s = image + 6;
    *start = ((s[0] * 128 + s[1]) * 128 + s[2]) * 128 + s[3] + kId3v2HeaderSize;
    if (major == 4 && (flags & 0x10)) *start += kId3v2HeaderSize;  // the footer
  }
  *end = size;
  if (size > kId3v1Size && std::memcmp(image + size - kId3v1Size, "TAG", 3) == 0)
    *end = size - kId3v1Size;
}

bool IsRiffWave(const uint8_t* image, int size) {
  return size >= 12 && std::memcmp(image, "RIFF", 4) == 0 && std::memcmp(image + 8, "WAVE", 4) == 0;
}

// Whether the audio begins with kFrameRun frames in a row, or with as many as it holds.
bool BeginsWithFrameRun(const uint8_t* image, int start, int end) {
  int64_t at = start;
  for (int n = 0; n < kFrameRun; ++n) {
    if (at + 4 > end) return n > 0;
    MpegAudioHeader h;
    if (ParseHeader(image + at, &h, true) != 0 || h.FrameBytes <= 0) return false;
    at += h.FrameBytes;
  }
  return true;
}

}  // namespace

int ParseMpegAudioHeader(const uint8_t* b, MpegAudioHeader* h) { return ParseHeader(b, h, false); }

bool IsMpegAudioImage(const uint8_t* image, int size) {
  if (!image || size <= 0) return false;
  if (IsRiffWave(image, size)) return true;
  int start, end;
  FindAudio(image, size, &start, &end);
  return BeginsWithFrameRun(image, start, end);
}

int ScanMpegAudioFrames(const uint8_t* image, int size, MpegFrameScan* scan) {
  std::memset(scan, 0, sizeof(*scan));
  if (!image || size <= 0) return -1;

  int start, end;
  FindAudio(image, size, &start, &end);
  scan->AudioStart = start;
  scan->AudioEnd = end;
  const bool inWave = IsRiffWave(image, size);
  if (!inWave && !BeginsWithFrameRun(image, start, end)) return -1;

  int pos = start;
  // A header is read whole from inside the audio.
  while (pos <= end - 4) {
    if (image[pos] != 0xFF || (image[pos + 1] & 0xF0) != 0xF0) {
      ++pos;
      continue;
    }
    MpegAudioHeader h;
    if (ParseMpegAudioHeader(image + pos, &h) != 0 || h.FrameBytes <= 0) return -1;
    if (scan->FrameCount == 0) {
      scan->First = h;
      scan->DataStart = pos;
    }
    ++scan->FrameCount;
    scan->TotalSamples += h.FrameSamples;
    const int64_t frameEnd = static_cast<int64_t>(pos) + h.FrameBytes;
    if (frameEnd >= end) {
      scan->DataEnd = end;
      break;
    }
    scan->DataEnd = static_cast<int>(frameEnd);
    pos = static_cast<int>(frameEnd);
  }
  // A bare stream's frames begin at its audio start (an MPEG 2.5 frame there is not read here).
  if (scan->FrameCount == 0 || (!inWave && scan->DataStart != start)) return -1;
  return 0;
}
