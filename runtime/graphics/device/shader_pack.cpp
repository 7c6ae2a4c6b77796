/*
 * Loads the shader pack. The embedded LZ block is decoded into an in-memory archive, then the pack
 * entry is taken from it, decoded again when the archive stores it compressed or copied as it is.
 * Its size table is checked against the pack's length before VertexShaderCode and PixelShaderCode
 * are pointed into it. Those tables hold pointers into ShaderPack, so FreeShaderPack clears them
 * with it. The release functions first unbind shaders from the device and its state cache, then
 * release the device objects.
 */
#include "runtime/graphics/device/shader_pack.h"

#include <cstring>

#include "runtime/graphics/device/device_state_cache.h"
#include "runtime/graphics/device/graphics_device.h"
#include "runtime/platform/core/tracked_heap.h"
#include "runtime/platform/files/lz_block.h"

ArchiveRecord ShaderArchive = {};
// Decoded archive bytes; OpenArchiveInMemory reads from them, so they live until the archive is
// closed.
uint8_t* ShaderArchiveImage = nullptr;
uint8_t* ShaderPack = nullptr;
size_t ShaderPackSize = 0;
// Pointers into ShaderPack, one per vertex shader slot; null for a slot whose size entry is 0.
const uint8_t* VertexShaderCode[kVertexShaderSlots] = {};
const uint8_t* PixelShaderCode[kPixelShaderSlots] = {};
IDirect3DVertexShader9* VertexShaderObjects[kVertexShaderSlots] = {};
IDirect3DPixelShader9* PixelShaderObjects[kPixelShaderSlots] = {};
IDirect3DVertexDeclaration9* ShaderVertexDeclarations[kShaderDeclarationCount] = {};

namespace {

// A whole LZ block decoded into a new tracked block, allocated once its tokens are checked;
// null when it does not decode.
uint8_t* DecodeBlock(const void* block, size_t size, size_t* decodedSize) {
  // The decoded length the block claims; negative means the block is malformed.
  const int need = CheckLzBlock(block, size);
  if (need < 0) return nullptr;
  auto* out =
      static_cast<uint8_t*>(AllocTracked(need ? static_cast<size_t>(need) : 1, __FILE__, __LINE__));
  if (!out) return nullptr;
  // Any length other than the checked one counts as failure.
  if (DecodeLzBlock(block, size, out, static_cast<size_t>(need)) != need) {
    FreeTracked(out);
    return nullptr;
  }
  *decodedSize = static_cast<size_t>(need);
  return out;
}

// Each size entry is two little-endian bytes: bytes 0x34, 0x12 give 0x1234.
uint16_t SizeAt(const uint8_t* pack, int index) {
  return static_cast<uint16_t>(pack[index * 2] | pack[index * 2 + 1] << 8);
}

// Every code block of the size table must lie inside the pack.
bool SizesFit(const uint8_t* pack, size_t packSize) {
  // A pack shorter than the table itself is refused before any entry is read.
  if (packSize < kShaderSizeTableBytes) return false;
  size_t position = kShaderSizeTableBytes;
  for (int i = 0; i < kShaderSizeEntries; ++i) position += SizeAt(pack, i);
  return position <= packSize;
}

// The code blocks follow the table back to back in entry order; the first kVertexShaderSlots
// entries are vertex shaders, the rest pixel shaders. Sizes 10, 0, 6 put the first block at the
// table's end, leave the second null and put the third 10 bytes later.
void IndexPack(const uint8_t* pack) {
  size_t position = kShaderSizeTableBytes;
  for (int i = 0; i < kShaderSizeEntries; ++i) {
    const uint16_t size = SizeAt(pack, i);
    const uint8_t* code = size ? pack + position : nullptr;
    if (i < kVertexShaderSlots)
      VertexShaderCode[i] = code;
    else
      PixelShaderCode[i - kVertexShaderSlots] = code;
    position += size;
  }
}

// Undoes the archive opening after a failed pack read; ShaderPack is not touched.
void FailLoad() {
  CloseArchive(&ShaderArchive);
  FreeTracked(ShaderArchiveImage);
  ShaderArchiveImage = nullptr;
}

}  // namespace

int LoadShaderPack() {
  return LoadShaderPackFromBlock(EmbeddedShaderPackBlock, EmbeddedShaderPackBlockSize);
}

int LoadShaderPackFromBlock(const void* block, size_t size) {
  // A loaded pack is kept and reported as success; FreeShaderPack must run before a different
  // block can be loaded.
  if (ShaderPack) return 1;
  std::memset(&ShaderArchive, 0, sizeof(ShaderArchive));
  ClearArchiveRecord(&ShaderArchive);
  size_t imageSize = 0;
  ShaderArchiveImage = DecodeBlock(block, size, &imageSize);
  if (!ShaderArchiveImage) return 0;
  if (OpenArchiveInMemory(&ShaderArchive, ShaderArchiveImage, imageSize, nullptr) != 0) {
    FreeTracked(ShaderArchiveImage);
    ShaderArchiveImage = nullptr;
    return 0;
  }
  const ArchiveEntry* entry = LookupArchiveFile(kShaderPackEntryName, &ShaderArchive);
  int offset = 0, plainSize = 0;
  // Both the entry record and its offset and plain size must be found, or the load fails.
  if (!entry || FindArchiveEntry(&ShaderArchive, kShaderPackEntryName, &offset, &plainSize) != 0) {
    FailLoad();
    return 0;
  }
  const uint8_t* data = ShaderArchiveImage + offset;
  // The bytes of the image from the entry's offset to its end; the entry may not read past them.
  const size_t available = imageSize - static_cast<size_t>(offset);
  size_t packSize = 0;
  uint8_t* pack = nullptr;
  // Only archives of version 2 or later store compressed entries; the kArchiveStored size marks an
  // entry kept plain.
  if (ShaderArchive.Header.Version >= 2 && entry->CompressedSize != kArchiveStored) {
    if (entry->CompressedSize <= available)
      pack = DecodeBlock(data, entry->CompressedSize, &packSize);
  } else if (static_cast<size_t>(plainSize) <= available) {
    pack = static_cast<uint8_t*>(AllocTracked(plainSize ? plainSize : 1, __FILE__, __LINE__));
    if (pack) std::memcpy(pack, data, static_cast<size_t>(plainSize));
    packSize = static_cast<size_t>(plainSize);
  }
  // SizesFit is checked before IndexPack, so no code pointer can reach past the pack.
  if (!pack || !SizesFit(pack, packSize)) {
    FreeTracked(pack);
    FailLoad();
    return 0;
  }
  ShaderPack = pack;
  ShaderPackSize = packSize;
  IndexPack(pack);
  return 1;
}

// Clears the code tables along with the pack, since every pointer in them points into it.
void FreeShaderPack() {
  CloseArchive(&ShaderArchive);
  FreeTracked(ShaderArchiveImage);
  ShaderArchiveImage = nullptr;
  FreeTracked(ShaderPack);
  ShaderPack = nullptr;
  ShaderPackSize = 0;
  std::memset(VertexShaderCode, 0, sizeof(VertexShaderCode));
  std::memset(PixelShaderCode, 0, sizeof(PixelShaderCode));
}

namespace {

// Unbinds the shaders and clears the cache copies before any release, so neither the device
// binding nor the cache names a released object.
void UnsetShaders() {
  if (!Direct3DDevice) return;
  Direct3DDevice->SetVertexShader(nullptr);
  Direct3DDevice->SetPixelShader(nullptr);
  DeviceStateCache.vertexShader = nullptr;
  DeviceStateCache.pixelShader = nullptr;
}

// Applies ReleaseAndClear to every element of a fixed-size array of device objects.
template <typename T, size_t N>
void ReleaseAll(T* (&objects)[N]) {
  for (T*& object : objects) ReleaseAndClear(object);
}

}  // namespace

int ReleaseShaderDeclarations() {
  UnsetShaders();
  ReleaseAll(ShaderVertexDeclarations);
  return 0;
}

int ReleaseShaderObjects() {
  UnsetShaders();
  ReleaseAll(PixelShaderObjects);
  ReleaseAll(VertexShaderObjects);
  return 0;
}
