/*
 * Drives the port's full-screen handling in tests and checks the frame it shows. AskFullScreen
 * changes the display mode so that the port asks SDL for full screen. ShowFullScreenAs first sets
 * whether the port refuses that request and then, for a granted answer, resizes the SDL window.
 * LeaveFullScreen restores the mode and clears the refusal. LetterboxedQuadrantsMismatch compares
 * a captured frame with the QuadrantColor picture scaled into the largest 4:3 box, centred between
 * black bars.
 */
#include "tests/graphics_support/full_screen_frames.h"

#include <cstdio>
#include <cstdlib>

#include "port/user/window_internal.h"

bool AskFullScreen(HWND window) {
  DEVMODEA dm = {};
  dm.dmSize = sizeof(dm);
  dm.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  dm.dmBitsPerPel = 32;
  dm.dmPelsWidth = 640;
  dm.dmPelsHeight = 480;
  // Success needs both the mode change and the port reporting the window as full screen.
  return ChangeDisplaySettingsA(&dm, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL &&
         PortWindowIsFullScreen(window);
}

bool ShowFullScreenAs(HWND window, const FullScreenAnswer& answer) {
  // The refusal is set before asking, so it governs the answer to this very request.
  PortRefuseFullScreen(answer.refused);
  if (!AskFullScreen(window)) return false;
  if (!answer.refused) {
    SDL_Window* sdl = PortGetSdlWindow(window);
    SDL_SetWindowFullscreen(sdl, 0);
    SDL_SetWindowSize(sdl, answer.width, answer.height);
  }
  return true;
}

void LeaveFullScreen() {
  ChangeDisplaySettingsA(nullptr, 0);
  PortRefuseFullScreen(false);
}

uint32_t QuadrantColor(int x, int y) {
  static constexpr uint32_t kQuadrants[2][2] = {{0xFFFF0000u, 0xFF00FF00u},
                                                {0xFF0000FFu, 0xFFFFFFFFu}};
  // The first index is the row half and the second the column half: red and green on top, blue and
  // white below.
  return kQuadrants[y >= 240][x >= 320];
}

std::string LetterboxedQuadrantsMismatch(const std::vector<uint32_t>& shown, int width,
                                         int height) {
  if (shown.size() != static_cast<size_t>(width) * height) return "not width x height pixels";
  // Compared in 64 bits. Wider than 4:3 puts the bars left and right. For 1280 x 1024, 614400 is
  // not more than 655360, so the box is 1280 x 960 with boxY 32.
  const bool wide = int64_t{width} * 480 > int64_t{height} * 640;
  const int boxW = wide ? height * 640 / 480 : width, boxH = wide ? height : width * 480 / 640;
  const int boxX = (width - boxW) / 2, boxY = (height - boxH) / 2;
  // Only a 640-wide box is drawn unscaled.
  const bool scaled = boxW != 640;
  size_t wrong = 0;
  std::string first;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool inside = x >= boxX && x < boxX + boxW && y >= boxY && y < boxY + boxH;
      // In a scaled box, pixels within one of the centre lines may be blended by filtering, so
      // they are skipped.
      if (inside && scaled &&
          (std::abs(x - (boxX + boxW / 2)) <= 1 || std::abs(y - (boxY + boxH / 2)) <= 1))
        continue;
      const uint32_t expected =
          inside ? QuadrantColor((x - boxX) * 640 / boxW, (y - boxY) * 480 / boxH) : 0xFF000000u;
      const uint32_t got = shown[static_cast<size_t>(y) * width + x];
      if (got == expected) continue;
      // Only the first mismatch is described; the rest are only counted.
      if (wrong++ == 0) {
        char line[96];
        std::snprintf(line, sizeof(line), " (first at %d, %d: %08X, not %08X)", x, y, got,
                      expected);
        first = line;
      }
    }
  }
  // An empty string means every checked pixel matched.
  return wrong ? std::to_string(wrong) + " pixels differ" + first : "";
}
