/*
 * Runs the game one displayed frame per loop iteration. WinMain starts the library and sets the
 * screen, then repeats RunMainLoopIteration until it returns false. Each iteration clears and
 * reads input, runs the scene's frame body, takes any screenshot, then presents and waits out the
 * frame.
 */
#include "stg_src/shell/frame_loop.h"

#include <cerrno>

#include "runtime/graphics/draw/draw_settings.h"
#include "runtime/graphics/font/font_system.h"
#include "runtime/graphics/screen/draw_target.h"
#include "runtime/graphics/screen/draw_target_readback.h"
#include "runtime/graphics/screen/present.h"
#include "runtime/graphics/screen/screen_mode_change.h"
#include "runtime/platform/startup/game_entry.h"
#include "runtime/platform/startup/library_startup.h"
#include "runtime/platform/window/message_loop.h"
#include "stg_src/game/file_reports.h"
#include "stg_src/shell/frame_pacing.h"
#include "stg_src/shell/option_files.h"
#include "stg_src/shell/scene_machine.h"
#include "stg_src/shell/shell_state.h"

#include "stg_src/game/deterministic.h"

namespace {

// Set as the draw target again after presenting, so that the next frame's drawing goes to it.
constexpr int kBackBuffer = -2;

}  // namespace

void SetGameScreen() {
  SetScreenMode(640, 480, 32, 60);
  SetColorKey(255, 0, 255);
  SetDefaultFontSize(20);
  SetDefaultFontThickness(3);
  SetDefaultFontType(2);
}

bool BeginFrame() {
  // A failed clear ends the loop before input is sampled for this frame.
  if (ClearWholeDrawTarget() != 0) return false;
  UpdateFrameInput();
  return true;
}

bool EndFrame() {
  // Fast-forward: seven frames in eight are neither counted, presented nor paced.
  if (FrameSkipPhase != 0) return true;
  CountFramesPerSecond();
  // A result of -1 from the message pump ends the loop before anything is presented.
  if (ProcessWindowMessages() == -1) return false;
  PresentScreen();
  SetDrawTarget(kBackBuffer);
  ClearWholeDrawTarget();
  WaitForFrameDeadline();
  return true;
}

bool RunMainLoopIteration() {
  if (!BeginFrame()) return false;
  // NextIteration skips the screenshot and EndFrame, so that iteration is neither presented nor
  // paced. LeaveLoop also skips both.
  switch (RunFrameBody()) {
    case FrameStep::LeaveLoop:
      return false;
    case FrameStep::NextIteration:
      return true;
    case FrameStep::Continue:
      break;
  }
  SaveScreenshotOnButton();
  if (!EndFrame()) {
    // Only this path releases the scene's assets before the loop ends.
    ReleaseSceneAssets();
    return false;
  }
  return true;
}

void SaveScreenshotOnButton() {
  char name[32];
  if (!TakeScreenshotName(name, sizeof(name))) return;
  // The counter has already moved past this name, so a failed save is reported and that number is
  // not tried again.
  if (SaveDrawScreen(0, 0, 640, 480, name, 0, 80, 1, -1) != 0)
    ReportUnwritableFile(name, errno, "no screenshot taken");
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // InitLibrary runs only after ConfigureGameStart succeeds.
  if (!ConfigureGameStart() || InitLibrary() == -1) return -1;
  SetGameScreen();
  while (RunMainLoopIteration()) {}
  RunExitSequence();
  return EndedOnStageLoadFailure() || GetDisplayLostFlag() ? -1 : 0;
}
