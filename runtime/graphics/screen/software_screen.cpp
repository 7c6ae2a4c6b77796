/*
 * Holds the software path's screen image and two work images for text, and draws graphs and boxes
 * into SoftDrawTarget. CreateSoftwareScreen makes all three images at the screen size, fills the
 * screen with the background colour and points SoftDrawTarget at it. ReleaseSoftwareScreen undoes
 * that. Each drawing call looks up the graph's MEMIMG, does nothing when the graph or the target
 * is not valid, and returns 0 either way.
 */
#include "runtime/graphics/screen/software_screen.h"

#include "runtime/graphics/device/blend_state.h"
#include "runtime/graphics/draw/draw_state.h"
#include "runtime/graphics/graph/graph_handles.h"
#include "runtime/graphics/image/pixel_format.h"
#include "runtime/graphics/screen/screen_mode.h"
#include "runtime/platform/core/arithmetic_helpers.h"
#include "runtime/platform/startup/library_startup.h"
#include "runtime/softrender/draw_primitives.h"

// The screen's pixels when drawing in software.
MEMIMG ScreenMemImg = {};
MEMIMG FontWorkMemImg = {};
MEMIMG FontWorkAlphaMemImg = {};

namespace {

// The graph's memory image, or null for a graph that is not live or not stored as one.
const MEMIMG* GraphImageOf(int graph) {
  // Null for a graph that is not live or whose memory image is not valid.
  const GraphEntry* entry = GetGraphEntry(graph);
  if (entry == nullptr || !IsMemImgValid(&entry->image)) return nullptr;
  return &entry->image;
}

// Drawing needs both a source and a valid draw target.
bool CanDraw(const MEMIMG* source) { return source != nullptr && IsMemImgValid(SoftDrawTarget); }

}  // namespace

int CreateSoftwareScreen() {
  int width, height;
  GetScreenSize(&width, &height);
  // Failure ends the program through AbortWithLog.
  if (CreateScreenMemImg(&ScreenMemImg, width, height, -1) < 0)
    AbortWithLog("プライマリサーフェス用の MEMIMG の作成に失敗しました\n",
                 "the screen's picture in memory could not be made");
  // Text drawing writes into the work images without testing them: a screen without them
  // cannot run.
  const int colorType = ScreenMemImg.body->colorType;
  // Work images from an earlier call are released and zeroed before being made again.
  ReleaseMemImg(&FontWorkMemImg);
  ReleaseMemImg(&FontWorkAlphaMemImg);
  FontWorkMemImg = {};
  FontWorkAlphaMemImg = {};
  if (CreateMemImg(&FontWorkMemImg, width, height, -1, 0, colorType, 0, 0, 0, nullptr) < 0 ||
      CreateMemImg(&FontWorkAlphaMemImg, width, height, -1, 0, colorType, 0, 1, 0, nullptr) < 0)
    AbortWithLog("文字描画作業用の MEMIMG の作成に失敗しました\n",
                 "the pictures in memory that text is drawn in could not be made");
  // The screen starts filled with the background colour at full alpha.
  FillMemImgRect(&ScreenMemImg, nullptr,
                 MakePixelValue(ScreenMemImg.body->format, BackgroundColor.red,
                                BackgroundColor.green, BackgroundColor.blue, 255));
  SoftDrawTarget = &ScreenMemImg;
  return 0;
}

int ReleaseSoftwareScreen() {
  // SoftDrawTarget is cleared only when it points at the screen; a graph target is left as it is.
  if (SoftDrawTarget == &ScreenMemImg) SoftDrawTarget = nullptr;
  ReleaseMemImg(&ScreenMemImg);
  ReleaseMemImg(&FontWorkMemImg);
  ReleaseMemImg(&FontWorkAlphaMemImg);
  return 0;
}

int SoftDrawGraphAt(int x, int y, int transparent, int graph) {
  const MEMIMG* image = GraphImageOf(graph);
  if (CanDraw(image)) DrawMemImgPlain(SoftDrawTarget, image, x, y, transparent, SoftBlendImage);
  return 0;
}

int SoftDrawGraphStretched(int x1, int y1, int x2, int y2, int graph, int transparent) {
  const MEMIMG* image = GraphImageOf(graph);
  const RECT rect = {x1, y1, x2, y2};
  if (CanDraw(image))
    DrawMemImgStretched(SoftDrawTarget, image, &rect, transparent, SoftBlendImage);
  return 0;
}

int SoftDrawGraphRotated(float centreX, float centreY, double scale, double angle, int graph,
                         int transparent, int turn) {
  const MEMIMG* image = GraphImageOf(graph);
  // The centre is converted to ints, and angle and scale are narrowed to float and passed in the
  // order angle, then scale.
  if (CanDraw(image))
    DrawMemImgRotated(SoftDrawTarget, image, FloatToInt(centreX), FloatToInt(centreY),
                      static_cast<float>(angle), static_cast<float>(scale), transparent, turn,
                      SoftBlendImage);
  return 0;
}

int SoftDrawGraphFourCorners(int graph, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                             int y4, int transparent) {
  const MEMIMG* image = GraphImageOf(graph);
  // The corners go in as four x, y pairs in argument order.
  const int32_t corners[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
  if (CanDraw(image)) DrawMemImgQuad(SoftDrawTarget, image, corners, transparent, SoftBlendImage);
  return 0;
}

int SoftDrawGraphFourCornersF(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                              float y4, int graph, int transparent) {
  // Converts each corner to an int and delegates; here the graph comes after the corners rather
  // than first.
  return SoftDrawGraphFourCorners(graph, FloatToInt(x1), FloatToInt(y1), FloatToInt(x2),
                                  FloatToInt(y2), FloatToInt(x3), FloatToInt(y3), FloatToInt(x4),
                                  FloatToInt(y4), transparent);
}

// The colour is passed as the same bits in an int32; nothing is drawn when the target is not
// valid.
int SoftFillBox(int x1, int y1, int x2, int y2, uint32_t colour) {
  const RECT rect = {x1, y1, x2, y2};
  if (IsMemImgValid(SoftDrawTarget))
    FillMemImgBox(SoftDrawTarget, &rect, static_cast<int32_t>(colour));
  return 0;
}
