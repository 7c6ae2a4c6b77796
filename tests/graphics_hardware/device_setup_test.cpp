// The device set-up on llvmpipe: the whole log in order, the format table under switched-off
// formats, the plain Direct3D object, failed creations, the depth surface sizes, the read-back
// measurement, and set-up / release cycles that leave nothing behind.
#include <cstring>

#include "runtime/graphics/device/device_buffers.h"
#include "runtime/graphics/device/device_formats.h"
#include "runtime/graphics/device/device_settings.h"
#include "runtime/graphics/device/device_state_cache.h"
#include "runtime/graphics/device/display_modes.h"
#include "runtime/graphics/device/graphics_device.h"
#include "runtime/graphics/device/shader_pack.h"
#include "runtime/graphics/screen/screen_mode.h"
#include "runtime/platform/core/tracked_heap.h"
#include "tests/graphics_hardware/hardware_fixture.h"
#include "tests/graphics_support/recording_device.h"
#include "tests/support/log_capture.h"

namespace {

using DeviceSetUp = HardwareDeviceTest;

// Set-up is run once with the log captured. Each log line must then match the expected list in
// order, and only its machine-dependent tails are ignored.
TEST_F(DeviceSetUp, TheHardwarePathAndItsWholeLogInOrder) {
  LogCapture log;
  ASSERT_EQ(SetUpGraphicsDevice(), 0);
  ASSERT_EQ(HardwareRendering, 1);
  EXPECT_NE(Direct3DObjectEx, nullptr);
  EXPECT_NE(Direct3DDeviceEx, nullptr);
  EXPECT_EQ(ScreenFormat, D3DFMT_X8R8G8B8);
  std::vector<std::string> lines = LogLines(log.Contents());
  // The list has 31 expected lines, and the highest index that cut touches is 28. Asserting at
  // least 31 lines keeps both the cut calls and the resize below within range.
  ASSERT_GE(lines.size(), 31u);
  // The lines that carry the machine's own numbers, checked by their start.
  auto cut = [&](size_t i, const std::string& start) {
    // rfind with position 0 returns 0 only when the line begins with start. The line is then
    // replaced by the bare prefix, so the varying remainder cannot break the whole-list
    // comparison.
    EXPECT_EQ(lines[i].rfind(start, 0), 0u) << lines[i];
    lines[i] = start;
  };
  cut(5, "Driver:");
  cut(22, "最大テクスチャサイズ");
  cut(27, "バックバッファロック転送の時間:");
  cut(28, "バックバッファロックを使用");
  const std::vector<std::string> expected = {
      "DirectDraw オブジェクトの取得を行います....  成功",
      "引き続き初期化処理... 初期化に成功しました",
      "IDirect3D9Ex オブジェクトを取得します.... 成功",
      "IDirect3DDevice9Ex オブジェクトを取得します.... ハードウエア頂点演算を使用します",
      "成功",
      "Driver:",
      "画面のフォーマットは D3DFMT_X8R8G8B8 です",
      "Ｚバッファのフォーマットは D3DFMT_D16 です",
      "16bit カラーフォーマットは D_D3DFMT_R5G6B5 です",
      "32bit カラーフォーマットは D_D3DFMT_X8R8G8B8 です",
      "アルファ付き 16bit カラーフォーマットは D_D3DFMT_A4R4G4B4 です",
      "アルファ付き 32bit カラーフォーマットは D_D3DFMT_A8R8G8B8 です",
      "アルファテスト用 16bit カラーフォーマットは D_D3DFMT_A1R5G5B5 です",
      "アルファテスト用 32bit カラーフォーマットは D_D3DFMT_A8R8G8B8 です",
      "ＤＸＴ１テクスチャフォーマットは D_D3DFMT_DXT1 です",
      "ＤＸＴ２テクスチャフォーマットは D_D3DFMT_DXT2 です",
      "ＤＸＴ３テクスチャフォーマットは D_D3DFMT_DXT3 です",
      "ＤＸＴ４テクスチャフォーマットは D_D3DFMT_DXT4 です",
      "ＤＸＴ５テクスチャフォーマットは D_D3DFMT_DXT5 です",
      "描画用 16bit カラーフォーマットは D_D3DFMT_R5G5B5 です",
      "描画用 32bit カラーフォーマットは D_D3DFMT_X8R8G8B8 です",
      "描画用アルファ付き 32bit カラーフォーマットは D_D3DFMT_A8R8G8B8 です",
      "最大テクスチャサイズ",
      "テクスチャステージテンポラリレジスタ：使用可",
      "減算合成のハードウェア対応：ネイティブ",
      "頂点シェーダーバージョンコード：0",
      "ピクセルシェーダーバージョンコード：0",
      "バックバッファロック転送の時間:",
      "バックバッファロックを使用",
      "Ｚバッファを作成します.... 成功",
      "プログラマブルシェーダーを使用しません",
  };
  // Any lines past the 31 expected ones are dropped, so later log output does not affect the
  // comparison. Too few lines would already have stopped the test at the ASSERT_GE.
  lines.resize(expected.size());
  EXPECT_EQ(lines, expected);

  // The sub back buffer is made on first need and becomes the render target.
  ASSERT_EQ(CopyBackBufferToSubBackBuffer(), 0);
  IDirect3DSurface9* sub = SubBackBufferSurface;
  ASSERT_NE(sub, nullptr);
  // After the first copy, the state cache must hold the sub back buffer as its render target, and
  // its viewport must be 64 wide.
  EXPECT_EQ(DeviceStateCache.renderTarget, sub);
  EXPECT_EQ(DeviceStateCache.viewport.Width, 64u);
  // A second copy must reuse the surface made by the first. The pointer comparison below fails if
  // another surface was created.
  ASSERT_EQ(CopyBackBufferToSubBackBuffer(), 0);
  EXPECT_EQ(SubBackBufferSurface, sub);
}

// One switched-off-format scenario. hardware is 1 when the device must survive set-up and 0 when
// set-up must fall back to the software path. entries lists only the TextureFormatTable slots
// worth checking, and lines are searched for anywhere in the log, not in order.
struct FormatCase {
  const char* what;
  int desktopBits;
  std::vector<D3DFORMAT> off;
  int hardware;                                    // the device survives
  std::vector<std::pair<int, D3DFORMAT>> entries;  // TextureFormatTable entries to check
  std::vector<std::string> lines;                  // log lines that must appear
};

TEST_F(DeviceSetUp, FormatTableUnderSwitchedOffFormats) {
  // In each case, a switched-off format moves its slot to a fallback. For example, in the "no
  // DXT1, DXT3 or A1R5G5B5" case, slots 6 and 8 fall to A8R8G8B8, while slot 7 keeps DXT2 because
  // DXT2 stays on.
  const FormatCase cases[] = {
      {"all formats",
       32,
       {},
       1,
       {{0, D3DFMT_R5G6B5},
        {1, D3DFMT_X8R8G8B8},
        {2, D3DFMT_A4R4G4B4},
        {3, D3DFMT_A8R8G8B8},
        {4, D3DFMT_A1R5G5B5},
        {5, D3DFMT_A8R8G8B8},
        {6, D3DFMT_DXT1},
        {10, D3DFMT_DXT5},
        {11, D3DFMT_X1R5G5B5},
        {12, D3DFMT_X8R8G8B8},
        {13, D3DFMT_A8R8G8B8},
        {14, D3DFMT_X8R8G8B8},
        {15, D3DFMT_A8R8G8B8}},
       {}},
      {"no R5G6B5",
       32,
       {D3DFMT_R5G6B5},
       1,
       {{0, D3DFMT_X1R5G5B5}},
       {"16bit カラーフォーマットは D_D3DFMT_X1R5G5B5 です"}},
      {"16-bit desktop without X8R8G8B8",
       16,
       {D3DFMT_X8R8G8B8},
       1,
       {{1, D3DFMT_R5G6B5},
        {11, D3DFMT_R5G6B5},
        {12, D3DFMT_R5G6B5},
        {14, D3DFMT_R5G6B5},
        {15, D3DFMT_A1R5G5B5}},
       {"画面のフォーマットは D3DFMT_R5G6B5 です",
        "32bit カラーフォーマットは D_D3DFMT_R5G6B5 です",
        "描画用 16bit カラーフォーマットは D3DFMT_R5G6B5 です",
        "描画用 32bit カラーフォーマットは D3DFMT_R5G6B5 です"}},
      {"no DXT1, DXT3 or A1R5G5B5",
       32,
       {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_A1R5G5B5},
       1,
       {{4, D3DFMT_A8R8G8B8}, {6, D3DFMT_A8R8G8B8}, {7, D3DFMT_DXT2}, {8, D3DFMT_A8R8G8B8}},
       {"アルファテスト用 16bit カラーフォーマットは D_D3DFMT_A8R8G8B8 です",
        "ＤＸＴ１テクスチャフォーマットは使えません",
        "ＤＸＴ３テクスチャフォーマットは使えません"}},
      {"no A8R8G8B8",
       32,
       {D3DFMT_A8R8G8B8},
       1,
       {{2, D3DFMT_A4R4G4B4}, {3, D3DFMT_A4R4G4B4}, {5, D3DFMT_A1R5G5B5}, {13, D3DFMT_A4R4G4B4}},
       {"描画用アルファ付き 32bit カラーフォーマットは D3DFMT_A4R4G4B4 です"}},
      {"no 16-bit colour",
       32,
       {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5},
       0,
       {},
       {"使用できる 16bit カラーフォーマットが見つかりませんでした", "Direct3DDevice9 の解放 2"}},
      {"no alpha format",
       32,
       {D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8},
       0,
       {},
       {"使用できるアルファ付き 16bit カラーフォーマットが見つかりませんでした"}},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.what);
    PortSetDesktopColorBits(c.desktopBits);
    for (D3DFORMAT f : c.off) PortSetD3DFormatUnsupported(f, true);
    // 32 bits is requested every time, yet the check below expects the desktop's depth. In the
    // 16-bit case, set-up must therefore replace the requested 32 with 16.
    ScreenMode = {64, 48, 32, 60};
    LogCapture log;
    ASSERT_EQ(SetUpGraphicsDevice(), 0);
    EXPECT_EQ(HardwareRendering, c.hardware);
    EXPECT_EQ(ScreenMode.bits, c.desktopBits);  // window mode takes the desktop's depth
    // SetUpGraphicsDevice still returns 0 when no usable format is found. The failure shows only
    // as the software path, with every Direct3D pointer null and no Direct3D object left alive.
    if (!c.hardware) {
      EXPECT_EQ(Direct3DDevice, nullptr);
      EXPECT_EQ(Direct3DObject, nullptr);
      EXPECT_EQ(BackBufferSurface, nullptr);
      EXPECT_EQ(PortLiveDirect3DObjects(), 0);
    }
    for (const auto& [index, format] : c.entries)
      EXPECT_EQ(TextureFormatTable[index], format) << "entry " << index;
    const std::vector<std::string> lines = LogLines(log.Contents());
    for (const std::string& line : c.lines) EXPECT_TRUE(HasLine(lines, line)) << line;
    // The release, the switch reset and the desktop depth of 0 run at the end of each case, so the
    // next case starts with every format available again.
    ReleaseGraphicsDevice();
    EXPECT_EQ(PortLiveDirect3DObjects(), 0);
    PortResetD3DSwitches();
    PortSetDesktopColorBits(0);
  }
}

// The flags derived from the device's caps: a maximum texture width of 0 reads as 256, no
// blend operation or temporary register, and shader model 2 (whose pack holds no shaders here).
TEST_F(DeviceSetUp, CapsDecideTheDerivedFlags) {
  // Every caps field not set here stays zero. The maximum texture width of 0 must come out as
  // MaxTextureSize 256, while the log line still shows the raw 幅:0.
  D3DCAPS9 caps = {};
  caps.DeviceType = D3DDEVTYPE_HAL;
  caps.MaxTextureWidth = 0;
  caps.MaxTextureHeight = 1024;
  caps.VertexShaderVersion = D3DVS_VERSION(2, 0);
  caps.PixelShaderVersion = D3DPS_VERSION(2, 0);
  PortSetD3DCaps(&caps);
  LogCapture log;
  ASSERT_EQ(SetUpGraphicsDevice(), 0);
  ASSERT_EQ(HardwareRendering, 1);
  EXPECT_EQ(MaxTextureSize, 256);
  EXPECT_EQ(SubtractBlendSupported, 0);
  EXPECT_EQ(TempRegisterSupported, 0);
  // The 2.0 version fields set both shader flags and log the vertex shader code as 200.
  // UseProgrammableShaders still stays 0.
  EXPECT_EQ(ShaderModel2Available, 1);
  EXPECT_EQ(VertexShader2Supported, 1);
  EXPECT_EQ(UseProgrammableShaders, 0);
  const std::vector<std::string> lines = LogLines(log.Contents());
  for (const char* line :
       {"最大テクスチャサイズ　幅:0 高さ:1024", "テクスチャステージテンポラリレジスタ：使用不可",
        "減算合成のハードウェア対応：エミュレート", "頂点シェーダーバージョンコード：200",
        "プログラマブルシェーダーを使用しません"})
    EXPECT_TRUE(HasLine(lines, line)) << line;
  // The shader pack is freed explicitly once the checks are done.
  FreeShaderPack();
}

TEST_F(DeviceSetUp, WithoutDirect3DCreate9ExThePlainObjectAndDevice) {
  // With the export hidden, set-up falls back to the plain IDirect3D9 object and device. The Ex
  // pointers stay null, and the log shows the Ex attempt and the plain attempt on one line.
  PortSetExportAbsent("d3d9.dll", "Direct3DCreate9Ex", true);
  LogCapture log;
  ASSERT_EQ(SetUpGraphicsDevice(), 0);
  EXPECT_EQ(HardwareRendering, 1);
  EXPECT_EQ(Direct3DObjectEx, nullptr);
  EXPECT_EQ(Direct3DDeviceEx, nullptr);
  const std::vector<std::string> lines = LogLines(log.Contents());
  EXPECT_TRUE(HasLine(
      lines,
      "IDirect3D9Ex オブジェクトを取得します.... IDirect3D9 オブジェクトを取得します.... 成功"));
  EXPECT_TRUE(HasLine(
      lines, "IDirect3DDevice9 オブジェクトを取得します.... ハードウエア頂点演算を使用します"));
}

TEST_F(DeviceSetUp, FailedCreations) {
  // One failure: the second attempt, with software vertex processing, makes the device.
  PortFailNextD3DDeviceCreations(1);
  // This capture stays open for both halves, so the second HasLine search also sees the lines from
  // the first set-up.
  LogCapture log;
  ASSERT_EQ(SetUpGraphicsDevice(), 0);
  EXPECT_EQ(HardwareRendering, 1);
  EXPECT_TRUE(
      HasLine(LogLines(log.Contents()),
              "IDirect3DDevice9Ex オブジェクトを取得します.... ソフトウエア頂点演算を使用します"));
  // Releasing between the halves means the second set-up starts with no device and no Direct3D
  // object.
  ReleaseGraphicsDevice();

  // Two: the software path, with every Direct3D object released and only the library and the
  // DirectDraw object left for the release.
  PortFailNextD3DDeviceCreations(2);
  // With two failed creations both attempts are used up. Set-up still returns 0, but on the
  // software path.
  ASSERT_EQ(SetUpGraphicsDevice(), 0);
  EXPECT_EQ(HardwareRendering, 0);
  EXPECT_EQ(Direct3DObject, nullptr);
  EXPECT_EQ(Direct3DDevice, nullptr);
  EXPECT_EQ(PortLiveDirect3DObjects(), 0);
  EXPECT_TRUE(HasLine(LogLines(log.Contents()),
                      "IDirect3DDevice9Ex オブジェクトを取得します.... Direct3DDevice9Ex "
                      "の作成に失敗しました"));
  // The DirectDraw object outlives the Direct3D objects on the software path and goes only with
  // the release. After the release, d3d9.dll must have a load count of 0.
  EXPECT_NE(DirectDraw7Object, nullptr);
  ReleaseGraphicsDevice();
  EXPECT_EQ(DirectDraw7Object, nullptr);
  EXPECT_EQ(PortModuleLoadCount("d3d9.dll"), 0);
}

TEST_F(DeviceSetUp, DepthSurfaceSizesArePowersOfTwo) {
  const struct {
    int width, height, depthWidth, depthHeight;
  } cases[] = {{640, 480, 1024, 512}, {800, 600, 1024, 1024}};
  for (const auto& c : cases) {
    ScreenMode = {c.width, c.height, 32, 60};
    ASSERT_EQ(SetUpGraphicsDevice(), 0);
    ASSERT_EQ(HardwareRendering, 1);
    D3DSURFACE_DESC desc = {};
    ASSERT_EQ(DepthSurface->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(static_cast<int>(desc.Width), c.depthWidth);
    EXPECT_EQ(static_cast<int>(desc.Height), c.depthHeight);
    // DepthSurfaceWidth must record the same width that the surface itself reports.
    EXPECT_EQ(DepthSurfaceWidth, c.depthWidth);
    ReleaseGraphicsDevice();
  }
}

// How long a call made slow takes, on the fixture's simulated clock (every other call takes
// no time there, so the slow side always loses).
constexpr int64_t kSlowCall = 100000000;

// A surface that passes every call on and makes each lock take a while.
class SlowLockSurface : public IDirect3DSurface9 {
 public:
  // The wrapper holds the inner pointer without taking a reference. AddRef and Release are
  // forwarded, so the inner surface must outlive the wrapper.
  explicit SlowLockSurface(IDirect3DSurface9* inner) : inner_(inner) {}
  HRESULT QueryInterface(REFIID riid, void** object) override {
    return inner_->QueryInterface(riid, object);
  }
  ULONG AddRef() override { return inner_->AddRef(); }
  ULONG Release() override { return inner_->Release(); }
  HRESULT GetDevice(IDirect3DDevice9** device) override { return inner_->GetDevice(device); }
  D3DRESOURCETYPE GetType() override { return inner_->GetType(); }
  HRESULT GetDesc(D3DSURFACE_DESC* desc) override { return inner_->GetDesc(desc); }
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override {
    // The clock is advanced before the lock is forwarded, so each lock made during a measurement
    // adds kSlowCall to the lock side.
    PortAdvanceSimulatedTime(kSlowCall);
    return inner_->LockRect(locked, rect, flags);
  }
  HRESULT UnlockRect() override { return inner_->UnlockRect(); }

 private:
  IDirect3DSurface9* inner_;
};

TEST_F(DeviceSetUp, ReadBackMeasurementSizeAndBothChoices) {
  ScreenMode = {200, 150, 32, 60};
  ASSERT_EQ(SetUpGraphicsDevice(), 0);
  ASSERT_EQ(HardwareRendering, 1);
  // The recording device wraps the real one and replaces the global, so every device call made by
  // MeasureBackBufferReadBack passes through it.
  auto* recorder = new RecordingDevice(Direct3DDevice);
  Direct3DDevice = recorder;

  // The transfer made slow: the lock wins. Three passes at 128 x 128.
  recorder->onCall = [](const RecordedCall& call) {
    // Each GetRenderTargetData call costs kSlowCall. Three passes then need 3 render targets and 6
    // plain surfaces at 128 x 128, which is one render target and two plain surfaces per pass.
    if (call.name == "GetRenderTargetData") PortAdvanceSimulatedTime(kSlowCall);
  };
  LogCapture log;
  MeasureBackBufferReadBack();
  EXPECT_EQ(UseBackBufferLock, 1);
  EXPECT_EQ(recorder->Count("CreateRenderTarget", {128, 128, ScreenFormat}), 3);
  EXPECT_EQ(recorder->Count("CreateOffscreenPlainSurface", {128, 128, ScreenFormat}), 6);
  EXPECT_TRUE(HasLine(LogLines(log.Contents()), "バックバッファロックを使用します"));

  // The lock made slow and the transfer's device work answered at once: the transfer wins.
  recorder->onCall = nullptr;
  // The listed calls are answered at once, so the transfer side costs nothing on the clock, while
  // every lock of the wrapped back buffer costs kSlowCall.
  recorder->answered = {"CreateRenderTarget", "StretchRect", "GetRenderTargetData"};
  IDirect3DSurface9* backBuffer = BackBufferSurface;
  SlowLockSurface slow(backBuffer);
  // The wrapper lives on the stack, so the global back buffer points to it only during the
  // measurement and is put back straight after.
  BackBufferSurface = &slow;
  MeasureBackBufferReadBack();
  BackBufferSurface = backBuffer;
  recorder->answered.clear();
  EXPECT_EQ(UseBackBufferLock, 0);
  EXPECT_TRUE(HasLine(LogLines(log.Contents()), "バックバッファロックを使用しません"));

  // A transfer that cannot run at all leaves the lock unused.
  recorder->failing.insert("StretchRect");
  MeasureBackBufferReadBack();
  EXPECT_EQ(UseBackBufferLock, 0);
  EXPECT_TRUE(HasLine(LogLines(log.Contents()), "バックバッファロックはロックできません"));
}

TEST_F(DeviceSetUp, TwentySetUpAndReleaseCyclesLeaveNothing) {
  // The heap totals are taken before the cycles. Every cycle also counts display modes, and each
  // release must leave no live Direct3D object.
  const TrackedHeapTotals before = GetTrackedHeapTotals();
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(SetUpGraphicsDevice(), 0);
    ASSERT_EQ(HardwareRendering, 1);
    CountDisplayModes();
    ASSERT_EQ(ReleaseGraphicsDevice(), 0);
    ASSERT_EQ(PortLiveDirect3DObjects(), 0) << i;
  }
  // Both the block count and the byte count must return to their starting values, d3d9.dll must be
  // unloaded, and the DirectDraw object must be gone.
  EXPECT_EQ(GetTrackedHeapTotals().blocks, before.blocks);
  EXPECT_EQ(GetTrackedHeapTotals().bytes, before.bytes);
  EXPECT_EQ(PortModuleLoadCount("d3d9.dll"), 0);
  EXPECT_EQ(DirectDraw7Object, nullptr);
}

}  // namespace

namespace {

// A buffer and a shader made by a caller come back on a new device from their stored copies.
TEST_F(DeviceSetUp, RecreatedBuffersAndShadersHoldTheirStoredContents) {
  ASSERT_EQ(SetUpGraphicsDevice(), 0);
  ASSERT_EQ(HardwareRendering, 1);
  // The shader-model flag is set by hand so that the shader record is given a device shader, and
  // it is set back to 0 at the end.
  ShaderModel2Available = 1;
  // The records are made directly through the handle tables. An element size of 4 and a count of 3
  // mean the device buffer must be 12 bytes, the size of the three stored elements.
  const int vertices = AllocHandle(&VertexBufferHandles, sizeof(DeviceBufferRecord), __FILE__, 0);
  const int shader = AllocHandle(&ShaderHandles, sizeof(ShaderRecord), __FILE__, 0);
  auto* buffer = static_cast<DeviceBufferRecord*>(GetHandleRecord(&VertexBufferHandles, vertices));
  buffer->elementSize = 4;
  buffer->elementCount = 3;
  const uint32_t elements[3] = {11, 22, 33};
  // The system copy and the code are tracked heap blocks held by the records. They are the stored
  // contents that recreation copies into the new device objects.
  buffer->systemCopy = AllocTracked(sizeof(elements), __FILE__, 0);
  std::memcpy(buffer->systemCopy, elements, sizeof(elements));
  auto* record = static_cast<ShaderRecord*>(GetHandleRecord(&ShaderHandles, shader));
  const uint32_t code[2] = {0xFFFE0200u, 0x0000FFFFu};
  record->code = AllocTracked(sizeof(code), __FILE__, 0);
  std::memcpy(record->code, code, sizeof(code));
  record->codeSize = sizeof(code);

  // Recreation builds the device buffer and the shader from the stored copies. The buffer is then
  // read back through a read-only lock and must match the elements byte for byte.
  ASSERT_EQ(RecreateDeviceResources(), 0);
  ASSERT_NE(buffer->deviceBuffer, nullptr);
  auto* made = static_cast<IDirect3DVertexBuffer9*>(buffer->deviceBuffer);
  D3DVERTEXBUFFER_DESC desc;
  ASSERT_EQ(made->GetDesc(&desc), D3D_OK);
  EXPECT_EQ(desc.Size, sizeof(elements));
  EXPECT_EQ(desc.FVF, 0x2D2u);
  void* data = nullptr;
  ASSERT_EQ(made->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
  EXPECT_EQ(std::memcmp(data, elements, sizeof(elements)), 0);
  made->Unlock();
  ASSERT_NE(record->shader, nullptr);

  // The device loss: objects released, records kept.
  ReleaseDeviceBufferObjects();
  EXPECT_EQ(buffer->deviceBuffer, nullptr);
  EXPECT_EQ(record->shader, nullptr);
  // GraphicsInitialised is raised to 1 only around the two DeleteAll calls, which free the
  // records, and is then set back to 0.
  GraphicsInitialised = 1;
  DeleteAllVertexBuffers();
  DeleteAllShaders();
  GraphicsInitialised = 0;
  ShaderModel2Available = 0;
}

}  // namespace
