// MPEG audio frame headers and the frame scan between the ID3 tags.
#include <gtest/gtest.h>

#include "runtime/platform/core/tracked_heap.h"
#include "runtime/sound/mpeg_audio_frames.h"
#include "runtime/sound/sound_converter.h"
#include "runtime/sound/sound_system.h"
#include "tests/media_fixtures/encoded_media.h"
#include "tests/media_fixtures/sound_files.h"
#include "tests/media_fixtures/sound_signals.h"
#include "tests/support/log_capture.h"

namespace {

Bytes Cat(const std::vector<Bytes>& parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Bytes of no meaning, as a file's damaged or foreign start: now and then two of them make a
// frame sync, and one position in a few thousand a whole valid header.
Bytes Junk(size_t n, uint32_t seed) {
  Bytes out(n);
  uint32_t x = seed;
  for (uint8_t& b : out) b = static_cast<uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
  return out;
}

// MPEG 2.5 Layer III frames, 64 kbit/s mono at 11,025 Hz (417 bytes), which the fixtures'
// frame maker does not know.
Bytes Mpeg25Frames(int count) {
  Bytes out;
  for (int i = 0; i < count; ++i) {
    const Bytes frame = {0xFF, 0xE3, 0x80, 0xC0};
    out.insert(out.end(), frame.begin(), frame.end());
    out.insert(out.end(), 417 - 4, 0);
  }
  return out;
}

TEST(MpegAudioHeader, ParsesVersionsLayersAndRefusesReservedCodes) {
  struct Case {
    uint8_t b[4];
    int result;
    int mpeg1, layer, bitRate, sampleRate, padding, channels, frameBytes, frameSamples;
  } cases[] = {
      // MPEG-1 Layer III, 128 kbit/s, 44100 Hz, stereo; then with padding and mono.
      {{0xFF, 0xFB, 0x90, 0x44}, 0, 1, 2, 128, 44100, 0, 2, 417, 1152},
      {{0xFF, 0xFB, 0x92, 0xC4}, 0, 1, 2, 128, 44100, 1, 1, 418, 1152},
      // MPEG-1 Layer II, 192 kbit/s, 48000 Hz; Layer I, 32 kbit/s, 32000 Hz, padded.
      {{0xFF, 0xFD, 0xA4, 0x00}, 0, 1, 1, 192, 48000, 0, 2, 576, 1152},
      {{0xFF, 0xFF, 0x1A, 0x00}, 0, 1, 0, 32, 32000, 1, 2, 52, 384},
      // MPEG-2 Layer III, 64 kbit/s, 22050 Hz; Layer II, 8 kbit/s, 16000 Hz; Layer I, 256, 24000.
      {{0xFF, 0xF3, 0x80, 0x00}, 0, 0, 2, 64, 22050, 0, 2, 208, 576},
      {{0xFF, 0xF5, 0x18, 0xC0}, 0, 0, 1, 8, 16000, 0, 1, 72, 1152},
      {{0xFF, 0xF7, 0xE4, 0x00}, 0, 0, 0, 256, 24000, 0, 2, 512, 384},
      // No sync; reserved layer; free format; bit-rate index 15; sample-rate index 3.
      {{0xFE, 0xFB, 0x90, 0x44}, -1, 0, 0, 0, 0, 0, 0, 0, 0},
      {{0xFF, 0xEB, 0x90, 0x44}, -1, 0, 0, 0, 0, 0, 0, 0, 0},
      {{0xFF, 0xF9, 0x90, 0x44}, -1, 0, 0, 0, 0, 0, 0, 0, 0},
      {{0xFF, 0xFB, 0x00, 0x44}, -1, 0, 0, 0, 0, 0, 0, 0, 0},
      {{0xFF, 0xFB, 0xF0, 0x44}, -1, 0, 0, 0, 0, 0, 0, 0, 0},
      {{0xFF, 0xFB, 0x9C, 0x44}, -1, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << std::hex << int(c.b[1]) << " " << int(c.b[2]) << " " << int(c.b[3]));
    MpegAudioHeader h;
    ASSERT_EQ(ParseMpegAudioHeader(c.b, &h), c.result);
    if (c.result != 0) continue;
    EXPECT_EQ(h.Mpeg1, c.mpeg1);
    EXPECT_EQ(h.Layer, c.layer);
    EXPECT_EQ(h.BitRate, c.bitRate);
    EXPECT_EQ(h.SampleRate, c.sampleRate);
    EXPECT_EQ(h.Padding, c.padding);
    EXPECT_EQ(h.Channels, c.channels);
    EXPECT_EQ(h.FrameBytes, c.frameBytes);
    EXPECT_EQ(h.FrameSamples, c.frameSamples);
  }
}

// The frames lie between the tags, past the zero bytes and further tags that tag editors leave
// and past other bytes before the first of them; the scan and the filter graph's gate agree
// on where they begin.
TEST(MpegFrameScan, FramesLieBetweenTheTagsAndBehindWhatComesBeforeThem) {
  const Bytes frames = MpegFrames(0xFB, 0x90, 0x44, 5);  // 5 x 417 bytes
  const Bytes v3 = Id3v2Tag(300);                        // 310 bytes
  const Bytes v4 = Id3v2Tag(300, true);                  // 320 bytes with the footer
  Bytes cut = frames;
  cut.resize(cut.size() - 100);  // the last frame runs past the audio end
  const Bytes window = Junk(kMpegFirstFrameWithin - 1, 3);
  struct Case {
    const char* name;
    Bytes file;
    int audioStart, audioEnd, dataStart, dataEnd, frameCount;
  } cases[] = {
      {"bare", frames, 0, 2085, 0, 2085, 5},
      {"ID3v2 and ID3v1", Cat({v3, frames, Id3v1Tag()}), 310, 2395, 310, 2395, 5},
      {"ID3v2.4 footer", Cat({v4, frames}), 320, 2405, 320, 2405, 5},
      {"last frame cut by the ID3v1 tag", Cat({cut, Id3v1Tag()}), 0, 1985, 0, 1985, 5},
      {"trailing bytes without a sync", Cat({frames, Bytes(100, 0)}), 0, 2185, 0, 2085, 5},
      {"behind 417 bytes of junk", Cat({Junk(417, 1), frames}), 0, 2502, 417, 2502, 5},
      {"behind a few bytes with a sync", Cat({{0x00, 0x12, 0xFF, 0x00, 0x7F}, frames}), 0, 2090, 5,
       2090, 5},
      {"behind 1 KB of zeros", Cat({Bytes(1024, 0), frames}), 0, 3109, 1024, 3109, 5},
      {"an ID3v2 tag and 256 zeros outside it", Cat({v3, Bytes(256, 0), frames, Id3v1Tag()}), 310,
       2651, 566, 2651, 5},
      {"two ID3v2 tags", Cat({v3, v4, frames}), 630, 2715, 630, 2715, 5},
      {"two ID3v2 tags, zeros between", Cat({v3, Bytes(20, 0), v4, frames}), 650, 2735, 650, 2735,
       5},
      {"a stray header and 100 bytes of junk",
       Cat({{0xFF, 0xFB, 0x90, 0x44}, Junk(100, 2), frames}), 0, 2189, 104, 2189, 5},
      {"behind junk up to the end of the search", Cat({window, frames}), 0,
       kMpegFirstFrameWithin - 1 + 2085, kMpegFirstFrameWithin - 1,
       kMpegFirstFrameWithin - 1 + 2085, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int size = static_cast<int>(c.file.size());
    MpegFrameScan scan;
    ASSERT_EQ(ScanMpegAudioFrames(c.file.data(), size, &scan), 0);
    EXPECT_EQ(scan.AudioStart, c.audioStart);
    EXPECT_EQ(scan.AudioEnd, c.audioEnd);
    EXPECT_EQ(scan.DataStart, c.dataStart);
    EXPECT_EQ(scan.DataEnd, c.dataEnd);
    EXPECT_EQ(scan.FrameCount, c.frameCount);
    EXPECT_EQ(scan.TotalSamples, 1152 * c.frameCount);
    EXPECT_EQ(scan.First.SampleRate, 44100);
    EXPECT_EQ(MpegAudioStart(c.file.data(), size), c.dataStart);
  }
}

TEST(MpegFrameScan, RefusesImagesWithoutValidFrames) {
  Bytes badFirst = MpegFrames(0xFB, 0x90, 0x44, 3);
  badFirst[2] = 0xF0;  // bit-rate index 15 at the first sync
  Bytes badLater = MpegFrames(0xFB, 0x90, 0x44, 3);
  badLater[417 + 1] = 0xF9;  // reserved layer at the second frame
  const Bytes tagOnly = Cat({Id3v2Tag(50), Id3v1Tag()});
  Bytes tagBeyondEnd = Id3v2Tag(0);
  tagBeyondEnd[6] = 0x7F;  // claims a tag far longer than the file
  tagBeyondEnd.insert(tagBeyondEnd.end(), 500, 0xFF);
  // The filter graph decodes MPEG 2.5 frames, the scan does not: where they come first, the
  // scan refuses rather than start at a later frame.
  const Bytes mpeg25First = Cat({Mpeg25Frames(3), MpegFrames(0xFB, 0x90, 0x44, 3)});
  const Bytes beyondTheSearch =
      Cat({Junk(kMpegFirstFrameWithin, 3), MpegFrames(0xFB, 0x90, 0x44, 5)});
  const Bytes cases[] = {
      badFirst,    badLater,        tagOnly, tagBeyondEnd, Bytes{0xFF, 0xFB, 0x90},
      mpeg25First, beyondTheSearch, Bytes{}};
  for (const Bytes& file : cases) {
    MpegFrameScan scan;
    EXPECT_EQ(ScanMpegAudioFrames(file.data(), static_cast<int>(file.size()), &scan), -1)
        << file.size();
  }
}

// Noise and PCM samples hold frame syncs here and there; a bare stream is MPEG audio only where
// a run of frames of one kind in a row begins near the start of its audio: three right after
// the tags, or fewer that the audio cuts; eight past other bytes, or at least three whose last
// ends with the audio.
TEST(MpegFrameScan, ABareStreamIsMpegAudioWhereARunOfFramesBeginsNearItsStart) {
  const Bytes frames = MpegFrames(0xFB, 0x90, 0x44, 5);  // 417 bytes each
  Bytes brokenThird = MpegFrames(0xFB, 0x90, 0x44, 3);
  brokenThird[417 * 2] = 0;  // the third frame's header
  Bytes brokenInside = MpegFrames(0xFB, 0x90, 0x44, 8);
  brokenInside[417 * 2] = 0;  // five frames after it, to the end
  Bytes cutRun = MpegFrames(0xFB, 0x90, 0x44, 2);
  cutRun.insert(cutRun.end(), 3, 0xAA);  // less than a header after two frames: all it holds
  const Bytes oneCut(frames.begin(), frames.begin() + 300);
  Bytes twoRates = Junk(100, 4);
  for (int i = 0; i < 8; ++i)
    twoRates = Cat({twoRates, MpegFrames(0xFB, i % 2 ? 0x94 : 0x90, 0x44, 1)});
  // Far longer than the search, with valid headers by the dozen.
  const Bytes noise = Junk(4 * kMpegFirstFrameWithin, 9);
  int headers = 0;
  for (size_t i = 0; i + 4 <= noise.size(); ++i) {
    MpegAudioHeader h;
    headers += ParseMpegAudioHeader(&noise[i], &h) == 0;
  }
  ASSERT_GT(headers, 12);
  const struct {
    const char* what;
    Bytes image;
    int start;
  } cases[] = {
      {"frames", frames, 0},
      {"frames after an ID3v2 tag, before an ID3v1 tag", Cat({Id3v2Tag(40), frames, Id3v1Tag()}),
       50},
      {"one frame, longer than the file", oneCut, 0},
      {"two frames and a few bytes", cutRun, 0},
      {"MPEG 2.5 frames, which the filter graph decodes", Mpeg25Frames(4), 0},
      {"any RIFF WAVE", RiffWave({WavChunk("fmt ", FmtBody(0x55, 2, 44100, 16000, 1, 0))}), 0},
      {"a byte before the frames", Cat({{1}, frames}), 1},
      {"zeros after the ID3v2 tag's end", Cat({Id3v2Tag(40), {0, 0}, frames}), 52},
      {"three frames behind junk, the last ending with the audio",
       Cat({Junk(100, 4), MpegFrames(0xFB, 0x90, 0x44, 3), Id3v1Tag()}), 100},
      {"eight frames behind junk, bytes after them",
       Cat({Junk(100, 4), MpegFrames(0xFB, 0x90, 0x44, 8), Bytes(10, 0x5A)}), 100},
      {"two frames behind junk, the last ending with the audio",
       Cat({Junk(100, 4), MpegFrames(0xFB, 0x90, 0x44, 2)}), -1},
      {"seven frames behind junk, bytes after them",
       Cat({Junk(100, 4), MpegFrames(0xFB, 0x90, 0x44, 7), Bytes(10, 0x5A)}), -1},
      {"frames of 44,100 and 48,000 Hz in turn behind junk", twoRates, -1},
      {"frames after a broken header", brokenInside, 417 * 3},
      {"two frames, then no header where the third begins", brokenThird, -1},
      {"one frame behind junk, longer than the file", Cat({Junk(100, 4), oneCut}), -1},
      {"a header alone in noise", Cat({{0xFF, 0xFB, 0x90, 0x44}, Bytes(1000, 0x5A)}), -1},
      {"noise", noise, -1},
      {"an ID3v2 tag alone", Id3v2Tag(40), -1},
      {"zeros alone", Bytes(5000, 0), -1},
      {"nothing", Bytes{}, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MpegAudioStart(c.image.data(), static_cast<int>(c.image.size())), c.start) << c.what;
  }
}

// Through the whole chain, with the compression manager's MP3 decoder and without the manager
// (the filter graph then decodes): a 2 s MP3 as an encoder writes it plays the same 89,856
// frames with its tag or without, behind the padding, tags and stray bytes that tag editors
// leave before its first frame, and as MPEG audio in a WAV, whose first frame lies after the
// WAV's chunks. Noise, PCM samples and frames beyond the search are refused, though they hold
// frame syncs.
TEST(MpegFrameScan, TheChainPlaysABareStreamFromItsFirstRunOfFrames) {
  const std::vector<int16_t> tone =
      BytesToSamples16(MakeSinePcm(16, 2, 44100, 88200, 440.0, 9000.0));
  const Bytes mp3 = EncodeSoundFile("mp3", "libmp3lame", tone, 2, 44100, 128000);
  if (mp3.empty()) GTEST_SKIP() << "no MP3 encoder in this FFmpeg";
  ASSERT_EQ(std::string(mp3.begin(), mp3.begin() + 3), "ID3");
  const int tagBytes =
      static_cast<int>((((mp3[6] * 128 + mp3[7]) * 128 + mp3[8]) * 128 + mp3[9]) + 10);
  const Bytes untagged(mp3.begin() + tagBytes, mp3.end());
  const Bytes firstHeader(untagged.begin(), untagged.begin() + 4);
  const Bytes noise = Junk(60000, 12345);
  const struct {
    const char* what;
    Bytes file;
    bool taken;
  } cases[] = {
      {"an MP3 with its ID3v2 tag", mp3, true},
      {"the MP3 without its tag", untagged, true},
      {"behind 417 bytes of junk", Cat({Junk(417, 5), untagged}), true},
      {"behind 1 KB of zeros", Cat({Bytes(1024, 0), untagged}), true},
      {"behind an ID3v2 tag and 256 zeros outside it",
       Cat({Id3v2Tag(200), Bytes(256, 0), untagged}), true},
      {"behind two ID3v2 tags", Cat({Id3v2Tag(100), mp3}), true},
      {"behind a stray header and 100 bytes of junk", Cat({firstHeader, Junk(100, 6), untagged}),
       true},
      // The filter graph's own reader would start on these.
      {"behind two stray frames and 100 bytes of junk",
       Cat({Junk(50, 8), MpegFrames(0xFB, 0x90, 0x64, 2), Junk(100, 9), untagged}), true},
      {"the MP3's frames in a WAV",
       RiffWave({WavChunk("fmt ", FmtBody(WAVE_FORMAT_MPEGLAYER3, 2, 44100, 16000, 1, 0, true)),
                 WavChunk("data", untagged)}),
       true},
      {"noise", noise, false},
      {"a 16-bit PCM tone", MakeSinePcm(16, 2, 44100, 20000, 441.0, 3000.0), false},
      // The filter graph's MPEG reader played this as noise at 32,000 Hz.
      {"faint 24-bit PCM noise", MakeFaintNoisePcm24(30000, 500, 7), false},
      {"the MP3's frames beyond the search", Cat({Junk(kMpegFirstFrameWithin, 7), untagged}),
       false},
  };
  MpegFrameScan scan;
  ASSERT_EQ(ScanMpegAudioFrames(untagged.data(), static_cast<int>(untagged.size()), &scan), 0);
  ASSERT_EQ(scan.FrameCount, 78);
  LogCapture log;  // the refusals' lines go to a folder of the test's own
  for (const bool withManager : {true, false}) {
    // The WAV goes to the MP3 decoders, not to the manager's WAV decoder; all is put back
    // however the loop ends.
    struct Decoders {
      explicit Decoders(bool manager) : manager(manager) {
        if (manager) LoadAcmFunctions();
        SetSoundDecoderMask(SoundDecoderAcmWav);
      }
      ~Decoders() {
        SetSoundDecoderMask(0);
        if (manager) FreeAcmFunctions();
      }
      bool manager;
    } decoders(withManager);
    SCOPED_TRACE(withManager ? "with the compression manager" : "through the filter graph");
    Bytes want;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      MemoryDataStream stream(c.file);
      SoundConverter conv;
      ASSERT_EQ(SetupSoundConverter(stream.stream(), &conv), c.taken ? 0 : -1);
      if (!c.taken) continue;
      EXPECT_EQ(conv.Kind, withManager ? SoundConverterAcm : SoundConverterMemoryPcm);
      WaveFormat f;
      void* pcm = nullptr;
      int size = 0;
      ASSERT_EQ(DecodeWholeSound(&conv, &f, &pcm, &size), 0);
      EXPECT_EQ(f.nSamplesPerSec, 44100u);
      EXPECT_EQ(f.nChannels, 2);
      // The encoder's delay and padding come on top of the tone: 78 frames of 1,152.
      EXPECT_EQ(GetSoundConverterSize(&conv), 89856 * 4);
      EXPECT_EQ(size, 89856 * 4);
      const Bytes got(static_cast<uint8_t*>(pcm), static_cast<uint8_t*>(pcm) + size);
      FreeTracked(pcm);
      if (want.empty()) want = got;
      EXPECT_TRUE(got == want) << "other PCM than the MP3 as the encoder wrote it";
      EXPECT_EQ(TerminateSoundConverter(&conv), 0);
    }
  }
}

TEST(MpegFrameScan, WithoutTheCompressionManagerAnMp3GoesToTheFilterGraph) {
  // Frames of empty bodies decode to silence, 1152 stereo frames each.
  MemoryDataStream stream(Cat({Id3v2Tag(20), MpegFrames(0xFB, 0x90, 0x44, 20)}));
  SoundConverter conv;
  ASSERT_EQ(SetupSoundConverter(stream.stream(), &conv), 0);
  EXPECT_EQ(conv.Kind, SoundConverterMemoryPcm);
  EXPECT_EQ(GetSoundConverterSize(&conv), 20 * 1152 * 4);
  EXPECT_EQ(TerminateSoundConverter(&conv), 0);

  // 8 kbit/s mono at 16 kHz: 36-byte frames of 1152 PCM bytes, so the PCM outgrows ten times
  // the file and the buffer grows on the graph's thread.
  MemoryDataStream low(MpegFrames(0xF3, 0x18, 0xC0, 3000));
  const TrackedHeapTotals before = GetTrackedHeapTotals();
  ASSERT_EQ(SetupSoundConverter(low.stream(), &conv), 0);
  EXPECT_EQ(conv.Kind, SoundConverterMemoryPcm);
  EXPECT_EQ(GetSoundConverterSize(&conv), 3000 * 576 * 2);
  EXPECT_GT(conv.MemoryPcm.Capacity, 10 * 3000 * 36);
  EXPECT_EQ(TerminateSoundConverter(&conv), 0);
  EXPECT_EQ(GetTrackedHeapTotals().blocks, before.blocks);
}

}  // namespace
