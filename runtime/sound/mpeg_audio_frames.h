// MPEG audio frames: the 4-byte frame header, and the scan of a file image that finds where
// its frames lie between ID3v2 tags at the front and an ID3v1 tag at the back. A bare stream
// is MPEG audio only where a run of frames, each where the one before ends, begins near the
// start of its audio; a RIFF WAVE (which the decoder chain offers only when its format says
// MPEG audio) is searched for its first frame.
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

// How far into a bare stream's audio its first frame is looked for. Tag editors leave padding
// and stray bytes of a few KB before it, and players look as far as this; further on, noise
// and samples would only get more chances to hold a run of frames by chance.
constexpr int kMpegFirstFrameWithin = 65536;

// Where the MPEG audio of `size` bytes of a file image begins, or -1 when it is not MPEG
// audio: 0 for a RIFF WAVE; for a bare stream, past its ID3v2 tags and the zero bytes around
// them, the first position within kMpegFirstFrameWithin bytes where frames of one MPEG
// version, layer and sampling rate follow each other, each where the one before ends. Right
// after the tags and zeros three make a run, or fewer that are all the audio holds; past other
// bytes, where every position is a new chance for noise, eight, or at least three whose last
// ends where the audio does. MPEG 2.5 frames count.
int MpegAudioStart(const uint8_t* image, int size);

struct MpegFrameScan {
  MpegAudioHeader First;  // the first frame's header
  int AudioStart;         // after the ID3v2 tags
  int AudioEnd;           // before the ID3v1 tag
  int DataStart;          // the first frame
  int DataEnd;            // the end of the last frame, clipped to AudioEnd
  int FrameCount;
  int64_t TotalSamples;  // sample frames of all frames
};

// Scans `size` bytes of a file image from where MpegAudioStart puts its first frame. 0 when
// frames were found, -1 when the image is refused: not MPEG audio by MpegAudioStart, a bare
// stream whose first frame is not MPEG-1 or -2, no frame, or a sync pattern that is not a
// valid header.
int ScanMpegAudioFrames(const uint8_t* image, int size, MpegFrameScan* scan);
