// Sound and movie files written by FFmpeg's own encoders and muxers (through the libraries),
// for the tests of the port's compression manager and filter graph, sound files copied into
// another container by its muxers, and sound files as its own decoders play them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

// A sound file of the interleaved 16-bit samples: `muxer` ("wav", "mp3") with `encoder`
// ("adpcm_ima_wav", "adpcm_ms", "pcm_mulaw", "libmp3lame", ...). Empty when the encoder is
// missing. An MP3 keeps the muxer's ID3v2 tag and has no Xing frame.
Bytes EncodeSoundFile(const char* muxer, const char* encoder, const std::vector<int16_t>& samples,
                      int channels, int rate, int bitRate = 128000);

// The first audio stream of a file copied into another container (`muxer`: "ogg", "webm",
// "matroska", ...) without decoding, as `ffmpeg -i IN -c:a copy OUT` does. Empty when FFmpeg
// cannot. `cutSeconds`: every packet's time less that, as `ffmpeg -ss CUT -i IN -c:a copy OUT`
// writes a copy cut from a file's middle, keeping the packets from where its demuxer's seek
// lands (here the file's start): those before the cut stand below 0.
Bytes RemuxSoundFile(const Bytes& file, const char* muxer, double cutSeconds = 0);
// The first audio stream of a file as FFmpeg's demuxer and decoder play it: interleaved 16-bit
// samples, and their channel count in `channels`. Empty when FFmpeg cannot decode it.
std::vector<int16_t> DecodeSoundFile(const Bytes& file, int* channels);

// One encoder output of a joined MP3: `frames` frames of a tone in each channel (`hz[1]` in the
// right one of stereo), of peak kJoinedMp3Peak.
struct Mp3Part {
  int channels;
  int rate;
  int frames;
  double hz[2];
};
constexpr double kJoinedMp3Peak = 9000;
// An MP3 whose stream changes its channels or rate between frames, as valid files do: the
// parts' files joined end to end, the later ones without their ID3v2 tags. Empty when the
// encoder is missing.
Bytes EncodeJoinedMp3(const std::vector<Mp3Part>& parts);

// The joined MP3s the decoders' tests play: stereo then mono, and 44,100 then 22,050 Hz.
struct JoinedMp3Case {
  const char* what;
  std::vector<Mp3Part> parts;
};
std::vector<JoinedMp3Case> JoinedMp3Cases();

// A colour per frame of a test movie: R, G, B.
struct FlatColour {
  uint8_t r, g, b;
};

struct MovieToEncode {
  const char* muxer;    // "mpeg", "avi", "mp4"
  const char* encoder;  // "mpeg1video", "mpeg4", "libx264"
  int width, height, fps;
  // Frame i is colours[i]: the top half of the frame is the colour, the bottom half its
  // complement, so an upside-down frame shows. Sides should be multiples of 16.
  std::vector<FlatColour> colours;
  const char* audioEncoder = nullptr;  // "libmp3lame", "aac", or none
  int audioRate = 44100;
};

// The movie, or empty when an encoder or muxer is missing.
Bytes EncodeMovieFile(const MovieToEncode& movie);

// Whether this FFmpeg has the encoder.
bool HasEncoder(const char* encoder);

// Best alignment of `got` against `want` (mono or one channel of interleaved data): the shift
// in frames (got[i + shift] ~ want[i]) within 0..maxShift that leaves the least error, and
// the RMS of that error relative to the RMS of `want`.
struct AlignedError {
  int shift;
  double relativeRms;
};
AlignedError AlignAndCompare(const std::vector<int16_t>& got, const std::vector<int16_t>& want,
                             int channels, int maxShift);

// `count` frame colours far apart from each other and from each other's complements.
std::vector<FlatColour> MovieTestColours(int count);
// The index of the colour a frame shows (its top half that colour, its bottom half the
// complement, each within `tolerance`), or -1. Pixels are top-down rows of B, G, R bytes
// (`bytesPerPixel` 3 or 4).
int IdentifyMovieFrame(const uint8_t* pixels, int pitch, int width, int height, int bytesPerPixel,
                       const std::vector<FlatColour>& colours, int tolerance);
