// Playing normal sounds on the manual output: rotation over buffers, resuming, volume, the
// playing test, lengths and positions, other formats, the waiting play, buffer creation and
// deletion.
#include <cmath>
#include <string>

#include "tests/media_fixtures/sound_signals.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using SoundPlayback = StartedSound;

// Each play from the top takes the next of the three buffers in turn, and the earlier buffers keep
// sounding while later ones start, so after three plays 100 frames apart their cursors stand 100
// frames apart.
TEST_F(SoundPlayback, PlaysRotateOverTheBuffersAndRestartTheOldest) {
  const int h = MakeSound(Mono16(44100), PcmFormat(16, 1, kRate), 3);
  ASSERT_GE(h, 0);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(PlaySoundHandle(h, SoundPlayBackground, 1), 0);
    EXPECT_EQ(GetSoundEntry(h)->currentBuffer, i);
    Advance(100);
  }
  // Buffer 0 has sounded through all three Advance(100) calls and buffer 2 only through the last,
  // hence 300, 200 and 100.
  EXPECT_EQ(CursorFrames(h, 0), 300u);
  EXPECT_EQ(CursorFrames(h, 1), 200u);
  EXPECT_EQ(CursorFrames(h, 2), 100u);

  // The fourth play lands on buffer 0, still sounding, and starts it again from the top.
  ASSERT_EQ(PlaySoundHandle(h, SoundPlayBackground, 1), 0);
  // With three buffers the index wraps from 2 back to 0, even though buffer 0 has not finished.
  EXPECT_EQ(GetSoundEntry(h)->currentBuffer, 0);
  // Only the restarted buffer goes back to frame 0; buffers 1 and 2 run on, as the 210 and 110
  // after ten more frames show.
  EXPECT_EQ(CursorFrames(h, 0), 0u);
  EXPECT_TRUE(BufferPlaying(h, 0));
  Advance(10);
  EXPECT_EQ(CursorFrames(h, 0), 10u);
  EXPECT_EQ(CursorFrames(h, 1), 210u);
  EXPECT_EQ(CursorFrames(h, 2), 110u);

  // Not from the top: the next buffer still sounds, so it is left alone.
  ASSERT_EQ(PlaySoundHandle(h, SoundPlayBackground, 0), 0);
  // With fromTop 0 no cursor moves at all, and every buffer is still playing.
  EXPECT_EQ(CursorFrames(h, 0), 10u);
  EXPECT_EQ(CursorFrames(h, 1), 210u);
  EXPECT_EQ(CursorFrames(h, 2), 110u);
  for (int b = 0; b < 3; ++b) EXPECT_TRUE(BufferPlaying(h, b));

  // Stopping the handle stops every buffer it owns, not only the current one.
  EXPECT_EQ(StopSoundHandle(h), 0);
  EXPECT_EQ(IsSoundPlaying(h), 0);
  for (int b = 0; b < 3; ++b) EXPECT_FALSE(BufferPlaying(h, b));
}

// With one buffer a stop keeps the cursor where it was, so only fromTop decides between resuming
// and restarting.
TEST_F(SoundPlayback, OneBufferResumesWhereItStoppedUnlessFromTheTop) {
  const int h = MakeSound(Mono16(44100), PcmFormat(16, 1, kRate), 1);
  ASSERT_EQ(PlaySoundHandle(h, SoundPlayBackground, 1), 0);
  Advance(1000);
  ASSERT_EQ(StopSoundHandle(h), 0);
  EXPECT_EQ(CursorFrames(h, 0), 1000u);
  ASSERT_EQ(PlaySoundHandle(h, SoundPlayBackground, 0), 0);
  // Advance returns the mixed output of the frames it ran, so out[0] is the first sample mixed
  // after the resume.
  const std::vector<int16_t> out = Advance(1);
  EXPECT_EQ(out[0], 1000 - 15000);  // the ramp goes on at frame 1000
  EXPECT_EQ(CursorFrames(h, 0), 1001u);
  // fromTop 1 resets the cursor even on a resumed buffer, and the position in milliseconds follows
  // it to 0.
  ASSERT_EQ(PlaySoundHandle(h, SoundPlayBackground, 1), 0);
  EXPECT_EQ(CursorFrames(h, 0), 0u);
  EXPECT_EQ(GetSoundPositionMs(h), 0);
}

// The table fits 1000 x log10(volume / 255), truncated toward zero: 200 gives -105.5 and so -105,
// 1 gives -2406.5 and so -2406; 255 and above map to 0, and 0 and below to -10000.
TEST_F(SoundPlayback, VolumeMapsToAttenuationAndScalesTheOutput) {
  struct Case {
    int volume;
    int attenuation;
  };
  const Case cases[] = {{255, 0},   {200, -105}, {128, -299},  {64, -600},
                        {1, -2406}, {0, -10000}, {-5, -10000}, {300, 0}};
  const int frames = 2000;
  // 2000 stereo frames of a 441 Hz sine at amplitude 30000, loud enough that any gain error shows.
  const std::vector<uint8_t> pcm = MakeSinePcm(16, 2, kRate, frames, 441.0, 30000.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    EXPECT_EQ(SoundVolumeToAttenuation(c.volume), c.attenuation);
    // A new two-buffer handle for each case checks that the volume reaches every buffer, not just
    // the first.
    const int h = MakeSound(pcm, PcmFormat(16, 2, kRate), 2);
    ASSERT_EQ(SetSoundVolume(c.volume, h), 0);
    EXPECT_EQ(GetSoundEntry(h)->volume, c.attenuation);
    for (int b = 0; b < 2; ++b) {
      // Starting at 1, a value no case expects, makes a GetVolume that writes nothing fail the
      // check.
      LONG volume = 1;
      ASSERT_EQ(GetSoundEntry(h)->buffers[b].buffer->GetVolume(&volume), DS_OK);
      EXPECT_EQ(volume, c.attenuation);
    }
    ASSERT_EQ(PlaySoundHandle(h, SoundPlayBackground, 1), 0);
    const std::vector<int16_t> out = Advance(frames);
    // The attenuation is in hundredths of a decibel, so the amplitude factor is 10^(attenuation /
    // 2000); -600 gives about 0.501 and -10000 about 0.00001.
    const double gain = std::pow(10.0, c.attenuation / 2000.0);
    int worst = 0;
    for (size_t i = 0; i < out.size(); ++i) {
      // Both out and pcm are interleaved stereo, so out[i] lines up with the i-th little-endian
      // 16-bit sample of the source.
      const int16_t sample = static_cast<int16_t>(pcm[2 * i] | (pcm[2 * i + 1] << 8));
      worst = std::max(worst, std::abs(out[i] - static_cast<int>(std::lround(sample * gain))));
    }
    // One unit of difference allows for rounding in the mix.
    EXPECT_LE(worst, 1);
    // Each case deletes its handle so the cases do not pile up records.
    ASSERT_EQ(DeleteSoundHandle(h), 0);
  }
}

TEST_F(SoundPlayback, OneShotPlaysUntilExactlyItsLengthHasBeenMixed) {
  const int h = MakeSound(Mono16(1000), PcmFormat(16, 1, kRate), 1);
  // Total samples counts frames of the source, here the 1000 frames given.
  EXPECT_EQ(GetSoundTotalSamples(h), 1000);
  EXPECT_EQ(GetSoundTotalMs(h), 22);  // 1000 x 1000 / 44100, truncated
  EXPECT_EQ(IsSoundPlaying(h), 0);
  ASSERT_EQ(PlaySoundHandle(h, SoundPlayBackground, 1), 0);
  EXPECT_EQ(IsSoundPlaying(h), 1);
  // 882 frames at 44100 Hz is exactly 20 ms.
  Advance(882);
  EXPECT_EQ(GetSoundPositionMs(h), 20);
  Advance(117);
  // After 999 of the 1000 frames the sound still counts as playing; the last frame ends it.
  EXPECT_EQ(IsSoundPlaying(h), 1);
  Advance(1);
  EXPECT_EQ(IsSoundPlaying(h), 0);

  // Looping plays on past the end.
  ASSERT_EQ(PlaySoundHandle(h, SoundPlayLoop, 1), 0);
  // A 1000-frame loop run for 2500 frames wraps twice and stands at 2500 mod 1000 = 500.
  Advance(2500);
  EXPECT_EQ(IsSoundPlaying(h), 1);
  EXPECT_EQ(CursorFrames(h, 0), 500u);
}

TEST_F(SoundPlayback, OtherFormatsComeOutAtTheDeviceRateWithTheirLengthAndLevel) {
  struct Case {
    int bits;
    int channels;
    int rate;
    double hz;
    double amplitude;
    int totalMs;  // a quarter second, truncated
  };
  // The first case is 8-bit mono at 22050 Hz, the second 16-bit stereo at 48000 Hz; both must come
  // out resampled to the device rate.
  const Case cases[] = {{8, 1, 22050, 441.0, 20000.0, 249}, {16, 2, 48000, 1000.0, 12000.0, 250}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    // A quarter second by integer division: 22050 / 4 = 5512 frames, which is 249.97 ms and so
    // 249; 48000 / 4 = 12000 frames, exactly 250 ms.
    const int frames = c.rate / 4;
    const int h = MakeSound(MakeSinePcm(c.bits, c.channels, c.rate, frames, c.hz, c.amplitude),
                            PcmFormat(c.bits, c.channels, c.rate), 1);
    ASSERT_GE(h, 0);
    EXPECT_EQ(GetSoundTotalMs(h), c.totalMs);
    ASSERT_EQ(PlaySoundHandle(h, SoundPlayBackground, 1), 0);
    // The source length in device frames: 5512 x 44100 / 22050 = 11024, and 12000 x 44100 / 48000
    // = 11025.
    const int expectedFrames = static_cast<int>(static_cast<int64_t>(frames) * kRate / c.rate);
    // One frame short of the end the sound still plays, and two more frames pass the end, so the
    // end is pinned to within one frame.
    const std::vector<int16_t> out = Advance(expectedFrames - 1);
    EXPECT_EQ(IsSoundPlaying(h), 1);
    Advance(2);
    EXPECT_EQ(IsSoundPlaying(h), 0);

    // Both output channels must carry the tone, so the mono source is heard on both sides.
    for (int channel = 0; channel < 2; ++channel) {
      const ToneMeasure tone = MeasureTone(StereoChannel(out, channel), kRate);
      EXPECT_NEAR(tone.frequency, c.hz, c.hz * 0.002);
      // Within 2 percent of the source amplitude: the 8-bit source comes out at the same 16-bit
      // level it was made at.
      EXPECT_NEAR(tone.amplitude, c.amplitude, c.amplitude * 0.02);
    }
  }
}

TEST_F(SoundPlayback, WaitingPlayReturnsAtTheEndOrWhenTheApplicationQuits) {
  // 4410 frames is a tenth of a second at 44100 Hz.
  const int h = MakeSound(Mono16(4410), PcmFormat(16, 1, kRate), 1);
  ASSERT_EQ(PlaySoundHandle(h, SoundPlayWait, 1), 0);
  EXPECT_EQ(IsSoundPlaying(h), 0);
  // 4410 frames at 441 per message pass: ten passes, the first before any test.
  EXPECT_EQ(FakePump::calls, 10);

  FakePump::Reset();
  // From the third pump call on, the fake reports that the application quits.
  FakePump::quitFromCall = 3;
  ASSERT_EQ(PlaySoundHandle(h, SoundPlayWait, 1), 0);
  // The wait stops at the call that reports the quit and leaves the sound running rather than
  // stopping it.
  EXPECT_EQ(FakePump::calls, 3);
  EXPECT_EQ(IsSoundPlaying(h), 1);
  // Each pump pass mixes 441 frames, the quitting pass included, so the cursor stands at 1323.
  EXPECT_EQ(CursorFrames(h, 0), 3u * 441u);
}

TEST_F(SoundPlayback, BufferCreationFallsBackAndKeepsWhatDuplicated) {
  const WAVEFORMATEX format = PcmFormat(16, 1, kRate);
  const std::vector<uint8_t> pcm = Mono16(44100);

  // The first set of flags refused: the buffer comes without frequency control.
  PortSetDirectSoundFailure(PortDsCall::CreateSoundBuffer, 0, 1);
  const int fallback = MakeSound(pcm, format, 2);
  ASSERT_GE(fallback, 0);
  EXPECT_EQ(GetSoundEntry(fallback)->bufferCount, 2);
  DWORD frequency = 0;
  // Buffer 1 is a duplicate of the fallback buffer and has no frequency control either.
  EXPECT_EQ(GetSoundEntry(fallback)->buffers[1].buffer->GetFrequency(&frequency),
            DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(PlaySoundHandle(fallback, SoundPlayBackground, 1), 0);
  EXPECT_EQ(IsSoundPlaying(fallback), 1);

  // Both refused: nothing is made.
  {
    LogCapture log;
    // Two refusals in a row turn down both sets of flags.
    PortSetDirectSoundFailure(PortDsCall::CreateSoundBuffer, 0, 2);
    const int h = AddSoundData(-1);
    EXPECT_EQ(CreateSoundBuffers(-1, &format, 1000, SoundKindNormal, 3, h), -1);
    // A failed creation leaves the entry with no buffers at all.
    EXPECT_EQ(GetSoundEntry(h)->bufferCount, 0);
    EXPECT_EQ(GetSoundEntry(h)->buffers[0].valid, 0);
    EXPECT_EQ(log.Contents(), "0:DirectSoundBuffer の作成に失敗しました\r\n");
  }

  // The third duplicate fails: the handle keeps three buffers and rotates over them.
  PortSetDirectSoundFailure(PortDsCall::DuplicateSoundBuffer, 2, 1);
  const int fewer = MakeSound(pcm, format, 5);
  ASSERT_GE(fewer, 0);
  EXPECT_EQ(GetSoundEntry(fewer)->bufferCount, 3);
  EXPECT_EQ(GetSoundEntry(fewer)->buffers[3].valid, 0);
  // The rotation wraps at the three buffers that exist, not the five that were asked for.
  const int expectedOrder[] = {0, 1, 2, 0, 1};
  for (int expected : expectedOrder) {
    ASSERT_EQ(PlaySoundHandle(fewer, SoundPlayBackground, 1), 0);
    EXPECT_EQ(GetSoundEntry(fewer)->currentBuffer, expected);
  }

  // Refusals: counts outside 1..10, another sound's buffers, a handle that has buffers.
  const int h = AddSoundData(-1);
  // A count of 0 or 11 is refused and 10 is taken, so the allowed range is 1 to 10 inclusive.
  EXPECT_EQ(CreateSoundBuffers(-1, &format, 1000, SoundKindNormal, 0, h), -1);
  EXPECT_EQ(CreateSoundBuffers(-1, &format, 1000, SoundKindNormal, 11, h), -1);
  // A source handle other than -1 is refused here.
  EXPECT_EQ(CreateSoundBuffers(fewer, &format, 1000, SoundKindNormal, 1, h), -1);
  EXPECT_EQ(CreateSoundBuffers(-1, &format, 1000, SoundKindNormal, 10, h), 0);
  EXPECT_EQ(GetSoundEntry(h)->bufferCount, 10);
  // A second creation on a handle that already has buffers is refused and leaves its count alone.
  EXPECT_EQ(CreateSoundBuffers(-1, &format, 1000, SoundKindNormal, 1, h), -1);
  EXPECT_EQ(GetSoundEntry(h)->bufferCount, 10);
}

TEST_F(SoundPlayback, DeleteStopsAndFreesAndASecondDeleteIsRefused) {
  // The totals taken before any sound is made let the checks below show that nothing is left
  // behind.
  const TrackedHeapTotals before = GetTrackedHeapTotals();
  const int h = MakeSound(Mono16(44100), PcmFormat(16, 1, kRate), 2);
  ASSERT_EQ(PlaySoundHandle(h, SoundPlayLoop, 1), 0);
  // Index 2 x 5 is the left sample of frame 5, nonzero while the loop plays.
  EXPECT_NE(Advance(10)[2 * 5], 0);
  EXPECT_EQ(DeleteSoundHandle(h), 0);
  // The delete also stops the looping buffers: nothing more reaches the output.
  for (int16_t s : Advance(100)) ASSERT_EQ(s, 0);
  EXPECT_EQ(GetTrackedHeapTotals().blocks, before.blocks);  // record, PCM and its counter
  EXPECT_EQ(GetTrackedHeapTotals().bytes, before.bytes);
  // After the delete the handle is refused by every call.
  EXPECT_EQ(DeleteSoundHandle(h), -1);
  EXPECT_EQ(IsSoundPlaying(h), -1);
  EXPECT_EQ(PlaySoundHandle(h, SoundPlayBackground, 1), -1);

  // Two handles sharing one PCM block: it goes with the last of them.
  const int a = MakeSound(Mono16(100), PcmFormat(16, 1, kRate), 1);
  const int b = MakeSound(Mono16(100), PcmFormat(16, 1, kRate), 1);
  SoundEntry* ea = GetSoundEntry(a);
  SoundEntry* eb = GetSoundEntry(b);
  // Freeing b's own PCM and counter first means the shared block and counter are the only ones
  // left for the deletes to free.
  FreeTracked(eb->pcmData);
  FreeTracked(eb->pcmReferences);
  eb->pcmData = ea->pcmData;
  eb->pcmReferences = ea->pcmReferences;
  *ea->pcmReferences = 2;
  void* shared = ea->pcmData;
  // Deleting a only lowers the shared counter from 2 to 1, so the PCM stays for b.
  ASSERT_EQ(DeleteSoundHandle(a), 0);
  // b's record, the PCM and the counter are left.
  EXPECT_EQ(GetTrackedHeapTotals().blocks, before.blocks + 3);
  EXPECT_EQ(*eb->pcmReferences, 1);
  EXPECT_EQ(eb->pcmData, shared);
  // With the counter at zero the last delete frees the PCM, the counter and b's record.
  ASSERT_EQ(DeleteSoundHandle(b), 0);
  EXPECT_EQ(GetTrackedHeapTotals().blocks, before.blocks);

  // Delete-all empties the table; every old handle is refused afterwards.
  int handles[4];
  for (int& x : handles) x = MakeSound(Mono16(100), PcmFormat(16, 1, kRate), 2);
  // One of the handles is still looping when the table is emptied.
  ASSERT_EQ(PlaySoundHandle(handles[2], SoundPlayLoop, 1), 0);
  EXPECT_EQ(DeleteAllSounds(), 0);
  EXPECT_EQ(SoundHandles.count, 0);
  // Both the count and the end index go back to 0.
  EXPECT_EQ(SoundHandles.endIndex, 0);
  for (int x : handles) EXPECT_EQ(DeleteSoundHandle(x), -1);
  EXPECT_EQ(GetTrackedHeapTotals().blocks, before.blocks);

  // Shutdown takes whatever is left, and its handles stay refused afterwards.
  const int left = MakeSound(Mono16(100), PcmFormat(16, 1, kRate), 1);
  // Shutdown frees the record that is still left, so the totals come back to the start.
  ASSERT_EQ(ShutdownSound(), 0);
  EXPECT_EQ(GetTrackedHeapTotals().blocks, before.blocks);
  ASSERT_EQ(InitSound(), 0);
  // A handle made before the shutdown stays refused after a new start.
  EXPECT_EQ(IsSoundPlaying(left), -1);
}

TEST_F(SoundPlayback, EmptyHandlesAndHandlesMadeBeforeStart) {
  // -1 asks for a new record in any free slot; the record has no buffers yet.
  const int empty = AddSoundData(-1);
  ASSERT_GE(empty, 0);
  const SoundEntry* e = GetSoundEntry(empty);
  EXPECT_EQ(e->kind, SoundKindNormal);
  EXPECT_EQ(e->bufferCount, 0);
  EXPECT_EQ(e->volume, 0);
  EXPECT_EQ(e->frequency, 0);
  // With no buffers a play is refused in both the background and the waiting mode.
  EXPECT_EQ(PlaySoundHandle(empty, SoundPlayBackground, 1), -1);
  EXPECT_EQ(PlaySoundHandle(empty, SoundPlayWait, 0), -1);
  // Stop, the playing test and the volume take an empty handle and report 0.
  EXPECT_EQ(StopSoundHandle(empty), 0);
  EXPECT_EQ(IsSoundPlaying(empty), 0);
  EXPECT_EQ(SetSoundVolume(128, empty), 0);
  // Position and lengths have no buffer to go by and return -1.
  EXPECT_EQ(GetSoundPositionMs(empty), -1);
  EXPECT_EQ(GetSoundTotalSamples(empty), -1);
  EXPECT_EQ(GetSoundTotalMs(empty), -1);
  EXPECT_EQ(DeleteSoundHandle(empty), 0);

  // A handle value re-creates a record in its own free slot, and only there.
  EXPECT_EQ(AddSoundData(empty), empty);
  // The slot is now taken, so the same value is refused; a value of another handle type is refused
  // too.
  EXPECT_EQ(AddSoundData(empty), -1);
  EXPECT_EQ(AddSoundData(MakeHandle(HandleTypeGraph, 0, 5)), -1);
  EXPECT_EQ(DeleteSoundHandle(empty), 0);

  {
    LogCapture log;
    // The next tracked allocation fails, so the record cannot be made.
    SetTrackedHeapFailures(1);
    EXPECT_EQ(AddSoundData(-1), -1);
    // The heap writes its own report of the failure first.
    const std::string line = "0:メモリ領域の確保に失敗しました in AddSoundData\r\n";
    const std::string text = log.Contents();
    ASSERT_GE(text.size(), line.size());
    // Only the tail is compared, after the heap's own report.
    EXPECT_EQ(text.substr(text.size() - line.size()), line);
    // A failed allocation adds nothing to the table.
    EXPECT_EQ(SoundHandles.count, 0);
  }

  // Before start-up a handle can be made but not used; start-up clears it.
  ASSERT_EQ(ShutdownSound(), 0);
  const int early = AddSoundData(-1);
  ASSERT_GE(early, 0);
  // Before start-up the record exists in the table but cannot be reached, so the entry comes back
  // null.
  EXPECT_EQ(GetSoundEntry(early), nullptr);
  EXPECT_EQ(DeleteSoundHandle(early), -1);
  // Delete and delete-all are refused while sound is not started.
  EXPECT_EQ(DeleteAllSounds(), -1);
  EXPECT_EQ(SoundHandles.count, 1);
  ASSERT_EQ(InitSound(), 0);
  // Start-up empties the table, dropping the early handle.
  EXPECT_EQ(SoundHandles.count, 0);
}

}  // namespace
