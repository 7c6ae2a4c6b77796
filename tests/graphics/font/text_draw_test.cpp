// Text on the software path of a started library: the glyphs of every font type, across and
// downwards, against the port's own glyph bitmaps placed by hand; which texts go through a work
// image; the type 3 colour rule; a text longer than the cache; and the on-screen log's font.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/graphics/draw/draw_settings.h"
#include "runtime/graphics/draw/draw_state.h"
#include "runtime/graphics/font/font_handles.h"
#include "runtime/graphics/font/font_system.h"
#include "runtime/graphics/font/glyph_cache.h"
#include "runtime/graphics/font/text_draw.h"
#include "runtime/graphics/screen/draw_target.h"
#include "runtime/graphics/screen/screen_mode.h"
#include "runtime/graphics/screen/screen_mode_change.h"
#include "runtime/graphics/screen/software_screen.h"
#include "runtime/platform/core/on_screen_log.h"
#include "tests/graphics_support/screen_library.h"
#include "tests/graphics_support/text_by_hand.h"

namespace {

constexpr uint32_t kYellow = 0xFFFF00, kBlue = 0x0000FF;

// Both are 0xRRGGBB values; Colour turns them into the screen's colour value before a draw call,
// and the comparisons take them back as plain 0xRRGGBB.
class TextDrawTest : public ScreenLibraryTest {
 protected:
  // The screen mode is set before Start and the target chosen after it, each asserted to return 0,
  // so every test begins on a cleared 640 x 480 x 32 target.
  void SetUp() override {
    ScreenLibraryTest::SetUp();
    ASSERT_EQ(SetScreenMode(640, 480, 32, 0), 0);
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(SetDrawTarget(-2), 0);
    ClearWholeDrawTarget();
  }
  void TearDown() override {
    // Font switches go back to their defaults before the base tear-down, so a setting made by a
    // test such as PortSetFixedTextMetrics is not left behind for later tests.
    PortResetFontSwitches();
    ScreenLibraryTest::TearDown();
  }
  // Splits 0xRRGGBB into its three bytes, e.g. 0xC86400 gives (200, 100, 0), and casts the result
  // to int because the text calls take int colours.
  static int Colour(uint32_t rgb) {
    return static_cast<int>(MakeColorValue(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
  }
  // Points off the 640 x 480 screen read as 0, so a comparison may probe around a glyph's edge
  // without reading outside; the top byte is masked so only RGB is compared.
  static uint32_t Pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= 640 || y >= 480) return 0;
    return ScreenImagePixel(x, y) & 0xFFFFFF;
  }
  // Copies pitch x height bytes, whole rows with their padding, so two snapshots are equal only
  // when no byte of the image changed.
  static std::vector<uint8_t> Snapshot(const MEMIMG& image) {
    const uint8_t* p = image.pixels;
    return std::vector<uint8_t>(p, p + static_cast<size_t>(image.body->pitch) * image.height);
  }
};

TEST_F(TextDrawTest, GlyphsOfEveryTypeLandWhereTheirBitmapsArePlaced) {
  struct Case {
    int type, edge;
  };
  // Each font type 0 to 3 is paired with the value passed as its edge argument; every pair is
  // drawn with Latin and kanji text, across and downwards.
  for (const Case c : {Case{0, -1}, Case{1, 1}, Case{2, -1}, Case{3, 2}}) {
    const int font = CreateFontToHandle(nullptr, 20, 3, c.type, -1, c.edge, 0, -1, -1);
    ASSERT_NE(font, -1);
    for (const char* text : {"Ag", "漢字"}) {
      for (int vertical : {0, 1}) {
        SCOPED_TRACE(std::to_string(c.type) + " " + text + (vertical ? " down" : " across"));
        // Cleared on every pass so pixels from the previous combination cannot match or spoil this
        // one.
        ClearWholeDrawTarget();
        ASSERT_EQ(DrawStringWithFont(100, 50, text, Colour(kYellow), font, Colour(kBlue), vertical),
                  0);
        // The expected picture is built from the port's own glyph bitmaps at the same origin and
        // direction as the draw.
        const TextPicture picture = PlaceTextByHand(font, text, 100, 50, vertical);
        EXPECT_EQ(CompareTextPixels(picture, &Pixel, kYellow, kBlue, 0, 16), 0);
      }
    }
    DeleteFontHandle(font);
  }
}

TEST_F(TextDrawTest, BrightnessScalesTheColoursAndTheBlendModeApplies) {
  const int font = CreateFontToHandle(nullptr, 20, 3, 1, -1, -1, 0, -1, -1);
  const TextPicture picture = PlaceTextByHand(font, "Ag", 10, 10, 0);
  // White scaled by (128, 255, 0) / 255 gives 0x80FF00 for both the text and the edge colour.
  SetDrawBrightness(128, 255, 0);
  ASSERT_EQ(DrawStringWithFont(10, 10, "Ag", Colour(0xFFFFFF), font, Colour(0xFFFFFF), 0), 0);
  EXPECT_EQ(CompareTextPixels(picture, &Pixel, 0x80FF00, 0x80FF00, 0, 0), 0);
  // The brightness set before the draw must still be in force after it.
  EXPECT_EQ(DrawBright & 0xFFFFFF, 0x80FF00u) << "put back";
  SetDrawBrightness(255, 255, 255);
  // Half-transparent text over white: halfway between the colours.
  SetDrawTarget(-2);
  // The background is set before the clear so that the target is filled white under the text.
  BackgroundColor = {255, 255, 255};
  ClearWholeDrawTarget();
  // Black at blend level 128 over white: 255 - 255 x 128 / 255 = 127, hence 0x7F7F7F per channel.
  SetBlendMode(1, 128);
  ASSERT_EQ(DrawStringWithFont(10, 10, "Ag", Colour(0), font, Colour(0), 0), 0);
  SetBlendMode(0, 0);
  EXPECT_EQ(CompareTextPixels(picture, &Pixel, 0x7F7F7F, 0x7F7F7F, 0xFFFFFF, 2), 0);
  DeleteFontHandle(font);
}

TEST_F(TextDrawTest, OnlyBlendedOrAntialiasedTextGoesThroughAWorkImage) {
  const int plain = CreateFontToHandle(nullptr, 20, 3, 0, -1, -1, 0, -1, -1);
  const int smooth = CreateFontToHandle(nullptr, 20, 3, 2, -1, -1, 0, -1, -1);
  // Marker fills: a write by the draw to either work image would change its snapshot.
  FillMemImgRect(&FontWorkMemImg, nullptr, 0x123456);
  FillMemImgRect(&FontWorkAlphaMemImg, nullptr, 0x12345678);
  const std::vector<uint8_t> work = Snapshot(FontWorkMemImg),
                             alphaWork = Snapshot(FontWorkAlphaMemImg);

  // Plain text in blend mode 1 at 255 goes straight into the target.
  SetBlendMode(1, 255);
  // Type 0 is the plain font; with blend level 255 nothing needs mixing, so the work image must
  // stay as filled.
  DrawStringWithFont(10, 10, "Ag", Colour(kYellow), plain, 0, 0);
  EXPECT_EQ(Snapshot(FontWorkMemImg), work);
  EXPECT_EQ(CompareTextPixels(PlaceTextByHand(plain, "Ag", 10, 10, 0), &Pixel, kYellow, 0, 0, 0),
            0);
  // Anti-aliased text in mode 0 is laid out in the alpha work image.
  SetBlendMode(0, 0);
  // Type 2 is the anti-aliased font, and its draw must change the alpha work image but not the
  // plain one.
  DrawStringWithFont(10, 100, "Ag", Colour(kYellow), smooth, 0, 0);
  EXPECT_NE(Snapshot(FontWorkAlphaMemImg), alphaWork);
  EXPECT_EQ(Snapshot(FontWorkMemImg), work);

  // Mode 2 text whose colour is the work image's transparent colour is still drawn.
  const uint32_t red = MakeColorValue(255, 0, 0);
  // The work image's key is made equal to the text colour, so red pixels laid out there would drop
  // out unless the draw picks another key.
  FontWorkMemImg.body->transparentColor = red & 0xFFFFFF;
  SetBlendMode(2, 255);
  DrawStringWithFont(10, 200, "Ag", static_cast<int>(red), plain, 0, 0);
  SetBlendMode(0, 0);
  EXPECT_EQ(CompareTextPixels(PlaceTextByHand(plain, "Ag", 10, 200, 0), &Pixel, 0xFF0000, 0, 0, 2),
            0);
  // After the draw the key is no longer red, which is how the red text survived.
  EXPECT_NE(FontWorkMemImg.body->transparentColor, red & 0xFFFFFF);
  DeleteFontHandle(plain);
  DeleteFontHandle(smooth);
}

TEST_F(TextDrawTest, TypeThreeMixesTheGlyphOverItsOutline) {
  const int font = CreateFontToHandle(nullptr, 20, 3, 3, -1, -1, 0, -1, -1);
  FontEntry* e = GetFontEntry(font);
  const GlyphRequest a = {'A', 0, 0};
  // The const_cast lets the test overwrite the cached record's size and offsets with those of its
  // synthetic glyph.
  GlyphRecord* record = const_cast<GlyphRecord*>(FillGlyphCache(font, 1, &a));
  ASSERT_NE(record, nullptr);
  // A synthetic glyph of one row: (glyph, edge) levels in the low and high nibbles.
  uint8_t* row =
      e->SoftCache + static_cast<size_t>(record->Slot * e->CellWidth) * e->SoftBytesPerRow;
  // Read as (edge, glyph): 0xAF is edge 10 under glyph 15, 0x00 is nothing, 0xA0 is edge 10 alone,
  // 0xA7 is edge 10 under glyph 7.
  const uint8_t cells[] = {0xAF, 0x00, 0xA0, 0xA7};
  std::memset(row, 0, static_cast<size_t>(e->SoftBytesPerRow));
  std::memcpy(row, cells, sizeof(cells));
  // Zero offsets and a 4 x 1 size put the four cells at x = 0 to 3 of row 0 of the work image.
  record->OffsetX = record->OffsetY = 0;
  record->Width = 4;
  record->Height = 1;
  // Cleared to 0 so that the untouched cell reads back as 0.
  FillMemImgRect(&FontWorkAlphaMemImg, nullptr, 0);
  const RECT clip = {0, 0, 640, 480};
  const int text = Colour(0xC86400), edge = Colour(0x0032FA);
  ASSERT_GE(LayoutAndDrawText(1, 0, 0, "A", text, &FontWorkAlphaMemImg, &clip, font, edge, -1, 0,
                              nullptr),
            0);
  // Reads the 32-bit pixel x of row 0, as 0xAARRGGBB.
  auto at = [](int x) {
    uint32_t v;
    std::memcpy(&v, FontWorkAlphaMemImg.pixels + x * 4, 4);
    return v;
  };
  EXPECT_EQ(at(0), 0xFFC86400u) << "a full glyph level is the text colour";
  EXPECT_EQ(at(1), 0u) << "nothing: left alone";
  EXPECT_EQ(at(2), 0xA00032FAu) << "outline only: the edge colour at level x 16";
  // Glyph 7 over edge 10: alpha 7 x 16 + 8 x 10 = 192, t = 7 x 4096 / 192 = 149.
  EXPECT_EQ(at(3), 0xC0744F69u);
  DeleteFontHandle(font);
}

TEST_F(TextDrawTest, ATextLongerThanTheCacheStillDrawsWhole) {
  PortSetFixedTextMetrics(200, 20);  // a cache of 20 cells
  const int font = CreateFontToHandle(nullptr, 16, 3, 0, -1, -1, 0, -1, -1);
  ASSERT_EQ(GetFontEntry(font)->Capacity, 20);
  // Thirty letters against a capacity of 20 cells, so the cache must be refilled part way through
  // the text.
  const char* text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd";
  ASSERT_EQ(DrawStringWithFont(5, 5, text, Colour(kYellow), font, 0, 0), 0);
  EXPECT_EQ(CompareTextPixels(PlaceTextByHand(font, text, 5, 5, 0), &Pixel, kYellow, 0, 0, 0), 0);
  DeleteFontHandle(font);
}

TEST_F(TextDrawTest, TheOnScreenLogDrawsWithItsFontAndMakesItAgainWhenLost) {
  const int font = GetOnScreenLogState().fontHandle;
  ASSERT_EQ(IsFontHandleValid(font), 1) << "made at start-up";
  EXPECT_EQ(GetFontEntry(font)->Size, 16);
  EXPECT_EQ(GetFontEntry(font)->Thickness, 4);
  EXPECT_EQ(GetFontEntry(font)->Type, 1);
  // Row 1 of the log is expected at y = 16, one 16-pixel font height below the top.
  std::strcpy(const_cast<char*>(GetOnScreenLogState().buffer[1]), "Log 1");
  ASSERT_EQ(DrawOnScreenLog(), 0);
  EXPECT_EQ(CompareTextPixels(PlaceTextByHand(font, "Log 1", 0, 16, 0), &Pixel, 0xFFFFFF, 0, 0, 0),
            0);

  // The mode change leaves the old font handle invalid and marks the log's font as lost.
  ASSERT_EQ(ChangeScreenMode(-1, -1, -1, 1, -1), 0);
  EXPECT_EQ(IsFontHandleValid(font), 0);
  EXPECT_EQ(GetOnScreenLogState().fontLost, 1);
  ClearWholeDrawTarget();
  // Drawing the log again must make a new font, which is then checked to draw the same line.
  ASSERT_EQ(DrawOnScreenLog(), 0);
  const int again = GetOnScreenLogState().fontHandle;
  ASSERT_EQ(IsFontHandleValid(again), 1);
  EXPECT_EQ(CompareTextPixels(PlaceTextByHand(again, "Log 1", 0, 16, 0), &Pixel, 0xFFFFFF, 0, 0, 0),
            0);
}

}  // namespace
