/*
 * Masked drawing works like this: while the mask screen is active, draws go to a copy of the real
 * target, and closing a masked draw puts back onto the target only the pixels whose mask is 0.
 * Without hardware rendering the copy is a MEMIMG and the mask is one byte a pixel in
 * MaskScreen.bytes; with Direct3D the copy is a render-target texture and the mask is an alpha
 * texture applied through the alpha test. All of this state lives in the global MaskScreen, and
 * CreateMaskScreen must make the bytes before SetUseMaskScreen will accept a flag. BeginMaskedDraw
 * and EndMaskedDraw nest, and only the outermost pair copies anything; the screen hooks reach
 * these functions through InstallMaskScreenHooks.
 */
#include "runtime/graphics/mask/mask_screen.h"

#include <algorithm>
#include <cstring>

#include "runtime/graphics/device/blend_state.h"
#include "runtime/graphics/device/device_formats.h"
#include "runtime/graphics/device/device_state_cache.h"
#include "runtime/graphics/device/graphics_device.h"
#include "runtime/graphics/device/vertex_batch.h"
#include "runtime/graphics/draw/draw_state.h"
#include "runtime/graphics/graph/graph_handles.h"
#include "runtime/graphics/image/pixel_format.h"
#include "runtime/graphics/screen/draw_target.h"
#include "runtime/graphics/screen/graphics_startup.h"
#include "runtime/graphics/screen/screen_hooks.h"
#include "runtime/graphics/screen/screen_mode.h"
#include "runtime/graphics/screen/software_screen.h"
#include "runtime/platform/core/geometry.h"
#include "runtime/platform/core/tracked_heap.h"
#include "runtime/platform/startup/library_startup.h"

namespace {

void* gMaskSlots[HandleCapacity(HandleTypeMask)];

// Smallest power of two not below n, for example 640 gives 1024 and 480 gives 512; n of 1 or less
// gives 1.
int PowerOfTwoAtLeast(int n) {
  int p = 1;
  while (p < n) p <<= 1;
  return p;
}

// A rectangle with no width or no height, or an inverted one, counts as empty, and both ends of a
// masked draw then do nothing.
bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// The wrap's rectangle inside the draw area and the screen, whose size the mask bytes and the
// mask screen have (a draw-target graph may be larger than the screen).
RECT ClipToMask(const RECT* rect) {
  RECT r = *rect;
  ClipRectInPlace(&r, &DrawArea);
  int width = 0, height = 0;
  GetScreenSize(&width, &height);
  const RECT screen = {0, 0, width, height};
  ClipRectInPlace(&r, &screen);
  return r;
}

// The memory image of the real target: the draw-target graph's, else the screen's.
MEMIMG* RealTargetImage() {
  GraphEntry* graph = GetGraphEntry(DrawTarget);
  return graph != nullptr ? &graph->image : &ScreenMemImg;
}

void CreateMaskTextures() {
  // The colour texture takes the screen's target format, and the alpha texture's format follows
  // the screen's bit depth; a missing format of either kind aborts rather than running without a
  // mask.
  const D3DFORMAT colour = TextureFormatTable[TextureFormatTargetScreen];
  const D3DFORMAT alpha =
      TextureFormatTable[GetScreenBitDepth() == 32 ? TextureFormatAlpha32 : TextureFormatAlpha16];
  if (colour == D3DFMT_UNKNOWN)
    AbortWithLog("マスク描画用カラーバッファで使用できるテクスチャフォーマットがありませんでした",
                 "no texture format for the mask's colours");
  if (alpha == D3DFMT_UNKNOWN)
    AbortWithLog(
        "マスク描画用アルファチャンネルバッファで使用できるテクスチャフォーマットがありませんでし"
        "た",
        "no texture format for the mask's alpha channel");
  int width = 0, height = 0;
  GetScreenSize(&width, &height);
  MaskScreenState& m = MaskScreen;
  // Both textures cover the whole screen at power-of-two sizes, and DrawThroughMask divides by
  // these sizes for its texture coordinates, so x = 320 on a 1024-wide texture samples at 0.3125.
  m.textureWidth = PowerOfTwoAtLeast(width);
  m.textureHeight = PowerOfTwoAtLeast(height);
  // Each texture is made only when missing, so a repeated create keeps what already exists.
  if (m.maskImageTexture == nullptr) {
    if (FAILED(Direct3DDevice->CreateTexture(m.textureWidth, m.textureHeight, 1, D3DUSAGE_DYNAMIC,
                                             alpha, D3DPOOL_DEFAULT, &m.maskImageTexture,
                                             nullptr)) ||
        m.maskImageTexture == nullptr)
      AbortWithLog("マスク用イメージテクスチャの作成に失敗しました",
                   "the mask's picture texture could not be created");
    // Nothing masked until a mask is written.
    D3DLOCKED_RECT locked = {};
    if (SUCCEEDED(m.maskImageTexture->LockRect(0, &locked, nullptr, 0))) {
      const PixelFormat* format = GetPixelFormatOfD3DFormat(alpha);
      // Only the screen's width of each row is cleared, at 4 bytes a pixel when the alpha format
      // has no known pixel format; the quad drawn later never samples outside the screen.
      const size_t row = static_cast<size_t>(width) * (format ? format->BytesPerPixel : 4);
      for (int y = 0; y < height; ++y)
        std::memset(static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch, 0,
                    row);
      m.maskImageTexture->UnlockRect(0);
    }
  }
  if (m.screenTexture == nullptr && (FAILED(Direct3DDevice->CreateTexture(
                                         m.textureWidth, m.textureHeight, 1, D3DUSAGE_RENDERTARGET,
                                         colour, D3DPOOL_DEFAULT, &m.screenTexture, nullptr)) ||
                                     m.screenTexture == nullptr))
    AbortWithLog("マスク用スクリーンテクスチャの作成に失敗しました",
                 "the mask's screen texture could not be created");
  // Level 0 of the screen texture is the render target that masked drawing is sent to.
  if (m.screenSurface == nullptr) m.screenTexture->GetSurfaceLevel(0, &m.screenSurface);
}

// The mask screen's pixels where the mask byte is 0 go to the real target.
void CopyThroughMask(MEMIMG* target, const RECT& r) {
  const MEMIMG& mask = MaskScreen.image;
  if (!IsMemImgValid(target) || !IsMemImgValid(&mask)) return;
  const int bytes = MemImgBytesPerPixel(target);
  // Different pixel sizes between the target and the mask image mean nothing is copied at all.
  if (bytes != MemImgBytesPerPixel(&mask)) return;
  // The copy stops at the smallest of the rectangle and the two images, so a draw-target graph
  // larger than the mask cannot be overrun.
  const int right = std::min<int>(r.right, std::min(target->width, mask.width));
  const int bottom = std::min<int>(r.bottom, std::min(target->height, mask.height));
  for (int y = r.top; y < bottom; ++y) {
    const uint8_t* maskRow = MaskScreen.bytes + static_cast<size_t>(y) * MaskScreen.pitch;
    uint8_t* to = target->pixels + static_cast<size_t>(y) * target->body->pitch;
    const uint8_t* from = mask.pixels + static_cast<size_t>(y) * mask.body->pitch;
    for (int x = r.left; x < right; ++x)
      if (maskRow[x] == 0) std::memcpy(to + x * bytes, from + x * bytes, bytes);
  }
}

// Draws the mask screen's rectangle onto the real target through the alpha test: stage 0 takes
// the colour of the mask screen, stage 1 the alpha of the mask image, and only alpha 0 passes.
void DrawThroughMask(const RECT& r) {
  MaskScreenState& m = MaskScreen;
  // Batched vertices are flushed first so they land on the mask screen, not on the real target.
  FlushVertexBatch();
  SetDeviceRenderTarget(m.realTarget);
  BeginSceneIfNeeded();
  // The caller's texture-stage override is saved and cleared so the mask setup applies; it is
  // restored after the draw.
  const TextureStageSetup saved = TextureStageOverride;
  const int savedActive = TextureStageOverrideActive;
  const int savedTexturesOnly = TextureStageOverrideTexturesOnly;
  SetTextureStageOverride(nullptr, 0);

  TextureStageSetup setup = {};
  setup.alphaTestEnable = 1;
  // An equal test against 0 lets through only texels whose mask alpha is 0, and with blending off
  // those texels replace the target's pixels outright.
  setup.alphaRef = 0;
  setup.alphaFunc = D3DCMP_EQUAL;
  setup.alphaBlendEnable = 0;
  setup.textureFactor = setup.srcBlend = setup.destBlend = setup.blendOp = -1;
  setup.stageCount = 3;
  setup.stages[0] = {reinterpret_cast<intptr_t>(m.screenTexture),
                     0,
                     0,
                     D3DTA_CURRENT,
                     -1,
                     D3DTOP_SELECTARG1,
                     D3DTA_TEXTURE,
                     -1,
                     D3DTOP_SELECTARG1};
  setup.stages[1] = {reinterpret_cast<intptr_t>(m.maskImageTexture),
                     0,
                     0,
                     D3DTA_TEXTURE,
                     -1,
                     D3DTOP_SELECTARG1,
                     D3DTA_CURRENT,
                     -1,
                     D3DTOP_SELECTARG1};
  // The disabled third stage ends the stage chain after the mask's alpha.
  setup.stages[2] = {-1, 0, 0, -1, -1, D3DTOP_DISABLE, -1, -1, D3DTOP_DISABLE};
  ApplyTextureStageSetup(&setup, 0, 0);

  const float tw = static_cast<float>(m.textureWidth), th = static_cast<float>(m.textureHeight);
  const float l = static_cast<float>(r.left), t = static_cast<float>(r.top);
  const float rr = static_cast<float>(r.right), b = static_cast<float>(r.bottom);
  // The half-pixel shift lines texel centres up with pixels under Direct3D 9's rasterization
  // rules.
  const ScreenVertex quad[4] = {
      {l - 0.5f, t - 0.5f, 0, 1, 0xFFFFFFFF, l / tw, t / th},
      {rr - 0.5f, t - 0.5f, 0, 1, 0xFFFFFFFF, rr / tw, t / th},
      {l - 0.5f, b - 0.5f, 0, 1, 0xFFFFFFFF, l / tw, b / th},
      {rr - 0.5f, b - 0.5f, 0, 1, 0xFFFFFFFF, rr / tw, b / th},
  };
  // The vertex format is set only when the cached one differs, and the cache is updated to match.
  if (DeviceStateCache.fvf != kScreenVertexFvf) {
    Direct3DDevice->SetFVF(kScreenVertexFvf);
    DeviceStateCache.fvf = kScreenVertexFvf;
  }
  Direct3DDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
  EndSceneIfActive();

  SetTextureStageOverride(nullptr, 0);
  if (savedActive) SetTextureStageOverride(&saved, savedTexturesOnly);
  // Drawing continues on the mask screen's surface after the copy back.
  SetDeviceRenderTarget(m.screenSurface);
}

}  // namespace

HandleTable MaskHandles = MakeHandleTable(HandleTypeMask, gMaskSlots);
MaskScreenState MaskScreen = {};

int DeleteMaskHandle(int handle) {
  auto* record = static_cast<MaskHandleRecord*>(GetHandleRecord(&MaskHandles, handle));
  // Only a record that is in use is freed, so a stale or repeated handle returns -1.
  if (record == nullptr || record->inUse != 1) return -1;
  FreeTracked(record->bytes);
  return ReleaseHandle(&MaskHandles, handle);
}

int DeleteAllMaskHandles() {
  // Every slot below endIndex is visited, and slots without a live handle give -1 and are skipped.
  for (int slot = 0; slot < MaskHandles.endIndex; ++slot) {
    const int handle = HandleOfSlot(&MaskHandles, slot);
    if (handle != -1) DeleteMaskHandle(handle);
  }
  return 0;
}

int CreateMaskScreen(int requested) {
  // 0 means no mask screen is wanted, and nothing is allocated.
  if (requested == 0) return 0;
  int width = 0, height = 0;
  GetScreenSize(&width, &height);
  MaskScreenState& m = MaskScreen;
  if (m.bytes == nullptr) {
    // The pitch is rounded up to a multiple of 4, so a width of 638 gives 640 bytes a row.
    m.pitch = (width + 3) / 4 * 4;
    m.bytes = static_cast<uint8_t*>(
        AllocTrackedZero(static_cast<size_t>(m.pitch) * height, __FILE__, __LINE__));
    // Drawing through a buffer that is not there would write anywhere.
    if (m.bytes == nullptr)
      AbortWithLog("マスク用バッファの確保に失敗しました", "out of memory for the mask");
  }
  if (!HardwareRendering) {
    if (!IsMemImgValid(&m.image)) {
      // The mask image takes the screen image's colour type, or -1 when there is no valid screen
      // image; imageMade marks it so that release frees only an image made here.
      const int colorType = IsMemImgValid(&ScreenMemImg) ? ScreenMemImg.body->colorType : -1;
      if (CreateScreenMemImg(&m.image, width, height, colorType) != 0)
        AbortWithLog("マスク用 MEMIMG の作成に失敗しました",
                     "the mask's picture in memory could not be made");
      m.imageMade = 1;
    }
    return 0;
  }
  if (Direct3DDevice != nullptr) CreateMaskTextures();
  return 0;
}

int ReleaseMaskScreen() {
  MaskScreenState& m = MaskScreen;
  FreeTracked(m.bytes);
  m.bytes = nullptr;
  if (m.imageMade) ReleaseMemImg(&m.image);
  m.imageMade = 0;
  ReleaseAndClear(m.maskImageTexture);
  ReleaseAndClear(m.screenSurface);
  ReleaseAndClear(m.screenTexture);
  m.realTarget = nullptr;
  return 0;
}

int RecreateMaskScreen() {
  // Rebuilds from the stored request, then reapplies the use flag so the draw target points at the
  // new buffers.
  CreateMaskScreen(MaskScreen.requested);
  if (MaskScreen.use) SetUseMaskScreen(1);
  return 0;
}

int TerminateMaskScreen() {
  // Use is turned off first so the draw target is pointed back at the real target before the
  // buffers go.
  if (MaskScreen.use) SetUseMaskScreen(0);
  ReleaseMaskScreen();
  MaskScreen.requested = 0;
  MaskScreen.active = 0;
  return 0;
}

int SetUseMaskScreen(int flag) {
  MaskScreenState& m = MaskScreen;
  if (m.bytes == nullptr) return -1;
  m.use = flag;
  // The mask acts only when it is both in use and requested.
  m.active = flag && m.requested ? 1 : 0;
  GraphEntry* graph = GetGraphEntry(DrawTarget);
  if (!HardwareRendering) {
    // While active, software drawing goes to the mask image; otherwise it goes to the draw-target
    // graph, or to the screen when there is no graph.
    SoftDrawTarget = m.active ? &m.image : graph != nullptr ? &graph->image : &ScreenMemImg;
    return 0;
  }
  if (Direct3DDevice == nullptr) return 0;
  FlushVertexBatch();
  SetDeviceRenderTarget(m.active && m.screenSurface != nullptr ? m.screenSurface
                                                               : DrawTargetSurface());
  // Changing the render target resets the device viewport, so the draw area's viewport is written
  // out even when the state cache already holds it.
  const int force = ForceStateWrite;
  ForceStateWrite = 1;
  SetDeviceViewportRect(DrawArea.left, DrawArea.top, DrawArea.right, DrawArea.bottom);
  ForceStateWrite = force;
  return 0;
}

int GetUseMaskScreen() { return MaskScreen.use; }

int BeginMaskedDraw(const RECT* rect) {
  MaskScreenState& m = MaskScreen;
  // Every call counts toward the depth, even one with a null rectangle, so only the outermost
  // begin does any copying.
  if (m.drawDepth++ != 0 || rect == nullptr) return 0;
  const RECT r = ClipToMask(rect);
  if (Empty(r) || !m.active) return 0;
  if (HardwareRendering) {
    if (m.screenSurface == nullptr || Direct3DDevice == nullptr) return 0;
    FlushVertexBatch();
    // The real target is kept for EndMaskedDraw, and its rectangle is copied in so drawing starts
    // from what is already there.
    m.realTarget = DrawTargetSurface();
    if (m.realTarget != nullptr)
      Direct3DDevice->StretchRect(m.realTarget, &r, m.screenSurface, &r, D3DTEXF_NONE);
    return 0;
  }
  CopyMemImgRect(&m.image, RealTargetImage(), &r, r.left, r.top);
  return 0;
}

int EndMaskedDraw(const RECT* rect) {
  MaskScreenState& m = MaskScreen;
  // An unpaired end must not wrap the depth below 0.
  if (m.drawDepth == 0 || --m.drawDepth != 0 || rect == nullptr) return 0;
  const RECT r = ClipToMask(rect);
  if (Empty(r) || !m.active) return 0;
  if (HardwareRendering) {
    if (m.screenSurface != nullptr && m.realTarget != nullptr && Direct3DDevice != nullptr)
      DrawThroughMask(r);
    return 0;
  }
  CopyThroughMask(RealTargetImage(), r);
  return 0;
}

void InstallMaskScreenHooks() {
  ScreenServiceHooks& hooks = ScreenHooks;
  hooks.getUseMaskScreen = &GetUseMaskScreen;
  hooks.setUseMaskScreen = &SetUseMaskScreen;
  // The lambdas adapt functions that return int to hooks that take no result.
  hooks.maskScreenActive = [] { return MaskScreen.active; };
  hooks.maskScreenSurface = [] { return MaskScreen.screenSurface; };
  hooks.releaseMaskScreen = [] { ReleaseMaskScreen(); };
  hooks.recreateMaskScreen = [] { RecreateMaskScreen(); };
  hooks.terminateMaskScreen = [] { TerminateMaskScreen(); };
  hooks.deleteAllMaskHandles = [] { DeleteAllMaskHandles(); };
}
