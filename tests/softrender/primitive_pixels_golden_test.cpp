// Known pixel results of every blend mode, drawn through the primitives: the box, the
// line and the flat triangle for a flat colour, the textured triangle for each source kind.
// Each case draws one pixel in the middle of a 3 x 3 destination and compares whole words;
// the eight neighbours and the canary bytes must not change.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "runtime/graphics/draw/draw_state.h"
#include "runtime/softrender/draw_primitives.h"
#include "runtime/softrender/memimg.h"
#include "tests/softrender/memimg_fixture.h"

namespace {

// The DrawBright of the cases that do not test brightness. The "fourth bright byte" case expects
// the same word from 0xAAFFFFFF, so only the low three bytes count there.
constexpr uint32_t kNoBright = 0xFFFFFF;
// CaseScene fills every other ramp entry with 0x55. A lookup through any index but this one would
// read 0x55 instead of the case's weight.
constexpr uint8_t kBlendByte = 7;  // the blend image's byte; the ramp maps it to the case's W
// Entry 5 holds the same colour. The case keyed 5 expects the pixel drawn and the case keyed 3
// expects it skipped, so a paletted key must match the index, not the colour.
constexpr uint8_t kIndex = 3;      // the paletted source's index; entries 3 and 5 hold the colour

// One row of kCases, filled in field order. A row of twelve values leaves expectedFlatTriangle at
// kNone, and a thirteenth value sets it.
struct Case {
  const char* what;
  // CaseScene maps 32 to Xrgb8888 and any other value to Rgb565.
  int depth;  // 16 or 32
  // Flat draws a colour with no source image. Paletted and Alpha set the matching flags on the 1 x
  // 1 source.
  SceneSource kind;
  // Copied unchanged into CurrentBlendMode and BlendParam. The rows for modes 7, 12, -1 and 5
  // expect the destination unchanged.
  int mode, param;
  uint32_t bright;  // DrawBright
  // DrawCase doesn't pass it to flat draws: their triangles always draw once with flag 1 and once
  // with flag 0.
  int transparent;  // textured draws; flat triangles get it too and must ignore it
  // With kNone, textured draws get no blend image and the ramp entry is 0. Any other value passes
  // the blend image and is stored, cut to a byte, at ramp index 7.
  int weight;       // W of the blend image, or kNone
  // For a paletted source its low 2 or 4 bytes are copied into palette entries 3 and 5. For a flat
  // case it is cast to the int32 colour; the 16-bit row with 0x7FFF1234 expects 0x1234.
  uint32_t
      source;    // the pixel (16-bit alpha: word | A << 16), the palette entry, or the flat colour
  // Stored in transparentColor for every kind. The 16-bit row keyed 0x11234 expects pixel 0x1234
  // drawn, so only the low 16 bits may take part in the match.
  uint32_t key;  // the source's transparent colour (an index for a paletted source)
  // The middle pixel before every draw, since Expect puts it back after each check.
  uint32_t dest;
  // Every draw of the case must give this, except flat triangles when expectedFlatTriangle is set.
  uint32_t expected;
  // Read only by flat cases. "flat bright 255 gives 254" expects 0x00FDFEFE from the box and the
  // lines but 0x00FEFFFF from the triangles.
  int64_t expectedFlatTriangle = kNone;  // where the flat triangle's brightness rule differs
};

// Labels names that repeat across modes, such as "P 0 draws nothing" in modes 1 and 2, with their
// depth and mode.
std::string Name(const Case& c) {
  return std::string(c.what) + " (" + std::to_string(c.depth) + "-bit, mode " +
         std::to_string(c.mode) + ", P " + std::to_string(c.param) + ")";
}

// Every input of one case: three images and the global draw state. It keeps a reference to its
// Case, so the Case must outlive the scene; the rows of kCases are static.
struct CaseScene {
  CanaryImage dst;
  CanaryImage src;
  CanaryImage blend;
  const Case& c;

  // Also writes the draw globals, which DrawCase's DrawStateGuard, made before the scene, is there
  // to cover.
  explicit CaseScene(const Case& cs)
      : dst(3, 3, cs.depth == 32 ? Xrgb8888 : Rgb565),
        src(1, 1, cs.depth == 32 ? Xrgb8888 : Rgb565, cs.kind == SceneSource::Paletted,
            cs.kind == SceneSource::Alpha),
        blend(1, 1, Single8),
        c(cs) {
    const bool deep = cs.depth == 32;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x)
        dst.Set(x, y, deep ? 0x9C3A5E71u + 0x01010101u * (x + 3 * y) : 0x5E71u + 3 * (x + 3 * y));
    // Only the middle pixel takes the case's destination; Expect checks the other eight against
    // the same formula.
    dst.Set(1, 1, cs.dest);
    MemImgBody& body = *src.image.body;
    body.transparentColor = cs.key;
    if (cs.kind == SceneSource::Paletted) {
      src.Set(0, 0, kIndex);
      // Entry size is 4 bytes at 32 bits and 2 at 16, so entry 3 starts at byte 12 or 6 and entry
      // 5 at byte 20 or 10.
      std::memcpy(body.palette + kIndex * (deep ? 4 : 2), &cs.source, deep ? 4 : 2);
      std::memcpy(body.palette + 5 * (deep ? 4 : 2), &cs.source, deep ? 4 : 2);
      body.colorsUsed = 256;
      body.hasAlpha = 1;  // a paletted source's alpha flag is never consulted
    } else if (cs.kind != SceneSource::Flat) {
      // Set gets the whole source word, with the bits above 15 from A16 for a 16-bit alpha source.
      src.Set(0, 0, cs.source);
    }
    blend.Set(0, 0, kBlendByte);
    // The ramp is filled fresh for every case, so no weight from an earlier case is left in it.
    std::memset(BlendImageRamp, 0x55, sizeof(BlendImageRamp));
    BlendImageRamp[kBlendByte] = static_cast<uint8_t>(cs.weight == kNone ? 0 : cs.weight);
    // One pixel wide and high: the draws below all cover the middle and may reach its neighbours,
    // which the area must keep unchanged.
    DrawArea = {1, 1, 2, 2};
    CurrentBlendMode = cs.mode;
    BlendParam = cs.param;
    DrawBright = cs.bright;
  }

  // Checks the middle pixel, the neighbours and the canaries.
  void Expect(uint32_t want, const char* draw) {
    // Checks the middle pixel against want, then the eight neighbours and the canaries, then
    // resets the middle to the case's destination. The next draw in DrawCase then starts from the
    // same pixels.
    const bool deep = c.depth == 32;
    // EXPECT, not ASSERT, so a wrong result still goes on to the neighbour and canary checks.
    EXPECT_EQ(dst.Get(1, 1), want) << Name(c) << " by " << draw << std::hex << ": got 0x"
                                   << dst.Get(1, 1) << ", want 0x" << want;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) {
        if (x == 1 && y == 1) continue;
        // An ASSERT returns from Expect at the first stray write, before the middle pixel is
        // reset.
        ASSERT_EQ(dst.Get(x, y),
                  deep ? 0x9C3A5E71u + 0x01010101u * (x + 3 * y) : 0x5E71u + 3 * (x + 3 * y))
            << Name(c) << " by " << draw << " wrote outside the draw area";
      }
    ASSERT_TRUE(dst.CanariesIntact()) << Name(c) << " by " << draw;
    dst.Set(1, 1, c.dest);
  }
};

// Flat cases run the box, the line, the line list and two flat triangles, and other cases run the
// textured triangle and the quad. Each draw is checked by Expect.
void DrawCase(const Case& c) {
  // Made before the scene, so it is destroyed after it, when DrawCase returns.
  DrawStateGuard state;
  CaseScene s(c);
  // Three vertices as x, y, u, v, as in the oracle test: (1,1) at texel (0,0), (2,1) at (1,0) and
  // (1,2) at (0,1). This covers the middle pixel with the 1 x 1 source's only texel.
  const int32_t tri[12] = {1, 1, 0, 0, 2, 1, 1, 0, 1, 2, 0, 1};
  if (c.kind == SceneSource::Flat) {
    const int32_t colour = static_cast<int32_t>(c.source);
    // Only the box draws with the destination as the soft draw target; the target is cleared
    // before the lines and triangles.
    SoftDrawTarget = &s.dst.image;
    const RECT box = {1, 1, 2, 2};
    FillMemImgBox(&s.dst.image, &box, colour);
    s.Expect(c.expected, "box");
    SoftDrawTarget = nullptr;
    // The line runs from the middle to (2,1), which is outside the draw area, so only the middle
    // may change.
    DrawMemImgLine(&s.dst.image, 1, 1, 2, 1, colour);
    s.Expect(c.expected, "line");
    const MemImgLine line = {1, 1, 1, 2, colour, 77};
    DrawMemImgLines(&s.dst.image, &line, 1);
    s.Expect(c.expected, "line list");
    // Uses expected unless the row gives a separate flat triangle result.
    const uint32_t triangle = c.expectedFlatTriangle == kNone
                                  ? c.expected
                                  : static_cast<uint32_t>(c.expectedFlatTriangle);
    // Once with the flag and the blend image, then with neither. Both must give the same word, so
    // neither may change a flat triangle.
    DrawMemImgTriangle(&s.dst.image, nullptr, tri, 1, &s.blend.image, colour);
    s.Expect(triangle, "flat triangle with flag and blend image");
    DrawMemImgTriangle(&s.dst.image, nullptr, tri, 0, nullptr, colour);
    s.Expect(triangle, "flat triangle");
    return;
  }
  // A textured draw passes colour 0, and the blend image only when the row gives a weight.
  DrawMemImgTriangle(&s.dst.image, &s.src.image, tri, c.transparent,
                     c.weight == kNone ? nullptr : &s.blend.image, 0);
  s.Expect(c.expected, "textured triangle");
  // The four-corner draw of the same 1 x 1 source puts the texel on the same pixel.
  const int32_t corners[8] = {1, 1, 2, 1, 1, 2, 2, 2};
  // The corners are top-left, top-right, bottom-left and bottom-right, the same order the oracle
  // test splits into its two triangles.
  DrawMemImgQuad(&s.dst.image, &s.src.image, corners, c.transparent,
                 c.weight == kNone ? nullptr : &s.blend.image);
  s.Expect(c.expected, "quad");
}

// Packs the alpha above a 16-bit word: A16(0xFFE0, 128) is 0x80FFE0.
uint32_t A16(uint32_t word, uint32_t alpha) { return word | alpha << 16; }

// clang-format off
const Case kCases[] = {
  // --- mode 0 ---
  {"copy carries byte 3", 32, SceneSource::Direct, 0, 0, kNoBright, 0, kNone, 0x7F112233, 0, 0x01000000, 0x7F112233},
  {"fourth bright byte is not brightness", 32, SceneSource::Direct, 0, 0, 0xAAFFFFFF, 0, kNone, 0x7F112233, 0, 0x01000000, 0x7F112233},
  {"brightness keeps byte 3", 32, SceneSource::Direct, 0, 255, 0xFFFFFE, 0, kNone, 0x7F112233, 0, 0x01000000, 0x01112232},
  {"brightness 0 on green", 32, SceneSource::Direct, 0, 255, 0xFF00FF, 0, kNone, 0x00FFFFFF, 0, 0, 0x00FF00FF},
  {"W 255 white over black", 32, SceneSource::Direct, 0, 255, kNoBright, 0, 255, 0x00FFFFFF, 0, 0, 0x00FEFEFE},
  {"W 255 black over white", 32, SceneSource::Direct, 0, 255, kNoBright, 0, 255, 0, 0, 0x00FFFFFF, 0},
  {"W 0 leaves the pixel", 32, SceneSource::Direct, 0, 255, kNoBright, 0, 0, 0x00FFFFFF, 0, 0x12345678, 0x12345678},
  {"alpha 255 without flag", 32, SceneSource::Alpha, 0, 255, kNoBright, 0, kNone, 0xFFFFFFFF, 0, 0, 0x00FEFEFE},
  {"alpha 0 without flag", 32, SceneSource::Alpha, 0, 255, kNoBright, 0, kNone, 0x00FFFFFF, 0, 0x12345678, 0x12345678},
  {"alpha 255 with flag copies", 32, SceneSource::Alpha, 0, 255, kNoBright, 1, kNone, 0xFF102030, 0, 0, 0xFF102030},
  {"alpha 0 with flag skips", 32, SceneSource::Alpha, 0, 255, kNoBright, 1, kNone, 0x00FFFFFF, 0, 0x12345678, 0x12345678},
  {"16-bit alpha 128", 16, SceneSource::Alpha, 0, 255, kNoBright, 0, kNone, A16(0xFFE0, 128), 0, 0, 0x7BE0},
  {"key differs in byte 3 only", 32, SceneSource::Direct, 0, 255, kNoBright, 1, kNone, 0x01112233, 0x00112233, 0, 0x01112233},
  {"key equal", 32, SceneSource::Direct, 0, 255, kNoBright, 1, kNone, 0x00112233, 0x00112233, 0x12345678, 0x12345678},
  {"16-bit key above bit 15", 16, SceneSource::Direct, 0, 255, kNoBright, 1, kNone, 0x1234, 0x11234, 0, 0x1234},
  {"16-bit key equal", 16, SceneSource::Direct, 0, 255, kNoBright, 1, kNone, 0x1234, 0x1234, 0x4321, 0x4321},
  {"paletted skips its index", 32, SceneSource::Paletted, 0, 255, kNoBright, 1, kNone, 0x00ABCDEF, kIndex, 0x12345678, 0x12345678},
  {"paletted: same colour, other index", 32, SceneSource::Paletted, 0, 255, kNoBright, 1, kNone, 0x00ABCDEF, 5, 0x12345678, 0x00ABCDEF},
  {"16-bit paletted copy", 16, SceneSource::Paletted, 0, 255, kNoBright, 0, kNone, 0xABCD, kIndex, 0x1234, 0xABCD},
  {"16-bit brightness 128", 16, SceneSource::Direct, 0, 255, 0x808080, 0, kNone, 0xFFFF, 0, 0, 0x7BEF},
  {"flat byte 3 with brightness", 32, SceneSource::Flat, 0, 0, 0x808080, 0, kNone, 0x80FFFFFF, 0, 0x01000000, 0x807F7F7F, 0x80808080},
  {"flat blue brightness only", 32, SceneSource::Flat, 0, 0, 0x0000FF, 0, kNone, static_cast<uint32_t>(-1), 0, 0, 0xFF0000FE, 0xFF0000FF},
  {"flat bright 255 gives 254", 32, SceneSource::Flat, 0, 0, 0xFEFFFF, 0, kNone, 0x00FFFFFF, 0, 0, 0x00FDFEFE, 0x00FEFFFF},
  {"flat 16-bit bright 255", 16, SceneSource::Flat, 0, 0, 0xFFFFFE, 0, kNone, 0xFFFF, 0, 0, 0xF7DE, 0xFFFE},
  {"flat 16-bit colour above 0xFFFF", 16, SceneSource::Flat, 0, 0, kNoBright, 0, kNone, 0x7FFF1234, 0, 0, 0x1234},
  {"flat mode 0 at P 0", 32, SceneSource::Flat, 0, 0, kNoBright, 0, kNone, 0x80123456, 0, 0, 0x80123456},
  // --- mode 1 ---
  {"P 128 both ways", 32, SceneSource::Direct, 1, 128, kNoBright, 0, kNone, 0x000000FF, 0, 0x5A00FF00, 0x5A007F7F},
  {"P 1 both ways", 32, SceneSource::Direct, 1, 1, kNoBright, 0, kNone, 0x000000FF, 0, 0x0000FF00, 0x0000FE00},
  {"P 254 both ways", 32, SceneSource::Direct, 1, 254, kNoBright, 0, kNone, 0x000000FF, 0, 0x0000FF00, 0x000001FD},
  {"16-bit P 1", 16, SceneSource::Direct, 1, 1, kNoBright, 0, kNone, 0xF800, 0, 0x001F, 0x001F},
  {"16-bit P 128", 16, SceneSource::Direct, 1, 128, kNoBright, 0, kNone, 0xF800, 0, 0x001F, 0x7810},
  {"16-bit P 254", 16, SceneSource::Direct, 1, 254, kNoBright, 0, kNone, 0xFFE0, 0, 0x001F, 0xF7C1},
  {"16-bit paletted P 254", 16, SceneSource::Paletted, 1, 254, kNoBright, 0, kNone, 0xFFE0, kIndex, 0x001F, 0xF7C1},
  {"alpha 255, flag set: parameter form", 32, SceneSource::Alpha, 1, 254, kNoBright, 1, kNone, 0xFF0000FF, 0, 0, 0x000000FD},
  {"alpha 255, flag clear: alpha form", 32, SceneSource::Alpha, 1, 254, kNoBright, 0, kNone, 0xFF0000FF, 0, 0, 0x000000FC},
  {"alpha 0, flag clear", 32, SceneSource::Alpha, 1, 100, kNoBright, 0, kNone, 0x00FFFFFF, 0, 0x12345678, 0x12345678},
  {"W 255 and alpha 255, flag clear", 32, SceneSource::Alpha, 1, 254, kNoBright, 0, 255, 0xFF0000FF, 0, 0x0000FF00, 0x000003FB},
  {"16-bit W 255", 16, SceneSource::Direct, 1, 254, kNoBright, 0, 255, 0xF800, 0, 0x001F, 0xF000},
  {"W 0", 32, SceneSource::Direct, 1, 100, kNoBright, 0, 0, 0x00FFFFFF, 0, 0x12345678, 0x12345678},
  {"P 0 draws nothing", 32, SceneSource::Paletted, 1, 0, kNoBright, 0, kNone, 0x00FFFFFF, 9, 0x12345678, 0x12345678},
  {"P 255 is mode 0", 32, SceneSource::Alpha, 1, 255, kNoBright, 1, kNone, 0xFF102030, 0, 0, 0xFF102030},
  {"flat P 128", 32, SceneSource::Flat, 1, 128, kNoBright, 1, kNone, 0x000000FF, 0, 0x5A00FF00, 0x5A007F7F},
  {"flat 16-bit P 254", 16, SceneSource::Flat, 1, 254, kNoBright, 1, kNone, 0xFFE0, 0, 0x001F, 0xF7C1},
  {"flat P 0", 16, SceneSource::Flat, 1, 0, kNoBright, 0, kNone, 0xFFFF, 0, 0x1234, 0x1234},
  // --- mode 2 ---
  {"P 255 adds S", 32, SceneSource::Direct, 2, 255, kNoBright, 0, kNone, 0x00123456, 0, 0, 0x00123456},
  {"W 255, S 255: E 253", 32, SceneSource::Direct, 2, 255, kNoBright, 0, 255, 0x000000FF, 0, 0, 0x000000FD},
  {"16-bit W 255, R5 31: E 30", 16, SceneSource::Direct, 2, 255, kNoBright, 0, 255, 0xF800, 0, 0, 0xF000},
  {"alpha 255 flag clear: E 253", 32, SceneSource::Alpha, 2, 255, kNoBright, 0, kNone, 0xFF0000FF, 0, 0, 0x000000FD},
  {"alpha 255 flag set: E 255", 32, SceneSource::Alpha, 2, 255, kNoBright, 1, kNone, 0xFF0000FF, 0, 0, 0x000000FF},
  {"16-bit alpha 255 flag clear: E 30", 16, SceneSource::Alpha, 2, 255, kNoBright, 0, kNone, A16(0xF800, 255), 0, 0, 0xF000},
  {"16-bit alpha 255 flag set: E 31", 16, SceneSource::Alpha, 2, 255, kNoBright, 1, kNone, A16(0xF800, 255), 0, 0, 0xF800},
  {"alpha 0 with flag keeps byte 3", 32, SceneSource::Alpha, 2, 255, kNoBright, 1, kNone, 0x00FFFFFF, 0, 0x12345678, 0x12345678},
  {"alpha pixel equal to the key is drawn", 32, SceneSource::Alpha, 2, 255, kNoBright, 1, kNone, 0x80000001, 0x80000001, 0x12345678, 0x00345678},
  {"zero addend clears byte 3", 32, SceneSource::Direct, 2, 255, kNoBright, 0, kNone, 0, 0, 0x12345678, 0x00345678},
  {"carry out of blue", 32, SceneSource::Flat, 2, 255, kNoBright, 0, kNone, 0x00000001, 0, 0x000000FF, 0x000001FF},
  {"lowest bits OR", 32, SceneSource::Flat, 2, 255, kNoBright, 0, kNone, 0x00010101, 0, 0x80010101, 0x00010102},
  {"red saturates into byte 3", 32, SceneSource::Direct, 2, 255, kNoBright, 0, kNone, 0x00C80000, 0, 0x00640000, 0x01FF0000},
  {"all saturate", 32, SceneSource::Flat, 2, 255, kNoBright, 0, kNone, 0x00FFFFFF, 0, 0xFFFFFFFF, 0x01FFFFFF},
  {"16-bit B5 carry", 16, SceneSource::Flat, 2, 255, kNoBright, 0, kNone, 0x001F, 0, 0x0001, 0x003F},
  {"16-bit G6 62 + 2 (its carry sets R5's low bit)", 16, SceneSource::Direct, 2, 255, kNoBright, 0, kNone, 0x0040, 0, 0x07C0, 0x0FC0},
  {"16-bit G6 62 + 3", 16, SceneSource::Flat, 2, 255, kNoBright, 0, kNone, 0x0060, 0, 0x07C0, 0x0FE0},
  {"16-bit G6 1 + 1", 16, SceneSource::Paletted, 2, 255, kNoBright, 0, kNone, 0x0020, kIndex, 0x0020, 0x0020},
  {"16-bit R5 1 + 1", 16, SceneSource::Flat, 2, 255, kNoBright, 0, kNone, 0x0800, 0, 0x0800, 0x0800},
  {"16-bit all ones", 16, SceneSource::Direct, 2, 255, kNoBright, 0, kNone, 0xFFFF, 0, 0xFFFF, 0xFFFF},
  {"P 0 draws nothing", 16, SceneSource::Direct, 2, 0, kNoBright, 0, kNone, 0xFFFF, 0, 0x1234, 0x1234},
  {"flat P 0", 32, SceneSource::Flat, 2, 0, kNoBright, 0, kNone, 0x00FFFFFF, 0, 0x12345678, 0x12345678},
  // --- mode 3 ---
  {"128 minus itself", 32, SceneSource::Direct, 3, 255, kNoBright, 0, kNone, 0x00808080, 0, 0x77808080, 0x00010100},
  {"black minus black", 32, SceneSource::Flat, 3, 255, kNoBright, 0, kNone, 0, 0, 0x77000000, 0x00010100},
  {"white minus white", 32, SceneSource::Paletted, 3, 255, kNoBright, 0, kNone, 0x00FFFFFF, 9, 0x00FFFFFF, 0x00010100},
  {"white minus black", 32, SceneSource::Flat, 3, 255, kNoBright, 0, kNone, 0, 0, 0x55FFFFFF, 0x00FFFFFF},
  {"blue floors, green keeps its low bit", 32, SceneSource::Direct, 3, 255, kNoBright, 0, kNone, 0x00000B0A, 0, 0x00000A14, 0x0001010A},
  {"blue borrows", 32, SceneSource::Flat, 3, 255, kNoBright, 0, kNone, 0x00000B14, 0, 0x00000A0A, 0x00010000},
  {"16-bit minus itself", 16, SceneSource::Direct, 3, 255, kNoBright, 0, kNone, 0x8410, 0, 0x8410, 0x0800},
  {"16-bit white minus black", 16, SceneSource::Flat, 3, 255, kNoBright, 0, kNone, 0, 0, 0xFFFF, 0xFFDF},
  {"16-bit black minus black", 16, SceneSource::Paletted, 3, 255, kNoBright, 0, kNone, 0, 9, 0, 0x0800},
  {"alpha 255 flag set: K 255", 32, SceneSource::Alpha, 3, 255, kNoBright, 1, kNone, 0xFF0000FF, 0, 0x000000FF, 0x00010100},
  {"alpha 255 flag clear: K 253", 32, SceneSource::Alpha, 3, 255, kNoBright, 0, kNone, 0xFF0000FF, 0, 0x000000FF, 0x00010102},
  {"16-bit alpha 255 flag set: K 31", 16, SceneSource::Alpha, 3, 255, kNoBright, 1, kNone, A16(0x001F, 255), 0, 0x001F, 0x0800},
  {"16-bit alpha 255 flag clear: K 30", 16, SceneSource::Alpha, 3, 255, kNoBright, 0, kNone, A16(0x001F, 255), 0, 0x001F, 0x0801},
  {"alpha 0 flag clear is written", 32, SceneSource::Alpha, 3, 255, kNoBright, 0, kNone, 0x00FFFFFF, 0, 0x12345678, 0x00355778},
  {"W 255: K 253", 32, SceneSource::Direct, 3, 255, kNoBright, 0, 255, 0x000000FF, 0, 0x000000FF, 0x00010102},
  {"16-bit W 255: K 30", 16, SceneSource::Direct, 3, 255, kNoBright, 0, 255, 0x001F, 0, 0x001F, 0x0801},
  {"P 0, direct", 32, SceneSource::Direct, 3, 0, kNoBright, 0, kNone, 0x00FFFFFF, 0, 0x12345678, 0x12345678},
  {"P 0, paletted draws nothing too", 32, SceneSource::Paletted, 3, 0, kNoBright, 0, kNone, 0x00FFFFFF, 9, 0x12345678, 0x12345678},
  {"P 0, 16-bit paletted", 16, SceneSource::Paletted, 3, 0, kNoBright, 0, kNone, 0xFFFF, 9, 0x1234, 0x1234},
  {"P 0, flat", 32, SceneSource::Flat, 3, 0, kNoBright, 0, kNone, 0x00FFFFFF, 0, 0x12345678, 0x12345678},
  {"skipped pixel keeps byte 3", 32, SceneSource::Direct, 3, 255, kNoBright, 1, kNone, 0x00404040, 0x00404040, 0x12345678, 0x12345678},
  // --- mode 4 ---
  {"white turns D into D - 1", 32, SceneSource::Direct, 4, 128, kNoBright, 0, kNone, 0x00FFFFFF, 0, 0x5AFF0180, 0x5AFE007F},
  {"P 0 still multiplies", 32, SceneSource::Direct, 4, 0, kNoBright, 0, kNone, 0x00FFFFFF, 0, 0x5AFF0180, 0x5AFE007F},
  {"black and 128 on 200", 32, SceneSource::Paletted, 4, 255, kNoBright, 0, kNone, 0x00008000, 9, 0x0000C8C8, 0x00006400},
  {"alpha 255 flag set", 32, SceneSource::Alpha, 4, 255, kNoBright, 1, kNone, 0xFF0000FF, 0, 0x000000FF, 0x000000FE},
  {"alpha 255 flag clear", 32, SceneSource::Alpha, 4, 255, kNoBright, 0, kNone, 0xFF0000FF, 0, 0x000000FF, 0x000000FD},
  {"alpha 255, W 255, flag set", 32, SceneSource::Alpha, 4, 255, kNoBright, 1, 255, 0xFF0000FF, 0, 0x000000FF, 0x000000FD},
  {"alpha 255, W 255, flag clear", 32, SceneSource::Alpha, 4, 255, kNoBright, 0, 255, 0xFF0000FF, 0, 0x000000FF, 0x000000FC},
  {"alpha 0 flag clear blackens", 32, SceneSource::Alpha, 4, 255, kNoBright, 0, kNone, 0x00FFFFFF, 0, 0x12345678, 0x12000000},
  {"alpha 0 flag set is skipped", 32, SceneSource::Alpha, 4, 255, kNoBright, 1, kNone, 0x00FFFFFF, 0, 0x12345678, 0x12345678},
  {"16-bit alpha 0 flag set is skipped", 16, SceneSource::Alpha, 4, 255, kNoBright, 1, kNone, A16(0xFFFF, 0), 0, 0x1234, 0x1234},
  {"16-bit white times white", 16, SceneSource::Direct, 4, 255, kNoBright, 0, kNone, 0xFFFF, 0, 0xFFFF, 0xF7DE},
  {"16-bit alpha 255 flag clear", 16, SceneSource::Alpha, 4, 255, kNoBright, 0, kNone, A16(0xFFFF, 255), 0, 0xFFFF, 0xEFBD},
  {"key without flag multiplies", 32, SceneSource::Direct, 4, 255, kNoBright, 0, kNone, 0x00808080, 0x00808080, 0x00C8C8C8, 0x00646464},
  {"key with flag", 32, SceneSource::Direct, 4, 255, kNoBright, 1, kNone, 0x00808080, 0x00808080, 0x00C8C8C8, 0x00C8C8C8},
  {"brightness 0 on blue", 32, SceneSource::Direct, 4, 255, 0xFFFF00, 0, kNone, 0x00FFFFFF, 0, 0x00808080, 0x007F7F00},
  {"flat 255", 32, SceneSource::Flat, 4, 0, kNoBright, 0, kNone, 0x00FFFFFF, 0, 0x33FF0100, 0x33FE0000},
  {"flat 16-bit white", 16, SceneSource::Flat, 4, 7, kNoBright, 0, kNone, 0xFFFF, 0, 0xFFFF, 0xF7DE},
  // --- mode 10 ---
  {"P 0 changes nothing", 32, SceneSource::Direct, 10, 0, kNoBright, 0, kNone, 0x00FFFFFF, 0, 0x12345678, 0x12345678},
  {"flat P 0 changes nothing", 16, SceneSource::Flat, 10, 0, kNoBright, 0, kNone, 0x0000, 0, 0x1234, 0x1234},
  {"P 255 toward the complement", 32, SceneSource::Direct, 10, 255, kNoBright, 0, kNone, 0x00640000, 0, 0x3C32FF00, 0x3C9AFFFE},
  {"white over white", 32, SceneSource::Paletted, 10, 255, kNoBright, 0, kNone, 0x000000FF, 9, 0x000000FF, 0x00FEFE00},
  {"16-bit P 255 is the complement", 16, SceneSource::Direct, 10, 255, kNoBright, 0, kNone, 0x1234, 0, 0x5555, 0xEDCB},
  {"16-bit P 128 both ways", 16, SceneSource::Direct, 10, 128, kNoBright, 0, kNone, 0x07FF, 0, 0x001F, 0x7810},
  {"P 128 both ways", 32, SceneSource::Direct, 10, 128, kNoBright, 0, kNone, 0x0000FF00, 0, 0x0000FF00, 0x007F7F7F},
  {"W 255 both ways", 32, SceneSource::Direct, 10, 255, kNoBright, 0, 255, 0x0000FF00, 0, 0x0000FF00, 0x00FD01FD},
  {"W 255, alpha 255, flag clear", 32, SceneSource::Alpha, 10, 255, kNoBright, 0, 255, 0xFF000000, 0, 0, 0x00FCFCFC},
  {"W 255, alpha 255, flag set", 32, SceneSource::Alpha, 10, 255, kNoBright, 1, 255, 0xFF000000, 0, 0, 0x00FDFDFD},
  {"alpha 255, flag set", 32, SceneSource::Alpha, 10, 255, kNoBright, 1, kNone, 0xFF000000, 0, 0, 0x00FEFEFE},
  {"alpha 255, flag clear", 32, SceneSource::Alpha, 10, 255, kNoBright, 0, kNone, 0xFF000000, 0, 0, 0x00FDFDFD},
  {"16-bit alpha 255, flag set", 16, SceneSource::Alpha, 10, 255, kNoBright, 1, kNone, A16(0, 255), 0, 0, 0xFFFF},
  {"16-bit alpha 255, flag clear", 16, SceneSource::Alpha, 10, 255, kNoBright, 0, kNone, A16(0, 255), 0, 0, 0xF7DE},
  {"alpha 0, flag set", 32, SceneSource::Alpha, 10, 255, kNoBright, 1, kNone, 0x00FFFFFF, 0, 0x12345678, 0x12345678},
  {"16-bit alpha 0, flag clear", 16, SceneSource::Alpha, 10, 255, kNoBright, 0, kNone, A16(0x5555, 0), 0, 0x1234, 0x1234},
  {"textured brightness 0 scales the complement", 32, SceneSource::Direct, 10, 255, 0xFFFF00, 0, kNone, 0, 0, 0x00808080, 0x00FEFE00},
  {"16-bit textured brightness 0", 16, SceneSource::Direct, 10, 255, 0x000000, 0, kNone, 0, 0, 0x1234, 0},
  {"flat brightness 0 complements the scaled colour", 32, SceneSource::Flat, 10, 255, 0x000000, 0, kNone, 0x00FFFFFF, 0, 0x008080FF, 0x00FEFEFF},
  {"flat 16-bit brightness 0", 16, SceneSource::Flat, 10, 255, 0x000000, 0, kNone, 0xFFFF, 0, 0x1234, 0xFFFF},
  {"paletted ignores an alpha flag", 32, SceneSource::Paletted, 10, 255, kNoBright, 0, kNone, 0, 9, 0, 0x00FEFEFE},
  {"key without flag is blended", 32, SceneSource::Direct, 10, 255, kNoBright, 0, kNone, 0, 0, 0, 0x00FEFEFE},
  // --- mode 11 ---
  {"P 0 changes nothing", 32, SceneSource::Alpha, 11, 0, kNoBright, 0, 200, 0x80FFFFFF, 0, 0x12345678, 0x12345678},
  {"P 255: the product", 32, SceneSource::Direct, 11, 255, kNoBright, 0, kNone, 0x00000080, 0, 0x000000C8, 0x00000064},
  {"black at P 128", 32, SceneSource::Direct, 11, 128, kNoBright, 0, kNone, 0, 0, 0x000000C8, 0x00000064},
  {"16-bit black at P 128", 16, SceneSource::Direct, 11, 128, kNoBright, 0, kNone, 0, 0, 0xF800, 0x8000},
  {"P 1 drops by 1", 32, SceneSource::Paletted, 11, 1, kNoBright, 0, kNone, 0, 9, 0x00C8C8C8, 0x00C7C7C7},
  {"16-bit P 1 keeps", 16, SceneSource::Direct, 11, 1, kNoBright, 0, kNone, 0, 0, 0xFFFF, 0xFFFF},
  {"white at P 255", 32, SceneSource::Direct, 11, 255, kNoBright, 0, kNone, 0x00FFFFFF, 0, 0x44FF0180, 0x44FE007F},
  {"16-bit white under white", 16, SceneSource::Direct, 11, 255, kNoBright, 0, kNone, 0xFFFF, 0, 0xFFFF, 0xF7DE},
  {"alpha 255 black, flag set", 32, SceneSource::Alpha, 11, 255, kNoBright, 1, kNone, 0xFF000000, 0, 0x000000FF, 0x00000000},
  {"alpha 255 black, flag clear", 32, SceneSource::Alpha, 11, 255, kNoBright, 0, kNone, 0xFF000000, 0, 0x000000FF, 0x00000001},
  {"alpha 255 black, W 255, flag set", 32, SceneSource::Alpha, 11, 255, kNoBright, 1, 255, 0xFF000000, 0, 0x000000FF, 0x00000001},
  {"alpha 255 black, W 255, flag clear", 32, SceneSource::Alpha, 11, 255, kNoBright, 0, 255, 0xFF000000, 0, 0x000000FF, 0x00000002},
  {"alpha 0", 16, SceneSource::Alpha, 11, 255, kNoBright, 1, kNone, A16(0, 0), 0, 0x1234, 0x1234},
  {"16-bit G6 keeps five more bits", 16, SceneSource::Alpha, 11, 255, kNoBright, 0, kNone, A16(0x0020, 255), 0, 0x07E0, 0x0020},
  {"16-bit G6 with brightness", 16, SceneSource::Alpha, 11, 255, 0xFFFFFE, 0, kNone, A16(0x0020, 255), 0, 0x07E0, 0x0000},
  {"key without flag is blended", 32, SceneSource::Direct, 11, 255, kNoBright, 0, kNone, 0x00000080, 0x00000080, 0x000000C8, 0x00000064},
  {"flat colour 0", 32, SceneSource::Flat, 11, 255, kNoBright, 0, kNone, 0, 0, 0x12345678, 0x12000000},
  {"flat 16-bit colour 0", 16, SceneSource::Flat, 11, 255, kNoBright, 0, kNone, 0, 0, 0xFFFF, 0},
  // --- modes without leaves ---
  {"mode 7", 32, SceneSource::Direct, 7, 255, kNoBright, 0, kNone, 0x00FFFFFF, 0, 0x12345678, 0x12345678},
  {"mode 12", 16, SceneSource::Flat, 12, 255, kNoBright, 0, kNone, 0xFFFF, 0, 0x1234, 0x1234},
  {"mode -1", 32, SceneSource::Flat, -1, 255, kNoBright, 0, kNone, 0x00FFFFFF, 0, 0x12345678, 0x12345678},
  {"mode 5", 16, SceneSource::Alpha, 5, 255, kNoBright, 1, kNone, A16(0xFFFF, 255), 0, 0x1234, 0x1234},
};
// clang-format on

TEST(PrimitivePixels, KnownResultsOfEveryMode) {
  // Each case gets its own state guard and scene in DrawCase, so no global or image carries over
  // from the case before.
  for (const Case& c : kCases) {
    // Adds the case's name to every failure inside DrawCase, the messages Expect builds included.
    SCOPED_TRACE(Name(c));
    DrawCase(c);
  }
}

}  // namespace
