// The Ogg Vorbis decoder on files encoded by the test.
#include <gtest/gtest.h>

#include <string>

#include "runtime/platform/core/tracked_heap.h"
#include "runtime/sound/sound_converter.h"
#include "tests/media_fixtures/sound_files.h"
#include "tests/media_fixtures/sound_signals.h"
#include "tests/sound/stream_sound_fixture.h"

namespace {

Bytes ReadRest(SoundConverter* c) {
  Bytes out;
  Bytes buffer(1000);
  int n;
  while ((n = ReadSoundConverter(c, buffer.data(), 1000)) > 0)
    out.insert(out.end(), buffer.begin(), buffer.begin() + n);
  return out;
}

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

// A first link whose codebooks come only after another link's opening page (a page of that
// link before it) is refused, and the file reader is not asked to open it: the reader reads
// such a first link and goes on to fail at the later link whose codebooks are lost, keeping
// what it read of it (the program's leak check would tell).
TEST(VorbisDecoder, AFileWhoseFirstLinkIsDamagedIsRefusedWithoutTheReadersOpen) {
  const auto link = [](uint32_t serial) {
    return EncodeVorbisPages(BytesToSamples16(MakeSinePcm(16, 1, 44100, 4410, 300.0, 8000.0)), 1,
                             44100, serial);
  };
  const std::vector<OggPageBytes> a = link(1), b = link(2), c = link(3);
  Bytes file;
  const auto add = [&file](const OggPageBytes& page) {
    file.insert(file.end(), page.bytes.begin(), page.bytes.end());
  };
  add(a[0]);
  add(b.back());
  add(b[0]);
  for (size_t i = 1; i < a.size(); ++i) add(a[i]);
  add(c[0]);
  for (size_t i = 2; i < c.size(); ++i) add(c[i]);

  const TrackedHeapTotals before = GetTrackedHeapTotals();
  {
    MemoryDataStream stream(file);
    SoundConverter conv;
    EXPECT_EQ(SetupSoundConverter(stream.stream(), &conv), -1);
  }
  EXPECT_EQ(GetTrackedHeapTotals().blocks, before.blocks);
}

Bytes DecodeOggWhole(const Bytes& file) {
  MemoryDataStream stream(file);
  SoundConverter conv;
  if (SetupSoundConverter(stream.stream(), &conv) != 0) return {};
  WaveFormat format;
  void* pcm = nullptr;
  int size = 0;
  EXPECT_EQ(DecodeWholeSound(&conv, &format, &pcm, &size), 0);
  EXPECT_EQ(size, GetSoundConverterSize(&conv));
  TerminateSoundConverter(&conv);
  Bytes out(static_cast<uint8_t*>(pcm), static_cast<uint8_t*>(pcm) + size);
  FreeTracked(pcm);
  return out;
}

class VorbisSound : public StreamSoundTest {
 protected:
  // What a sound file plays, through the converter, loaded whole and streamed: the frames,
  // their channel count, the length each reports, and the log's lines of each load.
  static void ExpectPlays(const Bytes& file, const Bytes& want, int channels,
                          const std::string& line) {
    const int frames = static_cast<int>(want.size()) / (2 * channels);
    {
      MemoryDataStream stream(file);
      SoundConverter conv;
      ASSERT_EQ(SetupSoundConverter(stream.stream(), &conv), 0);
      WaveFormat f;
      GetSoundConverterFormat(&conv, &f);
      EXPECT_EQ(f.nChannels, channels);
      EXPECT_EQ(GetSoundConverterSize(&conv), static_cast<int>(want.size()));
      EXPECT_EQ(ReadRest(&conv), want);
      TerminateSoundConverter(&conv);
    }
    LogCapture log;
    ASSERT_EQ(SetSoundCreateType(0), 0);
    int h = LoadSoundFromMemory(file.data(), static_cast<int>(file.size()), 1, -1);
    ASSERT_NE(h, -1);
    const SoundEntry* entry = GetSoundEntry(h);
    EXPECT_EQ(entry->format.nChannels, channels);
    EXPECT_EQ(entry->pcmSize, static_cast<int>(want.size()));
    const auto* held = static_cast<const uint8_t*>(entry->pcmData);
    EXPECT_EQ(Bytes(held, held + entry->pcmSize), want);
    EXPECT_EQ(DeleteSoundHandle(h), 0);

    ASSERT_EQ(SetSoundCreateType(2), 0);
    h = LoadStream(file);
    ASSERT_NE(h, -1);
    EXPECT_EQ(GetSoundEntry(h)->format.nChannels, channels);
    EXPECT_EQ(GetSoundTotalSamples(h), frames);
    ASSERT_EQ(PlaySoundHandle(h, SoundPlayBackground, 1), 0);
    // The mix is stereo: a mono sound's samples twice each.
    std::vector<int16_t> mixed;
    for (int16_t sample : BytesToSamples16(want))
      mixed.insert(mixed.end(), 3 - static_cast<size_t>(channels), sample);
    const std::vector<int16_t> heard = RenderStereo(frames + 3000);
    EXPECT_TRUE(
        SameSamples(std::vector<int16_t>(heard.begin(), heard.begin() + 2 * frames), mixed));
    EXPECT_EQ(heard.back(), 0);
    EXPECT_EQ(DeleteSoundHandle(h), 0);
    EXPECT_EQ(LogTexts(log.Contents()), line + line);
  }
};

class ChainedVorbis : public VorbisSound {};

std::vector<int16_t> ToneSamples(int channels, int frames, double hz, double level) {
  return BytesToSamples16(MakeSinePcm(16, channels, 44100, frames, hz, level));
}

// A chained file whose first link is a single page of sound plays from that link on: the links
// as each decodes alone, one after the other, up to a link of another channel count, where the
// sound ends.
TEST_F(ChainedVorbis, TheFirstLinkPlaysEvenWhenItIsOnePage) {
  const std::vector<int16_t> first = ToneSamples(1, 700, 500.0, 9000.0);
  const struct {
    const char* what;
    int secondChannels;
    bool secondPlays;
  } cases[] = {{"the same channels", 1, true}, {"another channel count", 2, false}};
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
    ExpectPlays(file, want, 1, "");
  }
}

const char kEndsAtDamagedLinkLine[] = "音声ファイルのイメージは壊れたリンクの手前で終わります\n";

// Whole and streamed, a chained file plays the same frames in the same format: a link without
// samples plays nothing and sets nothing, whatever its channels, and a later link whose opening
// or headers are damaged or cut ends the sound with one line, the links before it playing.
TEST_F(ChainedVorbis, WholeAndStreamedAlikeUpToADamagedLink) {
  const std::vector<int16_t> a = ToneSamples(1, 700, 500.0, 9000.0);
  const std::vector<int16_t> b = ToneSamples(1, 4410, 300.0, 7000.0);
  const std::vector<int16_t> c = ToneSamples(1, 4410, 800.0, 5000.0);
  const Bytes aAlone = DecodeOggWhole(EncodeOggVorbis(a, 1, 44100));
  ASSERT_EQ(aAlone.size(), a.size() * 2);
  const Bytes bAlone = DecodeOggWhole(EncodeOggVorbis(b, 1, 44100));
  Bytes aThenB = aAlone;
  aThenB.insert(aThenB.end(), bAlone.begin(), bAlone.end());
  const std::vector<OggVorbisLink> abc = {{a, 1}, {b, 1}, {c, 1}};

  const struct {
    const char* what;
    Bytes file;
    Bytes want;
    std::string line;
  } cases[] = {
      {"a first link of no samples in stereo", EncodeChainedOggVorbis({{{}, 2}, {b, 1}}, 44100),
       bAlone, ""},
      {"a middle link whose opening page fails its check",
       EncodeDamagedChainedOggVorbis(abc, 44100, 1, OggLinkDamage::OpeningPageFailsCheck), aAlone,
       kEndsAtDamagedLinkLine},
      {"a middle link whose opening page comes twice",
       EncodeDamagedChainedOggVorbis(abc, 44100, 1, OggLinkDamage::OpeningPageTwice), aAlone,
       kEndsAtDamagedLinkLine},
      {"a middle link whose codebooks page fails its check",
       EncodeDamagedChainedOggVorbis(abc, 44100, 1, OggLinkDamage::CodebooksPageFailsCheck), aAlone,
       kEndsAtDamagedLinkLine},
      {"a middle link cut after its first page",
       EncodeDamagedChainedOggVorbis(abc, 44100, 1, OggLinkDamage::CutAfterFirstPage), aAlone,
       kEndsAtDamagedLinkLine},
      {"a middle link whose codebooks do not decode",
       EncodeDamagedChainedOggVorbis(abc, 44100, 1, OggLinkDamage::CodebooksDoNotDecode), aAlone,
       kEndsAtDamagedLinkLine},
      {"a last link cut after its first page",
       EncodeDamagedChainedOggVorbis({{a, 1}, {b, 1}}, 44100, 1, OggLinkDamage::CutAfterFirstPage),
       aAlone, kEndsAtDamagedLinkLine},
      {"a third link whose codebooks page fails its check",
       EncodeDamagedChainedOggVorbis(abc, 44100, 2, OggLinkDamage::CodebooksPageFailsCheck), aThenB,
       kEndsAtDamagedLinkLine},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ExpectPlays(k.file, k.want, 1, k.line);
  }
}

// A middle link whose only page of sound is lost (the page fails its check, or the file is cut
// inside it and the next link follows) has headers that decode and no sound before the next
// link: the sound ends before it with the one line, whole and streamed, the links before it
// playing. A first link of a few pages and one of a single page alike. A middle link that keeps
// other pages of sound plays on.
TEST_F(ChainedVorbis, AMiddleLinkThatLostItsOnlySoundPageEndsTheSoundBeforeIt) {
  const std::vector<int16_t> second = ToneSamples(1, 44100, 300.0, 7000.0);
  const std::vector<int16_t> third = ToneSamples(1, 44100, 800.0, 5000.0);
  for (const int firstFrames : {44100, 13230}) {
    const std::vector<int16_t> first = ToneSamples(1, firstFrames, 500.0, 9000.0);
    const Bytes want = DecodeOggWhole(EncodeOggVorbis(first, 1, 44100));
    ASSERT_EQ(want.size(), first.size() * 2);
    for (const OggLinkDamage damage :
         {OggLinkDamage::FirstSoundPageFailsCheck, OggLinkDamage::CutInFirstSoundPage}) {
      SCOPED_TRACE(testing::Message() << "first link of " << firstFrames << " frames, damage "
                                      << static_cast<int>(damage));
      size_t soundPages = 0;
      const Bytes file = EncodeDamagedChainedOggVorbis({{first, 1}, {second, 1}, {third, 1}}, 44100,
                                                       1, damage, &soundPages);
      ASSERT_EQ(soundPages, 1u);
      ExpectPlays(file, want, 1, kEndsAtDamagedLinkLine);
    }
  }

  // A middle link with more pages of sound plays on past the lost one, into the third link.
  const std::vector<int16_t> first = ToneSamples(1, 13230, 500.0, 9000.0);
  const std::vector<int16_t> longer = ToneSamples(1, 8 * 44100, 300.0, 7000.0);
  size_t soundPages = 0;
  const Bytes file =
      EncodeDamagedChainedOggVorbis({{first, 1}, {longer, 1}, {third, 1}}, 44100, 1,
                                    OggLinkDamage::FirstSoundPageFailsCheck, &soundPages);
  ASSERT_GT(soundPages, 2u);
  MemoryDataStream stream(file);
  SoundConverter conv;
  ASSERT_EQ(SetupSoundConverter(stream.stream(), &conv), 0);
  EXPECT_FALSE(SoundEndsAtDamagedLink(&conv));
  EXPECT_GT(ReadRest(&conv).size(), (first.size() + longer.size() / 2 + third.size()) * 2);
  TerminateSoundConverter(&conv);
}

// A chained file with a damaged later link (its codebooks page fails its check, or its only page
// of sound is lost) plays the links before it, and a load of it from its file, whole or
// streamed, says so in one line naming the file. Nothing is left behind, neither in the tracked
// heap nor at the program's leak check.
TEST_F(ChainedVorbis, AChainedFileWithADamagedLaterLinkPlaysTheLinkBeforeItWithOneLine) {
  const std::vector<int16_t> first = ToneSamples(1, 700, 500.0, 9000.0);
  const std::vector<int16_t> later = ToneSamples(1, 4410, 300.0, 7000.0);
  const Bytes want = DecodeOggWhole(EncodeOggVorbis(first, 1, 44100));
  const struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"a second link whose codebooks page fails its check",
       EncodeDamagedChainedOggVorbis({{first, 1}, {later, 1}}, 44100, 1,
                                     OggLinkDamage::CodebooksPageFailsCheck)},
      {"a middle link whose only sound page fails its check",
       EncodeDamagedChainedOggVorbis({{first, 1}, {later, 1}, {later, 1}}, 44100, 1,
                                     OggLinkDamage::FirstSoundPageFailsCheck)},
  };
  LogCapture log;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const TrackedHeapTotals before = GetTrackedHeapTotals();
    {
      MemoryDataStream stream(k.file);
      SoundConverter conv;
      ASSERT_EQ(SetupSoundConverter(stream.stream(), &conv), 0);
      EXPECT_TRUE(SoundEndsAtDamagedLink(&conv));
      EXPECT_EQ(GetSoundConverterSize(&conv), static_cast<int>(want.size()));
      EXPECT_EQ(ReadRest(&conv), want);
      EXPECT_EQ(TerminateSoundConverter(&conv), 0);
    }
    EXPECT_EQ(GetTrackedHeapTotals().blocks, before.blocks);

    log.folder().WriteFile("chain.ogg", std::string(k.file.begin(), k.file.end()));
    const std::string name = log.folder().WindowsPath() + "\\chain.ogg";
    for (int type : {0, 2, 3}) {
      SCOPED_TRACE(type);
      ASSERT_EQ(SetSoundCreateType(type), 0);
      const size_t start = log.Contents().size();
      const int h = LoadSoundFile(name.c_str(), 1, -1);
      ASSERT_NE(h, -1);
      EXPECT_EQ(GetSoundTotalSamples(h), static_cast<int>(want.size() / 2));
      EXPECT_EQ(LogTexts(log.Contents().substr(start)),
                "右記の音声ファイルは壊れたリンクの手前で終わります：" + name + "\n");
      EXPECT_EQ(DeleteSoundHandle(h), 0);
    }
  }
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

const char kLostPagesImageLine[] = "音声ファイルのイメージは欠けたページの間を無音で再生します\n";

// What a 3 s stream of noise with a lost page plays: the sound before the gap, silence up to where
// the page after it takes up (the decoder's first packet there only primes it), then that page's
// sound on, as a stream that begins on that page decodes it. The length is the pages' own.
struct LostPageFile {
  Bytes file;
  Bytes want;
  int lostFrom;  // where the silence begins
  int resume;    // where the sound takes up again
  int nextGranule;
};

LostPageFile MakeLostPageFile(LostOggPage how, bool pagePerPacket) {
  const std::vector<OggPageBytes> pages =
      EncodeVorbisPages(StreamSignal(132300, 7), 1, 44100, 4321, pagePerPacket);
  const size_t lost = pagePerPacket ? pages.size() / 2 : 4;
  LostPageFile out;
  if (pages.size() < lost + 3 || pages[lost - 1].granule == -1 || pages[lost + 1].granule == -1) {
    ADD_FAILURE() << "pages of another shape: " << pages.size();
    return out;
  }
  out.file = VorbisFileLosingPage(pages, lost, how);
  const Bytes whole = DecodeOggWhole(VorbisFileLosingPage(pages, pages.size(), how));
  const Bytes after = DecodeOggWhole(VorbisFileFromPage(pages, lost + 1));
  EXPECT_EQ(whole.size(), 132300u * 2);
  out.lostFrom = static_cast<int>(pages[lost - 1].granule);
  out.resume = static_cast<int>((whole.size() - after.size()) / 2);
  out.nextGranule = static_cast<int>(pages[lost + 1].granule);
  EXPECT_LT(out.lostFrom, out.resume);
  EXPECT_LE(out.resume, out.nextGranule);
  // The sound taken up is the stream's own from there.
  EXPECT_EQ(after, Bytes(whole.begin() + out.resume * 2, whole.end()));
  out.want.assign(whole.begin(), whole.begin() + out.lostFrom * 2);
  out.want.resize(static_cast<size_t>(out.resume) * 2, 0);
  out.want.insert(out.want.end(), after.begin(), after.end());
  return out;
}

// A page lost inside the stream, failing its check or missing, plays as silence: whole and
// streamed alike, for the length its pages give, with one line for each load; and a move
// lands at the frame asked for, in the sound before the gap, in the silence, where the sound
// takes up again and after it.
TEST_F(VorbisSound, ALostPagePlaysAsSilenceUpToWhereTheNextPageTakesUp) {
  const struct {
    const char* what;
    LostOggPage how;
    bool pagePerPacket;
  } cases[] = {{"the 5th page fails its check", LostOggPage::FailsCheck, false},
               {"a page of one packet missing", LostOggPage::Missing, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const LostPageFile f = MakeLostPageFile(k.how, k.pagePerPacket);
    ASSERT_EQ(f.want.size(), 132300u * 2);
    ExpectPlays(f.file, f.want, 1, kLostPagesImageLine);

    MemoryDataStream stream(f.file);
    SoundConverter conv;
    ASSERT_EQ(SetupSoundConverter(stream.stream(), &conv), 0);
    EXPECT_TRUE(SoundHasLostPages(&conv));
    for (int target : {f.lostFrom - 3000, f.lostFrom, (f.lostFrom + f.resume) / 2, f.resume - 1,
                       f.resume, f.resume + 700, f.nextGranule, f.nextGranule + 5000, 0}) {
      SCOPED_TRACE(target);
      ASSERT_EQ(SeekSoundConverter(&conv, target), 0);
      EXPECT_TRUE(SameSamples(BytesToSamples16(ReadRest(&conv)),
                              BytesToSamples16(Bytes(f.want.begin() + target * 2, f.want.end()))));
    }
    TerminateSoundConverter(&conv);
  }
}

// Loaded from its file, of every creation type, a file with a lost page keeps its 3 s and says
// so in one line naming the file; a whole file says nothing.
TEST_F(VorbisSound, AFileWithALostPageSaysSoInOneLineAndKeepsItsLength) {
  const LostPageFile f = MakeLostPageFile(LostOggPage::FailsCheck, false);
  LogCapture log;
  log.folder().WriteFile("lost.ogg", std::string(f.file.begin(), f.file.end()));
  const std::string name = log.folder().WindowsPath() + "\\lost.ogg";
  for (int type : {0, 2, 3}) {
    SCOPED_TRACE(type);
    ASSERT_EQ(SetSoundCreateType(type), 0);
    const size_t start = log.Contents().size();
    const int h = LoadSoundFile(name.c_str(), 1, -1);
    ASSERT_NE(h, -1);
    EXPECT_EQ(GetSoundTotalSamples(h), 132300);
    EXPECT_EQ(GetSoundTotalMs(h), 3000);
    EXPECT_EQ(LogTexts(log.Contents().substr(start)),
              "右記の音声ファイルは欠けたページの間を無音で再生します：" + name + "\n");
    EXPECT_EQ(DeleteSoundHandle(h), 0);
  }
  const Bytes whole = EncodeOggVorbis(StreamSignal(132300, 7), 1, 44100);
  MemoryDataStream stream(whole);
  SoundConverter conv;
  ASSERT_EQ(SetupSoundConverter(stream.stream(), &conv), 0);
  EXPECT_FALSE(SoundHasLostPages(&conv));
  TerminateSoundConverter(&conv);
}

// Ogg Vorbis carried in a RIFF WAVE, as music programs' samples are, plays the Ogg inside as a
// bare Ogg file of it plays: its length, its frames whole and streamed from memory or from the
// open file, and moves. The page walk before the reader's open sees the Ogg behind the WAV's
// chunks, so a damaged later link ends the sound and a lost page plays as silence, each with
// its line, as in the bare file.
TEST_F(VorbisSound, OggVorbisInAWavPlaysTheOggInside) {
  const Bytes stereo = EncodeOggVorbis(ToneSamples(2, 30011, 441.0, 12000.0), 2, 44100);
  const LostPageFile lost = MakeLostPageFile(LostOggPage::FailsCheck, false);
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
      {"a file with a lost page", lost.file, 1, {}, kLostPagesImageLine},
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

}  // namespace
