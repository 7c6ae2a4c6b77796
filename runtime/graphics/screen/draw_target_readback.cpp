/*
 * Reads pixels back from the current draw target, which is a graph or the screen, either into an
 * image file or as a GraphImage lent out until it is unlocked. On the software path the target's
 * MEMIMG is read in place. On the hardware path FindTargetSurface picks the Direct3D surface, and
 * pending drawing is flushed before it is read. The pixels are then copied into system memory or
 * locked directly. One global Lock records the single lock that may be open, and
 * UnlockDrawTargetImage releases it.
 */
#include "runtime/graphics/screen/draw_target_readback.h"

#include <cerrno>

#include "runtime/graphics/device/device_formats.h"
#include "runtime/graphics/device/device_settings.h"
#include "runtime/graphics/device/graphics_device.h"
#include "runtime/graphics/device/vertex_batch.h"
#include "runtime/graphics/draw/draw_state.h"
#include "runtime/graphics/graph/graph_handles.h"
#include "runtime/graphics/image/image_writer.h"
#include "runtime/graphics/screen/screen_mode.h"
#include "runtime/graphics/screen/software_screen.h"
#include "runtime/platform/core/log.h"

namespace {

// The surface that holds the draw target's pixels on the hardware path, with its format and
// size: a graph's first tile, or the screen's (sub) back buffer.
struct TargetSurface {
  IDirect3DSurface9* surface;
  D3DFORMAT format;
  int width;
  int height;
};

// A graph target must be texture-backed with at least one tile, and only its first tile is read.
// The screen target prefers the sub back buffer when one exists.
bool FindTargetSurface(TargetSurface* out) {
  if (const GraphEntry* entry = GetGraphEntry(DrawTarget)) {
    const GraphTextureSet* set = entry->textureSet;
    if (set == nullptr || !set->record.TextureBacked || set->tileCount == 0) return false;
    const GraphTextureTile& tile = set->tiles[0];
    *out = {tile.surface, TextureFormatTable[set->formatIndex], tile.textureWidth,
            tile.textureHeight};
  } else {
    int width, height;
    GetScreenSize(&width, &height);
    *out = {SubBackBufferSurface != nullptr ? SubBackBufferSurface : BackBufferSurface,
            ScreenFormat, width, height};
  }
  // This also fails for a format with no known pixel format, so callers can dereference
  // GetPixelFormatOfD3DFormat's result after a true return.
  return out->surface != nullptr && GetPixelFormatOfD3DFormat(out->format) != nullptr;
}

// The target's memory image on the software path.
MEMIMG* TargetMemImg() {
  // Takes the screen's image when the draw target is not a graph; returns null if the chosen image
  // is not valid.
  GraphEntry* entry = GetGraphEntry(DrawTarget);
  MEMIMG* image = entry != nullptr ? &entry->image : &ScreenMemImg;
  return IsMemImgValid(image) ? image : nullptr;
}

// The rectangle is half-open and must not be empty. For a 640 x 480 target, (0,0)-(640,480)
// passes, while (0,0)-(0,10) and (0,0)-(641,10) fail. It also fails when the target size cannot be
// had.
bool InsideTarget(int x1, int y1, int x2, int y2) {
  int width, height;
  if (GetDrawTargetSize(&width, &height) != 0) return false;
  return x1 >= 0 && x1 < x2 && x2 <= width && y1 >= 0 && y1 < y2 && y2 <= height;
}

// A view of (x, y, width, height) of pixels laid out with format and pitch.
GraphImage ViewOf(const PixelFormat& format, uint8_t* pixels, int pitch, int x, int y, int width,
                  int height) {
  GraphImage image = {};
  image.Format = format;
  image.Width = width;
  image.Height = height;
  image.Pitch = pitch;
  // The offsets are widened before multiplying: at 4 bytes per pixel and pitch 2560, (10, 2)
  // starts 40 + 5120 = 5160 bytes in.
  image.Pixels =
      pixels + static_cast<ptrdiff_t>(x) * format.BytesPerPixel + static_cast<ptrdiff_t>(y) * pitch;
  return image;
}

// *fileError: the writer's errno after a failure, before anything else can change it.
int WriteImageFile(const char* fileName, const GraphImage& image, int type, int jpegQuality,
                   int jpegOption, int pngLevel, int* fileError) {
  int result;
  // Any type other than 0 or 1 writes PNG; SaveTargetRectangle only lets 0 to 2 through.
  switch (type) {
    case 0:
      result = SaveGraphImageAsBmp(fileName, &image);
      break;
    case 1:
      result = SaveGraphImageAsJpeg(fileName, &image, jpegQuality, jpegOption);
      break;
    default:
      result = SaveGraphImageAsPng(fileName, &image, pngLevel);
      break;
  }
  // errno is read right after the writer returns, before logging or Direct3D calls can change it.
  if (result != 0) *fileError = errno;
  return result;
}

// The lock lent out: the temporary copy of the copy route, or the surface locked directly.
struct DrawTargetLock {
  // Set while a lock is open; a second LockDrawTargetImage is refused until it is cleared.
  int locked;
  // Owned by the lock: it is unlocked and released on unlock.
  IDirect3DSurface9* temporary;
  // Not owned: it is only unlocked.
  IDirect3DSurface9* direct;
};
DrawTargetLock Lock = {};

// Draws the batched vertices and ends the scene, so the surface holds everything drawn so far;
// nothing is done on the software path.
void FlushDevice() {
  if (!HardwareRendering) return;
  FlushVertexBatch();
  EndSceneIfActive();
}

// The copy route: the rectangle through a render target into system memory, then locked.
int LockThroughCopy(const TargetSurface& source, const RECT& rect, D3DLOCKED_RECT* locked) {
  const UINT width = static_cast<UINT>(rect.right - rect.left);
  const UINT height = static_cast<UINT>(rect.bottom - rect.top);
  IDirect3DSurface9* target = nullptr;
  if (FAILED(Direct3DDevice->CreateRenderTarget(width, height, source.format, D3DMULTISAMPLE_NONE,
                                                0, FALSE, &target, nullptr)))
    return WriteLogText("バックバッファロック用描画可能サーフェスの作成に失敗しました\n");
  IDirect3DSurface9* copy = nullptr;
  if (FAILED(Direct3DDevice->CreateOffscreenPlainSurface(width, height, source.format,
                                                         D3DPOOL_SYSTEMMEM, &copy, nullptr))) {
    target->Release();
    return WriteLogText("バックバッファロック用システムメモリサーフェスの作成に失敗しました\n");
  }
  // Each step runs only if the one before succeeded.
  const bool ok = SUCCEEDED(Direct3DDevice->StretchRect(source.surface, &rect, target, nullptr,
                                                        D3DTEXF_NONE)) &&
                  SUCCEEDED(Direct3DDevice->GetRenderTargetData(target, copy)) &&
                  SUCCEEDED(copy->LockRect(locked, nullptr, D3DLOCK_READONLY));
  target->Release();
  if (!ok) {
    copy->Release();
    return -1;
  }
  Lock.temporary = copy;
  return 0;
}

// On the hardware path the whole surface is copied, since GetRenderTargetData needs a destination
// of the source's size, and the rectangle is then cut out as a view.
int SaveTargetRectangle(int x1, int y1, int x2, int y2, const char* fileName, int type,
                        int jpegQuality, int jpegOption, int pngLevel, int* fileError) {
  // Checked before any device work, so these failures leave fileError at 0.
  if (type < 0 || type > 2 || fileName == nullptr || !InsideTarget(x1, y1, x2, y2)) return -1;
  if (!HardwareRendering) {
    MEMIMG* image = TargetMemImg();
    if (image == nullptr) return -1;
    const MemImgBody& body = *image->body;
    return WriteImageFile(fileName,
                          ViewOf(*body.format, image->pixels, body.pitch, x1, y1, x2 - x1, y2 - y1),
                          type, jpegQuality, jpegOption, pngLevel, fileError);
  }
  if (Direct3DDevice == nullptr) return -1;
  FlushDevice();
  TargetSurface source;
  if (!FindTargetSurface(&source)) return -1;
  IDirect3DSurface9* copy = nullptr;
  if (FAILED(Direct3DDevice->CreateOffscreenPlainSurface(
          static_cast<UINT>(source.width), static_cast<UINT>(source.height), source.format,
          D3DPOOL_SYSTEMMEM, &copy, nullptr)))
    return WriteLogText("SaveDrawScreen 用システムメモリサーフェスの作成に失敗しました\n");
  int result = -1;
  D3DLOCKED_RECT locked;
  if (SUCCEEDED(Direct3DDevice->GetRenderTargetData(source.surface, copy)) &&
      SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
    result = WriteImageFile(
        fileName,
        ViewOf(*GetPixelFormatOfD3DFormat(source.format), static_cast<uint8_t*>(locked.pBits),
               locked.Pitch, x1, y1, x2 - x1, y2 - y1),
        type, jpegQuality, jpegOption, pngLevel, fileError);
    // The copy is unlocked before it is released; the file is written while the lock holds.
    copy->UnlockRect();
  }
  copy->Release();
  return result;
}

}  // namespace

int SaveDrawScreen(int x1, int y1, int x2, int y2, const char* fileName, int type, int jpegQuality,
                   int jpegOption, int pngLevel) {
  int fileError = 0;
  const int result = SaveTargetRectangle(x1, y1, x2, y2, fileName, type, jpegQuality, jpegOption,
                                         pngLevel, &fileError);
  // On failure errno carries the writer's error, or 0 when the writer never ran or did not fail.
  if (result != 0) errno = fileError;
  return result;
}

int LockDrawTargetImage(const RECT* rect, GraphImage* image) {
  // A second lock would lose the first one's temporary copy.
  if (Lock.locked || rect == nullptr || image == nullptr ||
      !InsideTarget(rect->left, rect->top, rect->right, rect->bottom))
    return -1;
  // On the software path this returns at once.
  FlushDevice();
  const int width = rect->right - rect->left, height = rect->bottom - rect->top;
  if (!HardwareRendering) {
    MEMIMG* target = TargetMemImg();
    if (target == nullptr) return -1;
    const MemImgBody& body = *target->body;
    *image = ViewOf(*body.format, target->pixels, body.pitch, rect->left, rect->top, width, height);
    Lock.locked = 1;
    return 0;
  }
  TargetSurface source;
  if (Direct3DDevice == nullptr || !FindTargetSurface(&source)) return -1;
  D3DLOCKED_RECT locked;
  // The surface is locked directly only when UseBackBufferLock is set and the lock succeeds;
  // otherwise the copy route is tried.
  if (UseBackBufferLock && SUCCEEDED(source.surface->LockRect(&locked, rect, D3DLOCK_READONLY))) {
    Lock.direct = source.surface;
  } else if (LockThroughCopy(source, *rect, &locked) != 0) {
    return -1;
  }
  *image = ViewOf(*GetPixelFormatOfD3DFormat(source.format), static_cast<uint8_t*>(locked.pBits),
                  locked.Pitch, 0, 0, width, height);
  Lock.locked = 1;
  return 0;
}

// Releases the temporary copy when there is one, or unlocks the surface locked directly. A
// software lock only clears the flag.
int UnlockDrawTargetImage() {
  if (!Lock.locked) return 0;
  if (Lock.temporary != nullptr) {
    Lock.temporary->UnlockRect();
    Lock.temporary->Release();
  } else if (Lock.direct != nullptr) {
    Lock.direct->UnlockRect();
  }
  // Zeroing Lock clears both surfaces and the flag, allowing the next lock.
  Lock = {};
  return 0;
}
