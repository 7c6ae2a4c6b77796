// Seeds of the sound and filter graph fuzz targets: short files of each kind their decoders take,
// written by the tests' own encoders, with the shapes that are hard to reach by mutation (MP3
// parts of other channels and rates joined, chained Ogg Vorbis).
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/media_fixtures/encoded_media.h"
#include "tests/media_fixtures/sound_files.h"

namespace sound_fuzz {

// `frames` frames of a tone, the same in every channel.
inline std::vector<int16_t> Tone(int channels, int rate, int frames, double hz) {
  std::vector<int16_t> out;
  for (int i = 0; i < frames; ++i)
    for (int ch = 0; ch < channels; ++ch)
      out.push_back(static_cast<int16_t>(8000 * std::sin(2 * M_PI * hz * i / rate)));
  return out;
}

inline void AddIfMade(std::vector<Bytes>* seeds, Bytes file) {
  if (!file.empty()) seeds->push_back(std::move(file));
}

// Joined MP3s: the kinds a stream changes between.
inline std::vector<Bytes> JoinedMp3Seeds() {
  const Mp3Part stereo = {2, 44100, 4410, {440, 1250}};
  const Mp3Part mono = {1, 44100, 4410, {660, 0}};
  const Mp3Part slow = {2, 22050, 2205, {330, 880}};
  std::vector<Bytes> seeds;
  for (const std::vector<Mp3Part>& parts : std::vector<std::vector<Mp3Part>>{
           {stereo}, {stereo, mono, stereo}, {stereo, slow, stereo}, {slow, stereo}})
    AddIfMade(&seeds, EncodeJoinedMp3(parts));
  return seeds;
}

// A chained Ogg Vorbis file of three links whose last link's codebooks page fails its check:
// the file reader's open fails, and the links before it play.
inline Bytes ChainWithDamagedLastLink() {
  Bytes out;
  for (uint32_t serial = 1; serial <= 3; ++serial) {
    std::vector<OggPageBytes> pages =
        EncodeVorbisPages(Tone(1, 44100, 2205, 200.0 + 100 * serial), 1, 44100, serial);
    if (serial == 3) pages[1].bytes[pages[1].bytes.size() / 2] ^= 0x20;
    for (const OggPageBytes& page : pages)
      out.insert(out.end(), page.bytes.begin(), page.bytes.end());
  }
  return out;
}

// The whole chain without the compression manager: PCM WAVs, Ogg Vorbis (chained too, with a
// link of no samples or a damaged link, with sound on the page that ends the headers, a first
// link wholly on that page, and a page lost inside the stream) and MP3.
inline std::vector<Bytes> WavParserSeeds() {
  std::vector<Bytes> seeds = {
      PcmWavFile(16, 2, 22050, Samples16ToBytes(Tone(2, 22050, 2205, 440))),
      EncodeOggVorbis(Tone(1, 44100, 8820, 440), 1, 44100),
      EncodeOggVorbis(Tone(2, 44100, 8820, 440), 2, 44100, false, 8),
      EncodeChainedOggVorbis({{Tone(1, 44100, 700, 500), 1}, {Tone(1, 44100, 4410, 300), 1}},
                             44100),
      EncodeChainedOggVorbis({{Tone(1, 44100, 700, 500), 1}, {Tone(2, 44100, 4410, 300), 2}},
                             44100),
      EncodeChainedOggVorbis({{{}, 2}, {Tone(1, 44100, 4410, 300), 1, 8}}, 44100),
      ChainWithDamagedLastLink(),
  };
  std::vector<uint8_t> eightBit;
  for (int16_t s : Tone(1, 11025, 1102, 440))
    eightBit.push_back(static_cast<uint8_t>(128 + s / 256));
  seeds.push_back(PcmWavFile(8, 1, 11025, eightBit));
  AddIfMade(&seeds, EncodeJoinedMp3({{2, 44100, 4410, {440, 1250}}}));
  seeds.push_back(EncodeChainedOggVorbis(
      {{Tone(2, 44100, 4410, 500), 2, 1000}, {Tone(2, 44100, 4410, 300), 2}}, 44100));
  const std::vector<OggPageBytes> pages =
      EncodeVorbisPages(Tone(1, 44100, 8820, 440), 1, 44100, 5, true);
  for (LostOggPage how : {LostOggPage::FailsCheck, LostOggPage::Missing})
    seeds.push_back(VorbisFileLosingPage(pages, pages.size() / 2, how));
  return seeds;
}

// The compression manager's codings in WAVs, and joined MP3s.
inline std::vector<Bytes> AcmSoundSeeds() {
  const struct {
    const char* encoder;
    int channels;
    int rate;
    int bitRate;
  } codings[] = {{"adpcm_ima_wav", 1, 22050, 128000}, {"adpcm_ms", 2, 22050, 128000},
                 {"pcm_mulaw", 1, 8000, 128000},      {"pcm_alaw", 2, 8000, 128000},
                 {"mp2", 2, 32000, 128000},           {"libgsm_ms", 1, 8000, 13000}};
  std::vector<Bytes> seeds;
  for (const auto& c : codings)
    AddIfMade(&seeds, EncodeSoundFile("wav", c.encoder, Tone(c.channels, c.rate, c.rate / 10, 440),
                                      c.channels, c.rate, c.bitRate));
  for (Bytes& mp3 : JoinedMp3Seeds()) seeds.push_back(std::move(mp3));
  return seeds;
}

// The filter graph's byte streams: joined MP3s and small movies with and without sound.
inline std::vector<Bytes> FilterGraphSeeds() {
  std::vector<Bytes> seeds = JoinedMp3Seeds();
  const std::vector<FlatColour> colours = MovieTestColours(3);
  AddIfMade(&seeds, EncodeMovieFile({"mpeg", "mpeg1video", 32, 32, 25, colours}));
  MovieToEncode avi = {"avi", "mpeg4", 32, 32, 25, colours};
  avi.audioEncoder = "libmp3lame";
  AddIfMade(&seeds, EncodeMovieFile(avi));
  return seeds;
}

}  // namespace sound_fuzz
