// Loading sound files into handles by the creation type: whole sounds in normal buffers, the
// length rule that streams long sounds, stream sounds from files and images, a PCM WAV that
// leaves its block align and byte rate at 0, and failures.
#include <string>

#include "runtime/platform/core/tracked_heap.h"
#include "tests/media_fixtures/sound_signals.h"
#include "tests/sound/stream_sound_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace {

TEST_F(StreamSoundTest, CreationTypeAcceptsZeroToThreeAndStoresOneAsZero) {
  struct Case {
    int set;
    int result;
    int stored;
  } cases[] = {{3, 0, 3}, {1, 0, 0}, {2, 0, 2}, {4, -1, 2}, {-1, -1, 2}, {0, 0, 0}, {7, -1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(SetSoundCreateType(c.set), c.result) << c.set;
    EXPECT_EQ(GetSoundCreateType(), c.stored) << c.set;
  }
}

TEST_F(StreamSoundTest, WholeSoundsFillUpToTenBuffers) {
  LogCapture log;
  const std::vector<int16_t> sig = StreamSignal(20000, 11);
  const Bytes wav = MonoWav(sig);
  log.folder().WriteFile("se.wav", std::string(wav.begin(), wav.end()));
  ASSERT_EQ(SetSoundCreateType(0), 0);
  const int h = LoadSoundFile((log.folder().WindowsPath() + "\\se.wav").c_str(), 20, -1);
  ASSERT_NE(h, -1);
  EXPECT_EQ(GetSoundEntry(h)->kind, SoundKindNormal);
  EXPECT_EQ(GetSoundEntry(h)->bufferCount, 10);
  EXPECT_EQ(GetSoundTotalSamples(h), 20000);
  ASSERT_EQ(PlaySoundHandle(h, SoundPlayBackground, 1), 0);
  EXPECT_TRUE(SameSamples(Render(25000), Concat({sig, Silence(5000)})));
}

TEST_F(StreamSoundTest, LongSoundsAndSoundsWithoutBuffersAreStreamedInstead) {
  ASSERT_EQ(SetSoundCreateType(0), 0);
  struct Case {
    const char* name;
    int frames;       // 8-bit mono at 8,000 Hz
    int failBuffers;  // buffer creations that fail
    int kind;
  } cases[] = {
      {"180 seconds and a half", 180 * 8000 + 4000, 0, SoundKindNormal},
      {"181 seconds", 181 * 8000, 0, SoundKindStream},
      {"no buffers", 8000, 2, SoundKindStream},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes wav = PcmWavFile(8, 1, 8000, Bytes(static_cast<size_t>(c.frames), 0x90));
    PortSetDirectSoundFailure(PortDsCall::CreateSoundBuffer, 0, c.failBuffers);
    const int h = LoadSoundFromMemory(wav.data(), static_cast<int>(wav.size()), 2, -1);
    ASSERT_NE(h, -1);
    EXPECT_EQ(GetSoundEntry(h)->kind, c.kind);
    EXPECT_EQ(GetSoundTotalSamples(h), c.frames);
    EXPECT_EQ(GetSoundCreateType(), 0);  // the switch to streaming lasts for that load only
    EXPECT_EQ(DeleteSoundHandle(h), 0);
  }
}

TEST_F(StreamSoundTest, OggFilesStreamTheirDecodedPcmFromMemoryOrFromTheOpenFile) {
  LogCapture log;
  const Bytes ogg =
      EncodeOggVorbis(BytesToSamples16(MakeSinePcm(16, 2, 44100, 50000, 330.0, 12000.0)), 2, 44100);
  log.folder().WriteFile("bgm.ogg", std::string(ogg.begin(), ogg.end()));
  MemoryDataStream stream(ogg);
  SoundConverter conv;
  ASSERT_EQ(SetupSoundConverter(stream.stream(), &conv), 0);
  WaveFormat format;
  void* pcm = nullptr;
  int size = 0;
  ASSERT_EQ(DecodeWholeSound(&conv, &format, &pcm, &size), 0);
  TerminateSoundConverter(&conv);
  std::vector<int16_t> expected =
      BytesToSamples16(Bytes(static_cast<uint8_t*>(pcm), static_cast<uint8_t*>(pcm) + size));
  FreeTracked(pcm);
  ASSERT_EQ(expected.size(), 100000u);
  expected.resize(expected.size() + 2 * 4410, 0);

  const int openHandles = PortOpenHandleCount();
  for (int type : {2, 3}) {
    SCOPED_TRACE(type);
    ASSERT_EQ(SetSoundCreateType(type), 0);
    const int h = LoadSoundFile((log.folder().WindowsPath() + "\\bgm.ogg").c_str(), 3, -1);
    ASSERT_NE(h, -1);
    // Type 2 closed the file after reading it; type 3 reads it while playing.
    EXPECT_EQ(PortOpenHandleCount(), openHandles + (type == 3 ? 1 : 0));
    EXPECT_EQ(GetSoundEntry(h)->stream.sources[0].type, type);
    EXPECT_EQ(GetSoundTotalSamples(h), 50000);
    ASSERT_EQ(PlaySoundHandle(h, SoundPlayBackground, 1), 0);
    EXPECT_TRUE(SameSamples(RenderStereo(50000 + 4410), expected));
    EXPECT_EQ(IsSoundPlaying(h), 0);
    EXPECT_EQ(DeleteSoundHandle(h), 0);
    EXPECT_EQ(PortOpenHandleCount(), openHandles);
  }
  // An image in memory is always held as one.
  const int h = LoadSoundFromMemory(ogg.data(), static_cast<int>(ogg.size()), 3, -1);
  ASSERT_NE(h, -1);
  EXPECT_EQ(GetSoundEntry(h)->stream.sources[0].type, StreamSourceImage);
}

// Some writers leave the block align and the byte rate of the fmt chunk at 0, in its 16-byte
// form and in its 18-byte form with an extra size of 0: such a sound has its length, plays every
// frame whole and streamed, loops to its first frame and moves to any frame.
TEST_F(StreamSoundTest, PcmWavWithoutBlockAlignAndByteRatePlaysEveryFrame) {
  const struct {
    const char* what;
    int bits, channels, frames;
    bool longForm;
  } cases[] = {
      {"8-bit mono, 16-byte fmt", 8, 1, 8374, false},
      {"16-bit stereo, 18-byte fmt", 16, 2, 4410, true},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int align = c.channels * c.bits / 8;
    Bytes samples;
    std::vector<int16_t> heard;
    for (int i = 0; i < c.frames; ++i) {
      // Never silence, so a lost frame shows; both channels alike, as the render wants.
      const uint8_t v = static_cast<uint8_t>(i * 7 % 255 == 128 ? 127 : i * 7 % 255);
      const auto s16 = static_cast<int16_t>((v - 128) * 256 + (c.bits == 16 ? i % 199 : 0));
      heard.push_back(s16);
      for (int ch = 0; ch < c.channels; ++ch) {
        if (c.bits == 8)
          samples.push_back(v);
        else
          AppendLe16(samples, static_cast<uint16_t>(s16));
      }
    }
    const Bytes wav = RiffWave(
        {WavChunk("fmt ", FmtBody(WAVE_FORMAT_PCM, c.channels, 44100, 0, 0, c.bits, c.longForm)),
         WavChunk("data", samples)});
    folder.WriteFile("key.wav", std::string(wav.begin(), wav.end()));
    const std::string path = folder.WindowsPath() + "\\key.wav";

    MemoryDataStream stream(wav);
    SoundConverter conv;
    ASSERT_EQ(SetupSoundConverter(stream.stream(), &conv), 0);
    EXPECT_EQ(GetSoundConverterSize(&conv), c.frames * align);
    ASSERT_EQ(SeekSoundConverter(&conv, 3000), 0);
    Bytes rest(samples.size());
    ASSERT_EQ(ReadSoundConverter(&conv, rest.data(), static_cast<int>(rest.size())),
              (c.frames - 3000) * align);
    rest.resize(static_cast<size_t>((c.frames - 3000) * align));
    EXPECT_EQ(rest, Bytes(samples.begin() + 3000 * align, samples.end()));
    EXPECT_EQ(TerminateSoundConverter(&conv), 0);

    for (int type : {0, 2, 3}) {
      SCOPED_TRACE(type);
      ASSERT_EQ(SetSoundCreateType(type), 0);
      const int h = LoadSoundFile(path.c_str(), 3, -1);
      ASSERT_NE(h, -1);
      EXPECT_EQ(GetSoundEntry(h)->format.nAvgBytesPerSec, 44100u * align);
      EXPECT_EQ(GetSoundTotalSamples(h), c.frames);
      EXPECT_EQ(GetSoundTotalMs(h), c.frames * 1000 / 44100);
      ASSERT_EQ(PlaySoundHandle(h, SoundPlayLoop, 1), 0);
      EXPECT_TRUE(SameSamples(
          Render(2 * c.frames + 1000),
          Concat({heard, heard, std::vector<int16_t>(heard.begin(), heard.begin() + 1000)})));
      EXPECT_EQ(DeleteSoundHandle(h), 0);
    }
  }
}

// A RIFF WAVE whose format no decoder takes is refused whole and streamed, with one line
// naming the file and its format, and never handed to the MPEG audio decoders, which find
// frame syncs in samples: besides faint noise, these carry samples whose bytes are MPEG
// frames, which those decoders would play. A WAV of Ogg Vorbis's tag goes to the Vorbis
// decoder too, which refuses data that is not an Ogg stream.
TEST_F(StreamSoundTest, WavOfAFormatNoWavDecoderTakesIsRefusedWithOneLine) {
  const auto withData = [](const Bytes& fmt, Bytes data, int blockAlign) {
    data.resize(data.size() / static_cast<size_t>(blockAlign) * static_cast<size_t>(blockAlign));
    return RiffWave({WavChunk("fmt ", fmt), WavChunk("data", data)});
  };
  const Bytes frames44 = MpegFrames(0xFB, 0x90, 0x44, 8);   // MPEG-1 at 44,100 Hz
  const Bytes frames16 = MpegFrames(0xF3, 0x18, 0xC0, 40);  // MPEG-2 mono at 16,000 Hz
  Bytes extensible = FmtBody(0xFFFE, 2, 44100, 176400, 4, 16, true);
  extensible[16] = 22;  // the extension's size, then the extension
  extensible.resize(extensible.size() + 22, 0);
  const struct {
    const char* what;
    Bytes file;
    const char* format;  // as the line gives it
  } cases[] = {
      // Faint noise, as a recording's hiss: the filter graph played it as MPEG audio.
      {"24-bit stereo PCM",
       withData(FmtBody(WAVE_FORMAT_PCM, 2, 48000, 288000, 6, 24),
                MakeFaintNoisePcm24(2 * 16666, 1000, 3), 6),
       "フォーマットタグ 0x0001、24 ビット、2 チャンネル、48000 Hz"},
      {"32-bit mono PCM", withData(FmtBody(WAVE_FORMAT_PCM, 1, 16000, 64000, 4, 32), frames16, 4),
       "フォーマットタグ 0x0001、32 ビット、1 チャンネル、16000 Hz"},
      {"32-bit float stereo", withData(FmtBody(3, 2, 44100, 352800, 8, 32, true), frames44, 8),
       "フォーマットタグ 0x0003、32 ビット、2 チャンネル、44100 Hz"},
      {"8-bit PCM in three channels",
       withData(FmtBody(WAVE_FORMAT_PCM, 3, 22050, 66150, 3, 8), frames44, 3),
       "フォーマットタグ 0x0001、8 ビット、3 チャンネル、22050 Hz"},
      {"16-bit stereo PCM at 400,000 Hz",
       withData(FmtBody(WAVE_FORMAT_PCM, 2, 400000, 1600000, 4, 16), frames44, 4),
       "フォーマットタグ 0x0001、16 ビット、2 チャンネル、400000 Hz"},
      {"16-bit stereo of the extensible format", withData(extensible, frames44, 4),
       "フォーマットタグ 0xFFFE、16 ビット、2 チャンネル、44100 Hz"},
      {"Ogg Vorbis's tag over MPEG frames",
       withData(FmtBody(0x674F, 2, 44100, 16000, 1, 16, true), frames44, 1),
       "フォーマットタグ 0x674F、16 ビット、2 チャンネル、44100 Hz"},
  };
  LogCapture log;
  const TrackedHeapTotals before = GetTrackedHeapTotals();
  const int handles = SoundHandles.count;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log.folder().WriteFile("odd.wav", std::string(c.file.begin(), c.file.end()));
    const std::string name = log.folder().WindowsPath() + "\\odd.wav";
    const std::string line = std::string("右記のＷＡＶファイルは対応していない形式です（") +
                             c.format + "）：" + name + "\n";
    const struct {
      int type;
      std::string lines;
    } loads[] = {
        {0, line +
                "音声ファイルのＰＣＭへの変換に失敗しました\n"
                "右記の音声ファイルのロードに失敗しました_2：" +
                name + "\n"},
        {2, line +
                "音声データのオープンに失敗しました\n"
                "右記のＷＡＶファイルのセットアップに失敗しました：" +
                name + " \n"},
        {3, line +
                "音声データのオープンに失敗しました\n"
                "右記のＷＡＶファイルのセットアップに失敗しました：" +
                name + " \n"},
    };
    for (const auto& load : loads) {
      SCOPED_TRACE(load.type);
      ASSERT_EQ(SetSoundCreateType(load.type), 0);
      const size_t start = log.Contents().size();
      EXPECT_EQ(LoadSoundFile(name.c_str(), 3, -1), -1);
      const std::string written = log.Contents().substr(start);
      EXPECT_EQ(LogTexts(written), load.lines);
      // Not even offered to the filter graph, which names every refusal.
      EXPECT_FALSE(Contains(written, "MP3変換") || Contains(written, "グラフ")) << written;
    }
    // A file image has no name to give.
    const size_t start = log.Contents().size();
    EXPECT_EQ(LoadSoundFromMemory(c.file.data(), static_cast<int>(c.file.size()), 3, -1), -1);
    EXPECT_EQ(LogTexts(log.Contents().substr(start)),
              std::string("ＷＡＶファイルのイメージは対応していない形式です（") + c.format +
                  "）\n音声データのオープンに失敗しました\n"
                  "ＷＡＶファイルのストリームイメージのセットアップに失敗しました \n");
  }
  EXPECT_EQ(SoundHandles.count, handles);
  EXPECT_EQ(GetTrackedHeapTotals().blocks, before.blocks);
}

TEST_F(StreamSoundTest, FailedLoadsLogWhyAndLeaveNoHandle) {
  LogCapture log;
  log.folder().WriteFile("noise.wav", std::string(500, 'x'));
  const std::string missing = log.folder().WindowsPath() + "\\missing.wav";
  const std::string noise = log.folder().WindowsPath() + "\\noise.wav";
  struct Case {
    int type;
    std::string file;
    std::string lines;
  } cases[] = {
      {0, missing,
       "右記のファイルのオープンに失敗しました：" + missing +
           "\n右記の音声ファイルのロードに失敗しました_1：" + missing + "\n"},
      {2, missing, "右記のＷＡＶファイルのロードに失敗しました：" + missing + " \n"},
      {3, missing, "右記のＷＡＶファイルのロードに失敗しました：" + missing + " \n"},
      {0, noise,
       "音声ファイルのＰＣＭへの変換に失敗しました\n右記の音声ファイルのロードに失敗しました_2：" +
           noise + "\n"},
      {2, noise,
       "音声データのオープンに失敗しました\n右記のＷＡＶファイルのセットアップに失敗しました：" +
           noise + " \n"},
      {3, noise,
       "音声データのオープンに失敗しました\n右記のＷＡＶファイルのセットアップに失敗しました：" +
           noise + " \n"},
  };
  const TrackedHeapTotals before = GetTrackedHeapTotals();
  const int handles = SoundHandles.count;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SCOPED_TRACE(c.file);
    ASSERT_EQ(SetSoundCreateType(c.type), 0);
    const size_t start = log.Contents().size();
    EXPECT_EQ(LoadSoundFile(c.file.c_str(), 3, -1), -1);
    EXPECT_EQ(LogTexts(log.Contents().substr(start)), c.lines);
    EXPECT_EQ(SoundHandles.count, handles);
  }
  const Bytes wav = MonoWav(StreamSignal(100, 12));
  EXPECT_EQ(LoadSoundFromMemory(wav.data(), static_cast<int>(wav.size()), 11, -1), -1);
  EXPECT_EQ(SoundHandles.count, handles);
  EXPECT_EQ(GetTrackedHeapTotals().blocks, before.blocks);

  ASSERT_EQ(ShutdownSound(), 0);
  EXPECT_EQ(LoadSoundFromMemory(wav.data(), static_cast<int>(wav.size()), 1, -1), -1);
  EXPECT_EQ(LoadSoundFile(noise.c_str(), 1, -1), -1);
}

}  // namespace
