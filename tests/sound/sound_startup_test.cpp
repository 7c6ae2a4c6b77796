// Sound start-up and shutdown: the order of steps in the log, device failures, the primary
// format, the silent buffer, the device list, and the hooks.
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/sound/sound_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/scoped_environment.h"

namespace {

// Splits what the capture holds into single lines.
std::vector<std::string> LogLines(const LogCapture& log) { return SplitLogLines(log.Contents()); }

// An exact match against whole lines, not a search inside them.
bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

using SoundStartup = SoundSwitches;

TEST_F(SoundStartup, StartAndShutdownLogTheirStepsInOrder) {
  DSCAPS caps = {};
  caps.dwFlags =
      DSCAPS_PRIMARYSTEREO | DSCAPS_PRIMARY16BIT | DSCAPS_SECONDARYMONO | DSCAPS_SECONDARY8BIT;
  // 8000 and 48000 Hz appear as 8.00KHz and 48.00KHz, divided by 1000.
  caps.dwMinSecondarySampleRate = 8000;
  caps.dwMaxSecondarySampleRate = 48000;
  // 4096 bytes appear as 4.00KB and 1536 as 1.50KB, divided by 1024.
  caps.dwTotalHwMemBytes = 4096;
  caps.dwFreeHwMemBytes = 1536;
  PortSetSoundCaps(&caps);
  LogCapture log;
  ASSERT_EQ(InitSound(), 0);
  ASSERT_EQ(ShutdownSound(), 0);

  std::vector<std::string> lines = LogLines(log);
  // The devices after the first come from SDL and differ between machines.
  std::vector<std::string> fixed;
  int devices = 0;
  for (const std::string& l : lines) {
    // The post-increment keeps the first device line, seen while devices is still 0, and skips
    // every later one; devices ends as the number of device lines.
    if (l.find("モジュール名:") != std::string::npos && devices++ > 0) continue;
    fixed.push_back(l);
  }
  // Each OK or NO follows one of the four flags set above, and the rates and memory follow the
  // values given.
  const std::vector<std::string> expected = {
      "0:DirectSound の初期化を行います",
      "0:DirectSound インターフェースの取得を行います....  成功",
      "0:引き続きインターフェースの初期化処理...  成功",
      "0:\tDirectSound デバイスを列挙します",
      "0:\t\tモジュール名:" + std::string(15, ' ') + "  ドライバ記述:Primary Sound Driver ",
      "0:\t最大サンプリングレート:48.00KHz 最小サンプリングレート:8.00KHz ",
      "0:\t総サウンドメモリ領域:4.00KB 空きサウンドメモリ領域:1.50KB ",
      "0:\t利用可能サンプリング精度",
      "0:\t プライマリ １６bit = OK  ８bit = NO ",
      "0:\t セカンダリ １６bit = NO  ８bit = OK ",
      "0:\t利用可能チャンネル",
      "0:\t プライマリ MONO = NO  STEREO = OK ",
      "0:\t セカンダリ MONO = OK  STEREO = NO ",
      "0:DirectSound の初期化は正常に終了しました",
      "0:DirectSound の終了処理は正常に終了しました",
  };
  EXPECT_EQ(fixed, expected);
  // At least the first device must have been listed.
  EXPECT_GE(devices, 1);
  // The manager's module was loaded with the device and freed with it.
  EXPECT_EQ(PortModuleLoadCount("dsound.dll"), 0);
  // The audio compression module, loaded at start, is freed by the shutdown as well.
  EXPECT_EQ(PortModuleLoadCount("msacm32.dll"), 0);
}

TEST_F(SoundStartup, StartedStateAndTheSilentLoop) {
  ASSERT_EQ(InitSound(), 0);
  EXPECT_TRUE(IsSoundStarted());
  EXPECT_EQ(gSoundSystem.creationType, 0);
  EXPECT_EQ(gSoundSystem.vorbisSampleWidth, 2);
  EXPECT_NE(gSoundSystem.acmModule, nullptr);
  // The entry point is looked up in the loaded module and resolves to the library's own function.
  EXPECT_EQ(gSoundSystem.acm.acmStreamOpen, reinterpret_cast<FARPROC>(&acmStreamOpen));
  EXPECT_EQ(AcmFunctionsAvailable(), 1);
  EXPECT_EQ(gSoundSystem.serviceThread, nullptr);  // one logical processor
  EXPECT_EQ(gSoundSystem.streamListHead.next, &gSoundSystem.streamListTail);

  ASSERT_NE(gSoundSystem.silentBuffer, nullptr);
  DWORD status = 0;
  // The silent buffer must be both playing and looping once start-up is done.
  ASSERT_EQ(gSoundSystem.silentBuffer->GetStatus(&status), DS_OK);
  EXPECT_EQ(status & (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING),
            DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  WAVEFORMATEX silentFormat = {};
  ASSERT_EQ(gSoundSystem.silentBuffer->GetFormat(&silentFormat, sizeof silentFormat, nullptr),
            DS_OK);
  EXPECT_EQ(silentFormat.nSamplesPerSec, 44100u);
  EXPECT_EQ(silentFormat.nBlockAlign, 4);
  // It loops for good and adds nothing to the output.
  std::vector<int16_t> out(2 * 1000, 1);
  // The advance reports how many frames it mixed.
  ASSERT_EQ(PortAdvanceManualAudio(1000, out.data()), 1000);
  for (int16_t s : out) ASSERT_EQ(s, 0);
  ASSERT_EQ(gSoundSystem.silentBuffer->GetStatus(&status), DS_OK);
  // After 1000 frames the silent buffer still plays, as a loop does.
  EXPECT_NE(status & DSBSTATUS_PLAYING, 0u);

  // One of the eight entry points missing is enough to refuse.
  gSoundSystem.acm.acmStreamSize = nullptr;
  EXPECT_EQ(AcmFunctionsAvailable(), 0);

  EXPECT_EQ(ShutdownSound(), 0);
  EXPECT_EQ(PortModuleLoadCount("msacm32.dll"), 0);  // the module was freed
  EXPECT_EQ(gSoundSystem.acmModule, nullptr);
  EXPECT_EQ(gSoundSystem.acm.acmFormatSuggest, nullptr);
  EXPECT_FALSE(IsSoundStarted());
  EXPECT_EQ(gSoundSystem.primaryBuffer, nullptr);
  EXPECT_EQ(gSoundSystem.silentBuffer, nullptr);
  // A rate of 0 means no audio output is open any longer.
  EXPECT_EQ(PortAudioDeviceRate(), 0u);  // the device and its output are gone
}

TEST_F(SoundStartup, SecondStartAndEarlyOrSecondShutdownAreRefused) {
  LogCapture log;
  // Shutdown before any start is refused and writes nothing to the log.
  EXPECT_EQ(ShutdownSound(), -1);
  EXPECT_EQ(log.Contents(), "");
  ASSERT_EQ(InitSound(), 0);
  // Kept to show that a refused second start leaves the device in place.
  IDirectSound* device = gSoundSystem.device;
  const std::string afterStart = log.Contents();
  EXPECT_EQ(InitSound(), -1);
  EXPECT_EQ(gSoundSystem.device, device);
  // A refused start adds nothing to the log.
  EXPECT_EQ(log.Contents(), afterStart);
  EXPECT_EQ(ShutdownSound(), 0);
  const std::string afterShutdown = log.Contents();
  // A second shutdown is refused and the log stays as it was.
  EXPECT_EQ(ShutdownSound(), -1);
  EXPECT_EQ(log.Contents(), afterShutdown);
  // And it starts again after a shutdown.
  EXPECT_EQ(InitSound(), 0);
}

TEST_F(SoundStartup, DeviceFailuresEndTheStartWithTheDeviceReleased) {
  struct Case {
    const char* what;
    void (*arrange)();
    std::vector<std::string> lastLines;
    const char* why;  // in GetSoundStartFailure: the whole reason, or a part of SDL's
  };
  const Case cases[] = {
      {"no DirectSound class",
       [] { PortSetClassAbsent(CLSID_DirectSound, true); },
       {"0:DirectSound インターフェースの取得を行います....  "
        "DirectSoundインターフェースの作成に失敗しました"},
       "its interface could not be made"},
      {"initialisation",
       [] { PortSetDirectSoundFailure(PortDsCall::Initialize, 0, 1); },
       {"0:引き続きインターフェースの初期化処理...  初期化に失敗しました",
        "0:エラーコード 80004005"},
       "the device did not start"},
      {"an output that does not open",
       [] {
         // Manual audio is turned off so a real SDL output is opened, under a driver name that
         // does not exist.
         PortSetManualAudio(false);
         setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
       },
       {"0:引き続きインターフェースの初期化処理...  初期化に失敗しました",
        "0:エラーコード 88780078"},
       "'no-such-driver'"},
      {"cooperative level",
       [] { PortSetDirectSoundFailure(PortDsCall::SetCooperativeLevel, 0, 1); },
       {"0:DirectSoundの協調レベルの設定に失敗しました"},
       "its cooperative level could not be set"},
      {"no window linked",
       [] {
         // With every link null there is no window for the cooperative level.
         SetSoundPlatformLinks(SoundPlatformLinks{nullptr, nullptr, nullptr});
       },
       {"0:DirectSoundの協調レベルの設定に失敗しました"},
       "its cooperative level could not be set"},
      {"primary buffer",
       [] { PortSetDirectSoundFailure(PortDsCall::CreatePrimaryBuffer, 0, 1); },
       {"0:DirectSoundのプライマリサウンドバッファの作成に失敗しました"},
       "its primary buffer could not be made"},
  };
  // The driver setting is saved and restored when the test ends; without one, the dummy driver is
  // used.
  const char* const asked = std::getenv("SDL_AUDIODRIVER");
  const std::string driver = asked ? asked : "dummy";
  const ScopedEnvironmentVariable keep("SDL_AUDIODRIVER", driver);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    {
      LogCapture log;
      EXPECT_EQ(InitSound(), -1);
      EXPECT_FALSE(IsSoundStarted());
      EXPECT_NE(std::string(GetSoundStartFailure()).find(c.why), std::string::npos)
          << GetSoundStartFailure();
      EXPECT_EQ(PortAudioDeviceRate(), 0u);  // the device object was released
      const std::vector<std::string> lines = LogLines(log);
      ASSERT_GE(lines.size(), c.lastLines.size());
      // Only the last lines are compared, since each failure ends the start at a different step.
      EXPECT_EQ(std::vector<std::string>(lines.end() - c.lastLines.size(), lines.end()),
                c.lastLines);
      EXPECT_EQ(AddSoundData(-1) >= 0, true);  // the lock works after a failed start
      // Playing and delete-all are refused because the start failed.
      EXPECT_EQ(IsSoundPlaying(0), -1);
      EXPECT_EQ(DeleteAllSounds(), -1);
    }
    // Every switch goes back to its default so that the next start can succeed.
    PortResetSoundSwitches();
    PortResetComSwitches();
    setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    PortSetManualAudio(true, kRate);
    SetSoundPlatformLinks(TestSoundLinks());
    // Nothing of the failed start stands in the way of the next; it clears the early handle.
    ASSERT_EQ(InitSound(), 0);
    // The handle made after the failed start is gone.
    EXPECT_EQ(SoundHandles.count, 0);
    // A successful start clears the failure text.
    EXPECT_STREQ(GetSoundStartFailure(), "");
    ASSERT_EQ(ShutdownSound(), 0);
  }
}

TEST_F(SoundStartup, PrimaryFormatFollowsTheCapabilities) {
  struct Case {
    DWORD maxRate;
    DWORD flags;
    DWORD rate;
    WORD channels;
    WORD bits;
  };
  // The rate is the smaller of the maximum secondary rate and 44100; stereo and 16 bits are used
  // only when their flags are set, so no flags give 8-bit mono.
  const Case cases[] = {
      {48000, DSCAPS_PRIMARYSTEREO | DSCAPS_PRIMARY16BIT, 44100, 2, 16},
      {44100, DSCAPS_PRIMARYSTEREO | DSCAPS_PRIMARY16BIT, 44100, 2, 16},
      {200000, DSCAPS_PRIMARYMONO | DSCAPS_PRIMARY16BIT, 44100, 1, 16},
      {22050, 0, 22050, 1, 8},
      {44099, DSCAPS_PRIMARYSTEREO | DSCAPS_PRIMARY8BIT, 44099, 2, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxRate);
    DSCAPS caps = {};
    caps.dwFlags = c.flags;
    caps.dwMaxSecondarySampleRate = c.maxRate;
    PortSetSoundCaps(&caps);
    ASSERT_EQ(InitSound(), 0);
    WAVEFORMATEX f = {};
    ASSERT_EQ(gSoundSystem.primaryBuffer->GetFormat(&f, sizeof f, nullptr), DS_OK);
    EXPECT_EQ(f.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(f.nSamplesPerSec, c.rate);
    EXPECT_EQ(f.nChannels, c.channels);
    EXPECT_EQ(f.wBitsPerSample, c.bits);
    // Block align is channels x bits / 8: 2 x 16 / 8 = 4, and 1 x 8 / 8 = 1.
    EXPECT_EQ(f.nBlockAlign, c.channels * c.bits / 8);
    EXPECT_EQ(f.nAvgBytesPerSec, f.nBlockAlign * c.rate);
    ASSERT_EQ(ShutdownSound(), 0);
  }
}

TEST_F(SoundStartup, FailuresAfterThePrimaryBufferAreLoggedAndTheStartGoesOn) {
  struct Case {
    const char* what;
    PortDsCall call;
    const char* line;
  };
  const Case cases[] = {
      {"primary format", PortDsCall::SetFormat,
       "0:DirectSoundのプライマリサウンドバッファのフォーマット設定に失敗しました"},
      {"silent buffer", PortDsCall::CreateSoundBuffer, "0:無音バッファの作成に失敗しました"},
      {"silent lock", PortDsCall::Lock, "0:無音バッファのロックに失敗しました"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each step fails once, on its first call.
    PortSetDirectSoundFailure(c.call, 0, 1);
    LogCapture log;
    ASSERT_EQ(InitSound(), 0);
    const std::vector<std::string> lines = LogLines(log);
    EXPECT_TRUE(Contains(lines, c.line));
    // These failures are logged, yet the start still ends as a success.
    EXPECT_EQ(lines.back(), "0:DirectSound の初期化は正常に終了しました");
    // When the silent buffer cannot be made or locked, none is kept.
    if (c.call != PortDsCall::SetFormat) { EXPECT_EQ(gSoundSystem.silentBuffer, nullptr); }
    ASSERT_EQ(ShutdownSound(), 0);
    // The switch is cleared so that the next case starts clean.
    PortSetDirectSoundFailure(c.call, 0, 0);
  }
}

TEST_F(SoundStartup, MissingDeviceListKeepsTheIndentOfLaterLines) {
  struct Case {
    const char* what;
    void (*arrange)();
    const char* line;
  };
  const Case cases[] = {
      {"no module", [] { PortSetModuleAbsent("dsound.dll", true); },
       "0:\t\tDSOUND.DLL のロードに失敗しました"},
      {"no function", [] { PortSetExportAbsent("dsound.dll", "DirectSoundEnumerateA", true); },
       "0:\t\tDirectSound デバイスの列挙用関数のポインタ取得に失敗しました"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    LogCapture log;
    ASSERT_EQ(InitSound(), 0);
    ASSERT_EQ(ShutdownSound(), 0);
    // Without the module or its function no device is listed; only the failure line is written, at
    // the same two-tab indent as a device line.
    const std::vector<std::string> expected = {
        "0:DirectSound の初期化を行います",
        "0:DirectSound インターフェースの取得を行います....  成功",
        "0:引き続きインターフェースの初期化処理...  成功",
        "0:\tDirectSound デバイスを列挙します",
        c.line,
        "0:DirectSound の初期化は正常に終了しました",
        "0:DirectSound の終了処理は正常に終了しました",
    };
    EXPECT_EQ(LogLines(log), expected);
    // The module is not left loaded, whether or not the load worked.
    EXPECT_EQ(PortModuleLoadCount("dsound.dll"), 0);
    PortResetModuleSwitches();
  }
}

TEST_F(SoundStartup, MusicAndMciHooksDoNothing) {
  // Before start-up the positions update, the music poll and the stream update are refused, while
  // the notify handler and the file-music stop report 0 either way.
  EXPECT_EQ(UpdateSoundPositions(), -1);
  EXPECT_EQ(PollMusicPlayState(), -1);
  EXPECT_EQ(HandleMciNotify(), 0);
  EXPECT_EQ(StopFileMusic(), 0);
  EXPECT_EQ(UpdateStreamSounds(), -1);
  ASSERT_EQ(InitSound(), 0);
  // Once started, every hook reports 0.
  EXPECT_EQ(UpdateSoundPositions(), 0);
  EXPECT_EQ(PollMusicPlayState(), 0);
  EXPECT_EQ(HandleMciNotify(), 0);
  EXPECT_EQ(StopFileMusic(), 0);
  EXPECT_EQ(UpdateStreamSounds(), 0);
}

}  // namespace
