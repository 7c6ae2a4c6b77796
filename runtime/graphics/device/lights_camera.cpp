/*
 * Keeps the light list and camera state that the Direct3D 9 device draws with, plus small
 * transform and buffer helpers. Lights live in a handle table; creating or deleting one sets
 * LightState.lightsDirty, and ApplyLights later packs the enabled lights into device slots
 * (directional, then spot, then point), rewriting only the slots whose light moved or changed.
 * Camera setters store their values and call RefreshProjection, which rebuilds the projection from
 * the draw target's size unless a whole matrix was given. ResetLightAndCameraDefaults restores the
 * defaults and remakes the default directional light only if its handle is no longer valid. World
 * matrix writes flush the vertex batch before the device transform changes.
 */
#include "runtime/graphics/device/lights_camera.h"

#include <cmath>

#include "runtime/graphics/device/device_settings.h"
#include "runtime/graphics/device/device_state_cache.h"
#include "runtime/graphics/device/graphics_device.h"
#include "runtime/graphics/device/vertex_batch.h"
#include "runtime/graphics/screen/screen_mode.h"
#include "runtime/platform/startup/library_startup.h"

namespace {
// Backing storage for LightHandles: one record pointer per handle slot, sized by the light handle
// type's capacity.
void* gLightSlots[HandleCapacity(HandleTypeLight)];
}  // namespace

HandleTable LightHandles = MakeHandleTable(HandleTypeLight, gLightSlots);
LightBookkeeping LightState = {0, 0, 0, -1, -1, 0};
CameraSettings Camera = {};
Matrix4 WorldMatrix = {};
// Becomes 1 once SetWorldMatrix has pushed a world matrix to a hardware device;
// ResetLightAndCameraDefaults clears it.
int WorldMatrixInUse = 0;
D3DMATERIAL9 DefaultMaterial = {};
Matrix4 CameraMatrix = {};

namespace {

// Raw slot lookup with no handle check: an empty slot gives null, which ApplyLights skips.
LightEntry* LightAt(int slot) { return static_cast<LightEntry*>(LightHandles.slots[slot]); }

// Falls back to the screen size when the draw target query fails (nonzero result) or reports a
// side of zero or less.
void TargetSize(float* width, float* height) {
  int w = 0, h = 0;
  if (GetDrawTargetSize(&w, &h) != 0 || w <= 0 || h <= 0) GetScreenSize(&w, &h);
  *width = static_cast<float>(w);
  *height = static_cast<float>(h);
}

}  // namespace

void ResetLightAndCameraDefaults() {
  Camera = {};
  Camera.projectionKind = ProjectionKindPerspective;
  Camera.nearZ = 10.0f;
  Camera.farZ = 10000.0f;
  Camera.aspectScale = 1.0f;
  Camera.fieldOfView = 1.0471976f;
  Camera.orthoSize = 1.0f;
  Camera.viewportScale = 1.0f;
  MakeIdentityMatrix(&Camera.projection);
  MakeIdentityMatrix(&WorldMatrix);
  WorldMatrixInUse = 0;
  DefaultMaterial = {};
  DefaultMaterial.Diffuse = {0.8f, 0.8f, 0.8f, 1.0f};
  DefaultMaterial.Specular = {0.8f, 0.8f, 0.8f, 0.0f};
  DefaultMaterial.Power = 20.0f;
  // A default light that still exists is kept across resets; a new one points along (1, -1, 1),
  // stored normalized as about (0.577, -0.577, 0.577).
  if (!IsHandleValid(&LightHandles, LightState.defaultLight))
    LightState.defaultLight = CreateDirectionalLight(1.0f, -1.0f, 1.0f);
}

// Fills a new entry with the shared light defaults but leaves its Type to the caller, as
// CreateDirectionalLight sets it. Returns -1 when the table is full and aborts the program when
// the record cannot be allocated.
int CreateLightHandle() {
  // Every slot live: refused rather than searched for forever.
  if (LightHandles.count >= LightHandles.capacity) return -1;
  const int handle = AllocHandle(&LightHandles, sizeof(LightEntry), __FILE__, __LINE__);
  if (handle == -1)
    AbortWithLog("ライト用のメモリの確保に失敗しました", "out of memory for a light");
  LightEntry* entry = static_cast<LightEntry*>(GetHandleRecord(&LightHandles, handle));
  entry->handle = handle;
  D3DLIGHT9& light = entry->light;
  light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
  light.Specular = {1.0f, 1.0f, 1.0f, 1.0f};
  light.Ambient = {0.33f, 0.33f, 0.33f, 0.33f};
  light.Range = 2000.0f;
  light.Falloff = 1.0f;
  light.Attenuation0 = 0.1f;
  light.Theta = 2.0f;
  light.Phi = 2.0f;
  // No device slot yet, and marked changed, so the next ApplyLights writes it to whichever slot it
  // lands in.
  entry->deviceSlot = -1;
  entry->enabled = 1;
  entry->changed = 1;
  LightState.lightsDirty = 1;
  return handle;
}

int CreateDirectionalLight(float x, float y, float z) {
  // The length is taken in double and each component divided by it: (3, 0, 4) has length 5 and
  // gives direction (0.6, 0, 0.8). The test below also refuses a NaN or infinite length, since
  // !(length > 0.0) is true for NaN.
  const double length = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y +
                                  static_cast<double>(z) * z);
  // A zero vector has no direction.
  if (!(length > 0.0) || !std::isfinite(length)) return -1;
  const int handle = CreateLightHandle();
  if (handle == -1) return -1;
  LightEntry* entry = static_cast<LightEntry*>(GetHandleRecord(&LightHandles, handle));
  entry->light.Type = D3DLIGHT_DIRECTIONAL;
  entry->light.Direction = {static_cast<float>(x / length), static_cast<float>(y / length),
                            static_cast<float>(z / length)};
  return handle;
}

// Returns -1 for a handle with no record. Deleting the default light clears
// LightState.defaultLight, so the next reset makes a new one; the dirty flag lets ApplyLights
// switch off the slot it held.
int DeleteLightHandle(int handle) {
  LightEntry* entry = static_cast<LightEntry*>(GetHandleRecord(&LightHandles, handle));
  if (!entry) return -1;
  ReleaseHandle(&LightHandles, handle);
  if (handle == LightState.defaultLight) LightState.defaultLight = -1;
  LightState.lightsDirty = 1;
  return 0;
}

int DeleteAllLightHandles() {
  // Walks from the highest slot down, skipping empty slots (handle -1) and the default light,
  // which survives.
  for (int slot = LightHandles.endIndex - 1; slot >= 0; --slot) {
    const int handle = HandleOfSlot(&LightHandles, slot);
    if (handle != -1 && handle != LightState.defaultLight) DeleteLightHandle(handle);
  }
  return 0;
}

// Writes the lighting render state only when it differs from the cached value, unless
// ForceStateWrite is set. The batch is flushed first so queued vertices draw under the old state.
// Returns 0 with no device, -1 when the device call fails.
int SetDeviceLighting(int flag) {
  if (!Direct3DDevice) return 0;
  if (!ForceStateWrite && DeviceStateCache.lighting == flag) return 0;
  FlushVertexBatch();
  DeviceStateCache.lighting = flag;
  return FAILED(Direct3DDevice->SetRenderState(D3DRS_LIGHTING, static_cast<DWORD>(flag))) ? -1 : 0;
}

int SetDeviceLightEnable(int index, int enable, const D3DLIGHT9* light) {
  if (!Direct3DDevice) return 0;
  // Only enable == 1 with a light uploads the light data; any other call just switches the slot on
  // or off.
  if (enable == 1 && light) SetDeviceLight(index, light);
  EnableDeviceLight(index, enable);
  return 0;
}

// Assigns slots in type order: with two directional lights and one point light they take slots 0,
// 1 and 2, and if the last pass had used up to slot 4, slots 3 and 4 are switched off.
// LightState.forceReapply rewrites every light even if nothing moved.
int ApplyLights() {
  // Runs on every call, even when no light is dirty; the cached state makes repeats cheap.
  SetDeviceLighting(LightState.lightingOff == 0 ? 1 : 0);
  if (!LightState.lightsDirty && !LightState.forceReapply) return 0;
  const bool force = LightState.forceReapply != 0;
  int slot = 0;
  for (DWORD type : {D3DLIGHT_DIRECTIONAL, D3DLIGHT_SPOT, D3DLIGHT_POINT}) {
    for (int i = 0; i < LightHandles.endIndex; ++i) {
      LightEntry* entry = LightAt(i);
      if (!entry || !entry->enabled || entry->light.Type != type) continue;
      // Lights past the device's slot count stay enabled in the table but get no slot (-1).
      if (slot >= kDeviceLightCount) {
        entry->deviceSlot = -1;
        continue;
      }
      // A light is resent only if its slot moved, its data changed, or a reapply was forced.
      if (entry->deviceSlot != slot || entry->changed || force) {
        SetDeviceLightEnable(slot, 1, &entry->light);
        entry->changed = 0;
      }
      entry->deviceSlot = slot++;
    }
  }
  // Switches off the slots the previous pass used that this pass left empty.
  for (int s = slot; s <= LightState.highestSlotUsed; ++s) SetDeviceLightEnable(s, 0, nullptr);
  LightState.slotsUsed = slot;
  LightState.highestSlotUsed = slot - 1;
  LightState.lightsDirty = 0;
  LightState.forceReapply = 0;
  return 0;
}

// Sets stage n to read texture coordinate set n for each stage, skipping stages whose cached index
// already matches unless ForceStateWrite is set; the batch is flushed before each actual write.
int ResetTexCoordIndexes() {
  if (!Direct3DDevice) return 0;
  for (int stage = 0; stage < kDeviceStageCount; ++stage) {
    int32_t& shadow = DeviceStateCache.stages[stage].texCoordIndex;
    if (!ForceStateWrite && shadow == stage) continue;
    FlushVertexBatch();
    shadow = stage;
    Direct3DDevice->SetTextureStageState(static_cast<DWORD>(stage), D3DTSS_TEXCOORDINDEX,
                                         static_cast<DWORD>(stage));
  }
  return 0;
}

// The aspect is height / width times aspectScale: an 800x600 target with scale 1 gives 0.75. A
// matrix projection keeps Camera.projection as given and is only pushed to the device again.
void RefreshProjection() {
  if (Camera.projectionKind != ProjectionKindMatrix) {
    float width, height;
    TargetSize(&width, &height);
    const float aspect = height / width * Camera.aspectScale;
    if (Camera.projectionKind == ProjectionKindPerspective)
      MakePerspectiveMatrix(&Camera.projection, Camera.fieldOfView, Camera.nearZ, Camera.farZ,
                            aspect);
    else
      MakeOrthoMatrix(&Camera.projection, Camera.orthoSize, Camera.nearZ, Camera.farZ, aspect);
  }
  SetProjectionMatrix(&Camera.projection);
}

int SetCameraNearFar(float nearZ, float farZ) {
  Camera.nearZ = nearZ;
  Camera.farZ = farZ;
  RefreshProjection();
  return 0;
}

int SetCameraPerspective(float fieldOfView) {
  Camera.projectionKind = ProjectionKindPerspective;
  Camera.fieldOfView = fieldOfView;
  RefreshProjection();
  return 0;
}

// The matrix is copied, so the caller may reuse it; it must not be null.
int SetCameraProjectionMatrix(const Matrix4* matrix) {
  Camera.projectionKind = ProjectionKindMatrix;
  Camera.projection = *matrix;
  RefreshProjection();
  return 0;
}

// The viewport matrix is built from the stored centre and the target size scaled by viewportScale:
// an 800x600 target with scale 0.5 uses 400x300.
int SetCameraCentrePoint(float x, float y) {
  Camera.centreX = x;
  Camera.centreY = y;
  float width, height;
  TargetSize(&width, &height);
  Matrix4 viewport;
  MakeViewportMatrix(&viewport, x, y, width * Camera.viewportScale, height * Camera.viewportScale);
  SetViewportMatrix(&viewport);
  return 0;
}

// View, projection and viewport are multiplied in that order into CameraMatrix; it must be rebuilt
// after any of the three changes.
void UpdateCameraMatrix() {
  MultiplyMatrix4(&CameraMatrix, &ViewMatrix, &ProjectionMatrix);
  MultiplyMatrix4(&CameraMatrix, &CameraMatrix, &ViewportMatrix);
}

// The batch is flushed first so vertices queued under the old world matrix keep it. WorldMatrix is
// always stored, but the device is told only under hardware rendering.
int SetWorldMatrix(const Matrix4* matrix) {
  FlushVertexBatch();
  WorldMatrix = *matrix;
  if (HardwareRendering && Direct3DDevice) {
    Direct3DDevice->SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(matrix));
    WorldMatrixInUse = 1;
  }
  return 0;
}

// Unlike SetWorldMatrix, it neither flushes the batch nor updates WorldMatrix or WorldMatrixInUse.
void SetWorldTransformDirect(const Matrix4* matrix) {
  if (Direct3DDevice)
    Direct3DDevice->SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(matrix));
}

// Treats v as a row vector with w = 1, so the fourth matrix row adds the translation; sums are in
// long double and rounded to float once. With an identity rotation and translation row (10, 0, 0),
// (1, 2, 3) becomes (11, 2, 3).
void TransformVector(Vector3* out, const Vector3* v, const Matrix4* m) {
  const long double x = v->x, y = v->y, z = v->z;
  const auto& a = m->m;
  const long double ox = x * a[0][0] + y * a[1][0] + z * a[2][0] + a[3][0];
  const long double oy = x * a[0][1] + y * a[1][1] + z * a[2][1] + a[3][1];
  const long double oz = x * a[0][2] + y * a[1][2] + z * a[2][2] + a[3][2];
  *out = {static_cast<float>(ox), static_cast<float>(oy), static_cast<float>(oz)};
}

// Same as TransformVector with w = 0: the translation row is ignored, which suits directions and
// normals.
void TransformVectorRotation(Vector3* out, const Vector3* v, const Matrix4* m) {
  const long double x = v->x, y = v->y, z = v->z;
  const auto& a = m->m;
  const long double ox = x * a[0][0] + y * a[1][0] + z * a[2][0];
  const long double oy = x * a[0][1] + y * a[1][1] + z * a[2][1];
  const long double oz = x * a[0][2] + y * a[1][2] + z * a[2][2];
  *out = {static_cast<float>(ox), static_cast<float>(oy), static_cast<float>(oz)};
}

// Returns out so the call can be used inside an expression.
D3DCOLORVALUE* MakeColorF(D3DCOLORVALUE* out, float r, float g, float b, float a) {
  *out = {r, g, b, a};
  return out;
}

// Null with no device or on failure; a buffer returned holds the reference from CreateVertexBuffer
// and the caller must Release it.
IDirect3DVertexBuffer9* CreateDeviceVertexBuffer(UINT length, DWORD usage, DWORD fvf,
                                                 D3DPOOL pool) {
  IDirect3DVertexBuffer9* buffer = nullptr;
  if (!Direct3DDevice ||
      FAILED(Direct3DDevice->CreateVertexBuffer(length, usage, fvf, pool, &buffer, nullptr)))
    return nullptr;
  return buffer;
}

// Null with no device or on failure; a buffer returned holds the reference from CreateIndexBuffer
// and the caller must Release it.
IDirect3DIndexBuffer9* CreateDeviceIndexBuffer(UINT length, DWORD usage, D3DFORMAT format,
                                               D3DPOOL pool) {
  IDirect3DIndexBuffer9* buffer = nullptr;
  if (!Direct3DDevice ||
      FAILED(Direct3DDevice->CreateIndexBuffer(length, usage, format, pool, &buffer, nullptr)))
    return nullptr;
  return buffer;
}
