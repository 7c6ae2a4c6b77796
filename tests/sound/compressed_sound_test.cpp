// Compressed WAVs and MP3 made by FFmpeg's encoders, decoded through the port's compression
// manager: close to what the encoder was given, the same PCM whole, as a normal sound and as
// a stream sound from memory or from the open file, and exact after a move; MP3s whose stream
// changes between frames, with and without the compression manager.
#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "port/msacm/msacm.h"
#include "runtime/sound/mpeg_audio_frames.h"
#include "runtime/sound/sound_converter.h"
#include "tests/media_fixtures/encoded_media.h"
#include "tests/media_fixtures/sound_signals.h"
#include "tests/sound/stream_sound_fixture.h"

namespace {

struct EncodedCase {
  const char* file;
  const char* muxer;
  const char* encoder;
  int channels;
  int rate;
  // How far the decoded PCM may lie from the encoder's input (RMS relative to the signal) and
  // how many frames of encoder delay may come before it.
  double maxError;
  int maxDelay;
  int bitRate = 128000;
};

// The first four also play as sounds (at the device's rate, so the output can be compared).
const EncodedCase kCases[] = {
    {"tone.mp3", "mp3", "libmp3lame", 2, 44100, 0.10, 3000},
    {"ima.wav", "wav", "adpcm_ima_wav", 1, 44100, 0.02, 0},
    {"ms.wav", "wav", "adpcm_ms", 2, 44100, 0.03, 0},
    {"mulaw.wav", "wav", "pcm_mulaw", 1, 44100, 0.03, 0},
    {"alaw.wav", "wav", "pcm_alaw", 2, 22050, 0.03, 0},
    // FFmpeg's layer II encoder is the least exact of them.
    {"layer2.wav", "wav", "mp2", 2, 32000, 0.20, 1500, 256000},
    {"gsm.wav", "wav", "libgsm_ms", 1, 8000, 0.25, 400, 13000},
};

constexpr double kSeconds = 1.5;

int Frames(const EncodedCase& c) { return static_cast<int>(c.rate * kSeconds); }

// Two tones, different in each channel, so a swapped or shifted channel shows.
std::vector<int16_t> Signal(const EncodedCase& c) {
  const int frames = Frames(c);
  const Bytes left = MakeSinePcm(16, 1, c.rate, frames, 440.0, 9000.0);
  const Bytes right = MakeSinePcm(16, 1, c.rate, frames, 1250.0, 6000.0);
  const std::vector<int16_t> l = BytesToSamples16(left), r = BytesToSamples16(right);
  const int channels = c.channels;
  std::vector<int16_t> out;
  for (int i = 0; i < frames; ++i) {
    out.push_back(l[i]);
    if (channels == 2) out.push_back(r[i]);
  }
  return out;
}

std::vector<int16_t> DecodeWhole(const Bytes& file, int* kind, WaveFormat* format) {
  MemoryDataStream stream(file);
  SoundConverter conv;
  if (SetupSoundConverter(stream.stream(), &conv) != 0) return {};
  *kind = conv.Kind;
  void* pcm = nullptr;
  int size = 0;
  EXPECT_EQ(DecodeWholeSound(&conv, format, &pcm, &size), 0);
  TerminateSoundConverter(&conv);
  const auto* p = static_cast<const uint8_t*>(pcm);
  std::vector<int16_t> out = BytesToSamples16(Bytes(p, p + size));
  FreeTracked(pcm);
  return out;
}

std::vector<int16_t> AsStereo(const std::vector<int16_t>& pcm, int channels) {
  if (channels == 2) return pcm;
  std::vector<int16_t> out;
  for (int16_t s : pcm) out.insert(out.end(), {s, s});
  return out;
}

class CompressedSound : public StreamSoundTest {
 protected:
  // Decodes the case's file whole (by the decoder of `kind`), as a normal sound and as stream
  // sounds from memory and from the open file; each plays the same PCM, close to the input.
  void CheckDecodesEverywhere(const EncodedCase& c, const Bytes& file,
                              const std::vector<int16_t>& input, int kind) {
    folder_.WriteFile(c.file, std::string(file.begin(), file.end()));
    const std::string path = folder_.WindowsPath() + "\\" + c.file;
    int made = -1;
    WaveFormat format = {};
    const std::vector<int16_t> pcm = DecodeWhole(file, &made, &format);
    EXPECT_EQ(made, kind);
    EXPECT_EQ(format.nChannels, c.channels);
    EXPECT_EQ(format.nSamplesPerSec, static_cast<DWORD>(c.rate));
    EXPECT_EQ(format.wBitsPerSample, 16);
    const AlignedError e = AlignAndCompare(pcm, input, c.channels, c.maxDelay);
    EXPECT_LT(e.relativeRms, c.maxError) << "shift " << e.shift;
    // The coded blocks may pad the end with up to one block of silence.
    EXPECT_GE(pcm.size(), input.size());
    EXPECT_LT(pcm.size(), input.size() + static_cast<size_t>(c.maxDelay + 2048) * c.channels);
    if (c.rate != 44100) return;

    // A normal sound holds the same PCM.
    ASSERT_EQ(SetSoundCreateType(0), 0);
    int h = LoadSoundFile(path.c_str(), 1, -1);
    ASSERT_NE(h, -1);
    const SoundEntry* entry = GetSoundEntry(h);
    const auto* held = static_cast<const uint8_t*>(entry->pcmData);
    EXPECT_EQ(BytesToSamples16(Bytes(held, held + entry->pcmSize)), pcm);
    EXPECT_EQ(DeleteSoundHandle(h), 0);

    // Stream sounds play it, and a loop starts again at its first sample.
    const int frames = static_cast<int>(pcm.size()) / c.channels;
    const std::vector<int16_t> stereo = AsStereo(pcm, c.channels);
    for (int type : {2, 3}) {
      SCOPED_TRACE(type);
      ASSERT_EQ(SetSoundCreateType(type), 0);
      h = LoadSoundFile(path.c_str(), 3, -1);
      ASSERT_NE(h, -1);
      EXPECT_EQ(GetSoundTotalSamples(h), frames);
      ASSERT_EQ(PlaySoundHandle(h, SoundPlayLoop, 1), 0);
      const std::vector<int16_t> out = RenderStereo(frames + 2000);
      EXPECT_TRUE(
          SameSamples(std::vector<int16_t>(out.begin(), out.begin() + stereo.size()), stereo));
      EXPECT_TRUE(SameSamples(std::vector<int16_t>(out.begin() + stereo.size(), out.end()),
                              std::vector<int16_t>(stereo.begin(), stereo.begin() + 4000)));
      EXPECT_EQ(DeleteSoundHandle(h), 0);
    }
  }

  TempFolder folder_;
};

TEST_F(CompressedSound, DecodesCloseToTheEncodersInputWholeAndStreamed) {
  for (const EncodedCase& c : kCases) {
    SCOPED_TRACE(c.file);
    const std::vector<int16_t> input = Signal(c);
    const Bytes file = EncodeSoundFile(c.muxer, c.encoder, input, c.channels, c.rate, c.bitRate);
    ASSERT_FALSE(file.empty());
    CheckDecodesEverywhere(c, file, input, SoundConverterAcm);
  }
  EXPECT_EQ(PortOpenAcmStreamCount(), 0);
}

// The manager sizes a compressed WAV by the byte rate its format claims, and the whole sound is
// allocated at that size before it is decoded: three MPEG frames in a WAV claiming one byte a
// second would be given 176,400 bytes for each of theirs.
TEST_F(CompressedSound, AWavClaimingATinyByteRateIsGivenNoMoreThanItsDataCanMake) {
  const Bytes frames = MpegFrames(0xFB, 0x90, 0x44, 3);  // 3 x 417 bytes, 44100 Hz stereo
  const Bytes wav =
      RiffWave({WavChunk("fmt ", FmtBody(WAVE_FORMAT_MPEGLAYER3, 2, 44100, 1, 1, 0, true)),
                WavChunk("data", frames)});
  const int64_t before = GetTrackedHeapTotals().bytes;
  ResetTrackedHeapPeak();
  int kind = -1;
  WaveFormat format = {};
  DecodeWhole(wav, &kind, &format);
  EXPECT_EQ(kind, SoundConverterAcm);
  EXPECT_LT(GetTrackedHeapTotals().peakBytes - before, 1 << 20);
}

TEST_F(CompressedSound, Mp3DecodesThroughTheFilterGraphWithoutTheCompressionManager) {
  ASSERT_EQ(ShutdownSound(), 0);
  PortSetModuleAbsent("msacm32.dll", true);
  ASSERT_EQ(InitSound(), 0);
  ASSERT_EQ(AcmFunctionsAvailable(), 0);
  const EncodedCase& c = kCases[0];
  const std::vector<int16_t> input = Signal(c);
  const Bytes file = EncodeSoundFile(c.muxer, c.encoder, input, c.channels, c.rate, c.bitRate);
  CheckDecodesEverywhere(c, file, input, SoundConverterMemoryPcm);
  EXPECT_EQ(PortLiveFilterGraphObjects(), 0);

  // Without the graph's classes the decoder refuses with the line of what could not be made.
  const struct {
    const CLSID& absent;
    const char* line;
  } refusals[] = {
      {CLSID_NullRenderer, "MP3変換用 NullRender の作成に失敗しました"},
      {CLSID_FilterGraph, "MP3変換用 IGraphBuilder の作成に失敗しました"},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.line);
    PortSetClassAbsent(r.absent, true);
    LogCapture log;
    MemoryDataStream stream(file);
    SoundConverter conv;
    EXPECT_EQ(SetupSoundConverter(stream.stream(), &conv), -1);
    EXPECT_NE(log.Contents().find(std::string(r.line) + "\r\n"), std::string::npos);
    PortResetComSwitches();
  }
  EXPECT_EQ(PortLiveFilterGraphObjects(), 0);
}

// MP3s whose stream changes its channels or rate between frames. The compression manager's
// stream keeps the channels and rate of the file's first frame: it leaves the second part's
// frames out, with one line on stderr, rather than hand them over as PCM of the first part's
// kind. Without it the filter graph decodes every part in turn to its end, at the first part's
// channels and rate, with its own tones.
TEST_F(CompressedSound, Mp3WhoseStreamChangesBetweenFramesNeverGivesMismatchedPcm) {
  const std::vector<JoinedMp3Case> cases = JoinedMp3Cases();
  std::vector<Bytes> files;
  for (const JoinedMp3Case& c : cases) {
    files.push_back(EncodeJoinedMp3(c.parts));
    ASSERT_FALSE(files.back().empty());
  }
  // The encoder's delay and padding shift each part by up to this many frames.
  constexpr size_t kEdge = 5000;
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    const Mp3Part& first = cases[i].parts[0];
    const Mp3Part& second = cases[i].parts[1];
    int kind = -1;
    WaveFormat format = {};
    testing::internal::CaptureStderr();
    const std::vector<int16_t> pcm = DecodeWhole(files[i], &kind, &format);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(kind, SoundConverterAcm);
    EXPECT_EQ(format.nChannels, first.channels);
    EXPECT_EQ(format.nSamplesPerSec, static_cast<DWORD>(first.rate));
    EXPECT_GE(pcm.size() / 2, static_cast<size_t>(first.frames));
    EXPECT_LT(pcm.size() / 2, first.frames + kEdge);
    char line[160];
    std::snprintf(line, sizeof line,
                  "port: the audio compression manager leaves out audio frames of %d channel(s) "
                  "at %d Hz (the stream has %d at %d Hz)\n",
                  second.channels, second.rate, first.channels, first.rate);
    EXPECT_EQ(err, line);
  }

  ASSERT_EQ(ShutdownSound(), 0);
  PortSetModuleAbsent("msacm32.dll", true);
  ASSERT_EQ(InitSound(), 0);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    int kind = -1;
    WaveFormat format = {};
    const std::vector<int16_t> pcm = DecodeWhole(files[i], &kind, &format);
    EXPECT_EQ(kind, SoundConverterMemoryPcm);
    ASSERT_EQ(format.nChannels, 2);
    ASSERT_EQ(format.nSamplesPerSec, 44100u);
    size_t at = 0;
    for (const Mp3Part& part : cases[i].parts) {
      const size_t frames = static_cast<size_t>(part.frames) * 44100 / part.rate;
      for (int ch = 0; ch < 2; ++ch) {
        SCOPED_TRACE(testing::Message() << "part from frame " << at << ", channel " << ch);
        const std::vector<double> channel = StereoChannel(pcm, ch);
        ASSERT_GE(channel.size(), at + frames);
        const ToneMeasure m =
            MeasureTone(std::vector<double>(channel.begin() + static_cast<long>(at + kEdge),
                                            channel.begin() + static_cast<long>(at + frames)),
                        44100);
        const double hz = part.hz[part.channels == 2 ? ch : 0];
        EXPECT_NEAR(m.frequency, hz, hz * 0.01);
        EXPECT_GT(m.amplitude, kJoinedMp3Peak / 2);
        EXPECT_LT(m.distortion, 0.05);
      }
      at += frames;
    }
    EXPECT_LT(pcm.size() / 2, at + 2 * kEdge);
  }
  EXPECT_EQ(PortLiveFilterGraphObjects(), 0);
}

// A sound tells of each kind of frames it leaves out once, however often it starts again (a
// stream sound decodes from the start on every play from the top); each loaded sound tells
// its own.
TEST_F(CompressedSound, ASoundTellsOfTheFramesItLeavesOutOnceHoweverOftenItStartsAgain) {
  const Bytes file = EncodeJoinedMp3(
      {{2, 44100, 6000, {440, 1250}}, {1, 44100, 6000, {660, 0}}, {2, 44100, 6000, {550, 990}}});
  ASSERT_FALSE(file.empty());
  const std::string line =
      "port: the audio compression manager leaves out audio frames of 1 channel(s) at 44100 Hz "
      "(the stream has 2 at 44100 Hz)\n";
  testing::internal::CaptureStderr();
  // Loading primes three quarters of a second, more than the whole file.
  const int sounds[] = {LoadStream(file), LoadStream(file)};
  for (int press = 0; press < 20; ++press) {
    for (int h : sounds) ASSERT_EQ(PlaySoundHandle(h, SoundPlayBackground, 1), 0);
    RenderStereo(kStep);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, line + line);
  for (int h : sounds) EXPECT_EQ(DeleteSoundHandle(h), 0);
  EXPECT_EQ(PortOpenAcmStreamCount(), 0);
}

// Where an MP3's frames start, from its first header to the last whole frame.
std::vector<size_t> Mp3FrameStarts(const Bytes& file) {
  std::vector<size_t> starts;
  MpegFrameScan scan;
  if (ScanMpegAudioFrames(file.data(), static_cast<int>(file.size()), &scan) != 0) return starts;
  MpegAudioHeader h;
  for (size_t at = static_cast<size_t>(scan.DataStart);
       at + 4 <= file.size() && ParseMpegAudioHeader(&file[at], &h) == 0 &&
       at + static_cast<size_t>(h.FrameBytes) <= file.size();
       at += static_cast<size_t>(h.FrameBytes))
    starts.push_back(at);
  return starts;
}

size_t Lines(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The parts a joined MP3 is made of, in the order they play, by channels and rate.
struct JoinedLength {
  const char* what;
  std::vector<Mp3Part> parts;
};

// Through the compression manager a joined MP3 plays every part of its first part's channels
// and rate to the end of the file, each as long as it is alone: the parts of other kinds are
// left out with one line for each kind, whatever their order. Damaged bytes in the middle cost
// the frames they cover, not the rest of the file.
TEST_F(CompressedSound, TheCompressionManagerPlaysEveryPartOfTheStreamsKindToTheEnd) {
  const Mp3Part stereo = {2, 44100, 6000, {440, 1250}};
  const Mp3Part mono = {1, 44100, 6000, {660, 0}};
  const Mp3Part slow = {2, 22050, 3000, {330, 880}};
  const Mp3Part last = {2, 44100, 6000, {550, 990}};
  const JoinedLength cases[] = {
      {"stereo, mono, stereo", {stereo, mono, last}},
      {"44,100, 22,050, 44,100 Hz", {stereo, slow, last}},
      {"two other kinds in turn", {stereo, mono, slow, mono, slow, last}},
  };
  for (const JoinedLength& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes file = EncodeJoinedMp3(c.parts);
    ASSERT_FALSE(file.empty());
    size_t want = 0, lastAlone = 0;
    std::set<std::pair<int, int>> otherKinds;
    for (const Mp3Part& part : c.parts) {
      if (part.channels != stereo.channels || part.rate != stereo.rate) {
        otherKinds.insert({part.channels, part.rate});
        continue;
      }
      int kind = -1;
      WaveFormat format = {};
      lastAlone = DecodeWhole(EncodeJoinedMp3({part}), &kind, &format).size() / 2;
      want += lastAlone;
    }
    int kind = -1;
    WaveFormat format = {};
    testing::internal::CaptureStderr();
    const std::vector<int16_t> pcm = DecodeWhole(file, &kind, &format);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(kind, SoundConverterAcm);
    ASSERT_EQ(pcm.size() / 2, want);
    EXPECT_EQ(Lines(err), otherKinds.size()) << err;
    // The end is the last part's own tones (past the encoder's delay, short of its padding).
    const long from = static_cast<long>(want - lastAlone) + 1500;
    for (int ch = 0; ch < 2; ++ch) {
      const std::vector<double> channel = StereoChannel(pcm, ch);
      const ToneMeasure m = MeasureTone(
          std::vector<double>(channel.begin() + from, channel.begin() + from + 4000), 44100);
      EXPECT_NEAR(m.frequency, last.hz[ch], last.hz[ch] * 0.01) << "channel " << ch;
    }
  }

  // 4 KB of damage ending where a frame starts, with no sync pattern in it.
  Bytes file = EncodeJoinedMp3({{2, 44100, 44100, {440, 1250}}});
  const std::vector<size_t> starts = Mp3FrameStarts(file);
  ASSERT_GT(starts.size(), 30u);
  const size_t resume = starts.size() * 2 / 3;
  const size_t from = starts[resume] - 4096;
  uint32_t x = 1;
  for (size_t i = from; i < starts[resume]; ++i) {
    x = x * 1664525u + 1013904223u;
    file[i] = static_cast<uint8_t>((x >> 24) % 255);
  }
  size_t whole = 0;
  while (starts[whole + 1] <= from) ++whole;
  const size_t kept = whole + (starts.size() - resume);
  int kind = -1;
  WaveFormat format = {};
  const size_t frames = DecodeWhole(file, &kind, &format).size() / 2;
  EXPECT_EQ(kind, SoundConverterAcm);
  // The frame the damage starts in may still give its samples.
  EXPECT_GE(frames, kept * 1152);
  EXPECT_LE(frames, (kept + 1) * 1152);
  EXPECT_EQ(PortOpenAcmStreamCount(), 0);
}

// Without the compression manager the filter graph plays every part at the first part's rate,
// each part as long as it is alone at that rate: a part's first frame is read at its own rate,
// the file's first frame too (the stream's probe may have met a later part first), and what
// the resampler holds at a change and at the end is played.
TEST_F(CompressedSound, TheFilterGraphPlaysEveryPartAtTheStreamsRateForItsWholeLength) {
  ASSERT_EQ(ShutdownSound(), 0);
  PortSetModuleAbsent("msacm32.dll", true);
  ASSERT_EQ(InitSound(), 0);
  const Mp3Part fast = {2, 44100, 4000, {440, 1250}};
  const Mp3Part slow = {2, 22050, 2500, {330, 880}};
  const Mp3Part mono = {1, 44100, 4000, {660, 0}};
  const JoinedLength cases[] = {
      {"44,100 then 22,050 Hz", {fast, slow}},
      {"22,050 then 44,100 Hz", {slow, fast}},
      {"44,100, 22,050, 44,100 Hz", {fast, slow, fast}},
      {"stereo, mono, stereo", {fast, mono, fast}},
  };
  for (const JoinedLength& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes file = EncodeJoinedMp3(c.parts);
    ASSERT_FALSE(file.empty());
    const int rate = c.parts[0].rate;
    double want = 0;
    for (const Mp3Part& part : c.parts) {
      int kind = -1;
      WaveFormat format = {};
      const size_t alone = DecodeWhole(EncodeJoinedMp3({part}), &kind, &format).size();
      want += static_cast<double>(alone / part.channels) * rate / part.rate;
    }
    int kind = -1;
    WaveFormat format = {};
    const std::vector<int16_t> pcm = DecodeWhole(file, &kind, &format);
    EXPECT_EQ(kind, SoundConverterMemoryPcm);
    ASSERT_EQ(format.nSamplesPerSec, static_cast<DWORD>(rate));
    EXPECT_NEAR(static_cast<double>(pcm.size() / format.nChannels), want, 4.0);
  }
  EXPECT_EQ(PortLiveFilterGraphObjects(), 0);
}

TEST_F(CompressedSound, MovesLandOnTheFrameAskedForInEitherDirection) {
  for (const EncodedCase& c : kCases) {
    SCOPED_TRACE(c.file);
    const Bytes file =
        EncodeSoundFile(c.muxer, c.encoder, Signal(c), c.channels, c.rate, c.bitRate);
    int kind = -1;
    WaveFormat format = {};
    const std::vector<int16_t> whole = DecodeWhole(file, &kind, &format);
    MemoryDataStream stream(file);
    SoundConverter conv;
    ASSERT_EQ(SetupSoundConverter(stream.stream(), &conv), 0);
    // Forward, back into the same block, back to the start, far back, and past the end.
    const int n = Frames(c);
    for (int frame : {n / 2, n / 2 - 1000, 0, n - 500, n / 5, n * 2}) {
      SCOPED_TRACE(frame);
      ASSERT_EQ(SeekSoundConverter(&conv, frame), 0);
      std::vector<int16_t> got(static_cast<size_t>(1000 * c.channels));
      const int bytes = ReadSoundConverter(&conv, got.data(), static_cast<int>(got.size() * 2));
      const size_t at = static_cast<size_t>(frame) * c.channels;
      const size_t expected = at < whole.size() ? std::min(got.size(), whole.size() - at) : 0;
      ASSERT_EQ(bytes, static_cast<int>(expected * 2));
      got.resize(expected);
      EXPECT_EQ(got, std::vector<int16_t>(
                         whole.begin() + static_cast<long>(std::min(at, whole.size())),
                         whole.begin() + static_cast<long>(std::min(at, whole.size()) + expected)));
    }
    EXPECT_EQ(TerminateSoundConverter(&conv), 0);
  }
  EXPECT_EQ(PortOpenAcmStreamCount(), 0);
}

}  // namespace
