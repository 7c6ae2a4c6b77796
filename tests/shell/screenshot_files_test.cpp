// The screenshot button: the frame saved under the counter's name in "ScreenShots/", a shot
// already there never overwritten, and one line on standard error when none can be taken.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "port/files/files.h"
#include "runtime/graphics/screen/screen_mode.h"
#include "stg_src/field/play_field.h"
#include "stg_src/game/input_state.h"
#include "stg_src/shell/option_files.h"
#include "stg_src/shell/shell_state.h"
#include "tests/game_support/game_driver.h"
#include "tests/support/as_nobody.h"
#include "tests/support/temp_folder.h"

namespace {

// The files in the screenshot folder.
std::vector<std::string> Screenshots(const TempFolder& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder.path() + "/ScreenShots"))
    names.push_back("ScreenShots/" + e.path().filename().string());
  return names;
}

uint32_t Le32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes.at(at + i));
  return v;
}

// The screenshot button's rules, read after whole frames of input: a press (not a hold) of the
// key or the pad bit, in any scene (playback and pause too) but the configuration pages, with
// a counter that can still count on. The shot is the frame's 640 x 480 screen as a 24-bit BMP:
// here the frame is cleared to a colour of the test's and nothing is drawn on it at the pixels
// read, but for the play field's pause shade (black at half alpha).
TEST(Screenshots, TheButtonSavesTheFrameUnderTheCountersName) {
  constexpr int kKeyP = 25;
  constexpr uint32_t kPadScreenShot = 1u << 8;
  struct Case {
    const char* name;
    FrameInput held;
    int16_t menuPage, mode;
    uint8_t paused;
    int32_t scene, counter;
    const char* shot;  // null: none
  };
  const Case cases[] = {
      {"the key", {{kKeyP}}, 0, 0, 0, kSceneLogo, 0, "ScreenShots/SS0000.bmp"},
      {"the pad", {{}, kPadScreenShot}, 0, 0, 0, kSceneLogo, 7, "ScreenShots/SS0007.bmp"},
      {"five digits", {{kKeyP}}, 0, 0, 0, kSceneLogo, 12345, "ScreenShots/SS12345.bmp"},
      {"paused", {{kKeyP}}, 0, 0, 1, kScenePlay, 3, "ScreenShots/SS0003.bmp"},
      {"playback", {{}, kPadScreenShot}, 0, 1, 0, kScenePlay, 3, "ScreenShots/SS0003.bmp"},
      {"a configuration page", {{kKeyP}}, 6, 0, 0, kSceneTitleMenu, 3, nullptr},
      {"a negative counter", {{kKeyP}}, 0, 0, 0, kSceneLogo, -1, nullptr},
      {"a counter at its end", {{kKeyP}}, 0, 0, 0, kSceneLogo, INT32_MAX, nullptr},
      {"nothing pressed", {}, 0, 0, 0, kSceneLogo, 3, nullptr},
  };
  GameDriver driver;
  ASSERT_EQ(driver.Start(), 0);
  driver.Run(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    driver.Step();
    std::filesystem::remove_all(driver.folder().path() + "/ScreenShots");
    driver.folder().MakeDirectory("ScreenShots");
    CurrentScene = c.scene;
    CurrentStage = 2;
    MenuPage = c.menuPage;
    MenuCursors[0] = c.mode;
    GamePaused = c.paused;
    GameFrame = 100;   // the play field's opening curtains are gone
    SceneWork[2] = 0;  // nor does the logo's fade darken the frame
    ScreenshotCounter = c.counter;
    BackgroundColor = {30, 60, 90};
    driver.Step(c.held);
    BackgroundColor = {0, 0, 0};
    EXPECT_EQ(ScreenshotCounter, c.shot ? c.counter + 1 : c.counter);
    if (!c.shot) {
      EXPECT_EQ(Screenshots(driver.folder()), std::vector<std::string>{});
      continue;
    }
    ASSERT_EQ(Screenshots(driver.folder()), std::vector<std::string>{c.shot});
    const std::string bmp = driver.folder().ReadFile(c.shot);
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(Le32(bmp, 18), 640u);
    const int32_t height = static_cast<int32_t>(Le32(bmp, 22));
    EXPECT_TRUE(height == 480 || height == -480) << height;
    EXPECT_EQ(Le32(bmp, 28) & 0xFFFF, 24u);
    const size_t pixels = Le32(bmp, 10);
    ASSERT_EQ(bmp.size(), pixels + 640u * 3 * 480);
    for (size_t at : {pixels, pixels + 320 * 3 + 1920 * 240, bmp.size() - 3})
      EXPECT_EQ(bmp.substr(at, 3), std::string(c.paused ? "\x2D\x1E\x0F" : "\x5A\x3C\x1E", 3))
          << at;
    // Held on, it is no longer a press.
    std::filesystem::remove(driver.folder().path() + "/" + c.shot);
    driver.Step(c.held);
    EXPECT_EQ(Screenshots(driver.folder()), std::vector<std::string>{});
  }
}

// A counter that was not saved (a read-only option folder) comes back lower next time: the shots
// already taken under its numbers stay, and the new one takes the first free number. Without the
// screenshot folder the player is told that no shot was taken.
TEST(Screenshots, AShotAlreadyTakenIsNeverOverwritten) {
  const FrameInput press = {{25}};
  GameDriver driver;
  ASSERT_EQ(driver.Start(), 0);
  driver.Run(2);
  driver.folder().MakeDirectory("ScreenShots");
  driver.folder().WriteFile("ScreenShots/SS0007.bmp", "mine");
  driver.folder().WriteFile("ScreenShots/SS0008.bmp", "mine too");
  CurrentScene = kSceneLogo;
  ScreenshotCounter = 7;
  driver.Step(press);
  EXPECT_EQ(ScreenshotCounter, 10);
  EXPECT_EQ(driver.folder().ReadFile("ScreenShots/SS0007.bmp"), "mine");
  EXPECT_EQ(driver.folder().ReadFile("ScreenShots/SS0008.bmp"), "mine too");
  EXPECT_EQ(driver.folder().ReadFile("ScreenShots/SS0009.bmp").substr(0, 2), "BM");

  driver.Step();
  std::filesystem::remove_all(driver.folder().path() + "/ScreenShots");
  const std::string here = std::filesystem::current_path().string();
  testing::internal::CaptureStderr();
  driver.Step(press);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "KELVANOR: could not write " + here +
                "/ScreenShots/SS0010.bmp (its folder ScreenShots does not exist); no screenshot "
                "taken\n");
}

// When no shot can be taken, one line says why. A ScreenShots that cannot be looked into (a
// file, a folder the game may not enter) ends the search at once and the counter stays; no
// ScreenShots at all (the game makes no folder), a folder the game may not write in, or a full
// disk, fails the write of the first free number, which the press has used.
TEST(Screenshots, TheLineSaysWhyNoShotWasTaken) {
  struct Case {
    const char* name;
    void (*make)(const std::string& screenshots);
    bool diskFull;
    bool searchEnds;
    const char* line;  // with the folder the game runs in after "could not <verb> "
  };
  const Case cases[] = {
      {"a file named ScreenShots", [](const std::string& path) { std::ofstream(path) << "mine"; },
       false, true, "look into %s/ScreenShots (Not a directory)"},
      {"no ScreenShots", [](const std::string&) {}, false, false,
       "write %s/ScreenShots/SS0005.bmp (its folder ScreenShots does not exist)"},
      {"a folder the game may not enter",
       [](const std::string& path) {
         mkdir(path.c_str(), 0700);
         chmod(path.c_str(), 0666);
       },
       false, true, "look into %s/ScreenShots (Permission denied)"},
      {"a folder the game may not write in",
       [](const std::string& path) {
         mkdir(path.c_str(), 0700);
         chmod(path.c_str(), 0555);
       },
       false, false, "write %s/ScreenShots/SS0005.bmp (Permission denied)"},
      {"a full disk",
       [](const std::string& path) {
         mkdir(path.c_str(), 0700);
         chmod(path.c_str(), 0777);
       },
       true, false, "write %s/ScreenShots/SS0005.bmp (No space left on device)"},
  };
  const FrameInput press = {{25}};
  GameDriver driver;
  ASSERT_EQ(driver.Start(), 0);
  driver.Run(2);
  const std::string here = driver.folder().path();
  const std::string screenshots = here + "/ScreenShots";
  chmod(here.c_str(), 0755);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    driver.Step();
    std::filesystem::remove_all(screenshots);
    c.make(screenshots);
    CurrentScene = kSceneLogo;
    ScreenshotCounter = 5;
    PortSetDiskFull(c.diskFull);
    testing::internal::CaptureStderr();
    {
      AsNobodyWhenRoot nobody;
      driver.Step(press);
    }
    const std::string lines = testing::internal::GetCapturedStderr();
    PortSetDiskFull(false);
    char line[256];
    std::snprintf(line, sizeof(line), c.line, here.c_str());
    EXPECT_EQ(lines, "KELVANOR: could not " + std::string(line) + "; no screenshot taken\n");
    EXPECT_EQ(ScreenshotCounter, c.searchEnds ? 5 : 6);
    std::error_code error;
    EXPECT_FALSE(std::filesystem::exists(screenshots + "/SS0005.bmp", error));
    if (std::filesystem::is_regular_file(screenshots)) {
      EXPECT_EQ(driver.folder().ReadFile("ScreenShots"), "mine");
    }
    chmod(screenshots.c_str(), 0755);
  }
}

}  // namespace
