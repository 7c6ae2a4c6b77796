// The Ogg Vorbis decoder on files encoded by the test: what it plays, whole and streamed, and
// where its moves land.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include "tests/media_fixtures/encoded_media.h"
#include "tests/sound/vorbis/vorbis_test_support.h"

namespace {

TEST(VorbisDecoder, DecodesExactFramesAsSigned16BitLittleEndian) {
  struct Case {
    int channels;
    int rate;
    int frames;
    double hz;
  } cases[] = {{2, 44100, 30011, 441.0}, {1, 22050, 9000, 300.0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.channels);
    const Bytes source = MakeSinePcm(16, k.channels, k.rate, k.frames, k.hz, 16000.0);
    MemoryDataStream stream(EncodeOggVorbis(BytesToSamples16(source), k.channels, k.rate));
    SoundConverter conv;
    ASSERT_EQ(SetupSoundConverter(stream.stream(), &conv), 0);
    WaveFormat f;
    ASSERT_EQ(GetSoundConverterFormat(&conv, &f), 0);
    EXPECT_EQ(f.wFormatTag, 1);
    EXPECT_EQ(f.nChannels, k.channels);
    EXPECT_EQ(f.nSamplesPerSec, static_cast<DWORD>(k.rate));
    EXPECT_EQ(f.wBitsPerSample, 16);
    EXPECT_EQ(f.nBlockAlign, 2 * k.channels);
    EXPECT_EQ(f.nAvgBytesPerSec, static_cast<DWORD>(2 * k.channels * k.rate));
    EXPECT_EQ(f.cbSize, 0);
    const int bytes = k.frames * 2 * k.channels;
    EXPECT_EQ(GetSoundConverterSize(&conv), bytes);

    const Bytes first = ReadRest(&conv);
    ASSERT_EQ(static_cast<int>(first.size()), bytes);
    // Read as signed little-endian samples, the tone comes back at its pitch and level.
    std::vector<double> left;
    const std::vector<int16_t> samples = BytesToSamples16(first);
    for (size_t i = 0; i < samples.size(); i += static_cast<size_t>(k.channels))
      left.push_back(samples[i]);
    const ToneMeasure m = MeasureTone(left, k.rate);
    EXPECT_NEAR(m.frequency, k.hz, 0.5);
    EXPECT_NEAR(m.amplitude, 16000.0, 800.0);
    EXPECT_LT(m.distortion, 0.05);

    // Back to frame 0: the same bytes again; from a frame in the middle: the same tail.
    ASSERT_EQ(SeekSoundConverter(&conv, 0), 0);
    EXPECT_EQ(ReadRest(&conv), first);
    ASSERT_EQ(SeekSoundConverter(&conv, 5000), 0);
    EXPECT_EQ(ReadRest(&conv), Bytes(first.begin() + 5000 * 2 * k.channels, first.end()));

    void* whole = nullptr;
    int size = 0;
    ASSERT_EQ(DecodeWholeSound(&conv, &f, &whole, &size), 0);
    EXPECT_EQ(Bytes(static_cast<uint8_t*>(whole), static_cast<uint8_t*>(whole) + size), first);
    FreeTracked(whole);
    EXPECT_EQ(TerminateSoundConverter(&conv), 0);
  }
}

TEST(VorbisDecoder, OnlyPlayableFormatsAndOnlyWhenEnabled) {
  const Bytes stereo =
      EncodeOggVorbis(BytesToSamples16(MakeSinePcm(16, 2, 44100, 4000, 500.0, 8000.0)), 2, 44100);
  const Bytes three =
      EncodeOggVorbis(BytesToSamples16(MakeSinePcm(16, 3, 44100, 4000, 500.0, 8000.0)), 3, 44100);
  struct Case {
    const Bytes* file;
    int mask;
    int result;
  } cases[] = {{&stereo, -5, 0}, {&stereo, SoundDecoderVorbis, -1}, {&three, 0, -1}};
  for (const Case& c : cases) {
    SetSoundDecoderMask(c.mask);
    MemoryDataStream stream(*c.file);
    SoundConverter conv;
    EXPECT_EQ(SetupSoundConverter(stream.stream(), &conv), c.result) << c.mask;
    if (c.result == 0) TerminateSoundConverter(&conv);
  }
  SetSoundDecoderMask(0);
}

// A chained file whose first link is a single page of sound plays from that link on: the links
// as each decodes alone, one after the other, up to a link of another channel count, where the
// sound ends with one line.
TEST_F(ChainedVorbis, TheFirstLinkPlaysEvenWhenItIsOnePage) {
  const std::vector<int16_t> first = ToneSamples(1, 700, 500.0, 9000.0);
  const struct {
    const char* what;
    int secondChannels;
    bool secondPlays;
    const char* line;
  } cases[] = {{"the same channels", 1, true, ""},
               {"another channel count", 2, false,
                "音声ファイルのイメージは形式の違うリンクの手前で終わります（2 チャンネル、44100 "
                "Hz）\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<int16_t> second = ToneSamples(c.secondChannels, 20000, 300.0, 7000.0);
    size_t firstPages = 0;
    const Bytes file =
        EncodeChainedOggVorbis({{first, 1}, {second, c.secondChannels}}, 44100, &firstPages);
    ASSERT_EQ(firstPages, 1u);
    Bytes want = DecodeOggWhole(EncodeOggVorbis(first, 1, 44100));
    ASSERT_EQ(want.size(), first.size() * 2);
    if (c.secondPlays) {
      const Bytes rest = DecodeOggWhole(EncodeOggVorbis(second, 1, 44100));
      want.insert(want.end(), rest.begin(), rest.end());
    }
    ExpectPlays(file, want, 1, c.line);
  }
}

// A chained file plays the links of its first link's channels and rate: a later link of another
// rate would play at the wrong speed, of other channels break the frames apart, so the sound
// ends before it, loaded whole and streamed, with one line naming that link's channels and rate
// (and the file, loaded from it). A link of no sound sets nothing, whatever its format: as the
// first, the next plays at its own rate; between two others, it plays nothing.
TEST_F(ChainedVorbis, ALinkOfAnotherRateOrChannelCountEndsTheSoundWithOneLine) {
  const std::vector<int16_t> a = ToneSamples(2, 44100, 500.0, 9000.0);
  const std::vector<int16_t> b = ToneSamples(2, 22050, 300.0, 7000.0);
  const std::vector<int16_t> mono = ToneSamples(1, 22050, 300.0, 7000.0);
  const Bytes aAlone = DecodeOggWhole(EncodeOggVorbis(a, 2, 44100));
  ASSERT_EQ(aAlone.size(), a.size() * 2);
  Bytes aThenB = aAlone;
  const Bytes bAlone = DecodeOggWhole(EncodeOggVorbis(b, 2, 44100));
  aThenB.insert(aThenB.end(), bAlone.begin(), bAlone.end());
  const auto endsBefore = [](const char* format) {
    return std::string("形式の違うリンクの手前で終わります（") + format + "）";
  };
  const struct {
    const char* what;
    Bytes file;
    Bytes want;
    std::string said;  // of the file in its line; none
  } cases[] = {
      {"44,100 Hz, then 22,050 Hz", EncodeChainedOggVorbis({{a, 2}, {b, 2, 0, 22050}}, 44100),
       aAlone, endsBefore("2 チャンネル、22050 Hz")},
      {"44,100 Hz twice, then 48,000 Hz",
       EncodeChainedOggVorbis({{a, 2}, {b, 2}, {a, 2, 0, 48000}}, 44100), aThenB,
       endsBefore("2 チャンネル、48000 Hz")},
      {"stereo, then mono at 22,050 Hz",
       EncodeChainedOggVorbis({{a, 2}, {mono, 1, 0, 22050}}, 44100), aAlone,
       endsBefore("1 チャンネル、22050 Hz")},
      {"no sound at 22,050 Hz, then 44,100 Hz",
       EncodeChainedOggVorbis({{{}, 2, 0, 22050}, {a, 2}}, 44100), aAlone, ""},
      {"no sound at 48,000 Hz between two links",
       EncodeChainedOggVorbis({{a, 2}, {{}, 2, 0, 48000}, {b, 2}}, 44100), aThenB, ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ExpectPlays(k.file, k.want, 2,
                k.said.empty() ? "" : "音声ファイルのイメージは" + k.said + "\n");
  }

  ExpectFileLoads(cases[0].file, static_cast<int>(aAlone.size() / 4), cases[0].said);
}

// Sound packets on the page that ends the headers (as some programs write them) play like the
// same packets on pages of their own: from frame 0 and from a frame among them, whole and
// streamed, the length being what plays. In a chained file, a later link's too.
TEST_F(VorbisSound, SoundOnTheLastHeaderPagePlaysLikeSoundOnPagesOfItsOwn) {
  const std::vector<int16_t> stereo = ToneSamples(2, 30011, 441.0, 12000.0);
  const std::vector<int16_t> mono = ToneSamples(1, 20000, 300.0, 9000.0);
  const std::vector<int16_t> first = ToneSamples(1, 700, 500.0, 9000.0);
  const Bytes firstAlone = DecodeOggWhole(EncodeOggVorbis(first, 1, 44100));
  Bytes chainWant = firstAlone;
  const Bytes monoAlone = DecodeOggWhole(EncodeOggVorbis(mono, 1, 44100));
  chainWant.insert(chainWant.end(), monoAlone.begin(), monoAlone.end());
  const struct {
    const char* what;
    Bytes file;
    Bytes want;
    int channels;
    int frames;
    int seekFrames[2];  // among the header page's sound, and past it
  } cases[] = {
      {"a stereo file",
       EncodeOggVorbis(stereo, 2, 44100, false, 16),
       DecodeOggWhole(EncodeOggVorbis(stereo, 2, 44100)),
       2,
       30011,
       {1000, 25000}},
      {"a chained file's second link",
       EncodeChainedOggVorbis({{first, 1}, {mono, 1, 16}}, 44100),
       chainWant,
       1,
       20700,
       {700 + 1000, 700 + 18000}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const size_t align = 2 * static_cast<size_t>(k.channels);
    ASSERT_EQ(k.want.size(), static_cast<size_t>(k.frames) * align);
    ExpectPlays(k.file, k.want, k.channels, "");
    MemoryDataStream stream(k.file);
    SoundConverter conv;
    ASSERT_EQ(SetupSoundConverter(stream.stream(), &conv), 0);
    for (int frame : k.seekFrames) {
      SCOPED_TRACE(frame);
      ASSERT_EQ(SeekSoundConverter(&conv, frame), 0);
      EXPECT_EQ(ReadRest(&conv),
                Bytes(k.want.begin() + static_cast<long>(frame * align), k.want.end()));
    }
    TerminateSoundConverter(&conv);
  }
}

// A link wholly on its last header page (as a short sound is written whole with its headers):
// every move into it lands where asked, right after the open, after a play of 5,292 frames
// and after a read into the next link, and a stream sound started again from the top, with a
// stop first or without, plays it from its start. A link before another, and the last one.
TEST_F(ChainedVorbis, MovesIntoALinkWhollyOnItsHeaderPageLandWhereAsked) {
  const std::vector<int16_t> first = ToneSamples(2, 40000, 441.0, 12000.0);
  const std::vector<int16_t> second = ToneSamples(2, 44100, 300.0, 9000.0);
  ASSERT_EQ(EncodeVorbisPages(first, 2, 44100, 1, false, 1000).size(), 2u);
  const Bytes firstAlone = DecodeOggWhole(EncodeOggVorbis(first, 2, 44100));
  Bytes chainWant = firstAlone;
  const Bytes secondAlone = DecodeOggWhole(EncodeOggVorbis(second, 2, 44100));
  chainWant.insert(chainWant.end(), secondAlone.begin(), secondAlone.end());
  const struct {
    const char* what;
    Bytes file;
    Bytes want;
  } cases[] = {
      {"a chained file's first link",
       EncodeChainedOggVorbis({{first, 2, 1000}, {second, 2}}, 44100), chainWant},
      {"a file of one link", EncodeOggVorbis(first, 2, 44100, false, 1000), firstAlone},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ExpectPlays(k.file, k.want, 2, "");
    const int frames = static_cast<int>(k.want.size() / 4);
    MemoryDataStream stream(k.file);
    SoundConverter conv;
    ASSERT_EQ(SetupSoundConverter(stream.stream(), &conv), 0);
    for (int readFirst : {0, 5292, 40500}) {
      for (int target : {0, 1000, 39000}) {
        SCOPED_TRACE(testing::Message() << readFirst << " frames read, then to " << target);
        ASSERT_EQ(SeekSoundConverter(&conv, 0), 0);
        Bytes read(static_cast<size_t>(std::min(readFirst, frames)) * 4);
        ASSERT_EQ(ReadSoundConverter(&conv, read.data(), static_cast<int>(read.size())),
                  static_cast<int>(read.size()));
        ASSERT_EQ(SeekSoundConverter(&conv, target), 0);
        EXPECT_TRUE(
            SameSamples(BytesToSamples16(ReadRest(&conv)),
                        BytesToSamples16(Bytes(k.want.begin() + target * 4, k.want.end()))));
      }
    }
    TerminateSoundConverter(&conv);

    const int h = LoadStream(k.file);
    ASSERT_NE(h, -1);
    for (bool stopFirst : {false, true}) {
      SCOPED_TRACE(stopFirst ? "stopped first" : "not stopped");
      ASSERT_EQ(PlaySoundHandle(h, SoundPlayBackground, 1), 0);
      RenderStereo(5292);
      if (stopFirst) { ASSERT_EQ(StopSoundHandle(h), 0); }
      ASSERT_EQ(PlaySoundHandle(h, SoundPlayBackground, 1), 0);
      const std::vector<int16_t> heard = RenderStereo(frames + 3000);
      EXPECT_TRUE(SameSamples(std::vector<int16_t>(heard.begin(), heard.begin() + 2 * frames),
                              BytesToSamples16(k.want)));
      EXPECT_EQ(heard.back(), 0);
    }
    EXPECT_EQ(DeleteSoundHandle(h), 0);
  }
}

// Ogg Vorbis carried in a RIFF WAVE, as music programs' samples are, plays the Ogg inside as a
// bare Ogg file of it plays: its length, its frames whole and streamed from memory or from the
// open file, and moves. The page walk before the reader's open sees the Ogg behind the WAV's
// chunks, so a damaged later link ends the sound and a lost page plays as silence, each with
// its line, as in the bare file.
TEST_F(VorbisSound, OggVorbisInAWavPlaysTheOggInside) {
  const Bytes stereo = EncodeOggVorbis(ToneSamples(2, 30011, 441.0, 12000.0), 2, 44100);
  const Bytes lostPage = VorbisFileLosingPages(
      EncodeVorbisPages(StreamSignal(132300, 7), 1, 44100, 4321), {4}, LostOggPage::FailsCheck);
  const struct {
    const char* what;
    Bytes ogg;
    int channels;
    std::vector<Bytes> chunksAfter;
    std::string line;
  } cases[] = {
      {"a stereo file", stereo, 2, {}, ""},
      {"a stereo file, a chunk after the data", stereo, 2, {WavChunk("LIST", Bytes(37, 'x'))}, ""},
      {"a chained file whose second link's codebooks fail their check",
       EncodeDamagedChainedOggVorbis(
           {{ToneSamples(1, 700, 500.0, 9000.0), 1}, {ToneSamples(1, 4410, 300.0, 7000.0), 1}},
           44100, 1, OggLinkDamage::CodebooksPageFailsCheck),
       1,
       {},
       kEndsAtDamagedLinkLine},
      {"a file with a lost page", lostPage, 1, {}, kLostPagesImageLine},
  };
  TempFolder folder;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const Bytes want = DecodeOggWhole(k.ogg);
    const size_t align = 2 * static_cast<size_t>(k.channels);
    const int frames = static_cast<int>(want.size() / align);
    ASSERT_GT(frames, 600);
    const Bytes wav = VorbisInWav(k.ogg, k.channels, 44100, frames, 0x674F, k.chunksAfter);
    ExpectPlays(wav, want, k.channels, k.line);

    MemoryDataStream stream(wav);
    SoundConverter conv;
    ASSERT_EQ(SetupSoundConverter(stream.stream(), &conv), 0);
    for (int frame : {frames / 2, 500, frames - 100, 0}) {
      SCOPED_TRACE(frame);
      ASSERT_EQ(SeekSoundConverter(&conv, frame), 0);
      EXPECT_EQ(ReadRest(&conv),
                Bytes(want.begin() + static_cast<long>(frame * align), want.end()));
    }
    TerminateSoundConverter(&conv);

    // Streamed from the open file.
    folder.WriteFile("sample.wav", std::string(wav.begin(), wav.end()));
    ASSERT_EQ(SetSoundCreateType(3), 0);
    const int h = LoadSoundFile((folder.WindowsPath() + "\\sample.wav").c_str(), 1, -1);
    ASSERT_NE(h, -1);
    EXPECT_EQ(GetSoundEntry(h)->stream.sources[0].type, 3);
    EXPECT_EQ(GetSoundTotalSamples(h), frames);
    ASSERT_EQ(PlaySoundHandle(h, SoundPlayBackground, 1), 0);
    std::vector<int16_t> mixed;
    for (int16_t sample : BytesToSamples16(want))
      mixed.insert(mixed.end(), 3 - static_cast<size_t>(k.channels), sample);
    const std::vector<int16_t> heard = RenderStereo(frames + 3000);
    EXPECT_TRUE(
        SameSamples(std::vector<int16_t>(heard.begin(), heard.begin() + 2 * frames), mixed));
    EXPECT_EQ(heard.back(), 0);
    EXPECT_EQ(DeleteSoundHandle(h), 0);
  }
}

// The bytes of the largest Ogg page of a file whose pages follow each other.
size_t LargestOggPage(const Bytes& file) {
  size_t largest = 0;
  for (size_t at = 0; at + 27 <= file.size();) {
    const size_t segments = file[at + 26];
    size_t size = 27 + segments;
    for (size_t i = 0; i < segments && at + 27 + i < file.size(); ++i) size += file[at + 27 + i];
    largest = std::max(largest, size);
    at += size;
  }
  return largest;
}

// A move lands on the frame asked for, as the whole decode counts frames (what the Vorbis file
// reader plays read straight through), where the granule positions lie off the packets' count:
// Ogg Vorbis copied through WebM or Matroska (positions from millisecond timestamps), a copy cut
// from a file's middle (positions below 0 at the start), and a chain of a plain link and a
// copied one, beside plain files (one whose packets run on from page to page). From every 2,000th
// frame the next 2,048 frames are the whole decode's there, and a move's work (the bytes read, and
// a read's worth for each seek) stays within a few of the file's pages wherever it lands. A stream
// sound looping the file plays it over again from its first frame.
TEST_F(VorbisSound, MovesLandOnTheFrameAskedForWithinAFewPagesOfWork) {
  if (!HasEncoder("libvorbis")) GTEST_SKIP() << "FFmpeg has no libvorbis encoder";
  const auto encoded = [](const char* muxer, int channels, int rate, int frames, uint32_t seed) {
    return EncodeSoundFile(muxer, "libvorbis", StreamSignal(frames * channels, seed), channels,
                           rate, rate < 44100 ? 64000 : 128000);
  };
  const Bytes plain = EncodeOggVorbis(StreamSignal(2 * 3 * 44100, 51), 2, 44100);
  Bytes chain = EncodeOggVorbis(StreamSignal(44100, 52), 1, 44100);
  const Bytes copied = RemuxSoundFile(encoded("matroska", 1, 44100, 3 * 44100, 53), "ogg");
  chain.insert(chain.end(), copied.begin(), copied.end());
  const Bytes viaWebm = RemuxSoundFile(RemuxSoundFile(plain, "webm"), "ogg");
  const std::vector<OggPageBytes> segmentPages =
      EncodeVorbisPages(StreamSignal(2 * 3 * 44100, 56), 2, 44100, 57, false, 0, 45);
  const OggFileCase cases[] = {
      {"a plain file", plain, 2, 44100},
      {"a plain file on pages of 45 segments, packets running on from page to page",
       VorbisFileLosingPages(segmentPages, {}, LostOggPage::Missing), 2, 44100},
      {"a plain file copied through WebM", viaWebm, 2, 44100},
      {"copied from Matroska, 48,000 Hz",
       RemuxSoundFile(encoded("matroska", 1, 48000, 3 * 48000, 54), "ogg"), 1, 48000},
      {"cut 1.7 s in from WebM, 22,050 Hz",
       RemuxSoundFile(encoded("webm", 1, 22050, 10 * 22050, 55), "ogg", 1.7), 1, 22050},
      {"a plain link, then one copied from Matroska", chain, 1, 44100},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_GT(k.file.size(), 0u);
    const Bytes want = ReaderPlays(k.file);
    const int align = 2 * k.channels;
    const int frames = static_cast<int>(want.size()) / align;
    ASSERT_GT(frames, 2 * k.rate);
    const long long mostWork = 4 * static_cast<long long>(LargestOggPage(k.file)) + 8 * 4096;
    BoundedStream stream(k.file, LLONG_MAX);
    SoundConverter conv;
    ASSERT_EQ(SetupSoundConverter(stream.stream(), &conv), 0);
    ASSERT_EQ(ReadRest(&conv), want);
    std::string wrong;
    long long worstWork = 0;
    for (int frame = 0; frame < frames; frame += 2000) {
      const long long before = stream.work();
      ASSERT_EQ(SeekSoundConverter(&conv, frame), 0);
      worstWork = std::max(worstWork, stream.work() - before);
      Bytes read(static_cast<size_t>(std::min(2048, frames - frame) * align));
      const int got = ReadSoundConverter(&conv, read.data(), static_cast<int>(read.size()));
      if (got != static_cast<int>(read.size()) ||
          !std::equal(read.begin(), read.end(), want.begin() + static_cast<long>(frame) * align))
        wrong += " " + std::to_string(frame);
    }
    EXPECT_EQ(wrong, "") << "moves that did not land";
    EXPECT_LE(worstWork, mostWork);
    TerminateSoundConverter(&conv);
  }
  // Looping, a stream sound of the copied file plays it, then from its first frame again.
  const Bytes want = ReaderPlays(viaWebm);
  const int h = LoadStream(viaWebm);
  ASSERT_NE(h, -1);
  ASSERT_EQ(PlaySoundHandle(h, SoundPlayLoop, 1), 0);
  const std::vector<int16_t> heard = RenderStereo(static_cast<int>(want.size() / 4) + 4410);
  std::vector<int16_t> twice = BytesToSamples16(want);
  twice.insert(twice.end(), twice.begin(), twice.begin() + 2 * 4410);
  EXPECT_TRUE(SameSamples(heard, twice));
  EXPECT_EQ(DeleteSoundHandle(h), 0);
}

}  // namespace
