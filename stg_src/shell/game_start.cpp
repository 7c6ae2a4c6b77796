#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "runtime/platform/core/log.h"
#include "runtime/platform/core/user_report.h"
#include "runtime/platform/files/archive_file_functions.h"
#include "runtime/platform/startup/game_entry.h"
#include "runtime/platform/startup/library_startup.h"
#include "runtime/platform/window/main_window.h"
#include "stg_src/shell/frame_loop.h"
#include "stg_src/shell/game_sound.h"
#include "stg_src/shell/option_files.h"
#include "stg_src/shell/scene_assets.h"
#include "stg_src/shell/shell_state.h"

#include "stg_src/game/deterministic.h"

namespace {

// Every picture, sound and text the game loads is under this folder of the folder it runs in,
// or in the archive that stands in its place.
constexpr const char* kDataFolder = "data";

// Started where neither is (from a launcher that sets no working folder, say), the game would
// ask its question and then show a black window with a line for every file; one line says where
// it looked and how to start it instead. A kit with files missing goes on, a line for each.
bool FindGameData() {
  if (HasFolderOrArchive(kDataFolder)) return true;
  std::error_code error;
  const std::string folder = std::filesystem::current_path(error).string();
  ReportToUser(
      "could not start: no game data in %s (no data folder or data.ARC); start the game in its "
      "kit folder, as run.sh does",
      error ? "the folder it runs in" : folder.c_str());
  return false;
}

}  // namespace

bool ConfigureGameStart() {
  CurrentScene = kSceneBoot;
  SetWindowTitleText("KELVANOR");  // before start-up it also names the window class
  // What no answer could mend ends the game before the question is asked: first the data,
  // which asks nothing of the display, so that a game started in the wrong folder says so
  // alike on any display or none; then a display too shallow to draw on. (A display that
  // refuses the game is not asked the question, and says so as the library starts.)
  if (!FindGameData() || CheckDesktopColourDepth() != 0) return false;
  if (MessageBoxA(nullptr, "FULL SCREEN GO", "フルスクリーンで起動しますか？",
                  MB_YESNO | MB_ICONQUESTION) != IDYES) {
    ChangeWindowMode(1);
    SetWindowResizable(1, 1);
  }
  SetLogOutput(0);
  return true;
}

void RunExitSequence() {
  SaveScreenshotCounter();
  ReleaseCommonAssets();
  ReleaseGameSounds();
  EndLibrary();
}
