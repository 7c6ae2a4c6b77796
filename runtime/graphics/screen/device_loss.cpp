/*
 * Recovers the graphics after the Direct3D device is lost or the display changes.
 * RecreateGraphicsDevice releases the mask screen, graph textures, buffer objects and movie
 * surfaces, drops the device and restarts the input devices. It then sets the device up again on
 * the path it ran on, rebuilds the resources, and re-applies the target, states, clip and
 * transforms. Graph pictures are refilled by RestoreGraphicsAfterRecreate, which runs the
 * registered restore callback or else RestoreGraphics. RestoreGraphics re-reads each graph's
 * source file, holding one decoded picture across neighbouring graphs of the same file.
 */
#include "runtime/graphics/screen/device_loss.h"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/graphics/device/blend_state.h"
#include "runtime/graphics/device/device_buffers.h"
#include "runtime/graphics/device/device_settings.h"
#include "runtime/graphics/device/graphics_device.h"
#include "runtime/graphics/device/lights_camera.h"
#include "runtime/graphics/draw/draw_state.h"
#include "runtime/graphics/graph/graph_handles.h"
#include "runtime/graphics/graph/graph_upload.h"
#include "runtime/graphics/image/image_loader.h"
#include "runtime/graphics/movie/movie_handles.h"
#include "runtime/graphics/screen/draw_target.h"
#include "runtime/graphics/screen/graphics_startup.h"
#include "runtime/graphics/screen/present.h"
#include "runtime/graphics/screen/screen_hooks.h"
#include "runtime/graphics/screen/screen_mode.h"
#include "runtime/platform/core/log.h"
#include "runtime/platform/input/input_devices.h"
#include "runtime/platform/startup/library_startup.h"

namespace {

// Null until SetRestoreCallback is first called; after that it is never null, because a null
// argument stores RestoreGraphics.
void (*RestoreCallback)() = nullptr;

// Runs a screen hook only when one is set; any ScreenHooks member may be empty.
template <typename Hook>
void Call(Hook hook) {
  if (hook) hook();
}

// The picture read for the graphs of one file in a row, kept while the next graph names the
// same file, load option and mirroring. A failed read is held too, so that it is reported once
// for the run of its graphs.
struct HeldPicture {
  bool held = false;
  std::string path;
  int loadOption = 0;
  int mirrored = 0;
  int status = -1;  // ReadImageFileWithAlpha's result: -1 failed, 0 with alpha image, 1 without
  GraphImage image = {};
  GraphImage alpha = {};

  // A graph with the same path but a different load option or mirroring needs a fresh read,
  // because those change the decoded picture.
  bool Holds(const GraphSourceFile& file, int option) const {
    return held && path == file.path && loadOption == option && mirrored == file.mirrored;
  }
  // Clearing held makes the next graph read its file again, even one with the same path.
  void Free() {
    FreeGraphImage(&image);
    FreeGraphImage(&alpha);
    held = false;
  }
};

// Uploads the graph's part of the held picture into its texture set; a graph without a texture set
// is left alone.
void Refill(int handle, const GraphEntry& entry, HeldPicture* held,
            std::vector<const GraphTextureSet*>* dxtSets) {
  GraphTextureSet* set = entry.textureSet;
  if (set == nullptr) return;
  // The separate alpha image is passed only when the read produced one, which is status 0.
  const GraphImage* alpha = held->status == 0 ? &held->alpha : nullptr;
  const int useColorKey = NoTransColorOption ? 0 : 1;
  // DXT textures take only whole uploads: the set is written once, from its place in the
  // picture, by the first of its graphs.
  if (set->record.DxtKind != 0) {
    // dxtSets lists the sets already written in this pass, so several graphs sharing one DXT set
    // upload it only once.
    if (std::find(dxtSets->begin(), dxtSets->end(), set) != dxtSets->end()) return;
    dxtSets->push_back(set);
    // The set's origin in the picture is the graph's source position minus its offset inside the
    // set: sourceX 96 at x 32 gives a set that starts at 64.
    const int left = entry.sourceX - entry.x, top = entry.sourceY - entry.y;
    const RECT whole = {left, top, left + set->width, top + set->height};
    UploadImageToGraph(handle, 0, nullptr, nullptr, &whole, 0, 0, 0, &held->image, alpha,
                       set->record.BlendImage, useColorKey, 1);
    return;
  }
  // Other textures take just the graph's own width by height rectangle, starting at its source
  // position.
  const RECT rect = {entry.sourceX, entry.sourceY, entry.sourceX + entry.width,
                     entry.sourceY + entry.height};
  UploadImageToGraph(handle, 0, nullptr, nullptr, &rect, 0, 0, 0, &held->image, alpha,
                     set->record.BlendImage, useColorKey, 0);
}

// Keeps the path the set-up started on: a re-creation that landed on the other path would
// leave graphs stored for one path with the state of the other.
void SetUpDeviceOnSamePath(bool hardware) {
  // The request is put back after the set-up, so forcing software for a software-run restart does
  // not change the user's own setting.
  const int requested = SoftwareRenderingRequested;
  if (!hardware) SoftwareRenderingRequested = 1;
  SetUpGraphicsDevice();
  SoftwareRenderingRequested = requested;
  // Only a hardware restart is checked; a failure there ends the program through AbortWithLog.
  if (hardware && (!HardwareRendering || Direct3DDevice == nullptr))
    AbortWithLog("デバイスロスト後の Direct3DDevice9 の再作成に失敗しました",
                 "the Direct3D device could not be made again after it was lost");
}

}  // namespace

// A null callback reinstates RestoreGraphics as the handler; always returns 0.
int SetRestoreCallback(void (*callback)()) {
  RestoreCallback = callback != nullptr ? callback : &RestoreGraphics;
  return 0;
}

// Returns 1 after any call to SetRestoreCallback, even a null one, and 0 only before the first
// call.
int HasRestoreCallback() { return RestoreCallback != nullptr ? 1 : 0; }

// Walks the graph slots in order, so graphs loaded from one file in a row share one read of it.
void RestoreGraphics() {
  WriteLogText("グラフィックを復帰します\n");
  HeldPicture held;
  std::vector<const GraphTextureSet*> dxtSets;
  for (int slot = 0; slot < GraphHandles.endIndex; ++slot) {
    const int handle = HandleOfSlot(&GraphHandles, slot);
    const GraphEntry* entry = GetGraphEntry(handle);
    // Graphs with no source file are skipped and keep whatever their textures hold.
    if (entry == nullptr || entry->sourceFile == nullptr) continue;
    const GraphSourceFile& file = *entry->sourceFile;
    // The old picture is freed before the next read, so at most one decoded picture is in memory.
    if (!held.Holds(file, entry->loadOption)) {
      held.Free();
      held.held = true;
      held.path = file.path;
      held.loadOption = entry->loadOption;
      held.mirrored = file.mirrored;
      held.status = ReadImageFileWithAlpha(held.path.c_str(), nullptr, 0, 0, nullptr, 0, 0,
                                           &held.image, &held.alpha, held.mirrored);
      // A failed read is logged once, and its status below 0 skips Refill for every graph of the
      // run.
      if (held.status < 0) LogPrintf("ファイル:%s がロードできませんでした", held.path.c_str());
    }
    if (held.status >= 0) Refill(handle, *entry, &held, &dxtSets);
  }
  // Frees the picture still held after the last graph.
  held.Free();
}

// Releases the textures of every live graph, the buffer objects and the movie surfaces; empty
// slots are skipped. Always returns 0.
int ReleaseAllDeviceResources() {
  for (int slot = 0; slot < GraphHandles.endIndex; ++slot)
    if (const GraphEntry* entry = GetGraphEntry(HandleOfSlot(&GraphHandles, slot)))
      ReleaseGraphTextures(entry->textureSet);
  ReleaseDeviceBufferObjects();
  ReleaseAllMovieSurfaces();
  return 0;
}

// A display change is handled as a full device re-creation.
int ReleaseGraphicsForDisplayChange() { return RecreateGraphicsDevice(); }

// Before the graphics are initialised, only the input devices are restarted. On the software path
// the device is made again, but no resources are rebuilt. Returns 0 in every case that does not
// abort.
int RecreateGraphicsDevice() {
  const bool running = GraphicsInitialised != 0;
  const bool hardware = HardwareRendering != 0;
  // Resources are released only on the hardware path, and before the device they belong to.
  if (running) {
    if (hardware) {
      Call(ScreenHooks.releaseMaskScreen);
      ReleaseAllDeviceResources();
    }
    ReleaseGraphicsDevice();
  }
  ReleaseInputDevices();
  InitInputDevices();
  if (!running) return 0;

  SetUpDeviceOnSamePath(hardware);
  if (!hardware) return 0;
  RecreateDeviceResources();
  RecreateAllMovieSurfaces();
  // The white graph of the untextured blend modes is made again when next needed.
  if (WhiteTextureGraph != -1) {
    DeleteGraphHandle(WhiteTextureGraph);
    WhiteTextureGraph = -1;
  }
  Call(ScreenHooks.recreateMaskScreen);
  // The matrices and clip are copied before SetDrawTarget and the state re-applies, so the values
  // from before the loss are what get set again at the end.
  const Matrix4 view = ViewMatrix, projection = ProjectionMatrix, viewport = ViewportMatrix;
  const RECT clip = RequestedDrawClipRect;
  SetDrawTarget(DrawTarget);
  ReapplyAllDeviceStates();
  for (int i = 0; i < 2; ++i) {
    ClearDrawTarget(nullptr);
    PresentBackBuffer(nullptr);
  }
  // The graph pictures are refilled only after the target and device states are in place.
  RestoreGraphicsAfterRecreate();
  ReapplyDrawStates();
  Call(ScreenHooks.setupAllModelBaseBuffers);
  // Forces the light state to be sent to the new device again.
  LightState.forceReapply = 1;
  SetDrawClipRect(clip.left, clip.top, clip.right, clip.bottom);
  SetWorldTransformDirect(&WorldMatrix);
  SetViewMatrix(&view);
  SetProjectionMatrix(&projection);
  SetViewportMatrix(&viewport);
  return 0;
}

// The picture refill runs first, then the model texture and font hooks, each only if set.
void RestoreGraphicsAfterRecreate() {
  if (RestoreCallback != nullptr)
    RestoreCallback();
  else
    RestoreGraphics();
  Call(ScreenHooks.restoreModelTextures);
  Call(ScreenHooks.recreateAllFonts);
}
