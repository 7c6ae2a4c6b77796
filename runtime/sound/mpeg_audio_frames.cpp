#include "runtime/sound/mpeg_audio_frames.h"

#include <algorithm>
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
// Past bytes that are not audio the search tries every position, and quiet samples are full of
// FF FF: in faint 24-bit noise one position in twenty holds a valid header, and most windows of
// it hold three chained of one kind, a few in a hundred five. Hundreds of such windows held no
// run of six, and eight frames are about a fifth of a second of sound.
constexpr int kFrameRunPastJunk = 8;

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

// Where an ID3v2 tag at `at` ends (its header, body and footer), or -1 when none begins there.
int64_t Id3v2TagEnd(const uint8_t* image, int64_t at, int64_t size) {
  if (size - at < kId3v2HeaderSize || std::memcmp(image + at, "ID3", 3) != 0) return -1;
  const int major = image[at + 3];
  const int flags = image[at + 5];
  const uint8_t* s = image + at + 6;
  int64_t end = at + ((s[0] * 128 + s[1]) * 128 + s[2]) * 128 + s[3] + kId3v2HeaderSize;
  if (major == 4 && (flags & 0x10)) end += kId3v2HeaderSize;  // the footer
  return end;
}

// Where the audio of an image lies: after its ID3v2 tags, before an ID3v1 tag. `searchFrom`
// gets where its frames are looked for: past the zero bytes that tag editors leave around the
// tags, and past any further tag among them. A tag that claims more than the image leaves its
// audio empty.
void FindAudio(const uint8_t* image, int size, int* start, int* end, int64_t* searchFrom) {
  *end = size;
  if (size > kId3v1Size && std::memcmp(image + size - kId3v1Size, "TAG", 3) == 0)
    *end = size - kId3v1Size;
  int64_t audio = 0;
  int64_t at = 0;
  for (;;) {
    const int64_t tagEnd = Id3v2TagEnd(image, at, size);
    if (tagEnd >= 0) {
      audio = at = tagEnd;
      continue;
    }
    if (at >= *end || image[at] != 0) break;
    while (at < *end && image[at] == 0) ++at;
  }
  *start = static_cast<int>(std::min<int64_t>(audio, size));
  *searchFrom = at;
}

bool IsRiffWave(const uint8_t* image, int size) {
  return size >= 12 && std::memcmp(image, "RIFF", 4) == 0 && std::memcmp(image + 8, "WAVE", 4) == 0;
}

// Frames of one stream keep their MPEG version, layer and sampling rate (the rate tells the
// version).
bool SameKind(const MpegAudioHeader& a, const MpegAudioHeader& b) {
  return a.Layer == b.Layer && a.SampleRate == b.SampleRate;
}

// Whether a run of frames of one kind begins at `at`, each header where the frame before ends:
// kFrameRun frames where the search begins, kFrameRunPastJunk further on. Fewer when the audio
// holds no more: where the search begins, one or more that reach its end or leave less than a
// header; further on, at least kFrameRun whose last ends exactly where the audio does.
bool FrameRunAt(const uint8_t* image, int64_t at, int64_t end, bool searchStart) {
  const int run = searchStart ? kFrameRun : kFrameRunPastJunk;
  MpegAudioHeader first = {};
  for (int n = 0; n < run; ++n) {
    if (n > 0 && at == end) return searchStart || n >= kFrameRun;
    if (at + 4 > end) return searchStart && n > 0;
    MpegAudioHeader h;
    if (ParseHeader(image + at, &h, true) != 0 || h.FrameBytes <= 0) return false;
    if (n == 0)
      first = h;
    else if (!SameKind(first, h))
      return false;
    at += h.FrameBytes;
  }
  return true;
}

// Where a bare stream's first frame lies: the first run of frames that begins within
// kMpegFirstFrameWithin bytes of `from`, or -1.
int64_t FindFrameRun(const uint8_t* image, int64_t from, int64_t end) {
  const int64_t last = std::min(end - 4, from + kMpegFirstFrameWithin - 1);
  for (int64_t at = from; at <= last; ++at) {
    if (image[at] != 0xFF) continue;
    if (FrameRunAt(image, at, end, at == from)) return at;
  }
  return -1;
}

// Where the frames of an image begin: a RIFF WAVE at its start (its first frame is searched
// for), a bare stream at its first run of frames; -1 when it holds none.
int64_t FindMpegAudioStart(const uint8_t* image, int size, int* audioStart, int* audioEnd) {
  int64_t searchFrom = 0;
  FindAudio(image, size, audioStart, audioEnd, &searchFrom);
  if (IsRiffWave(image, size)) return 0;
  return FindFrameRun(image, searchFrom, *audioEnd);
}

}  // namespace

int ParseMpegAudioHeader(const uint8_t* b, MpegAudioHeader* h) { return ParseHeader(b, h, false); }

int MpegAudioStart(const uint8_t* image, int size) {
  if (!image || size <= 0) return -1;
  int audioStart, audioEnd;
  return static_cast<int>(FindMpegAudioStart(image, size, &audioStart, &audioEnd));
}

int ScanMpegAudioFrames(const uint8_t* image, int size, MpegFrameScan* scan) {
  std::memset(scan, 0, sizeof(*scan));
  if (!image || size <= 0) return -1;

  int start, end;
  const int64_t first = FindMpegAudioStart(image, size, &start, &end);
  if (first < 0) return -1;
  scan->AudioStart = start;
  scan->AudioEnd = end;
  const bool inWave = IsRiffWave(image, size);

  int pos = static_cast<int>(first);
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
  // A bare stream's frames begin at its first run (an MPEG 2.5 frame there is not read here).
  if (scan->FrameCount == 0 || (!inWave && scan->DataStart != first)) return -1;
  return 0;
}
