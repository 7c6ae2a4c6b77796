// Windows on an X server of two screens of different depths: each window is made on the screen
// the display's name selects, and shows its picture there, on the surface path and on the
// OpenGL path alike.
#include <gtest/gtest.h>

#include <string>

#include "port/d3d9/gl_context.h"
#include "port/user/window_internal.h"
#include "port/win32.h"
#include "tests/graphics_support/dib_images.h"
#include "tests/graphics_support/full_screen_frames.h"
#include "tests/port/user/x_server_support.h"
#include "tests/support/child_process.h"

namespace {

constexpr const char* kNamedScreenChild = "XScreens.DISABLED_ChildShowsOnTheNamedScreen";

TEST(XScreens, DISABLED_ChildShowsOnTheNamedScreen) {
  if (!IsChildRunOf(kNamedScreenChild))
    GTEST_SKIP() << "runs as the child of XScreens.WindowsShowOnTheScreenTheDisplaysNameSelects";
  ASSERT_TRUE(PortEnsureVideo());
  ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  ASSERT_NE(RegisterTestClass("NamedScreenWindow", DefWindowProcA), 0);
  const TestDib dib = MakeDibOf(640, 480, 32, true, QuadrantColor);
  const RECT client = {40, 30, 680, 510};  // on the smaller screen too
  for (bool opengl : {false, true}) {
    SCOPED_TRACE(opengl ? "OpenGL" : "surface");
    HWND window = CreateWindowWithInside("NamedScreenWindow", WS_POPUP | WS_VISIBLE, client);
    ASSERT_NE(window, nullptr);
    if (opengl) {
      ASSERT_TRUE(PortGlAvailable());
      ASSERT_NE(PortEnableOpenGL(window), nullptr);
    }
    // Read from the root of the screen DISPLAY names: a window made on the other screen leaves
    // it black.
    HDC dc = GetDC(window);
    EXPECT_EQ(DrawUntilShown(
                  [&] {
                    SetDIBitsToDevice(dc, 0, 0, 640, 480, 0, 0, 0, 480, dib.bits.data(), dib.info(),
                                      DIB_RGB_COLORS);
                  },
                  client),
              "");
    ReleaseDC(window, dc);
    EXPECT_TRUE(DestroyWindow(window));
  }
}

// A screen other than the first, of either depth, and the first where the name names none.
// SDL's X11 driver made windows on the first screen where the screens' places overlap; the
// OpenGL contexts it makes for the named screen then drew into a window of another depth, and
// Xlib ended the process over the server's BadMatch.
TEST(XScreens, WindowsShowOnTheScreenTheDisplaysNameSelects) {
  struct Case {
    const char* first;
    const char* second;
    const char* screen;  // what follows ":N"
  };
  const Case cases[] = {{"1280x1024x24", "800x600x16", ".1"},
                        {"1280x1024x16", "800x600x24", ".1"},
                        {"800x600x16", "1280x1024x24", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " + " + c.second + ", screen \"" + c.screen + "\"");
    XvfbDisplay display;
    display.secondScreen = c.second;
    if (!display.Start(c.first)) GTEST_SKIP() << "no real-window test: " << display.why();
    EXPECT_EQ(RunTestInChild(kNamedScreenChild,
                             {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display.name() + c.screen}),
              0);
  }
}

}  // namespace
