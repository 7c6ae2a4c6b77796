// Full screen as the window system answers it, for the tests of both presentation paths: a
// 640 x 480 window asked for full screen either keeps its size (a window manager that refuses
// the request; SDL counts it as covering the desktop all the same) or is given 1280 x 1024 (a
// window manager on such a desktop), and the frame it shows must follow the size it has.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "port/win32.h"

struct FullScreenAnswer {
  const char* name;
  bool refused;
  int width;  // the size the window shows
  int height;
};
inline constexpr FullScreenAnswer kFullScreenAnswers[] = {
    {"refused: the window stays 640 x 480", true, 640, 480},
    {"granted on a 1280 x 1024 desktop", false, 1280, 1024}};

// Switches to the 640 x 480 display mode, which `window` (a 640 x 480 pop-up at the origin)
// then covers, so that the port asks SDL for full screen. False when the window is not shown
// full screen.
bool AskFullScreen(HWND window);
// The same, answered as `answer` says. A granted answer takes the SDL window out of SDL's own
// full screen and makes it that size, as the dummy and offscreen drivers give no desktop of
// their own.
bool ShowFullScreenAs(HWND window, const FullScreenAnswer& answer);
// Back to the desktop's mode, with the refusal switched off.
void LeaveFullScreen();

// A 640 x 480 frame of four flat quadrants: red, green (top right), blue (bottom left), white.
uint32_t QuadrantColor(int x, int y);
// Where `shown` (width x height ARGB pixels, rows from the top) differs from that frame at the
// largest size of its shape, centred between black bars; a scaled frame may blend the pixels
// beside a seam between quadrants, which are passed over. "" when it matches, else the count of
// pixels that differ and the first.
std::string LetterboxedQuadrantsMismatch(const std::vector<uint32_t>& shown, int width, int height);
