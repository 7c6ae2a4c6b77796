// The RIFF / WAVE chunk rules, the PCM WAV decoder and the converter's read and move rules.
#include <gtest/gtest.h>

#include <string>

#include "runtime/platform/core/tracked_heap.h"
#include "runtime/sound/sound_converter.h"
#include "runtime/sound/wave_chunks.h"
#include "tests/media_fixtures/sound_files.h"
#include "tests/media_fixtures/sound_signals.h"
#include "tests/support/log_capture.h"

namespace {

// Everything a converter delivers, read in chunks of an awkward size.
Bytes ReadAllChunks(SoundConverter* c, int chunk = 777) {
  // Collects into a growing buffer everything the converter hands back, appending only the n bytes
  // each read reports.
  Bytes out;
  Bytes buffer(static_cast<size_t>(chunk));
  // Reads repeat until the converter returns 0 at the end; a negative return also ends the loop
  // but fails the EXPECT_GE check first.
  for (;;) {
    const int n = ReadSoundConverter(c, buffer.data(), chunk);
    EXPECT_GE(n, 0);
    if (n <= 0) break;
    out.insert(out.end(), buffer.begin(), buffer.begin() + n);
  }
  return out;
}

// Bytes follow i * 7 plus i / 251, truncated to eight bits, so the sequence does not repeat every
// 256 bytes: for example, byte 1 is 7 and byte 251 is 1758 mod 256 = 222.
Bytes Pattern(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return b;
}

// One row of the chunk-rule table; refused rows leave bits at 0 and pcm empty, and neither is
// checked for them.
struct WavCase {
  const char* name;
  Bytes file;
  bool accepted;
  int bits;   // expected output bits
  Bytes pcm;  // expected output
};

TEST(WavDecoder, ChunkRulesDecideWhatIsReadAndWhatIsRefused) {
  // At 4 bytes per frame (2 channels of 2 bytes), 4000 bytes give exactly 1000 frames.
  const Bytes pcm = Pattern(4000);  // 1000 frames of 16-bit stereo
  const Bytes fmt16 = FmtBody(1, 2, 22050, 88200, 4, 16);
  const Bytes data = WavChunk("data", pcm);
  Bytes shortData = data;
  // The data chunk is 8 header bytes plus 4000 payload bytes; cutting 1001 leaves its header and
  // 2999 payload bytes while the size field still says 4000.
  shortData.resize(shortData.size() - 1001);  // the chunk claims 1001 bytes more than there are
  // Only whole frames are expected from the truncated chunk: 2999 / 4 * 4 = 2996 bytes, so the
  // trailing 3 bytes of a partial frame are dropped.
  Bytes shortPcm(pcm.begin(), pcm.begin() + 2999 / 4 * 4);

  // Accepted rows show that missing or inconsistent byte rate, block align or bit depth is
  // tolerated when the rest of fmt pins the frame down; refused rows cover bad headers, absent
  // chunks and unsupported formats.
  const std::vector<WavCase> cases = {
      {"plain", RiffWave({WavChunk("fmt ", fmt16), data}), true, 16, pcm},
      {"18-byte fmt", RiffWave({WavChunk("fmt ", FmtBody(1, 2, 22050, 88200, 4, 16, true)), data}),
       true, 16, pcm},
      {"bext first", RiffWave({WavChunk("bext", Pattern(602)), WavChunk("fmt ", fmt16), data}),
       true, 16, pcm},
      {"odd LIST before data",
       RiffWave({WavChunk("fmt ", fmt16), WavChunk("LIST", Pattern(13)), data}), true, 16, pcm},
      {"wrong bits in a 16-byte fmt",
       RiffWave({WavChunk("fmt ", FmtBody(1, 2, 22050, 88200, 4, 8)), data}), true, 16, pcm},
      {"data beyond the file end", RiffWave({WavChunk("fmt ", fmt16), shortData}), true, 16,
       shortPcm},
      {"rounded byte rate", RiffWave({WavChunk("fmt ", FmtBody(1, 2, 22050, 88000, 4, 16)), data}),
       true, 16, pcm},
      {"8-bit mono", RiffWave({WavChunk("fmt ", FmtBody(1, 1, 8000, 8000, 1, 8)), data}), true, 8,
       pcm},
      {"no byte rate", RiffWave({WavChunk("fmt ", FmtBody(1, 2, 22050, 0, 4, 16)), data}), true, 16,
       pcm},
      {"no block align in a 16-byte fmt",
       RiffWave({WavChunk("fmt ", FmtBody(1, 2, 22050, 88200, 0, 16)), data}), true, 16, pcm},
      {"no block align nor byte rate in a 16-byte fmt, 8-bit mono",
       RiffWave({WavChunk("fmt ", FmtBody(1, 1, 11025, 0, 0, 8)), data}), true, 8, pcm},
      {"no block align nor byte rate in an 18-byte fmt",
       RiffWave({WavChunk("fmt ", FmtBody(1, 2, 22050, 0, 0, 16, true)), data}), true, 16, pcm},
      // 12-bit samples lie in two bytes each.
      {"no block align in a 16-byte fmt of 12 bits",
       RiffWave({WavChunk("fmt ", FmtBody(1, 2, 22050, 0, 0, 12)), data}), true, 16, pcm},
      {"no data chunk",
       RiffWave({WavChunk("fmt ", fmt16), WavChunk("LIST", Pattern(20))}),
       false,
       0,
       {}},
      {"first chunk neither bext nor fmt",
       RiffWave({WavChunk("LIST", Pattern(4)), WavChunk("fmt ", fmt16), data}),
       false,
       0,
       {}},
      {"not RIFF",
       [&] {
         // Overwriting the first byte breaks the RIFF tag at offset 0.
         Bytes b = RiffWave({WavChunk("fmt ", fmt16), data});
         b[0] = 'X';
         return b;
       }(),
       false,
       0,
       {}},
      {"not WAVE",
       [&] {
         Bytes b = RiffWave({WavChunk("fmt ", fmt16), data});
         // Offset 8 holds the WAVE form type, after the 4-byte RIFF tag and 4-byte size.
         b[8] = 'X';
         return b;
       }(),
       false,
       0,
       {}},
      {"no channels",
       RiffWave({WavChunk("fmt ", FmtBody(1, 0, 22050, 88200, 4, 16)), data}),
       false,
       0,
       {}},
      {"no block align nor bits in a 16-byte fmt",
       RiffWave({WavChunk("fmt ", FmtBody(1, 2, 22050, 88200, 0, 0)), data}),
       false,
       0,
       {}},
      {"no sample rate",
       RiffWave({WavChunk("fmt ", FmtBody(1, 2, 0, 88200, 4, 16)), data}),
       false,
       0,
       {}},
      {"24 bits",
       RiffWave({WavChunk("fmt ", FmtBody(1, 2, 22050, 132300, 6, 24, true)), data}),
       false,
       0,
       {}},
      {"block align not channels x bits",
       RiffWave({WavChunk("fmt ", FmtBody(1, 2, 22050, 88200, 8, 16, true)), data}),
       false,
       0,
       {}},
      {"six channels",
       RiffWave({WavChunk("fmt ", FmtBody(1, 6, 22050, 264600, 12, 16)), data}),
       false,
       0,
       {}},
      {"rate beyond any buffer",
       RiffWave({WavChunk("fmt ", FmtBody(1, 2, 400000, 1600000, 4, 16)), data}),
       false,
       0,
       {}},
      {"float samples",
       RiffWave({WavChunk("fmt ", FmtBody(3, 2, 22050, 176400, 8, 32, true)), data}),
       false,
       0,
       {}},
  };
  // Each file gets a fresh stream and converter, so no row can affect the next.
  for (const WavCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDataStream stream(c.file);
    SoundConverter conv;
    const int result = SetupSoundConverter(stream.stream(), &conv);
    // ASSERT stops the whole test on a wrong verdict, since later checks would read an unusable
    // converter.
    ASSERT_EQ(result, c.accepted ? 0 : -1);
    if (!c.accepted) {
      // A refused converter stays marked invalid, and reading from it fails with -1 even when
      // given a null buffer.
      EXPECT_EQ(conv.Valid, 0);
      EXPECT_EQ(ReadSoundConverter(&conv, nullptr, 10), -1);
      continue;
    }
    WaveFormat f;
    ASSERT_EQ(GetSoundConverterFormat(&conv, &f), 0);
    EXPECT_EQ(f.wFormatTag, 1);
    EXPECT_EQ(f.wBitsPerSample, c.bits);
    // The byte rate reported is always rate times block align, even where the file stored 0 or a
    // rounded value.
    EXPECT_EQ(f.nAvgBytesPerSec, f.nSamplesPerSec * f.nBlockAlign);
    EXPECT_EQ(GetSoundConverterSize(&conv), static_cast<int>(c.pcm.size()));
    EXPECT_EQ(ReadAllChunks(&conv), c.pcm);
    // A second terminate returns -1, so a converter must be torn down exactly once.
    EXPECT_EQ(TerminateSoundConverter(&conv), 0);
    EXPECT_EQ(TerminateSoundConverter(&conv), -1);
  }
}

// Positions count from the file start and point past each chunk's 8-byte header.
TEST(WavDecoder, ChunkLayoutGivesWhereFormatAndDataLie) {
  const Bytes file = RiffWave({WavChunk("bext", Pattern(10)),
                               WavChunk("fmt ", FmtBody(1, 1, 8000, 8000, 1, 8, true)),
                               WavChunk("LIST", Pattern(5)), WavChunk("data", Pattern(33))});
  MemoryDataStream stream(file);
  WaveChunkLayout layout;
  ASSERT_EQ(ReadWaveChunks(stream.stream(), &layout), 0);
  // 12 bytes of RIFF header, 18 for the bext chunk (8 + 10), then 8 for the fmt header give 38.
  EXPECT_EQ(layout.FmtPosition, 12 + 18 + 8);
  EXPECT_EQ(layout.FmtSize, 18);
  // After the fmt chunk (8 + 18 = 26) comes LIST, whose 5-byte body is padded to 6, making 14,
  // then the data header: 12 + 18 + 26 + 14 + 8 = 78.
  EXPECT_EQ(layout.DataPosition, 12 + 18 + 26 + 14 + 8);
  EXPECT_EQ(layout.DataSize, 33);
  // ReadWaveChunks leaves the stream at the start of the sample data.
  EXPECT_EQ(stream.stream()->Functions.Tell(stream.stream()->Handle), layout.DataPosition);
}

TEST(WavDecoder, WholeDecodeAndMovesDeliverTheRightBytes) {
  // 50000 frames of 16-bit stereo come to 200000 bytes.
  const Bytes pcm = MakeSinePcm(16, 2, 44100, 50000, 441.0, 12000.0);
  MemoryDataStream stream(PcmWavFile(16, 2, 44100, pcm));
  SoundConverter conv;
  ASSERT_EQ(SetupSoundConverter(stream.stream(), &conv), 0);

  WaveFormat f;
  void* whole = nullptr;
  int size = 0;
  // The whole-sound buffer is allocated by the converter and must be released with FreeTracked.
  ASSERT_EQ(DecodeWholeSound(&conv, &f, &whole, &size), 0);
  ASSERT_EQ(size, static_cast<int>(pcm.size()));
  EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), static_cast<uint8_t*>(whole)));
  FreeTracked(whole);

  // A move to a frame reads from that frame on, across the one-second block.
  ASSERT_EQ(SeekSoundConverter(&conv, 30000), 0);
  // Frame 30000 at 4 bytes per frame is byte 120000, and reading from there yields the rest of the
  // sound.
  EXPECT_EQ(ReadAllChunks(&conv), Bytes(pcm.begin() + 120000, pcm.end()));

  // Back to the start after the end, then a move of less than 16 bytes changes nothing.
  ASSERT_EQ(SeekSoundConverter(&conv, 0), 0);
  Bytes first(40);
  ASSERT_EQ(ReadSoundConverter(&conv, first.data(), 40), 40);
  // After 40 bytes the position is 40; frame 7 is byte 28, only 12 bytes back, so the next read
  // continues at byte 40.
  ASSERT_EQ(SeekSoundConverter(&conv, 7), 0);  // 28 bytes: 12 bytes from the position
  Bytes next(8);
  ASSERT_EQ(ReadSoundConverter(&conv, next.data(), 8), 8);
  EXPECT_EQ(next, Bytes(pcm.begin() + 40, pcm.begin() + 48));
  // The position is now 48 and frame 2 is byte 8, 40 bytes back, so the next read restarts at byte
  // 8.
  ASSERT_EQ(SeekSoundConverter(&conv, 2), 0);  // 8 bytes: 40 from the position, so it moves
  ASSERT_EQ(ReadSoundConverter(&conv, next.data(), 8), 8);
  EXPECT_EQ(next, Bytes(pcm.begin() + 8, pcm.begin() + 16));
  EXPECT_EQ(TerminateSoundConverter(&conv), 0);
}

// Six bytes of sound are fewer than the 16-byte slack, so a rewind to frame 0 must still really
// restart.
TEST(WavDecoder, SoundShorterThanTheMoveSlackStartsAgainAfterItsEnd) {
  const Bytes pcm = {1, 0, 2, 0, 3, 0};  // three 16-bit mono frames
  MemoryDataStream stream(PcmWavFile(16, 1, 8000, pcm));
  SoundConverter conv;
  ASSERT_EQ(SetupSoundConverter(stream.stream(), &conv), 0);
  for (int pass = 0; pass < 3; ++pass) {
    // Reads of 4 bytes split the 6-byte sound into a full read and a short one of 2.
    EXPECT_EQ(ReadAllChunks(&conv, 4), pcm) << pass;
    // At the end, a zero-length read with a null buffer returns 0 rather than failing.
    EXPECT_EQ(ReadSoundConverter(&conv, nullptr, 0), 0);
    ASSERT_EQ(SeekSoundConverter(&conv, 0), 0);
  }
  EXPECT_EQ(TerminateSoundConverter(&conv), 0);
}

// A RIFF WAVE that is not of MPEG audio is offered to the WAV decoders and the Vorbis decoder,
// never to the MPEG decoders, and one that the WAV decoders saw and refused tells its format;
// other streams go down the whole chain, the filter graph last.
TEST(WavDecoder, MaskAndKindDecideWhichDecodersAreOffered) {
  // A plain 16-bit mono PCM file at 8000 Hz, reused by every WAV row.
  const Bytes wav = PcmWavFile(16, 1, 8000, Pattern(100));
  const struct {
    const char* what;
    Bytes file;
    // Each set bit switches one decoder off; 0 leaves all of them on.
    int mask;
    int result;
    bool refusedWave;
    bool graphAsked;
  } cases[] = {
      {"WAV", wav, 0, 0, false, false},
      {"WAV, the manager and Vorbis off", wav, SoundDecoderAcmWav | SoundDecoderVorbis, 0, false,
       false},
      // The manager's decoder is on but has no manager here: it refuses.
      {"WAV, the PCM decoder off", wav, SoundDecoderPcmWav, -1, true, false},
      {"WAV, both WAV decoders off", wav, SoundDecoderPcmWav | SoundDecoderAcmWav, -1, false,
       false},
      {"WAV, Vorbis alone", wav, -5, -1, false, false},
      {"not a sound", Pattern(100), 0, -1, false, true},
      {"not a sound, the graph off", Pattern(100), SoundDecoderFilterGraphMp3, -1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    // The mask is global state, so each row sets it before setup and checks it reads back
    // unchanged.
    SetSoundDecoderMask(c.mask);
    EXPECT_EQ(GetSoundDecoderMask(), c.mask);
    MemoryDataStream stream(c.file);
    SoundConverter conv;
    EXPECT_EQ(SetupSoundConverter(stream.stream(), &conv), c.result);
    // Zeroed so a refusal check that writes nothing leaves no stale fields.
    SoundRefusal refused = {};
    EXPECT_EQ(SoundConverterRefusal(&conv, &refused), c.refusedWave);
    if (c.refusedWave) {
      EXPECT_EQ(refused.Kind, SoundRefusalWaveFormat);
      EXPECT_EQ(refused.Format.wFormatTag, WAVE_FORMAT_PCM);
      EXPECT_EQ(refused.Format.nChannels, 1);
      EXPECT_EQ(refused.Format.nSamplesPerSec, 8000u);
      EXPECT_EQ(refused.Format.wBitsPerSample, 16);
    }
    // Only accepted converters are terminated; refused ones were never fully set up.
    if (c.result == 0) TerminateSoundConverter(&conv);
    // The filter graph's decoder names every refusal of its own.
    const std::string written = log.Contents();
    // The graph counts as asked exactly when the log holds either of its two refusal messages.
    EXPECT_EQ(written.find("MP3変換用") != std::string::npos ||
                  written.find("グラフの構築に失敗しました") != std::string::npos,
              c.graphAsked);
  }
  // Resets the global mask to 0, the all-on value of the first row, so later tests see every
  // decoder.
  SetSoundDecoderMask(0);
}

}  // namespace
