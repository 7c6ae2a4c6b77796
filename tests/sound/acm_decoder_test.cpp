// Compressed WAV and MP3 through a stand-in compression manager installed in the sound
// system's table, as a platform with "msacm32.dll" would provide it. The stand-in knows three
// source formats: PCM (copied), a test codec of one unsigned byte per 16-bit sample, and MPEG
// Layer 3, whose frames it turns into 16-bit frames that all carry the frame's number since the
// stream was opened or started again.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "runtime/platform/core/tracked_heap.h"
#include "runtime/sound/mpeg_audio_frames.h"
#include "runtime/sound/sound_converter.h"
#include "runtime/sound/sound_system.h"
#include "tests/media_fixtures/sound_files.h"
#include "tests/media_fixtures/sound_signals.h"

namespace {

// kByteCodecTag is the tag of the byte codec that FakeAcm::Convert expands; kAcmError is a nonzero
// MMRESULT returned for every refusal.
constexpr WORD kByteCodecTag = 0x7777;
constexpr MMRESULT kAcmError = 1;

// An HACMSTREAM handed out by FakeAcm::Open is a pointer to one of these on the heap.
struct FakeAcmStream {
  Bytes source;  // the source format block as the decoder gave it
  WAVEFORMATEX destination;
  // Reset to 0 by a convert call carrying ACM_STREAMCONVERTF_START, so numbering starts again at
  // 1.
  int frameNumber;  // MP3: frames converted so far
};

// The members are static and shared by every test. SetUp resets opens and opensBeforeFailure, and
// TearDown expects open to be empty.
struct FakeAcm {
  static inline std::set<FakeAcmStream*> open;
  static inline int opens = 0;                // streams opened
  static inline int opensBeforeFailure = -1;  // -1: opens never fail
  static inline Bytes lastSuggestSource;

  // The block size includes the cbSize trailing bytes: the byte codec's cbSize of 2 gives 20,
  // which the first test checks.
  static size_t FormatBytes(const WAVEFORMATEX* f) { return sizeof(WAVEFORMATEX) + f->cbSize; }

  static MMRESULT WINAPI Suggest(HACMDRIVER, LPWAVEFORMATEX src, LPWAVEFORMATEX dst, DWORD dstBytes,
                                 DWORD flags) {
    // Accepts only a tag-guided suggestion for PCM into at least 18 bytes, the size of
    // WAVEFORMATEX without extra data.
    if (flags != ACM_FORMATSUGGESTF_WFORMATTAG || dst->wFormatTag != WAVE_FORMAT_PCM ||
        dstBytes < 18)
      return kAcmError;
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(src);
    // The whole source block is kept so the tests can check what the decoder passed.
    lastSuggestSource.assign(raw, raw + FormatBytes(src));
    WAVEFORMATEX out = {};
    out.wFormatTag = WAVE_FORMAT_PCM;
    out.nChannels = src->nChannels;
    out.nSamplesPerSec = src->nSamplesPerSec;
    out.wBitsPerSample = 16;
    // PCM keeps its bit depth, the byte codec and MP3 become 16-bit, and any other tag is refused.
    if (src->wFormatTag == WAVE_FORMAT_PCM) {
      out.wBitsPerSample = src->wBitsPerSample;
    } else if (src->wFormatTag != kByteCodecTag && src->wFormatTag != WAVE_FORMAT_MPEGLAYER3) {
      return kAcmError;
    }
    // Mono 16-bit at 22050 Hz gives a block of 2 and 44100 bytes a second, the rate the first test
    // expects.
    out.nBlockAlign = static_cast<WORD>(out.nChannels * out.wBitsPerSample / 8);
    out.nAvgBytesPerSec = out.nBlockAlign * out.nSamplesPerSec;
    *dst = out;
    return MMSYSERR_NOERROR;
  }

  static MMRESULT WINAPI Open(LPHACMSTREAM stream, HACMDRIVER, LPWAVEFORMATEX src,
                              LPWAVEFORMATEX dst, LPWAVEFILTER, DWORD_PTR, DWORD_PTR, DWORD flags) {
    if (flags != ACM_STREAMOPENF_NONREALTIME) return kAcmError;
    // opensBeforeFailure counts down to 0, after which every open fails; -1 never changes and
    // never fails.
    if (opensBeforeFailure == 0) return kAcmError;
    if (opensBeforeFailure > 0) --opensBeforeFailure;
    ++opens;
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(src);
    // The source block and the destination format are copied, and the stream is recorded in open
    // until Close.
    auto* s = new FakeAcmStream{Bytes(raw, raw + FormatBytes(src)), *dst, 0};
    open.insert(s);
    *stream = reinterpret_cast<HACMSTREAM>(s);
    return MMSYSERR_NOERROR;
  }

  static MMRESULT WINAPI Close(HACMSTREAM stream, DWORD) {
    auto* s = reinterpret_cast<FakeAcmStream*>(stream);
    // The handle is erased from open before it is deleted, so a second close of the same handle
    // returns an error instead of deleting twice.
    if (!open.erase(s)) return kAcmError;
    delete s;
    return MMSYSERR_NOERROR;
  }

  static MMRESULT WINAPI Metrics(HACMOBJ, UINT metric, LPVOID value) {
    if (metric != ACM_METRIC_MAX_SIZE_FORMAT) return kAcmError;
    *static_cast<DWORD*>(value) = 50;
    return MMSYSERR_NOERROR;
  }

  static MMRESULT WINAPI Prepare(HACMSTREAM, LPACMSTREAMHEADER h, DWORD) {
    if (h->cbStruct != sizeof(ACMSTREAMHEADER)) return kAcmError;
    // 0x20000 marks a prepared header; Convert refuses headers without it, and Unprepare clears
    // it.
    h->fdwStatus |= 0x20000;
    return MMSYSERR_NOERROR;
  }

  static MMRESULT WINAPI Unprepare(HACMSTREAM, LPACMSTREAMHEADER h, DWORD) {
    h->fdwStatus &= ~0x20000u;
    return MMSYSERR_NOERROR;
  }

  static MMRESULT WINAPI Convert(HACMSTREAM stream, LPACMSTREAMHEADER h, DWORD flags) {
    auto* s = reinterpret_cast<FakeAcmStream*>(stream);
    // Refused for an unknown stream, an unprepared header, or any flags other than BLOCKALIGN,
    // with or without START.
    if (!open.count(s) || !(h->fdwStatus & 0x20000) ||
        (flags & ~ACM_STREAMCONVERTF_START) != ACM_STREAMCONVERTF_BLOCKALIGN)
      return kAcmError;
    if (flags & ACM_STREAMCONVERTF_START) s->frameNumber = 0;
    const auto* src = reinterpret_cast<const WAVEFORMATEX*>(s->source.data());
    DWORD in = 0, out = 0;
    if (src->wFormatTag == WAVE_FORMAT_PCM) {
      in = out = std::min(h->cbSrcLength, h->cbDstLength / src->nBlockAlign * src->nBlockAlign);
      std::memcpy(h->pbDst, h->pbSrc, out);
    } else if (src->wFormatTag == kByteCodecTag) {
      in = std::min(h->cbSrcLength, h->cbDstLength / 2);
      for (DWORD i = 0; i < in; ++i) {
        // (b - 128) * 256 maps 0x80 to 0, 0xFF to 32512 and 0x00 to -32768, written low byte
        // first.
        const uint16_t v = static_cast<uint16_t>(static_cast<int16_t>((h->pbSrc[i] - 128) * 256));
        h->pbDst[2 * i] = static_cast<uint8_t>(v);
        h->pbDst[2 * i + 1] = static_cast<uint8_t>(v >> 8);
      }
      out = 2 * in;
    } else {
      // Whole frames only; each becomes its samples, all set to the frame's number.
      MpegAudioHeader m;
      // A frame is taken only when its header fits and parses, the whole frame lies in the input,
      // and all of its samples fit in the output.
      while (in + 4 <= h->cbSrcLength && ParseMpegAudioHeader(h->pbSrc + in, &m) == 0 &&
             in + static_cast<DWORD>(m.FrameBytes) <= h->cbSrcLength &&
             out + static_cast<DWORD>(m.FrameSamples) * s->destination.nBlockAlign <=
                 h->cbDstLength) {
        ++s->frameNumber;
        // 1152 samples in stereo give 2304 values, 4608 bytes, each value holding the frame number
        // in little-endian order.
        for (int i = 0; i < m.FrameSamples * s->destination.nChannels; ++i) {
          h->pbDst[out++] = static_cast<uint8_t>(s->frameNumber);
          h->pbDst[out++] = static_cast<uint8_t>(s->frameNumber >> 8);
        }
        in += static_cast<DWORD>(m.FrameBytes);
      }
    }
    h->cbSrcLengthUsed = in;
    h->cbDstLengthUsed = out;
    return MMSYSERR_NOERROR;
  }

  static MMRESULT WINAPI Size(HACMSTREAM stream, DWORD input, LPDWORD output, DWORD flags) {
    auto* s = reinterpret_cast<FakeAcmStream*>(stream);
    if (!open.count(s) || flags != ACM_STREAMSIZEF_SOURCE) return kAcmError;
    const auto* src = reinterpret_cast<const WAVEFORMATEX*>(s->source.data());
    *output = src->wFormatTag == kByteCodecTag ? input * 2 : input;
    return MMSYSERR_NOERROR;
  }
};

class AcmDecoder : public testing::Test {
 protected:
  void SetUp() override {
    // Any loaded module stands in for "msacm32.dll".
    gSoundSystem.acmModule = LoadLibraryA("winmm.dll");
    ASSERT_NE(gSoundSystem.acmModule, nullptr);
    // FakeAcm's functions go into the sound system's table, each cast to FARPROC.
    gSoundSystem.acm = AcmFunctions{
        reinterpret_cast<FARPROC>(&FakeAcm::Suggest),
        reinterpret_cast<FARPROC>(&FakeAcm::Open),
        reinterpret_cast<FARPROC>(&FakeAcm::Close),
        reinterpret_cast<FARPROC>(&FakeAcm::Metrics),
        reinterpret_cast<FARPROC>(&FakeAcm::Prepare),
        reinterpret_cast<FARPROC>(&FakeAcm::Convert),
        reinterpret_cast<FARPROC>(&FakeAcm::Unprepare),
        reinterpret_cast<FARPROC>(&FakeAcm::Size),
    };
    FakeAcm::opensBeforeFailure = -1;
    FakeAcm::opens = 0;
    // Taken after the table is installed, so TearDown's block count covers only what the test
    // itself allocates.
    heapBefore_ = GetTrackedHeapTotals();
  }

  void TearDown() override {
    EXPECT_TRUE(FakeAcm::open.empty()) << "conversion streams left open";
    const TrackedHeapTotals after = GetTrackedHeapTotals();
    EXPECT_EQ(after.blocks, heapBefore_.blocks);
    FreeLibrary(gSoundSystem.acmModule);
    gSoundSystem.acmModule = nullptr;
    gSoundSystem.acm = AcmFunctions{};
    // Clears any decoder mask a test set, so the next test sees every decoder.
    SetSoundDecoderMask(0);
  }

  // Reads in chunks of the given size until ReadSoundConverter returns 0 or less.
  static Bytes ReadAll(SoundConverter* c, int chunk = 1000) {
    Bytes out;
    Bytes buffer(static_cast<size_t>(chunk));
    for (int n; (n = ReadSoundConverter(c, buffer.data(), chunk)) > 0;)
      out.insert(out.end(), buffer.begin(), buffer.begin() + n);
    return out;
  }

  TrackedHeapTotals heapBefore_{};
};

Bytes ByteCodecWav(const Bytes& coded, int rate) {
  // Mono at rate samples per second and rate bytes per second, block 1, 8 bits: one coded byte per
  // sample.
  Bytes fmt = FmtBody(kByteCodecTag, 1, rate, rate, 1, 8);
  AppendLe16(fmt, 2);  // two bytes of codec data follow
  fmt.push_back(0xAB);
  fmt.push_back(0xCD);
  // The 3-byte LIST chunk sits between fmt and data, so data does not come right after fmt.
  return RiffWave({WavChunk("fmt ", fmt), WavChunk("LIST", Bytes(3, 1)), WavChunk("data", coded)});
}

Bytes ExpandByteCodec(const Bytes& coded) {
  Bytes out;
  for (uint8_t b : coded)
    AppendLe16(out, static_cast<uint16_t>(static_cast<int16_t>((b - 128) * 256)));
  return out;
}

TEST_F(AcmDecoder, CompressedWavConvertsAndMovesBackThroughItsOneStream) {
  Bytes coded(60000);
  // i / 300 is added so the bytes do not repeat with the period of i * 13.
  for (size_t i = 0; i < coded.size(); ++i) coded[i] = static_cast<uint8_t>(i * 13 + i / 300);
  const Bytes expected = ExpandByteCodec(coded);
  MemoryDataStream stream(ByteCodecWav(coded, 22050));
  SoundConverter conv;
  ASSERT_EQ(SetupSoundConverter(stream.stream(), &conv), 0);
  EXPECT_EQ(conv.Kind, SoundConverterAcm);
  EXPECT_EQ(FakeAcm::open.size(), 1u);
  // The whole fmt chunk, codec data included, is the source format.
  ASSERT_EQ(FakeAcm::lastSuggestSource.size(), 20u);
  EXPECT_EQ(FakeAcm::lastSuggestSource[18], 0xAB);
  EXPECT_EQ(FakeAcm::lastSuggestSource[19], 0xCD);

  WaveFormat f;
  ASSERT_EQ(GetSoundConverterFormat(&conv, &f), 0);
  EXPECT_EQ(f.wBitsPerSample, 16);
  EXPECT_EQ(f.nAvgBytesPerSec, 44100u);
  EXPECT_EQ(GetSoundConverterSize(&conv), 120000);  // the manager's estimate
  EXPECT_EQ(ReadAll(&conv), expected);

  // Positions are in samples of 2 bytes each, so sample 51234 starts at byte 102468 of expected.
  ASSERT_EQ(SeekSoundConverter(&conv, 0), 0);
  EXPECT_EQ(ReadAll(&conv, 333), expected);
  ASSERT_EQ(SeekSoundConverter(&conv, 51234), 0);
  EXPECT_EQ(ReadAll(&conv), Bytes(expected.begin() + 2 * 51234, expected.end()));
  // Forward from near the start, across several conversions, and back inside the block.
  ASSERT_EQ(SeekSoundConverter(&conv, 0), 0);
  Bytes some(100);
  ASSERT_EQ(ReadSoundConverter(&conv, some.data(), 100), 100);
  // Sample 20000 is byte 40000, ahead of the 100 samples already read.
  ASSERT_EQ(SeekSoundConverter(&conv, 20000), 0);
  ASSERT_EQ(ReadSoundConverter(&conv, some.data(), 100), 100);
  EXPECT_EQ(some, Bytes(expected.begin() + 40000, expected.begin() + 40100));
  ASSERT_EQ(SeekSoundConverter(&conv, 20010), 0);
  ASSERT_EQ(ReadSoundConverter(&conv, some.data(), 100), 100);
  EXPECT_EQ(some, Bytes(expected.begin() + 40020, expected.begin() + 40120));
  // Beyond the 60000 coded samples, so the read returns nothing.
  ASSERT_EQ(SeekSoundConverter(&conv, 70000), 0);  // beyond the end
  EXPECT_EQ(ReadSoundConverter(&conv, some.data(), 100), 0);

  void* whole = nullptr;
  int size = 0;
  ASSERT_EQ(DecodeWholeSound(&conv, &f, &whole, &size), 0);
  EXPECT_EQ(Bytes(static_cast<uint8_t*>(whole), static_cast<uint8_t*>(whole) + size), expected);
  FreeTracked(whole);
  // Every move back started the same stream again.
  EXPECT_EQ(FakeAcm::opens, 1);
  EXPECT_EQ(TerminateSoundConverter(&conv), 0);
}

TEST_F(AcmDecoder, PcmWavWithThePlainDecoderOffGoesThroughTheManager) {
  const Bytes pcm = MakeSinePcm(16, 2, 44100, 3000, 440.0, 9000.0);
  // With SoundDecoderPcmWav in the mask, the plain WAV decoder does not handle the file, leaving
  // it to the compression manager.
  SetSoundDecoderMask(SoundDecoderPcmWav);
  MemoryDataStream stream(PcmWavFile(16, 2, 44100, pcm));
  SoundConverter conv;
  ASSERT_EQ(SetupSoundConverter(stream.stream(), &conv), 0);
  EXPECT_EQ(conv.Kind, SoundConverterAcm);
  EXPECT_EQ(ReadAll(&conv), pcm);
  EXPECT_EQ(TerminateSoundConverter(&conv), 0);
}

TEST_F(AcmDecoder, RefusalsLeaveNothingOpen) {
  const Bytes coded(500, 0x80);
  Bytes zeroChannels = ByteCodecWav(coded, 22050);
  // The 12-byte RIFF header and the 8-byte fmt chunk header come first, then the 2-byte tag, so
  // offset 22 is the low byte of the channel count.
  zeroChannels[12 + 8 + 2] = 0;  // the fmt chunk's channels
  Bytes unknownTag = ByteCodecWav(coded, 22050);
  // Offset 20 holds the tag, which becomes 0x6655 in little-endian order.
  unknownTag[12 + 8] = 0x55;  // a tag the manager does not know
  unknownTag[12 + 9] = 0x66;
  // Each case fails at a different point: zero channels, a refused suggestion, and a refused open.
  struct Case {
    const char* name;
    Bytes file;
    int opensBeforeFailure;
  } cases[] = {
      {"no channels", zeroChannels, -1},
      {"no suggestion", unknownTag, -1},
      {"stream does not open", ByteCodecWav(coded, 22050), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The filter-graph decoder would log its refusal; only the manager's decoders are asked.
    SetSoundDecoderMask(SoundDecoderPcmWav | SoundDecoderVorbis | SoundDecoderFilterGraphMp3);
    // 0 makes the next open fail; -1 lets every open succeed.
    FakeAcm::opensBeforeFailure = c.opensBeforeFailure;
    MemoryDataStream stream(c.file);
    SoundConverter conv;
    EXPECT_EQ(SetupSoundConverter(stream.stream(), &conv), -1);
    EXPECT_TRUE(FakeAcm::open.empty());
  }
  // Restores the default so the state does not reach later code in this test.
  FakeAcm::opensBeforeFailure = -1;
}

TEST_F(AcmDecoder, Mp3DecodesTheFramesBetweenTheTags) {
  const int frames = 20;
  // A 700-byte ID3v2 tag comes before the frames, and an ID3v1 tag follows them.
  Bytes file = Id3v2Tag(700);
  const Bytes audio =
      MpegFrames(0xFB, 0x92, 0x44, frames);  // 128 kbit/s, 44100 Hz, padded: 418 bytes
  file.insert(file.end(), audio.begin(), audio.end());
  const Bytes tag = Id3v1Tag();
  file.insert(file.end(), tag.begin(), tag.end());
  MemoryDataStream stream(file);
  SoundConverter conv;
  ASSERT_EQ(SetupSoundConverter(stream.stream(), &conv), 0);
  EXPECT_EQ(conv.Kind, SoundConverterAcm);

  // The format block made from the first frame.
  ASSERT_EQ(FakeAcm::lastSuggestSource.size(), 30u);
  MPEGLAYER3WAVEFORMAT mp3;
  std::memcpy(&mp3, FakeAcm::lastSuggestSource.data(), sizeof mp3);
  EXPECT_EQ(mp3.wfx.wFormatTag, WAVE_FORMAT_MPEGLAYER3);
  EXPECT_EQ(mp3.wfx.nChannels, 2);
  EXPECT_EQ(mp3.wfx.nSamplesPerSec, 44100u);
  // 128 kbit/s is 128000 / 8 = 16000 bytes a second.
  EXPECT_EQ(mp3.wfx.nAvgBytesPerSec, 16000u);
  EXPECT_EQ(mp3.wfx.nBlockAlign, 1);
  EXPECT_EQ(mp3.wfx.cbSize, 12);
  EXPECT_EQ(mp3.wID, 1);
  EXPECT_EQ(mp3.fdwFlags, 1u);
  EXPECT_EQ(mp3.nBlockSize, 418);
  EXPECT_EQ(mp3.nFramesPerBlock, 1);
  EXPECT_EQ(mp3.nCodecDelay, 700);

  // 20 frames x 1152 samples x 2 channels x 2 bytes.
  EXPECT_EQ(GetSoundConverterSize(&conv), frames * 1152 * 4);
  // 176400 is 44100 Hz x 4 bytes; the block holds 4/3 of a second, 235200 bytes.
  EXPECT_EQ(conv.BlockSize, 176400 * 4 / 3);
  Bytes expected;
  for (int n = 1; n <= frames; ++n)
    for (int i = 0; i < 1152 * 2; ++i) AppendLe16(expected, static_cast<uint16_t>(n));
  EXPECT_EQ(ReadAll(&conv), expected);
  ASSERT_EQ(SeekSoundConverter(&conv, 0), 0);
  // A chunk of 4099 bytes is odd-sized, so reads end partway through frames and samples.
  EXPECT_EQ(ReadAll(&conv, 4099), expected);
  // A move back to the start reuses the one stream instead of opening another.
  EXPECT_EQ(FakeAcm::opens, 1);
  EXPECT_EQ(TerminateSoundConverter(&conv), 0);
}

}  // namespace
