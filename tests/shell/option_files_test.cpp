// The option files: the sixteen settings round trip byte for byte, missing and damaged files
// keep the boot values and say so in the log, the key files cross over, start stages and high
// scores are written only when the rules allow, and a write that fails leaves the old file.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "port/files/files.h"
#include "runtime/platform/core/user_report.h"
#include "runtime/platform/files/file_replacement.h"
#include "stg_src/field/play_field.h"
#include "stg_src/game/input_state.h"
#include "stg_src/game/sound_requests.h"
#include "stg_src/shell/option_files.h"
#include "stg_src/shell/replay_files.h"
#include "stg_src/shell/shell_state.h"
#include "tests/support/child_process.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace {

const char* const kSettingsFiles[16] = {
    "volumese.dat", "volumemusic.dat", "conf0.dat",    "conf1.dat",
    "conf2.dat",    "conf3.dat",       "confKey0.dat", "confKey1.dat",
    "confKey2.dat", "confKey3.dat",    "confKey4.dat", "confKey5.dat",
    "confKey6.dat", "confKey7.dat",    "confKey8.dat", "confKey9.dat"};

class OptionFiles : public testing::Test {
 protected:
  OptionFiles() : current_(folder_.path()) {
    folder_.MakeDirectory("Option");
    MenuCursors[0] = 0;
    DemoPlaying = 0;
    SetUserReportName(nullptr);  // the library's own name, whatever game an earlier test started
  }
  void Write(const std::string& name, const std::string& text) {
    folder_.WriteFile("Option/" + name, text);
  }
  std::string Read(const std::string& name) const { return folder_.ReadFile("Option/" + name); }
  bool Exists(const std::string& name) const { return folder_.Exists("Option/" + name); }

  TempFolder folder_;
  ScopedCurrentDirectory current_;
};

void SetBootValues() {
  SoundEffectVolume = MusicVolume = 0;
  for (int32_t& bit : ButtonPadBits) bit = 0;
  for (int32_t& key : KeyConfig) key = 0;
  for (int32_t& score : HighScores) score = 0;
  ScreenshotCounter = 0;
}

TEST_F(OptionFiles, TheSixteenSettingsRoundTripByteForByte) {
  const char* const values[16] = {"75", "25", "7",  "9",  "4",  "11", "30", "31",
                                  "32", "33", "34", "35", "36", "37", "38", "2"};
  for (int i = 0; i < 16; ++i) Write(kSettingsFiles[i], std::string(values[i]) + "\r\n");
  SetBootValues();
  LoadSettings();
  EXPECT_EQ(SoundEffectVolume, 75);
  EXPECT_EQ(MusicVolume, 25);
  EXPECT_EQ(std::vector<int32_t>(ButtonPadBits + 4, ButtonPadBits + 8),
            (std::vector<int32_t>{7, 9, 4, 11}));
  // confKey1 is Right and confKey2 Up; KeyConfig goes left, up, right, down.
  EXPECT_EQ(std::vector<int32_t>(KeyConfig, KeyConfig + 10),
            (std::vector<int32_t>{30, 32, 31, 33, 34, 35, 36, 37, 38, 2}));

  for (const char* name : kSettingsFiles) Write(name, "");
  SaveSettings();
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(Read(kSettingsFiles[i]), std::string(values[i]) + "\r\n") << kSettingsFiles[i];
  EXPECT_FALSE(Exists("volumese.dat.tmp"));
}

TEST_F(OptionFiles, WithoutFilesTheGameStartsSilentWithTheDefaultsAndSaysWhatIsMissing) {
  LogCapture log;
  SetBootValues();
  LoadSettings();
  LoadHighScores();
  LoadStartStages();
  LoadScreenshotCounter();
  EXPECT_EQ(SoundEffectVolume, 0);
  EXPECT_EQ(MusicVolume, 0);
  EXPECT_EQ(std::vector<int32_t>(ButtonPadBits + 4, ButtonPadBits + 8),
            (std::vector<int32_t>{4, 5, 6, 8}));
  EXPECT_EQ(std::vector<int32_t>(KeyConfig, KeyConfig + 10),
            (std::vector<int32_t>{75, 72, 77, 80, 44, 45, 46, 25, 19, 16}));
  EXPECT_EQ(std::vector<int32_t>(HighScores, HighScores + 4), std::vector<int32_t>(4, 0));
  EXPECT_EQ(std::vector<int16_t>(StartStages, StartStages + 4), std::vector<int16_t>(4, 1));
  EXPECT_EQ(ScreenshotCounter, 0);
  const std::string text = log.Contents();
  for (const char* name : kSettingsFiles)
    EXPECT_NE(text.find(std::string("Option/") + name + " is missing"), std::string::npos) << name;
  for (const char* name : {"score_insane.dat", "start3.dat", "savess.dat"})
    EXPECT_NE(text.find(std::string("Option/") + name + " is missing"), std::string::npos) << name;

  // Equal Shot and ChargeWeapon bits are never saved.
  SaveSettings();
  EXPECT_TRUE(Exists("volumese.dat"));
  ButtonPadBits[kButtonChargeWeapon] = ButtonPadBits[kButtonShot];
  SoundEffectVolume = 50;
  SaveSettings();
  EXPECT_EQ(Read("volumese.dat"), "0\r\n");
}

TEST_F(OptionFiles, DamagedFilesKeepTheBootValueAndAreLogged) {
  struct Case {
    const char* file;
    const char* text;
    int32_t expected;  // the value read, 50 for the boot value kept
  };
  const Case cases[] = {
      {"volumese.dat", "abc", 50},
      {"volumese.dat", "", 50},
      {"volumese.dat", " \r\n", 50},
      {"volumese.dat", "-", 50},
      {"volumese.dat", "101", 50},
      {"volumese.dat", "-1", 50},
      {"volumese.dat", "70000", 50},
      {"volumese.dat", "100", 100},
      {"volumese.dat", " \t\r\n 42abc 7", 42},  // whitespace first; the first number counts
      {"volumese.dat", "+7", 7},
      {"score_easy.dat", "-1", 50},
      {"score_easy.dat", "2147483648", 50},
      {"score_easy.dat", "99999999999999999999999", 50},
      {"score_easy.dat", "2147483647", 2147483647},
      {"savess.dat", "x1", 50},
      {"savess.dat", "-3", -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " \"" + c.text + "\"");
    LogCapture log;
    Write(c.file, c.text);
    SoundEffectVolume = 50;
    HighScores[0] = 50;
    ScreenshotCounter = 50;
    LoadSettings();
    LoadHighScores();
    LoadScreenshotCounter();
    const std::string name = c.file;
    const int32_t read = name == "volumese.dat"     ? SoundEffectVolume
                         : name == "score_easy.dat" ? HighScores[0]
                                                    : ScreenshotCounter;
    EXPECT_EQ(read, c.expected);
    EXPECT_EQ(Read(c.file), c.text);  // nothing rewritten
    const bool logged = log.Contents().find("Option/" + name + " holds") != std::string::npos;
    EXPECT_EQ(logged, c.expected == 50);
    folder_.WriteFile("Option/" + name, "");
    std::remove((folder_.path() + "/Option/" + name).c_str());
  }
}

TEST_F(OptionFiles, AssignmentsOutsideTheCountsFallBackToTheDefaults) {
  const char* const keys[10] = {"30", "31", "32", "33", "300", "-1", "36", "37", "38", "39"};
  for (int i = 0; i < 10; ++i) Write(kSettingsFiles[6 + i], keys[i]);
  Write("conf0.dat", "7");
  Write("conf1.dat", "9");
  Write("conf2.dat", "4");
  Write("conf3.dat", "11");
  LogCapture log;
  LoadSettings();
  // Keys of 0..255 stand; others take their role's default (Shot Z, ChargeWeapon X).
  EXPECT_EQ(std::vector<int32_t>(KeyConfig, KeyConfig + 10),
            (std::vector<int32_t>{30, 32, 31, 33, 44, 45, 36, 37, 38, 39}));
  EXPECT_NE(log.Contents().find("Key 300 of role 4"), std::string::npos);

  // A pad bit outside 4..11 applies the defaults, as equal Shot and ChargeWeapon bits do.
  for (const char* bit : {"12", "3", "-1"}) {
    SCOPED_TRACE(bit);
    Write("conf2.dat", bit);
    LoadSettings();
    EXPECT_EQ(std::vector<int32_t>(ButtonPadBits + 4, ButtonPadBits + 8),
              (std::vector<int32_t>{4, 5, 6, 8}));
    EXPECT_EQ(KeyConfig[kButtonLeft], 75);
  }
}

TEST_F(OptionFiles, StartStagesAndHighScores) {
  Write("start0.dat", "7\r\n");
  Write("start1.dat", "0");
  Write("start2.dat", "-5");
  LoadStartStages();
  EXPECT_EQ(std::vector<int16_t>(StartStages, StartStages + 4), (std::vector<int16_t>{3, 0, 0, 1}));

  struct Case {
    int16_t mode, demo, difficulty, stage;
    const char* written;  // what start1.dat then holds, null for no file written
  };
  const Case cases[] = {
      {1, 0, 1, 2, nullptr},  // replay playback
      {0, 1, 1, 2, nullptr},  // the attract demo
      {2, 0, 1, 2, nullptr},  // practice
      {0, 0, 1, 4, nullptr},  // past the third stage
      {0, 0, 1, 0, nullptr},  // not above the stored entry
      {0, 0, 1, 2, "2\r\n"},  // stage 1 cleared on NORMAL
      {0, 0, 1, 2, nullptr},  // once is enough
      {0, 0, 1, 3, "3\r\n"},  // stage 2 cleared
      {0, 0, 5, 3, nullptr},  // no such difficulty
  };
  for (const Case& c : cases) {
    MenuCursors[0] = c.mode;
    DemoPlaying = static_cast<uint8_t>(c.demo);
    std::remove((folder_.path() + "/Option/start1.dat").c_str());
    SaveStartStage(c.difficulty, c.stage);
    EXPECT_EQ(Exists("start1.dat") ? Read("start1.dat") : "", c.written ? c.written : "")
        << c.mode << c.demo << c.difficulty << c.stage;
  }
  DemoPlaying = 0;
  EXPECT_EQ(StartStages[1], 3);

  HighScores[2] = 1234567;
  MenuCursors[0] = 1;
  SaveHighScore(2);
  EXPECT_FALSE(Exists("score_hard.dat"));
  MenuCursors[0] = 0;
  SaveHighScore(2);
  EXPECT_EQ(Read("score_hard.dat"), "1234567\r\n");
  SaveHighScore(-1);
  SaveHighScore(4);
}

// Writes that fail part-way (a file-size limit, a full disk) or cannot start (a read-only
// folder; a folder where the temporary goes, or a leftover there that a read-only folder keeps):
// the old files stay as they were and nothing of the save's own is left behind. The child checks
// the lines: each names the file, or the temporary in the way, and the system's reason.
TEST_F(OptionFiles, AFailedWriteLeavesTheOldFile) {
  struct Case {
    const char* how;
    bool readOnly;
    const char* inTheWay;  // at each temporary's name: "folder", "file" or null for nothing
  };
  const Case cases[] = {
      {"size", false, nullptr},       {"full", false, nullptr},   {"readonly", true, nullptr},
      {"tmpfolder", false, "folder"}, {"leftover", true, "file"},
  };
  const char* const temporaries[] = {
      "Option/savess.dat.tmp", "replay/normal/normal_000000000.rpy.tmp", "Option/volumese.dat.tmp"};
  folder_.MakeDirectory("replay/normal");
  const std::string oldReplay(1000, 'o');
  folder_.WriteFile("replay/normal/normal_000000000.rpy", oldReplay);
  Write("savess.dat", "41\r\n");
  Write("volumese.dat", "7\r\n");
  chmod(folder_.path().c_str(), 0755);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    for (const char* temporary : temporaries) {
      if (c.inTheWay && std::string(c.inTheWay) == "folder") folder_.MakeDirectory(temporary);
      if (c.inTheWay && std::string(c.inTheWay) == "file") folder_.WriteFile(temporary, "left");
    }
    const mode_t mode = c.readOnly ? 0555 : 0755;
    chmod((folder_.path() + "/Option").c_str(), mode);
    chmod((folder_.path() + "/replay/normal").c_str(), mode);
    EXPECT_EQ(RunTestInChild("OptionFilesChild.DISABLED_WriteInChild",
                             {"KELVANOR_WRITE_FOLDER=" + folder_.path(),
                              std::string("KELVANOR_WRITE_FAILURE=") + c.how}),
              0);
    chmod((folder_.path() + "/Option").c_str(), 0755);
    chmod((folder_.path() + "/replay/normal").c_str(), 0755);
    EXPECT_EQ(Read("savess.dat"), "41\r\n");
    EXPECT_EQ(Read("volumese.dat"), "7\r\n");
    EXPECT_EQ(folder_.ReadFile("replay/normal/normal_000000000.rpy"), oldReplay);
    for (const char* temporary : temporaries) {
      SCOPED_TRACE(temporary);
      const std::string path = folder_.path() + "/" + temporary;
      if (!c.inTheWay)
        EXPECT_FALSE(folder_.Exists(temporary));
      else if (std::string(c.inTheWay) == "folder")
        EXPECT_TRUE(std::filesystem::is_directory(path));
      else
        EXPECT_EQ(folder_.ReadFile(temporary), "left");
      std::filesystem::remove_all(path);
    }
  }
}

// A disk that fails the sync: the temporary file's sync, before the rename, leaves the old
// files as they were; the folder's sync comes after the rename, so the new bytes are in place,
// but neither counts as written, and the log says which.
TEST_F(OptionFiles, ASyncThatFailsCountsAsAFailedWrite) {
  struct Case {
    const char* name;
    void (*fail)(bool);
    bool replaced;
    const char* logged;
  };
  const Case cases[] = {
      {"the file's sync", PortSetFileFlushFails, false,
       "Could not write Option/savess.dat: it stays as it was"},
      {"the folder's sync", PortSetFolderSyncFails, true,
       "Wrote Option/savess.dat, but could not make sure it is on the disk"},
  };
  folder_.MakeDirectory("replay/normal");
  const std::string oldReplay(1000, 'o');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    folder_.WriteFile("replay/normal/normal_000000000.rpy", oldReplay);
    Write("savess.dat", "41\r\n");
    ScreenshotCounter = 42;
    Difficulty = 1;
    Score = 0;
    ReplayBuffer[0] = 'n';
    c.fail(true);
    SaveScreenshotCounter();
    EXPECT_FALSE(SaveReplayFile());
    EXPECT_EQ(ReplaceFileContents("Option/savess.dat", "43\r\n", 4), -1);
    c.fail(false);
    EXPECT_EQ(Read("savess.dat"), c.replaced ? "43\r\n" : "41\r\n");
    const std::string replay = folder_.ReadFile("replay/normal/normal_000000000.rpy");
    EXPECT_EQ(replay.size(), c.replaced ? sizeof(ReplayBuffer) : oldReplay.size());
    EXPECT_EQ(replay[0], c.replaced ? 'n' : 'o');
    EXPECT_FALSE(Exists("savess.dat.tmp"));
    EXPECT_FALSE(folder_.Exists("replay/normal/normal_000000000.rpy.tmp"));
    const std::string text = log.Contents();
    EXPECT_NE(text.find(c.logged), std::string::npos) << text;
  }
  // With the disk working again the same writes go through.
  ScreenshotCounter = 44;
  SaveScreenshotCounter();
  EXPECT_EQ(Read("savess.dat"), "44\r\n");
  EXPECT_TRUE(SaveReplayFile());
  ReplayBuffer[0] = 0;
}

// The sixteen settings files are one setting: a save that fails on one file, whether writing it
// or renaming it, leaves all of them old, and the line names the file, why, and that the
// settings are not saved. The next start reads the old assignments, not the defaults. Only when
// putting an old file back fails too does a file keep its new bytes, its old ones beside it,
// and the line says the settings are saved in part. With the disk well again the same save goes
// through whole, and leaves nothing beside the files.
TEST_F(OptionFiles, ASettingsSaveThatFailsPartWayKeepsEveryOldFile) {
  const char* const old[16] = {"75", "25", "7",  "9",  "4",  "11", "30", "31",
                               "32", "33", "34", "35", "36", "37", "38", "2"};
  struct Case {
    const char* name;
    void (*fault)(TempFolder& folder);
    const char* line;  // after "could not write <folder>/Option/"
    int keptNew;       // the file that keeps its new bytes, -1 for none
  };
  const Case cases[] = {
      // Only each file's temporary is synced: its old file is kept aside by a second name.
      {"the eleventh file's sync", [](TempFolder&) { PortSetFileFlushFailures(10, 1); },
       "confKey4.dat (Input/output error); the settings are not saved (all 16 settings files "
       "keep the old ones)",
       -1},
      {"a folder in the twelfth file's place",
       [](TempFolder& folder) {
         std::filesystem::remove(folder.path() + "/Option/confKey5.dat");
         folder.MakeDirectory("Option/confKey5.dat");
       },
       "confKey5.dat (Is a directory); the settings are not saved (all 16 settings files keep "
       "the old ones)",
       -1},
      {"the twelfth rename", [](TempFolder&) { PortSetMoveFailures(11, 1); },
       "confKey5.dat (Input/output error); the settings are not saved (all 16 settings files "
       "keep the old ones)",
       -1},
      {"the twelfth rename and the first put-back", [](TempFolder&) { PortSetMoveFailures(11, 2); },
       "confKey5.dat (Input/output error); the settings are saved only in part (the new ones "
       "are in 1 of the 16 settings files)",
       10},
  };
  const std::string here = std::filesystem::current_path().string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder_.path() + "/Option");
    folder_.MakeDirectory("Option");
    for (int i = 0; i < 16; ++i) Write(kSettingsFiles[i], std::string(old[i]) + "\r\n");
    SoundEffectVolume = 50;
    MusicVolume = 60;
    for (int i = 0; i < 4; ++i) ButtonPadBits[kButtonShot + i] = 8 + i;
    for (int role = 0; role < kRoleCount; ++role) KeyConfig[role] = 60 + role;
    c.fault(folder_);
    testing::internal::CaptureStderr();
    SaveSettings();
    const std::string lines = testing::internal::GetCapturedStderr();
    PortSetFileFlushFailures(0, 0);
    PortSetMoveFailures(0, 0);
    EXPECT_EQ(lines, "Tarnu: could not write " + here + "/Option/" + c.line + "\n");
    for (int i = 0; i < 16; ++i) {
      SCOPED_TRACE(kSettingsFiles[i]);
      const std::string name = kSettingsFiles[i];
      if (i == c.keptNew) {
        EXPECT_EQ(Read(name), std::to_string(KeyConfig[kButtonShot]) + "\r\n");
        EXPECT_EQ(Read(name + ".old"), std::string(old[i]) + "\r\n");
      } else if (!std::filesystem::is_directory(folder_.path() + "/Option/" + name)) {
        EXPECT_EQ(Read(name), std::string(old[i]) + "\r\n");
        EXPECT_FALSE(Exists(name + ".old"));
      }
      EXPECT_FALSE(Exists(name + ".tmp"));
    }
    if (c.keptNew >= 0) continue;
    SetBootValues();
    LoadSettings();
    EXPECT_EQ(std::vector<int32_t>(ButtonPadBits + 4, ButtonPadBits + 8),
              (std::vector<int32_t>{7, 9, 4, 11}));
    EXPECT_EQ(KeyConfig[kButtonLeft], 30);
  }

  std::filesystem::remove(folder_.path() + "/Option/confKey4.dat.old");
  SoundEffectVolume = 50;
  for (int i = 0; i < 4; ++i) ButtonPadBits[kButtonShot + i] = 8 + i;
  SaveSettings();
  EXPECT_EQ(Read("volumese.dat"), "50\r\n");
  EXPECT_EQ(Read("conf3.dat"), "11\r\n");
  EXPECT_EQ(Read("confKey4.dat"), std::to_string(KeyConfig[kButtonShot]) + "\r\n");
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder_.path() + "/Option"))
    files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 16);
}

// A link left where a save puts its temporary file, pointing out of the folder (to a file, or
// to nothing yet): the save removes the link and writes a new file of its own, so what the
// link points to stays as it was and the option file is a regular file with the new bytes.
TEST_F(OptionFiles, ALinkLeftAtTheTemporaryIsNeverFollowed) {
  TempFolder outside;
  outside.WriteFile("theirs.txt", "not the game's");
  struct Case {
    const char* name;
    const char* target;  // in the outside folder
    void (*save)();
    const char* file;
    const char* bytes;
  };
  const Case cases[] = {
      {"a settings file, a link to a file", "theirs.txt", SaveSettings, "volumese.dat", "40\r\n"},
      {"a settings file, a link to nothing", "nothing.txt", SaveSettings, "confKey9.dat", "16\r\n"},
      {"the screenshot counter, a link to a file", "theirs.txt", SaveScreenshotCounter,
       "savess.dat", "42\r\n"},
  };
  SoundEffectVolume = 40;
  ButtonPadBits[kButtonShot] = 4;
  ButtonPadBits[kButtonChargeWeapon] = 5;
  KeyConfig[kButtonPause] = 16;
  ScreenshotCounter = 42;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.file, "1\r\n");
    const std::string link = folder_.path() + "/Option/" + c.file + ".tmp";
    ASSERT_EQ(symlink((outside.path() + "/" + c.target).c_str(), link.c_str()), 0);
    c.save();
    EXPECT_EQ(outside.ReadFile("theirs.txt"), "not the game's");
    EXPECT_FALSE(outside.Exists("nothing.txt"));
    struct stat st;
    ASSERT_EQ(lstat((folder_.path() + "/Option/" + c.file).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(Read(c.file), c.bytes);
    EXPECT_NE(lstat(link.c_str(), &st), 0) << "nothing is left at the temporary's name";
  }
}

// The child ends after its writes: it does not return to a folder it may no longer enter.
TEST(OptionFilesChild, DISABLED_WriteInChild) {
  if (!IsChildRunOf("OptionFilesChild.DISABLED_WriteInChild")) GTEST_SKIP();
  ASSERT_EQ(chdir(std::getenv("KELVANOR_WRITE_FOLDER")), 0);
  const std::string how = std::getenv("KELVANOR_WRITE_FAILURE");
  if (how == "size") {
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails instead of ending us
    const rlimit limit = {3, 3};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  } else if (how == "full") {
    PortSetDiskFull(true);
  } else if ((how == "readonly" || how == "leftover") && geteuid() == 0) {
    ASSERT_EQ(setgid(65534), 0);  // as nobody: root would write into a read-only folder
    ASSERT_EQ(setuid(65534), 0);
  }
  const std::string here = std::filesystem::current_path().string();
  // Standard error into a pipe: a file would be held to the size limit too.
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const int savedStderr = dup(2);
  ASSERT_EQ(dup2(pipeEnds[1], 2), 2);
  ScreenshotCounter = 123456;
  EXPECT_EQ(ReplaceFileContents("Option/savess.dat", "123456\r\n", 8), -1);
  SaveScreenshotCounter();
  Difficulty = 1;
  Score = 0;
  EXPECT_FALSE(SaveReplayFile());
  // The sixteen settings files fail as one, at the first.
  ButtonPadBits[kButtonShot] = 4;
  ButtonPadBits[kButtonChargeWeapon] = 5;
  SoundEffectVolume = 100;
  SaveSettings();

  // One line for each thing that was not saved: the file's full path (or its temporary's, in the
  // way), the system's reason.
  const std::string why = how == "size"        ? "File too large"
                          : how == "full"      ? "No space left on device"
                          : how == "tmpfolder" ? "Is a directory"
                                               : "Permission denied";
  const std::string tmp = how == "tmpfolder" || how == "leftover" ? ".tmp" : "";
  dup2(savedStderr, 2);
  close(savedStderr);
  close(pipeEnds[1]);
  std::string lines;
  char buffer[512];
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof(buffer))) > 0;)
    lines.append(buffer, got);
  close(pipeEnds[0]);
  EXPECT_EQ(lines, "Tarnu: could not write " + here + "/Option/savess.dat" + tmp + " (" + why +
                       "); the screenshot counter is not saved (the next run skips the numbers "
                       "taken)\n"
                       "Tarnu: could not write " +
                       here + "/replay/normal/normal_000000000.rpy" + tmp + " (" + why +
                       "); the replay is not saved\n"
                       "Tarnu: could not write " +
                       here + "/Option/volumese.dat" + tmp + " (" + why +
                       "); the settings are not saved (all 16 settings files keep the old ones)\n");
}

}  // namespace
