// World-space draws (offsets, shake, truncation), the brightness clamp, the bounded image
// lookups, and the enemy pools: parts behind, body, parts in front, with culling, blends,
// brightness and hit flashes.
#include <gtest/gtest.h>

#include "stg_src/field/angles.h"
#include "stg_src/field/drawing/field_drawing.h"
#include "stg_src/field/play_field.h"
#include "tests/field/drawing/draw_recorder.h"

namespace {

// Each case is traced as shake plus world coordinate plus draw offset, then truncated: the first
// gives 3 + 150.9 - 100.5 = 53.4, drawn at 53, and -2 + 10.8 + 20.25 = 29.05, drawn at 29; the
// fourth lands at 0.99 and 0.01, both drawn at 0.
TEST(WorldDrawing, OffsetsAndShakeAreAddedThenTruncatedTowardZero) {
  struct Case {
    double offsetX, offsetY;
    int shakeX, shakeY;
    double x, y;
    int screenX, screenY;
  };
  const Case cases[] = {
      {-100.5, 20.25, 3, -2, 150.9, 10.8, 53, 29},
      {0, 0, 0, 0, -3.7, -0.5, -3, 0},  // toward zero, not down
      {0, 0, 5, -5, 10, 10, 15, 5},
      {-1000, -40, 0, 0, 1000.99, 40.01, 0, 0},
  };
  for (const Case& c : cases) {
    // Reset for every case so the shake and offsets of the previous case cannot leak into this
    // case's expected pixels.
    ResetDrawingScene();
    DrawRecorder rec;
    DrawOffsetX = c.offsetX;
    DrawOffsetY = c.offsetY;
    ScreenShake.offsetX = c.shakeX;
    ScreenShake.offsetY = c.shakeY;
    DrawAtWorld(c.x, c.y, 1.5, 0.25, 77, 1, 1);
    DrawQuadAtWorld(c.x, c.y, c.x + 1, c.y, c.x + 1, c.y + 1, c.x, c.y + 1, 78, 0);
    // Exactly two records: neither world draw may emit extra calls such as blend or brightness
    // changes.
    ASSERT_EQ(rec.calls.size(), 2u);
    const DrawRecord& r = rec.calls[0];
    EXPECT_EQ(r.op, DrawOp::Rotated);
    EXPECT_EQ(r.x, c.screenX) << c.x;
    EXPECT_EQ(r.y, c.screenY) << c.y;
    EXPECT_EQ(r.scale, 1.5);
    EXPECT_EQ(r.angle, 0.25);
    EXPECT_EQ(r.image, 77);
    EXPECT_EQ(r.turn, 1);
    const DrawRecord& q = rec.calls[1];
    EXPECT_EQ(q.op, DrawOp::Quad);
    // The quad's first corner is the same point as the rotated draw, so it must land on the same
    // pixel.
    EXPECT_EQ(q.corners[0], c.screenX);
    EXPECT_EQ(q.corners[1], c.screenY);
    // Corners are stored as x then y for four points, so index 4 is the third corner's x (c.x + 1)
    // and index 7 is the fourth corner's y (c.y + 1).
    EXPECT_EQ(q.corners[4], ToPixel(c.shakeX + (c.x + 1) + c.offsetX));
    EXPECT_EQ(q.corners[7], ToPixel(c.shakeY + (c.y + 1) + c.offsetY));
    EXPECT_EQ(q.image, 78);
  }
}

// Values from 0 to 255 are set as given and anything below 0 is set to 0; 256 and above return
// false and emit no call, which is how the pool drawing leaves normal brightness untouched.
TEST(WorldDrawing, BrightnessIsClampedBelowAndLeftAloneFrom256) {
  struct Case {
    int v;
    bool set;
    int level;
  };
  for (const Case& c : {Case{-5, true, 0}, Case{0, true, 0}, Case{255, true, 255},
                        Case{256, false, 0}, Case{1000, false, 0}}) {
    DrawRecorder rec;
    EXPECT_EQ(SetClampedBrightness(c.v), c.set) << c.v;
    ASSERT_EQ(rec.calls.size(), c.set ? 1u : 0u) << c.v;
    if (c.set) { EXPECT_EQ(rec.calls[0].value, c.level); }
  }
}

// The expected cycles are the frame divided by the divisor, truncated toward zero, then wrapped
// into 0 to 3: -1 / 3 truncates to 0, -4 / 3 truncates to -1, which wraps to 3, and -80 / 3 gives
// -26, which wraps to 2.
TEST(WorldDrawing, FrameCyclesStayInZeroToThreeForNegativeFrames) {
  struct Case {
    int32_t frame;
    int divisor, cycle;
  };
  for (const Case& c : {Case{0, 3, 0}, Case{11, 3, 3}, Case{12, 3, 0}, Case{-1, 3, 0},
                        Case{-4, 3, 3}, Case{-80, 3, 2}, Case{-80, 2, 0}, Case{-3, 2, 3}}) {
    GameFrame = c.frame;
    EXPECT_EQ(AnimationCycle4(c.divisor), c.cycle) << c.frame << " / " << c.divisor;
  }
}

// Outside a table nothing is found, and a frame past a row's cells does not run into the next
// type's row.
TEST(WorldDrawing, ImageLookupsStayInsideTheirTables) {
  // The expected codes below read each entry as its table's base code plus its position, so a
  // found image names the row and cell it came from.
  FillImageTablesWithCodes();
  struct Case {
    const char* what;
    bool (*lookup)(int32_t, int32_t, int32_t*);
    int32_t row, cell;
    int code;  // -1 none
  };
  // The enemy lookups take the pool's number plus one, so pool 0 is asked for as 1 and pool 3 as
  // 4; 0 and 5 are refused by the last two checks.
  auto pool0 = [](int32_t t, int32_t f, int32_t* i) { return EnemyBodyImage(1, t, f, i); };
  auto pool2 = [](int32_t t, int32_t f, int32_t* i) { return EnemyBodyImage(3, t, f, i); };
  auto pool3 = [](int32_t t, int32_t f, int32_t* i) { return EnemyBodyImage(4, t, f, i); };
  auto band1 = [](int32_t t, int32_t f, int32_t* i) { return PlayerShotImage(t, 1, f, i); };
  auto band3 = [](int32_t t, int32_t f, int32_t* i) { return PlayerShotImage(t, 3, f, i); };
  // Row widths as the codes show them: enemy bodies and parts have 16 frames per type, enemy shots
  // and effects 12, and player shots 36 per type, three bands of 12 frames, so band 3 is refused.
  const Case cases[] = {
      {"pool 0 last type, last frame", pool0, 19, 15, kEnemy0Code + 19 * 16 + 15},
      {"pool 0 type 20", pool0, 20, 0, -1},
      {"pool 0 frame 16", pool0, 0, 16, -1},
      {"pool 0 negative type", pool0, -1, 3, -1},
      {"pool 2 has 8 types", pool2, 8, 0, -1},
      {"pool 2 type 7", pool2, 7, 1, kEnemy2Code + 7 * 16 + 1},
      {"pool 3 type 15", pool3, 15, 15, kEnemy3Code + 255},
      {"part 31", PartImage, 31, 15, kPartCode + 31 * 16 + 15},
      {"part 32", PartImage, 32, 0, -1},
      {"part frame 16", PartImage, 0, 16, -1},
      {"shot 26", EnemyShotImage, 26, 11, kEnemyShotCode + 26 * 12 + 11},
      {"shot frame 12", EnemyShotImage, 0, 12, -1},
      {"shot 27", EnemyShotImage, 27, 0, -1},
      {"effect 34", EffectImage, 34, 11, kEffectCode + 34 * 12 + 11},
      {"effect frame 12", EffectImage, 3, 12, -1},
      {"effect 35", EffectImage, 35, 0, -1},
      {"player shot 17 band 1", band1, 17, 11, kPlayerShotCode + 17 * 36 + 12 + 11},
      {"player shot 18", band1, 18, 0, -1},
      {"player shot frame 12", band1, 0, 12, -1},
      {"player shot band 3", band3, 0, 0, -1},
  };
  for (const Case& c : cases) {
    // Starting at -1 and expecting -1 after a refused lookup checks that a failed lookup leaves
    // the output untouched.
    int32_t image = -1;
    EXPECT_EQ(c.lookup(c.row, c.cell, &image), c.code >= 0) << c.what;
    EXPECT_EQ(image, c.code) << c.what;
  }
  int32_t image = -1;
  EXPECT_FALSE(EnemyBodyImage(0, 0, 0, &image));
  EXPECT_FALSE(EnemyBodyImage(5, 0, 0, &image));
}

// Pool 0, slot 3: an object of type 5 at (200, 100) with two parts behind and one in front.
EnemyObject& PlaceObjectInSlot(EnemyObject* pool, int slot) {
  // State 2 marks an object that is set up and drawn; state 1, used below for one part and for
  // slot 1, is never drawn.
  EnemyObject& o = pool[slot];
  o.state = 2;
  o.type = 5;
  o.imageFrame = 2;
  o.x = 200;
  o.y = 100;
  o.angle = 256;
  // A margin widens the on-screen area the position may lie in before the object is culled.
  o.cullMarginX = o.cullMarginY = 32;
  // Blend and brightness at 256 change nothing, so such an object emits only its image draws.
  o.blend = 256;
  o.brightness = 256;
  o.drawOffsetY = 7;
  o.partCountA = 2;
  o.partCountB = 1;
  for (EnemyPart* p : {&o.partsA[0], &o.partsA[1], &o.partsB[0]}) {
    *p = EnemyPart{};
    p->state = 2;
    p->partType = 1;
    p->imageFrame = 3;
    p->x = 210;
    p->y = 90;
    // A margin of -1 draws the part wherever it is.
    p->cullMarginX = p->cullMarginY = -1;
    p->blend = 256;
    p->brightness = 256;
  }
  o.partsA[1].state = 1;  // still being set up
  // Part type 0 at frame 12 gives image kPartCode + 12 in the expectations.
  o.partsB[0].partType = 0;
  o.partsB[0].imageFrame = 12;
  o.partsB[0].angle = 128;
  o.partsB[0].drawOffsetY = -4;
  return o;
}

TEST(PoolDrawing, PartsBehindThenTheBodyThenPartsInFront) {
  ResetDrawingScene();
  PlaceObjectInSlot(EnemyPool0, 3);
  // Slot 1 comes before slot 3, so a drawn unready object would show up as the first draw.
  EnemyPool0[1].state = 1;  // spawned, not set up: never drawn
  EnemyPool0[1].imageFrame = 0;
  DrawRecorder rec;
  // The last argument is the pool's number plus one, as for the image lookups.
  DrawEnemyPool(EnemyPool0, kEnemyPool0Size, 1);
  const std::vector<DrawRecord> draws = rec.ImageDraws();
  ASSERT_EQ(draws.size(), 3u);
  // partsA[0] (type 1, frame 3) is drawn first; partsA[1] is skipped at state 1.
  EXPECT_EQ(draws[0].image, kPartCode + 1 * 16 + 3);
  EXPECT_EQ(draws[1].image, kEnemy0Code + 5 * 16 + 2);
  EXPECT_EQ(draws[1].x, 200);
  EXPECT_EQ(draws[1].y, 107);  // drawOffsetY
  EXPECT_DOUBLE_EQ(draws[1].angle, AngleToRadians(256));
  // The front part stands at its y of 90 plus its drawOffsetY of -4, so 86.
  EXPECT_EQ(draws[2].image, kPartCode + 12);
  EXPECT_EQ(draws[2].y, 86);
  EXPECT_DOUBLE_EQ(draws[2].angle, AngleToRadians(128));
  for (const DrawRecord& d : draws) {
    EXPECT_EQ(d.op, DrawOp::Rotated);
    EXPECT_EQ(d.scale, 1.0);
    EXPECT_EQ(d.transparent, 1);
    EXPECT_EQ(d.turn, 0);
    EXPECT_EQ(d.blendMode, kNoBlend);
  }
  // Nothing but the draws: normal blend and brightness set nothing.
  EXPECT_EQ(rec.calls.size(), 3u);
}

// A blend above 256 draws additive with blend - 256 (300 gives 44), one below 256 alpha-blends
// with the value itself, and a positive hitFlash draws the body again, additive, with the flash as
// value; pool 2 (kind 3) ignores the blend but flashes, pool 3 (kind 4) skips drawOffsetY and the
// flash.
TEST(PoolDrawing, BodyBlendBrightnessAndFlashByPool) {
  struct Case {
    const char* what;
    int kind;
    int16_t blend, brightness, hitFlash;
    int32_t imageFrame;
    size_t draws;
    int y;  // of the body
    int blendMode, blendValue, brightnessSeen;
  };
  const Case cases[] = {
      {"pool 0 alpha", 1, 100, 256, 0, 2, 1, 107, kAlphaBlend, 100, 255},
      {"pool 1 additive and flash", 2, 300, 256, 48, 2, 2, 107, kAdditiveBlend, 44, 255},
      {"pool 1 dimmed", 2, 256, 100, 0, 2, 1, 107, kNoBlend, 0, 100},
      {"below 0 is black", 1, 256, -20, 0, 2, 1, 107, kNoBlend, 0, 0},
      {"pool 2 takes no blend from blend", 3, 100, 256, 48, 2, 2, 107, kNoBlend, 0, 255},
      {"pool 3: no drawOffsetY, no flash", 4, 300, 256, 48, 2, 1, 100, kAdditiveBlend, 44, 255},
      {"no body and no flash for a negative frame", 1, 100, 50, 48, -1, 0, 0, 0, 0, 0},
  };
  EnemyObject* pools[] = {EnemyPool0, EnemyPool1, EnemyPool2, EnemyPool3};
  for (const Case& c : cases) {
    ResetDrawingScene();
    // Type 4 and no parts leave only the body; the object sits in slot 0 of the pool the kind
    // selects.
    EnemyObject& o = PlaceObjectInSlot(pools[c.kind - 1], 0);
    o.type = 4;
    o.partCountA = o.partCountB = 0;
    o.blend = c.blend;
    o.brightness = c.brightness;
    o.hitFlash = c.hitFlash;
    o.imageFrame = c.imageFrame;
    DrawRecorder rec;
    DrawEnemyPool(pools[c.kind - 1], 1, c.kind);
    const std::vector<DrawRecord> draws = rec.ImageDraws();
    ASSERT_EQ(draws.size(), c.draws) << c.what;
    // A negative frame suppresses the body and its flash entirely: no draws and no state calls at
    // all.
    if (c.draws == 0) {
      EXPECT_TRUE(rec.calls.empty()) << c.what;
      continue;
    }
    EXPECT_EQ(draws[0].y, c.y) << c.what;
    EXPECT_EQ(draws[0].blendMode, c.blendMode) << c.what;
    if (c.blendMode != kNoBlend) { EXPECT_EQ(draws[0].blendValue, c.blendValue) << c.what; }
    EXPECT_EQ(draws[0].brightness, c.brightnessSeen) << c.what;
    if (c.draws == 2) {
      EXPECT_EQ(draws[1].image, draws[0].image) << c.what;
      EXPECT_EQ(draws[1].y, draws[0].y) << c.what;
      EXPECT_EQ(draws[1].blendMode, kAdditiveBlend) << c.what;
      EXPECT_EQ(draws[1].blendValue, c.hitFlash) << c.what;
    }
    // Every blend and brightness is put back.
    EXPECT_EQ(rec.blendMode, kNoBlend) << c.what;
    // After each object the blend is back to none and brightness to 255, even when the brightness
    // had been clamped to 0.
    EXPECT_EQ(rec.brightness, 255) << c.what;
  }
}

// A positive owner flash is used before the part's own (32 over 80); with the owner at 0 the
// part's 80 is drawn, and -16 with 0 draws none; a negative part frame draws neither the part nor
// its flash.
TEST(PoolDrawing, PartsTakeTheOwnersFlashFirstAndSkipNegativeFrames) {
  struct Case {
    int16_t ownerFlash, partFlash;
    int32_t imageFrame;
    int16_t blend;
    std::vector<int> flashes;  // blend values of the drawn flashes
    size_t draws;
  };
  const Case cases[] = {
      {32, 80, 3, 256, {32}, 2}, {0, 80, 3, 256, {80}, 2}, {-16, 0, 3, 256, {}, 1},
      {32, 80, -1, 256, {}, 0},  {0, 0, 3, 200, {}, 1},
  };
  for (const Case& c : cases) {
    ResetDrawingScene();
    EnemyObject& o = PlaceObjectInSlot(EnemyPool1, 0);
    // The body is suppressed so the draws are only the part and its flashes.
    o.imageFrame = -1;  // the body is not drawn
    o.partCountA = 1;
    o.partCountB = 0;
    o.hitFlash = c.ownerFlash;
    o.partsA[0].hitFlash = c.partFlash;
    o.partsA[0].imageFrame = c.imageFrame;
    o.partsA[0].blend = c.blend;
    DrawRecorder rec;
    DrawEnemyPool(EnemyPool1, 1, 2);
    const std::vector<DrawRecord> draws = rec.ImageDraws();
    ASSERT_EQ(draws.size(), c.draws) << c.ownerFlash << " " << c.partFlash;
    if (draws.empty()) continue;
    EXPECT_EQ(draws[0].blendMode, c.blend == 256 ? kNoBlend : kAlphaBlend);
    for (size_t i = 1; i < draws.size(); ++i) {
      EXPECT_EQ(draws[i].blendMode, kAdditiveBlend);
      EXPECT_EQ(draws[i].blendValue, c.flashes[i - 1]);
    }
    EXPECT_EQ(rec.blendMode, kNoBlend);
  }
}

// The body with margin 32 is drawn at 672 but not 700, the part with margin 10 at 650 but not 660:
// both edges sit at 640 once the margin is taken off, a position exactly on the widened edge is
// still drawn, and body and part are culled independently.
TEST(PoolDrawing, CullingByMarginsWithMinusOneForAlways) {
  struct Case {
    const char* what;
    double bodyX;
    double partX;
    int32_t partMargin;
    std::vector<int> images;
  };
  const int body = kEnemy0Code + 5 * 16 + 2, part = kPartCode + 12;
  const Case cases[] = {
      {"both in view", 200, 210, 10, {body, part}},
      {"a part with -1 far off screen", 200, 5000, -1, {body, part}},
      {"a part past its margin", 200, 660, 10, {body}},
      {"a part on its widened edge", 200, 650, 10, {body, part}},
      {"the body past its margin, its part drawn", 700, 210, 10, {part}},
      {"the body on its widened edge", 672, 210, 10, {body, part}},
  };
  for (const Case& c : cases) {
    ResetDrawingScene();
    EnemyObject& o = PlaceObjectInSlot(EnemyPool0, 0);
    o.x = c.bodyX;
    o.partCountA = 0;
    o.partsB[0].x = c.partX;
    o.partsB[0].cullMarginX = o.partsB[0].cullMarginY = c.partMargin;
    DrawRecorder rec;
    DrawEnemyPool(EnemyPool0, 1, 1);
    EXPECT_EQ(rec.Images(), c.images) << c.what;
  }
}

// Counts past the part arrays and types past the image tables draw nothing that is not there.
TEST(PoolDrawing, BadCountsAndTypesDrawOnlyWhatExists) {
  // With partCountA at 500 the drawing must stop at the end of partsA, and a negative partCountB
  // counts as none; partsA[0] has type 32, past the 32 part types, and type 8 is past pool 2's
  // rows, so nothing is emitted.
  ResetDrawingScene();
  EnemyObject& o = PlaceObjectInSlot(EnemyPool2, 0);
  o.partCountA = 500;
  o.partCountB = -3;
  o.type = 8;  // pool 2 has 8 types
  o.partsA[0].partType = 32;
  o.partsA[0].imageFrame = 3;
  DrawRecorder rec;
  DrawEnemyPool(EnemyPool2, 1, 3);
  EXPECT_TRUE(rec.calls.empty());
}

}  // namespace
