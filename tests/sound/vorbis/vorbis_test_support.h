// What the Ogg Vorbis tests share: reading a converter to its end, the whole decode of a file,
// a stream that counts the work read through it, the tones they encode, the lines a load of a
// damaged file writes, and the fixture that checks what a file plays through the converter,
// loaded whole and streamed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "runtime/platform/core/tracked_heap.h"
#include "runtime/sound/sound_converter.h"
#include "runtime/sound/sound_system.h"
#include "tests/media_fixtures/sound_files.h"
#include "tests/media_fixtures/sound_signals.h"
#include "tests/sound/stream_sound_fixture.h"

inline Bytes ReadRest(SoundConverter* c) {
  Bytes out;
  Bytes buffer(1000);
  int n;
  while ((n = ReadSoundConverter(c, buffer.data(), 1000)) > 0)
    out.insert(out.end(), buffer.begin(), buffer.begin() + n);
  return out;
}

inline Bytes DecodeOggWhole(const Bytes& file) {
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

// A stream over bytes in memory that counts the work done through it (the bytes asked for, and
// a read's worth for each seek), and fails every call once that passes a bound: a reader that
// would look without end fails instead, and says so.
class BoundedStream {
 public:
  BoundedStream(const Bytes& bytes, long long most) : bytes_(bytes) {
    state_.memory = {bytes_.data(), static_cast<int>(bytes_.size()), 0, 0};
    state_.most = most;
    stream_ = {{&Tell, &Seek, &Read, &EofMemoryStream, &IdleCheckMemoryStream, &Close},
               reinterpret_cast<FileHandle>(&state_)};
  }
  const DataStream* stream() const { return &stream_; }
  bool passedBound() const { return state_.work > state_.most; }
  long long work() const { return state_.work; }

 private:
  struct State {
    MemoryStream memory;  // first: the memory stream's functions take the handle for it
    long long work = 0;
    long long most = 0;
  };
  static bool Spend(FileHandle h, long long cost) {
    State* s = reinterpret_cast<State*>(h);
    s->work += cost;
    return s->work <= s->most;
  }
  static int Tell(FileHandle h) { return TellMemoryStream(h); }
  static int Seek(FileHandle h, int offset, int origin) {
    return Spend(h, 4096) ? SeekMemoryStream(h, offset, origin) : -1;
  }
  static size_t Read(void* buffer, size_t size, size_t count, FileHandle h) {
    return Spend(h, static_cast<long long>(size * count)) ? ReadMemoryStream(buffer, size, count, h)
                                                          : 0;
  }
  static int Close(FileHandle) { return 0; }

  Bytes bytes_;
  State state_;
  DataStream stream_;
};

class VorbisSound : public StreamSoundTest {
 protected:
  void TearDown() override {
    gSoundSystem.vorbisSampleWidth = 2;
    StreamSoundTest::TearDown();
  }

  // What a sound file plays, through the converter, loaded whole and streamed: the frames,
  // their channel count, the length each reports, and the log's lines of each load. `width`:
  // bytes per sample (8-bit samples are unsigned, and mix as their 16-bit equal).
  static void ExpectPlays(const Bytes& file, const Bytes& want, int channels,
                          const std::string& line, int width = 2) {
    const int frames = static_cast<int>(want.size()) / (width * channels);
    {
      MemoryDataStream stream(file);
      SoundConverter conv;
      ASSERT_EQ(SetupSoundConverter(stream.stream(), &conv), 0);
      WaveFormat f;
      GetSoundConverterFormat(&conv, &f);
      EXPECT_EQ(f.nChannels, channels);
      EXPECT_EQ(f.wBitsPerSample, 8 * width);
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
    std::vector<int16_t> samples;
    if (width == 2) {
      samples = BytesToSamples16(want);
    } else {
      for (uint8_t b : want) samples.push_back(static_cast<int16_t>((b - 128) * 256));
    }
    std::vector<int16_t> mixed;
    for (int16_t sample : samples)
      mixed.insert(mixed.end(), 3 - static_cast<size_t>(channels), sample);
    const std::vector<int16_t> heard = RenderStereo(frames + 3000);
    EXPECT_TRUE(
        SameSamples(std::vector<int16_t>(heard.begin(), heard.begin() + 2 * frames), mixed));
    EXPECT_EQ(heard.back(), 0);
    EXPECT_EQ(DeleteSoundHandle(h), 0);
    EXPECT_EQ(LogTexts(log.Contents()), line + line);
  }

  // Loads of a sound file from its name, whole and streamed from memory and from the file
  // (creation types 0, 2 and 3): each plays `frames` frames and writes one line, saying `said` of
  // the file.
  static void ExpectFileLoads(const Bytes& file, int frames, const std::string& said) {
    LogCapture log;
    log.folder().WriteFile("chain.ogg", std::string(file.begin(), file.end()));
    const std::string name = log.folder().WindowsPath() + "\\chain.ogg";
    for (const int type : {0, 2, 3}) {
      SCOPED_TRACE(type);
      ASSERT_EQ(SetSoundCreateType(type), 0);
      const size_t start = log.Contents().size();
      const int h = LoadSoundFile(name.c_str(), 1, -1);
      ASSERT_NE(h, -1);
      EXPECT_EQ(GetSoundTotalSamples(h), frames);
      EXPECT_EQ(LogTexts(log.Contents().substr(start)),
                "右記の音声ファイルは" + said + "：" + name + "\n");
      EXPECT_EQ(DeleteSoundHandle(h), 0);
    }
  }
};

class ChainedVorbis : public VorbisSound {};

// What the Vorbis file reader alone plays of a file read straight through, as the tools built on
// it do: 16-bit little-endian samples (none when it cannot open the file).
inline Bytes ReaderPlays(const Bytes& file) {
  struct Input {
    const Bytes* bytes;
    size_t at;
  } input = {&file, 0};
  const ov_callbacks callbacks = {
      [](void* out, size_t size, size_t count, void* source) -> size_t {
        auto* in = static_cast<Input*>(source);
        const size_t n = std::min(size * count, in->bytes->size() - in->at);
        std::memcpy(out, in->bytes->data() + in->at, n);
        in->at += n;
        return size ? n / size : 0;
      },
      [](void* source, ogg_int64_t offset, int origin) -> int {
        auto* in = static_cast<Input*>(source);
        const ogg_int64_t base = origin == SEEK_CUR   ? static_cast<ogg_int64_t>(in->at)
                                 : origin == SEEK_END ? static_cast<ogg_int64_t>(in->bytes->size())
                                                      : 0;
        if (base + offset < 0 || base + offset > static_cast<ogg_int64_t>(in->bytes->size()))
          return -1;
        in->at = static_cast<size_t>(base + offset);
        return 0;
      },
      nullptr,
      [](void* source) -> long { return static_cast<long>(static_cast<Input*>(source)->at); }};
  OggVorbis_File vf;
  if (ov_open_callbacks(&input, &vf, nullptr, 0, callbacks) != 0) return {};
  Bytes out;
  char buffer[4096];
  int link = 0;
  long n;
  while ((n = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &link)) != 0)
    if (n > 0) out.insert(out.end(), buffer, buffer + n);
  ov_clear(&vf);
  return out;
}

// A file a table of cases plays, with its channels and rate.
struct OggFileCase {
  const char* what;
  Bytes file;
  int channels;
  int rate;
};

inline std::vector<int16_t> ToneSamples(int channels, int frames, double hz, double level) {
  return BytesToSamples16(MakeSinePcm(16, channels, 44100, frames, hz, level));
}

inline const char kEndsAtDamagedLinkLine[] =
    "音声ファイルのイメージは壊れたリンクの手前で終わります\n";
inline const char kLostPagesImageLine[] =
    "音声ファイルのイメージは欠けたページの間を無音で再生します\n";
