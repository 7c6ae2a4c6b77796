// The compression manager's entry points: what it converts, its flags and its results.
#include <gtest/gtest.h>

#include "port/ffmpeg/ffmpeg_api.h"
#include "port/win32.h"
#include "tests/media_fixtures/encoded_media.h"

namespace {

// Average bytes per second is rate times block align, so 8000 Hz mu-law with 1-byte blocks gives
// 8000. The extra value becomes cbSize, the count of bytes following the structure.
WAVEFORMATEX Format(WORD tag, WORD channels, DWORD rate, WORD blockAlign, WORD bits,
                    WORD extra = 0) {
  WAVEFORMATEX f = {};
  f.wFormatTag = tag;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.nAvgBytesPerSec = rate * blockAlign;
  f.nBlockAlign = blockAlign;
  f.wBitsPerSample = bits;
  f.cbSize = extra;
  return f;
}

TEST(AcmStreams, ModuleExportsTheEightEntryPoints) {
  HMODULE m = LoadLibraryA("msacm32.dll");
  ASSERT_NE(m, nullptr);
  for (const char* name :
       {"acmFormatSuggest", "acmStreamOpen", "acmStreamClose", "acmMetrics",
        "acmStreamPrepareHeader", "acmStreamConvert", "acmStreamUnprepareHeader", "acmStreamSize"})
    EXPECT_NE(GetProcAddress(m, name), nullptr) << name;
  EXPECT_EQ(FreeLibrary(m), TRUE);
  // Loads of the module fail from here until PortResetModuleSwitches, which must run so later
  // tests can load it again.
  PortSetModuleAbsent("msacm32", true);
  EXPECT_EQ(LoadLibraryA("msacm32.dll"), nullptr);
  PortResetModuleSwitches();
}

TEST(AcmStreams, SuggestsSixteenBitPcmForTheCodingsItKnows) {
  struct Case {
    WAVEFORMATEX source;
    MMRESULT result;
    WORD bits;
  } cases[] = {
      {Format(WAVE_FORMAT_MULAW, 2, 8000, 2, 8), MMSYSERR_NOERROR, 16},
      {Format(WAVE_FORMAT_ALAW, 1, 8000, 1, 8), MMSYSERR_NOERROR, 16},
      {Format(WAVE_FORMAT_IMA_ADPCM, 1, 22050, 512, 4, 0), MMSYSERR_NOERROR, 16},
      {Format(WAVE_FORMAT_GSM610, 1, 8000, 65, 0, 0), MMSYSERR_NOERROR, 16},
      {Format(WAVE_FORMAT_MPEGLAYER3, 2, 44100, 1, 0, 0), MMSYSERR_NOERROR, 16},
      {Format(WAVE_FORMAT_PCM, 1, 11025, 1, 8), MMSYSERR_NOERROR, 8},
      {Format(WAVE_FORMAT_PCM, 1, 11025, 3, 24), ACMERR_NOTPOSSIBLE, 0},
      {Format(0x1234, 1, 11025, 1, 8), ACMERR_NOTPOSSIBLE, 0},
      {Format(WAVE_FORMAT_MULAW, 0, 8000, 1, 8), ACMERR_NOTPOSSIBLE, 0},
  };
  // Coded formats suggest 16-bit PCM with the source's channels and rate, and 8-bit PCM stays
  // 8-bit. 24-bit PCM, the unknown tag 0x1234 and zero channels are refused.
  for (Case& c : cases) {
    SCOPED_TRACE(c.source.wFormatTag);
    WAVEFORMATEX out = {};
    // With ACM_FORMATSUGGESTF_WFORMATTAG the tag already in out is the one asked for, so it must
    // be set before each call.
    out.wFormatTag = WAVE_FORMAT_PCM;
    ASSERT_EQ(acmFormatSuggest(nullptr, &c.source, &out, sizeof out, ACM_FORMATSUGGESTF_WFORMATTAG),
              c.result);
    if (c.result != MMSYSERR_NOERROR) continue;
    EXPECT_EQ(out.nChannels, c.source.nChannels);
    EXPECT_EQ(out.nSamplesPerSec, c.source.nSamplesPerSec);
    EXPECT_EQ(out.wBitsPerSample, c.bits);
    // Block align follows from the suggestion: 2 channels of 16 bits give 4 bytes.
    EXPECT_EQ(out.nBlockAlign, c.source.nChannels * c.bits / 8);
  }
  WAVEFORMATEX src = Format(WAVE_FORMAT_MULAW, 1, 8000, 1, 8), out = {};
  out.wFormatTag = 2;
  EXPECT_EQ(acmFormatSuggest(nullptr, &src, &out, sizeof out, ACM_FORMATSUGGESTF_WFORMATTAG),
            ACMERR_NOTPOSSIBLE);  // only PCM comes out
  out.wFormatTag = WAVE_FORMAT_PCM;
  // A destination size of 8 bytes, smaller than WAVEFORMATEX, is invalid.
  EXPECT_EQ(acmFormatSuggest(nullptr, &src, &out, 8, 0), MMSYSERR_INVALPARAM);
  // 0x80 is no flag the call knows.
  EXPECT_EQ(acmFormatSuggest(nullptr, &src, &out, sizeof out, 0x80), MMSYSERR_INVALFLAG);
  DWORD largest = 0;
  EXPECT_EQ(acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, &largest), MMSYSERR_NOERROR);
  EXPECT_GE(largest, 50u);
  // Metric 1 is not answered.
  EXPECT_EQ(acmMetrics(nullptr, 1, &largest), ACMERR_NOTPOSSIBLE);
}

TEST(AcmStreams, ConvertsPreparedHeadersWholeBlocksAtATime) {
  WAVEFORMATEX src = Format(WAVE_FORMAT_MULAW, 1, 8000, 1, 8), dst = {};
  // Flags 0 ask for no tag; the suggestion for mono 8000 Hz mu-law is 16-bit PCM at the same rate.
  ASSERT_EQ(acmFormatSuggest(nullptr, &src, &dst, sizeof dst, 0), MMSYSERR_NOERROR);
  HACMSTREAM s = nullptr;
  // A callback or a filter would convert in the background, which this manager does not do.
  EXPECT_EQ(acmStreamOpen(&s, nullptr, &src, &dst, nullptr, 1, 0, 0), MMSYSERR_INVALFLAG);
  WAVEFORMATEX wrong = dst;
  wrong.nSamplesPerSec = 11025;
  // A destination rate that differs from the source's is refused and leaves s null.
  EXPECT_EQ(acmStreamOpen(&s, nullptr, &src, &wrong, nullptr, 0, 0, 0), ACMERR_NOTPOSSIBLE);
  EXPECT_EQ(s, nullptr);
  ASSERT_EQ(acmStreamOpen(&s, nullptr, &src, &dst, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME),
            MMSYSERR_NOERROR);
  // The open stream is counted until acmStreamClose.
  EXPECT_EQ(PortOpenAcmStreamCount(), 1);

  // mu-law 0xFF and 0x7F are the two zeros; 0x00 and 0x80 the extremes.
  BYTE in[4] = {0xFF, 0x7F, 0x00, 0x80};
  // Room for three 16-bit samples, 6 bytes, against 4 source bytes.
  int16_t out[3] = {};
  ACMSTREAMHEADER h = {};
  h.cbStruct = sizeof h;
  h.pbSrc = in;
  h.cbSrcLength = sizeof in;
  h.pbDst = reinterpret_cast<BYTE*>(out);
  h.cbDstLength = sizeof out;
  // A header must be prepared on the stream before it is converted.
  EXPECT_EQ(acmStreamConvert(s, &h, ACM_STREAMCONVERTF_BLOCKALIGN), ACMERR_UNPREPARED);
  ASSERT_EQ(acmStreamPrepareHeader(s, &h, 0), MMSYSERR_NOERROR);
  ASSERT_EQ(acmStreamConvert(s, &h, ACM_STREAMCONVERTF_BLOCKALIGN), MMSYSERR_NOERROR);
  // Three samples fit: the fourth block stays for the next call.
  EXPECT_EQ(h.cbSrcLengthUsed, 3u);
  EXPECT_EQ(h.cbDstLengthUsed, 6u);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0);
  // 0x00 decodes to -32124, the mu-law negative extreme.
  EXPECT_EQ(out[2], -32124);
  EXPECT_EQ(acmStreamUnprepareHeader(s, &h, 0), MMSYSERR_NOERROR);
  // Unpreparing a header that is already unprepared fails with ACMERR_UNPREPARED.
  EXPECT_EQ(acmStreamUnprepareHeader(s, &h, 0), ACMERR_UNPREPARED);

  DWORD bytes = 0;
  // Each mu-law byte becomes a 2-byte sample, so 100 source bytes need 200, and 200 destination
  // bytes take 100.
  EXPECT_EQ(acmStreamSize(s, 100, &bytes, ACM_STREAMSIZEF_SOURCE), MMSYSERR_NOERROR);
  EXPECT_EQ(bytes, 200u);
  EXPECT_EQ(acmStreamSize(s, 200, &bytes, ACM_STREAMSIZEF_DESTINATION), MMSYSERR_NOERROR);
  EXPECT_EQ(bytes, 100u);

  EXPECT_EQ(acmStreamClose(s, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(PortOpenAcmStreamCount(), 0);
  // A closed stream is no stream.
  EXPECT_EQ(acmStreamClose(s, 0), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(acmStreamPrepareHeader(s, &h, 0), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(acmStreamSize(s, 100, &bytes, 0), MMSYSERR_INVALHANDLE);
}

// A conversion started again (ACM_STREAMCONVERTF_START) gives what a new stream would, where
// one carried on from the middle of a tone does not; the kinds of frames the stream told of
// leaving out stay told.
TEST(AcmStreams, StartFlagConvertsAfreshAndKeepsWhatWasTold) {
  // Of the three joined parts, the middle one is the 1-channel part whose frames the stream
  // reports leaving out.
  const Bytes file = EncodeJoinedMp3(
      {{2, 44100, 3000, {440, 1250}}, {1, 44100, 3000, {660, 0}}, {2, 44100, 3000, {550, 990}}});
  ASSERT_GT(file.size(), 10u);
  // The frames follow the ID3v2 tag: its 10 bytes and its sync-safe size.
  const size_t start = 10 + (file[6] << 21 | file[7] << 14 | file[8] << 7 | file[9]);
  ASSERT_LT(start, file.size());
  const DWORD whole = static_cast<DWORD>(file.size() - start);
  MPEGLAYER3WAVEFORMAT src = {};
  // cbSize 12 is the room MPEGLAYER3WAVEFORMAT gives its fields after the WAVEFORMATEX.
  src.wfx = Format(WAVE_FORMAT_MPEGLAYER3, 2, 44100, 1, 0, 12);
  WAVEFORMATEX dst = {};
  ASSERT_EQ(acmFormatSuggest(nullptr, &src.wfx, &dst, sizeof dst, 0), MMSYSERR_NOERROR);
  HACMSTREAM s = nullptr;
  ASSERT_EQ(acmStreamOpen(&s, nullptr, &src.wfx, &dst, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
  // The PCM of the first `bytes` coded bytes.
  const auto convert = [&](DWORD bytes, DWORD flags) {
    std::vector<int16_t> out(100000);
    ACMSTREAMHEADER h = {};
    h.cbStruct = sizeof h;
    h.pbSrc = const_cast<BYTE*>(file.data() + start);
    h.cbSrcLength = bytes;
    h.pbDst = reinterpret_cast<BYTE*>(out.data());
    h.cbDstLength = static_cast<DWORD>(out.size() * 2);
    EXPECT_EQ(acmStreamPrepareHeader(s, &h, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(acmStreamConvert(s, &h, flags), MMSYSERR_NOERROR);
    EXPECT_EQ(acmStreamUnprepareHeader(s, &h, 0), MMSYSERR_NOERROR);
    out.resize(h.cbDstLengthUsed / 2);
    return out;
  };
  // stderr is captured over every conversion to show that the report about left-out frames is
  // written once.
  testing::internal::CaptureStderr();
  // A new stream gives the reference output. The partial conversion after it leaves the stream
  // mid-way, so the next whole conversion carries on and differs in content while matching in
  // length.
  const std::vector<int16_t> fresh = convert(whole, ACM_STREAMCONVERTF_BLOCKALIGN);
  convert(whole / 5, ACM_STREAMCONVERTF_BLOCKALIGN);
  const std::vector<int16_t> carriedOn = convert(whole, ACM_STREAMCONVERTF_BLOCKALIGN);
  convert(whole / 5, ACM_STREAMCONVERTF_BLOCKALIGN);
  // ACM_STREAMCONVERTF_START puts the stream back to its beginning state, with or without
  // BLOCKALIGN, so both results match fresh.
  const std::vector<int16_t> again =
      convert(whole, ACM_STREAMCONVERTF_BLOCKALIGN | ACM_STREAMCONVERTF_START);
  convert(whole / 5, 0);
  const std::vector<int16_t> alone = convert(whole, ACM_STREAMCONVERTF_START);
  const std::string err = testing::internal::GetCapturedStderr();
  // The fresh output must hold more than 12000 samples.
  EXPECT_GT(fresh.size(), 2u * 6000);
  EXPECT_EQ(carriedOn.size(), fresh.size());
  EXPECT_NE(carriedOn, fresh);
  EXPECT_EQ(again, fresh);
  EXPECT_EQ(alone, fresh);
  EXPECT_EQ(err,
            "port: the audio compression manager leaves out audio frames of 1 channel(s) at 44100 "
            "Hz (the stream has 2 at 44100 Hz)\n");
  EXPECT_EQ(acmStreamClose(s, 0), MMSYSERR_NOERROR);
}

// Without FFmpeg a coded format cannot be converted, though it is still suggested (the suggestion
// is the manager's own); plain PCM needs no FFmpeg.
TEST(AcmStreams, WithoutFFmpegOnlyPcmOpens) {
  // Stays in force until switched off below.
  PortSetFFmpegMissingForTest(true);
  WAVEFORMATEX mulaw = Format(WAVE_FORMAT_MULAW, 1, 8000, 1, 8), pcm = Format(1, 1, 8000, 2, 16);
  WAVEFORMATEX dst = {};
  EXPECT_EQ(acmFormatSuggest(nullptr, &mulaw, &dst, sizeof dst, 0), MMSYSERR_NOERROR);
  HACMSTREAM s = nullptr;
  EXPECT_EQ(acmStreamOpen(&s, nullptr, &mulaw, &dst, nullptr, 0, 0, 0), ACMERR_NOTPOSSIBLE);
  EXPECT_EQ(s, nullptr);
  ASSERT_EQ(acmStreamOpen(&s, nullptr, &pcm, &pcm, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(acmStreamClose(s, 0), MMSYSERR_NOERROR);
  PortSetFFmpegMissingForTest(false);
  // Once FFmpeg is back, the same mu-law stream opens.
  ASSERT_EQ(acmStreamOpen(&s, nullptr, &mulaw, &dst, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(acmStreamClose(s, 0), MMSYSERR_NOERROR);
  // Every stream this test opened is closed.
  EXPECT_EQ(PortOpenAcmStreamCount(), 0);
}

}  // namespace
