// Aids of the port's tests on a real X server (a private Xvfb of 1280 x 1024, not 4:3): the
// screen and the windows read back through connections of the test's own, window messages
// pumped until the server has done what was asked, and a window manager the test runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "port/win32.h"

inline constexpr const char* kXScreen = "1280x1024x24";
inline constexpr int kXScreenWidth = 1280, kXScreenHeight = 1024;
// The server has its own pace: a bound for waits on what it shows, generous for a busy machine.
inline constexpr Uint64 kServerWaitMs = 60000;
// Where and how large a window manager that keeps every window keeps it: not the 4:3 the
// window asks for.
inline constexpr RECT kKeptRect = {24, 16, 24 + 1000, 16 + 700};
// Where a window manager holds a maximised window: the screen below a panel.
inline constexpr RECT kMaximisedRect = {0, 19, kXScreenWidth, kXScreenHeight};

// A rectangle of the screen DISPLAY names as the X server shows it (in 8-bit channels, whatever
// the screen's depth), through a connection of its own.
std::vector<uint32_t> ScreenPixels(const RECT& r);
// The window's rectangle on the screen as the X server has it, once the server has done what
// was asked of it through SDL (empty when it cannot say).
RECT ServerRect(HWND window);
// "WIDTHxHEIGHT+LEFT+TOP".
std::string Describe(const RECT& r);
// Draws the frame and reads `area` until it shows the 640 x 480 quadrants letterboxed in it:
// the server shows a frame a moment after it is drawn. "" when it did.
std::string DrawUntilShown(const std::function<void()>& draw, const RECT& area);
// Dispatches the window messages until `done` holds; false when it does not come to hold.
bool PumpMessagesUntil(const std::function<bool()>& done);
ATOM RegisterTestClass(const char* name, WNDPROC procedure);
// A window of the class, titled with its name, whose inside is `inside` on the screen.
HWND CreateWindowWithInside(const char* className, DWORD style, const RECT& inside);

// A window manager that maximises and restores as the usual ones do (asked through the
// window's _NET_WM_STATE, as a pager or the window's title bar asks): a maximised window is
// held at kMaximisedRect, or only as high when maximised vertically; its requests to move or
// resize are refused and their size kept as the one to give back on restoring. Otherwise it
// grants every request (moving the window in from the screen's right and bottom edges where it
// would reach past them, as the usual ones do), or, keeping every window, places each window it
// maps at kKeptRect and refuses every request of the window's own (answered, as the window
// manager's rules ask, with the geometry the window keeps). It runs on a thread of its own
// until it is destroyed.
class TestWindowManager {
 public:
  explicit TestWindowManager(bool keepsEveryWindow);
  TestWindowManager(const TestWindowManager&) = delete;
  TestWindowManager& operator=(const TestWindowManager&) = delete;
  ~TestWindowManager();

  // Takes the screen's window management; the pointer goes to a corner no window covers, so
  // that it enters none. False when the display does not open.
  bool Start(const std::string& name);

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
};
