// MPEG audio frames: the 4-byte frame header, and the scan of a file image that finds where
// its frames lie between an ID3v2 tag at the front and an ID3v1 tag at the back. A bare stream
// is MPEG audio only when its audio begins with a run of frames, each where the one before
// ends; a RIFF WAVE (which the decoder chain offers only when its format says MPEG audio) is
// searched for its first frame.
#pragma once

#include <cstdint>

struct MpegAudioHeader {
  int Mpeg1;         // 1 MPEG-1, 0 MPEG-2 (the lower sampling frequencies)
  int Layer;         // 0 Layer I, 1 Layer II, 2 Layer III
  int BitRate;       // kbit/s
  int SampleRate;    // Hz
  int Padding;       // 0 or 1
  int Channels;      // 1 or 2
  int FrameBytes;    // the whole frame, header included
  int FrameSamples;  // sample frames it decodes to
};

// 0 when b[0..3] is an MPEG-1 or MPEG-2 frame header of a fixed bit rate, else -1.
int ParseMpegAudioHeader(const uint8_t* b, MpegAudioHeader* header);

// Whether `size` bytes of a file image may be MPEG audio: a RIFF WAVE, or a bare stream whose
// audio (after an ID3v2 tag) begins with three frames in a row, or with the frames it holds
// when they are fewer. MPEG 2.5 frames count.
bool IsMpegAudioImage(const uint8_t* image, int size);

struct MpegFrameScan {
  MpegAudioHeader First;  // the first frame's header
  int AudioStart;         // after the ID3v2 tag
  int AudioEnd;           // before the ID3v1 tag
  int DataStart;          // the first frame
  int DataEnd;            // the end of the last frame, clipped to AudioEnd
  int FrameCount;
  int64_t TotalSamples;  // sample frames of all frames
};

// Scans `size` bytes of a file image. 0 when frames were found, -1 when the image is refused:
// not MPEG audio by IsMpegAudioImage, a bare stream whose first frame is not MPEG-1 or -2, no
// frame, or a sync pattern that is not a valid header.
int ScanMpegAudioFrames(const uint8_t* image, int size, MpegFrameScan* scan);
