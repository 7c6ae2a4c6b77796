// Full screen on a real X server without a window manager (a private Xvfb): SDL counts the
// window as covering the desktop, the server leaves it at 640 x 480 in the corner, and what the
// server shows there is the whole frame, unscaled, on the surface path and on the OpenGL path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/d3d9/gl_context.h"
#include "port/user/window_internal.h"
#include "port/win32.h"
#include "tests/support/child_process.h"
#include "tests/support/dib_images.h"
#include "tests/support/full_screen_frames.h"

#include <X11/Xlib.h>  // last: its macros
#include <X11/Xutil.h>

namespace {

constexpr const char* kBareServerChild = "BareXServer.DISABLED_ChildFullScreenKeepsTheWindowSize";

// The screen's top-left 640 x 480 as the X server shows it, through a connection of its own.
std::vector<uint32_t> ScreenCorner() {
  std::vector<uint32_t> pixels;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return pixels;
  XImage* image =
      XGetImage(display, DefaultRootWindow(display), 0, 0, 640, 480, AllPlanes, ZPixmap);
  if (image) {
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        pixels.push_back(0xFF000000u | (static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu));
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return pixels;
}

TEST(BareXServer, DISABLED_ChildFullScreenKeepsTheWindowSize) {
  if (!IsChildRunOf(kBareServerChild))
    GTEST_SKIP() << "runs as the child of BareXServer.FullScreenShowsTheFrameWhereTheWindowIs";
  ASSERT_TRUE(PortEnsureVideo());
  ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "BareServerWindow";
  ASSERT_NE(RegisterClassExA(&wc), 0);
  const TestDib dib = MakeDibOf(640, 480, 32, true, QuadrantColor);
  for (bool opengl : {false, true}) {
    SCOPED_TRACE(opengl ? "OpenGL" : "surface");
    HWND window = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "bare", WS_POPUP | WS_VISIBLE, 0,
                                  0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    if (opengl) {
      ASSERT_TRUE(PortGlAvailable());
      ASSERT_NE(PortEnableOpenGL(window), nullptr);
    }
    ASSERT_TRUE(AskFullScreen(window));
    const SIZE shown = PortWindowShownSize(window);
    EXPECT_EQ(shown.cx, 640);
    EXPECT_EQ(shown.cy, 480);
    HDC dc = GetDC(window);
    // The server shows what was drawn a moment later; the frame is drawn again until it does.
    std::string mismatch = "nothing read";
    for (int attempt = 0; attempt < 40 && !mismatch.empty(); ++attempt) {
      ASSERT_EQ(SetDIBitsToDevice(dc, 0, 0, 640, 480, 0, 0, 0, 480, dib.bits.data(), dib.info(),
                                  DIB_RGB_COLORS),
                480);
      SDL_Delay(50);
      mismatch = LetterboxedQuadrantsMismatch(ScreenCorner(), 640, 480);
    }
    EXPECT_EQ(mismatch, "");
    ReleaseDC(window, dc);
    LeaveFullScreen();
    DestroyWindow(window);
  }
}

TEST(BareXServer, FullScreenShowsTheFrameWhereTheWindowIs) {
  XvfbDisplay display;
  if (!display.Start()) GTEST_SKIP() << "no real-window test: " << display.why();
  EXPECT_EQ(RunTestInChild(kBareServerChild, {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display.name()}),
            0);
}

}  // namespace
