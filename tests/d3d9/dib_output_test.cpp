// DIB output to a window that carries the device's OpenGL context: the pixels reach the
// window's framebuffer, 1:1 and stretched, and share it with the device's presents.
#include "tests/d3d9/d3d9_fixture.h"
#include "tests/graphics_support/dib_images.h"
#include "tests/graphics_support/full_screen_frames.h"

namespace {

class DibOnGlWindow : public D3D9Test {
 protected:
  int width() const override { return 640; }
  int height() const override { return 480; }
  std::vector<uint32_t> Shown() {
    std::vector<uint32_t> pixels(static_cast<size_t>(width()) * height());
    EXPECT_TRUE(PortReadWindowPixels(window_, width(), height(), pixels.data()));
    return pixels;
  }
};

// A 640 x 480 picture shows 1:1; its top-left 320 x 240 (source y 240: counted from the
// bottom) stretched fills the window with every pixel doubled.
TEST_F(DibOnGlWindow, SetDIBitsToDeviceAndStretchDIBitsShowTheImage) {
  ASSERT_TRUE(PortWindowHasOpenGL(window_));
  TestDib dib = MakeTestDib(640, 480, 32, true);
  HDC dc = GetDC(window_);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 640, 480, 0, 0, 0, 480, dib.bits.data(), dib.info(),
                              DIB_RGB_COLORS),
            480);
  std::vector<uint32_t> shown = Shown();
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      ASSERT_EQ(Pixel(shown, x, y, 640), DibTestColor(x, y)) << x << ", " << y;

  EXPECT_EQ(StretchDIBits(dc, 0, 0, 640, 480, 0, 240, 320, 240, dib.bits.data(), dib.info(),
                          DIB_RGB_COLORS, SRCCOPY),
            240);
  shown = Shown();
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      ASSERT_EQ(Pixel(shown, x, y, 640), DibTestColor(x / 2, y / 2)) << x << ", " << y;
  EXPECT_EQ(ReleaseDC(window_, dc), 1);
}

// 16-bit bit fields (5-6-5) widen to the nearest 8-bit values; a DIB drawn beside a present
// stays, as both write the one window image.
TEST_F(DibOnGlWindow, SixteenBitDibBesidePresents) {
  TestDib dib = MakeTestDib(64, 32, 16, true);
  HDC dc = GetDC(window_);
  BeginDraw(0xFF405060u);
  EndDraw();
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_EQ(SetDIBitsToDevice(dc, 100, 50, 64, 32, 0, 0, 0, 32, dib.bits.data(), dib.info(),
                              DIB_RGB_COLORS),
            32);
  RECT left = {0, 0, 80, 480};
  ASSERT_EQ(device_->Present(&left, &left, nullptr, nullptr), D3D_OK);
  std::vector<uint32_t> shown = Shown();
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x)
      ASSERT_EQ(Pixel(shown, 100 + x, 50 + y, 640), DibTestColor565(x, y)) << x << ", " << y;
  EXPECT_EQ(Pixel(shown, 99, 50, 640), 0xFF405060u);
  EXPECT_EQ(Pixel(shown, 10, 60, 640), 0xFF405060u);
  ReleaseDC(window_, dc);
}

// A full-screen present follows the size the window really has, not SDL's idea of it (the
// offscreen driver's 1024 x 768 desktop): unscaled in a window that kept its 640 x 480, at
// 1280 x 960 between bars of 32 rows in one given 1280 x 1024.
TEST_F(DibOnGlWindow, AFullScreenPresentFollowsTheSizeTheWindowReallyHas) {
  for (const FullScreenAnswer& answer : kFullScreenAnswers) {
    SCOPED_TRACE(answer.name);
    ASSERT_TRUE(ShowFullScreenAs(window_, answer));
    BeginDraw(0xFF000000u);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    for (const auto& [x, y] : {std::pair{0, 0}, {320, 0}, {0, 240}, {320, 240}})
      DrawQuad(x - 0.5f, y - 0.5f, x + 319.5f, y + 239.5f, QuadrantColor(x, y));
    EndDraw();
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    std::vector<uint32_t> shown(static_cast<size_t>(answer.width) * answer.height);
    ASSERT_TRUE(PortReadWindowPixels(window_, answer.width, answer.height, shown.data()));
    EXPECT_EQ(LetterboxedQuadrantsMismatch(shown, answer.width, answer.height), "");
    LeaveFullScreen();
  }
}

}  // namespace
