// Seeds of the sound and filter graph fuzz targets: short files of each kind their decoders take,
// written by the tests' own encoders, with the shapes that are hard to reach by mutation (MP3
// parts of other channels and rates joined, chained Ogg Vorbis).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/media_fixtures/encoded_media.h"
#include "tests/media_fixtures/sound_files.h"
#include "tests/media_fixtures/sound_signals.h"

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

// Chained Ogg Vorbis files of three short links, one of them damaged: the last link's codebooks
// page fails its check, or the middle link loses its only page of sound (the page fails its
// check, or the file is cut inside it and the last link follows); and a file run together with
// itself, whose second link reuses the first's serial number. The links before the damaged one
// play.
inline std::vector<Bytes> DamagedChainSeeds() {
  std::vector<OggVorbisLink> links;
  for (int i = 1; i <= 3; ++i) links.push_back({Tone(1, 44100, 2205, 200.0 + 100 * i), 1});
  std::vector<Bytes> seeds = {
      EncodeDamagedChainedOggVorbis(links, 44100, 2, OggLinkDamage::CodebooksPageFailsCheck),
      EncodeDamagedChainedOggVorbis(links, 44100, 1, OggLinkDamage::FirstSoundPageFailsCheck),
      EncodeDamagedChainedOggVorbis(links, 44100, 1, OggLinkDamage::CutInFirstSoundPage)};
  // A first link of a single page before the damaged one.
  links[0].samples = Tone(1, 44100, 700, 500);
  seeds.push_back(
      EncodeDamagedChainedOggVorbis(links, 44100, 1, OggLinkDamage::FirstSoundPageFailsCheck));
  const Bytes once = EncodeOggVorbis(Tone(1, 44100, 2205, 440), 1, 44100);
  Bytes twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  seeds.push_back(std::move(twice));
  return seeds;
}

// Ogg Vorbis files that lost the page before their last, whose sound the runtime decodes itself
// (one of a single link, one whose link is the first of a chain), one whose positions start
// above 0 with a granule position near the lowest next to its gap, a few short pages whose
// last page's number jumps by 2^31 with its granule position raised by six hours (both refused).
inline std::vector<Bytes> LostPageSeeds() {
  // Noise, which fills three pages of sound in half a second.
  std::vector<int16_t> noise(2 * 20000);
  uint32_t x = 99;
  for (int16_t& sample : noise)
    sample = static_cast<int16_t>((x = x * 1664525u + 1013904223u) >> 16);
  std::vector<OggPageBytes> pages = EncodeVorbisPages(noise, 2, 44100, 6);
  std::vector<Bytes> seeds = {
      VorbisFileLosingPages(pages, {pages.size() - 2}, LostOggPage::Missing)};
  Bytes chain = VorbisFileLosingPages(pages, {pages.size() - 2}, LostOggPage::FailsCheck);
  const Bytes next = EncodeOggVorbis(Tone(2, 44100, 4410, 300), 2, 44100);
  chain.insert(chain.end(), next.begin(), next.end());
  seeds.push_back(std::move(chain));
  for (OggPageBytes& page : pages)
    if (!page.header) SetOggPageGranule(&page, page.granule + 1000000);
  SetOggPageGranule(&pages[pages.size() - 3], INT64_MIN + 1);
  seeds.push_back(VorbisFileLosingPages(pages, {pages.size() - 2}, LostOggPage::Missing));
  std::vector<OggPageBytes> claiming =
      EncodeVorbisPages(Tone(1, 44100, 2000, 440), 1, 44100, 8, true);
  SetOggPageNumber(&claiming.back(), static_cast<uint32_t>(claiming.size() - 1) + 0x80000000u);
  SetOggPageGranule(&claiming.back(), claiming.back().granule + 1000000000);
  seeds.push_back(VorbisFileLosingPages(claiming, {}, LostOggPage::Missing));
  return seeds;
}

// A link whose first two pages of sound are followed by `emptyPages` pages that hold no packet,
// and no last page: the reader counts it empty, and past 64 KiB of them its own seek would look
// without end.
inline Bytes EmptyPagesSeed(int emptyPages) {
  return VorbisFileEndingInEmptyPages(
      EncodeVorbisPages(Tone(2, 44100, 30000, 440), 2, 44100, 7, true), 2, emptyPages);
}

// WAVs that only the chain's first steps decide on: PCM whose 18-byte fmt chunk leaves the
// block align and byte rate at 0 (played), formats no WAV decoder takes (refused, though their
// samples hold frame syncs: faint 24-bit noise, MPEG frames as 32-bit and float samples), MPEG
// audio in a WAV (taken by the MPEG decoders), and Ogg Vorbis in a WAV, with chunks around its
// data as music programs write it (taken by the Vorbis decoder; refused when the data is MPEG
// frames).
inline std::vector<Bytes> WavFormatSeeds() {
  const Bytes frames = MpegFrames(0xFB, 0x90, 0x44, 4);  // MPEG-1 Layer III, 44,100 Hz
  const Bytes ogg = EncodeOggVorbis(Tone(1, 44100, 4410, 440), 1, 44100);
  return {
      VorbisInWav(ogg, 1, 44100, 4410, 0x674F, {WavChunk("LIST", Bytes(20, 'i'))}),
      VorbisInWav(frames, 2, 44100, 4608),
      RiffWave({WavChunk("fmt ", FmtBody(1, 2, 22050, 0, 0, 16, true)),
                WavChunk("data", Samples16ToBytes(Tone(2, 22050, 2205, 440)))}),
      RiffWave({WavChunk("fmt ", FmtBody(1, 2, 48000, 288000, 6, 24)),
                WavChunk("data", MakeFaintNoisePcm24(2 * 1600, 1000, 3))}),
      RiffWave({WavChunk("fmt ", FmtBody(1, 1, 44100, 176400, 4, 32)), WavChunk("data", frames)}),
      RiffWave(
          {WavChunk("fmt ", FmtBody(3, 2, 44100, 352800, 8, 32, true)), WavChunk("data", frames)}),
      RiffWave({WavChunk("fmt ", FmtBody(0x55, 2, 44100, 16000, 1, 0)), WavChunk("data", frames)}),
  };
}

// Bare streams that the MPEG decoders take only where a run of frames begins near their start:
// frames without a tag and frames behind a few other bytes (taken), faint 24-bit noise
// (refused).
inline std::vector<Bytes> BareMpegSeeds() {
  std::vector<Bytes> seeds = {MpegFrames(0xFB, 0x90, 0x44, 4), MakeFaintNoisePcm24(3000, 500, 7)};
  Bytes behind = {0x00, 0x12, 0xFF, 0x00, 0x7F};
  const Bytes frames = MpegFrames(0xF3, 0x80, 0xC0, 4);
  behind.insert(behind.end(), frames.begin(), frames.end());
  seeds.push_back(std::move(behind));
  return seeds;
}

// An encoder's MP3 as tag editors leave it: an ID3v2 tag, zeros, the encoder's own tag, then
// junk with a stray frame header before the first frame; and behind 1 KB of zeros alone.
inline std::vector<Bytes> PaddedMp3Seeds() {
  const Bytes mp3 = EncodeSoundFile("mp3", "libmp3lame", Tone(2, 44100, 4410, 440), 2, 44100);
  if (mp3.size() < 10 || !std::equal(mp3.begin(), mp3.begin() + 3, "ID3")) return {};
  const size_t tag = 10 + (mp3[6] << 21 | mp3[7] << 14 | mp3[8] << 7 | mp3[9]);
  if (tag + 4 > mp3.size()) return {};
  Bytes padded = Id3v2Tag(24);
  padded.insert(padded.end(), 300, 0);
  padded.insert(padded.end(), mp3.begin(), mp3.begin() + static_cast<long>(tag));
  padded.insert(padded.end(), mp3.begin() + static_cast<long>(tag),
                mp3.begin() + static_cast<long>(tag) + 4);
  for (int i = 0; i < 417; ++i) padded.push_back(static_cast<uint8_t>(i * 37 + 11));
  padded.insert(padded.end(), mp3.begin() + static_cast<long>(tag), mp3.end());
  Bytes zeros(1024, 0);
  zeros.insert(zeros.end(), mp3.begin() + static_cast<long>(tag), mp3.end());
  return {padded, zeros};
}

// The whole chain without the compression manager: PCM WAVs, Ogg Vorbis (chained too, with a
// link of no samples, a damaged link or a link of another rate, with sound on the page that
// ends the headers, a first link wholly on that page, a page lost inside the stream, and a link
// that ends in empty pages), Ogg that is refused (5.1 Vorbis, a stream of another codec), MP3,
// and the WAV formats, bare streams and padded MP3s above.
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
      EncodeChainedOggVorbis(
          {{Tone(2, 44100, 4410, 500), 2}, {Tone(2, 22050, 2205, 300), 2, 0, 22050}}, 44100),
      EncodeOggVorbis(Tone(6, 48000, 2400, 440), 6, 48000),
      OggStreamOfPackets({{'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 2, 0x38, 1}, Bytes(30, 1)},
                         9),
  };
  for (Bytes& chain : DamagedChainSeeds()) seeds.push_back(std::move(chain));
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
    seeds.push_back(VorbisFileLosingPages(pages, {pages.size() / 2}, how));
  for (Bytes& lost : LostPageSeeds()) seeds.push_back(std::move(lost));
  seeds.push_back(EmptyPagesSeed(3000));
  for (std::vector<Bytes> more : {WavFormatSeeds(), BareMpegSeeds(), PaddedMp3Seeds()})
    for (Bytes& seed : more) seeds.push_back(std::move(seed));
  return seeds;
}

// The compression manager's codings in WAVs, joined MP3s, an MP3 without its ID3v2 tag, and
// the WAV formats, bare streams and padded MP3s above.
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
  const Bytes tagged =
      EncodeSoundFile("mp3", "libmp3lame", Tone(1, 22050, 2205, 440), 1, 22050, 32000);
  if (tagged.size() > 10 && std::equal(tagged.begin(), tagged.begin() + 3, "ID3")) {
    const size_t tag = 10 + (tagged[6] << 21 | tagged[7] << 14 | tagged[8] << 7 | tagged[9]);
    if (tag < tagged.size())
      seeds.emplace_back(tagged.begin() + static_cast<long>(tag), tagged.end());
  }
  for (std::vector<Bytes> more : {WavFormatSeeds(), BareMpegSeeds(), PaddedMp3Seeds()})
    for (Bytes& seed : more) seeds.push_back(std::move(seed));
  return seeds;
}

// The filter graph's byte streams: joined and padded MP3s, and small movies with and without
// sound.
inline std::vector<Bytes> FilterGraphSeeds() {
  std::vector<Bytes> seeds = JoinedMp3Seeds();
  for (Bytes& mp3 : PaddedMp3Seeds()) seeds.push_back(std::move(mp3));
  const std::vector<FlatColour> colours = MovieTestColours(3);
  AddIfMade(&seeds, EncodeMovieFile({"mpeg", "mpeg1video", 32, 32, 25, colours}));
  MovieToEncode avi = {"avi", "mpeg4", 32, 32, 25, colours};
  avi.audioEncoder = "libmp3lame";
  AddIfMade(&seeds, EncodeMovieFile(avi));
  return seeds;
}

}  // namespace sound_fuzz
