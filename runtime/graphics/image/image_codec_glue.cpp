// Error handling shared by the PNG and JPEG readers and writers, and the JPEG source manager.
#include "runtime/graphics/image/image_codec_glue.h"

#include <jerror.h>

#include <algorithm>
#include <cstring>

#include "runtime/graphics/image/image_stream_read.h"
#include "runtime/platform/core/tracked_heap.h"

namespace {

// Each buffer fill reads at most this many bytes from the stream.
constexpr int kJpegBufferSize = 4096;

// Manager comes first, so the info->src pointer the library holds can be cast back to the whole
// record.
struct JpegSource {
  jpeg_source_mgr Manager;
  DataStream* Stream;
  JOCTET* Buffer;
  boolean StartOfFile;
  // Set to the stream length by SetJpegSourceStream, or to 0 when the position or length cannot be
  // read.
  int DataEnd;  // the stream offset where the data end
};

// Library messages are dropped; errors still end in JpegErrorExit.
void JpegQuietOutput(j_common_ptr) {}

void JpegInitSource(j_decompress_ptr info) {
  reinterpret_cast<JpegSource*>(info->src)->StartOfFile = TRUE;
}

// Reads the bytes left before DataEnd, up to one buffer. If the very first fill finds nothing,
// decoding stops with JERR_INPUT_EMPTY. At a later end, two bytes FF D9 are supplied so the
// decoder finishes on its own.
boolean JpegFillInputBuffer(j_decompress_ptr info) {
  auto* source = reinterpret_cast<JpegSource*>(info->src);
  const int position = StreamTell(source->Stream);
  // A failed StreamTell counts as no data left.
  const int left = position < 0 ? 0 : std::max(0, source->DataEnd - position);
  const size_t got =
      left > 0 ? StreamReadUpTo(source->Stream, source->Buffer, std::min(left, kJpegBufferSize))
               : 0;
  if (got > 0) {
    source->Manager.next_input_byte = source->Buffer;
    source->Manager.bytes_in_buffer = got;
    source->StartOfFile = FALSE;
    return TRUE;
  }
  // ERREXIT does not return: it goes through error_exit, which longjmps.
  if (source->StartOfFile) ERREXIT(info, JERR_INPUT_EMPTY);
  // Data that end early are closed with an end-of-image marker and decode as far as they go.
  WARNMS(info, JWRN_JPEG_EOF);
  source->Buffer[0] = 0xFF;
  source->Buffer[1] = JPEG_EOI;
  source->Manager.next_input_byte = source->Buffer;
  source->Manager.bytes_in_buffer = 2;
  source->StartOfFile = FALSE;
  return TRUE;
}

// Skips by using up and refilling the buffer. Each refill yields at least the 2-byte end marker,
// so the loop always ends. Negative and zero counts do nothing.
void JpegSkipInputData(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* manager = info->src;
  while (count > static_cast<long>(manager->bytes_in_buffer)) {
    count -= static_cast<long>(manager->bytes_in_buffer);
    JpegFillInputBuffer(info);
  }
  manager->next_input_byte += count;
  manager->bytes_in_buffer -= static_cast<size_t>(count);
}

void JpegTermSource(j_decompress_ptr) {}

// libjpeg's memory on the tracked heap. Every object is a tracked block of its own, linked into
// its pool through its first word, with the data aligned past the link as the library's SIMD
// code expects (it reads and writes whole vectors, up to the padded end of a sample row).
constexpr size_t kJpegAlign = 64;
// Sample rows are padded to 128 samples: 100 samples take 128, and 130 take 256.
constexpr size_t kJpegRowSamples = 2 * kJpegAlign;

// A whole-image array: libjpeg asks for them before it starts and uses them only after
// realize_virt_arrays, so each is held in memory whole, zeroed.
struct JpegWholeArray {
  // Decides which of Samples and Blocks gets storage at realization.
  bool HoldsSamples;  // samples, or coefficient blocks
  JSAMPARRAY Samples;
  JBLOCKARRAY Blocks;
  JDIMENSION RowWidth;  // samples or blocks
  JDIMENSION Rows;
  // Every access is checked against this count and against Rows.
  JDIMENSION MostRowsAtOnce;
  JpegWholeArray* Next;
};

// Manager is the first member so that info->mem casts back to this record in TrackedMemoryOf.
struct TrackedJpegMemory {
  jpeg_memory_mgr Manager;  // first: the library sees only this
  // The library's own manager, holding what jpeg_create_decompress made before this one came.
  jpeg_memory_mgr* Library;
  // The head of each pool's chain of blocks. Each block's first word holds the block allocated
  // before it.
  void* Pools[JPOOL_NUMPOOLS];
  JpegWholeArray* WholeArrays;  // all in the image pool
};

TrackedJpegMemory* TrackedMemoryOf(j_common_ptr info) {
  return reinterpret_cast<TrackedJpegMemory*>(info->mem);
}

// Adds room for the link word and for the worst-case alignment gap, so the aligned data still has
// size bytes. A bad pool id or an oversized request ends in ERREXIT. Size is checked before the
// addition so the sum cannot wrap.
void* TakeJpegBlock(j_common_ptr info, int pool, size_t size) {
  if (pool < 0 || pool >= JPOOL_NUMPOOLS) ERREXIT1(info, JERR_BAD_POOL_ID, pool);
  constexpr size_t kOverhead = sizeof(void*) + kJpegAlign;
  if (size > kMaxTrackedBlockSize - kOverhead) ERREXIT1(info, JERR_OUT_OF_MEMORY, 1);
  auto* block = static_cast<unsigned char*>(AllocTracked(size + kOverhead, __FILE__, __LINE__));
  if (!block) ERREXIT1(info, JERR_OUT_OF_MEMORY, 2);
  TrackedJpegMemory* memory = TrackedMemoryOf(info);
  // Writes the old chain head into the block's first word, making this block the new head.
  std::memcpy(block, &memory->Pools[pool], sizeof(void*));
  memory->Pools[pool] = block;
  const uintptr_t data = reinterpret_cast<uintptr_t>(block) + sizeof(void*);
  return reinterpret_cast<void*>((data + kJpegAlign - 1) & ~uintptr_t{kJpegAlign - 1});
}

// Rounds up to a multiple of step (100 and 64 give 128). On overflow it saturates to SIZE_MAX,
// which TakeJpegBlock then refuses.
size_t RoundUp(size_t size, size_t step) {
  return size > SIZE_MAX - step ? SIZE_MAX : (size + step - 1) / step * step;
}

void* AllocJpegObject(j_common_ptr info, int pool, size_t size) {
  return TakeJpegBlock(info, pool, RoundUp(size, kJpegAlign));
}

// Rows of rowBytes each (a multiple of kJpegAlign) in one block, and the table pointing at them.
template <typename Row>
Row* AllocJpegRows(j_common_ptr info, int pool, size_t rowBytes, JDIMENSION rows) {
  // Guards the product rowBytes * rows against overflow before it is used.
  if (rows != 0 && rowBytes > kMaxTrackedBlockSize / rows) ERREXIT1(info, JERR_OUT_OF_MEMORY, 3);
  auto* table = static_cast<Row*>(AllocJpegObject(info, pool, sizeof(Row) * rows));
  // All rows share one block and lie end to end, which lets RealizeJpegWholeArrays zero them with
  // one memset from row 0.
  auto* data = static_cast<unsigned char*>(TakeJpegBlock(info, pool, rowBytes * rows));
  for (JDIMENSION row = 0; row < rows; ++row)
    table[row] = reinterpret_cast<Row>(data + rowBytes * row);
  return table;
}

size_t JpegSampleRowBytes(JDIMENSION samples) {
  return RoundUp(size_t{samples} * sizeof(JSAMPLE), kJpegRowSamples * sizeof(JSAMPLE));
}

size_t JpegBlockRowBytes(JDIMENSION blocks) {
  return RoundUp(size_t{blocks} * sizeof(JBLOCK), kJpegAlign);
}

JSAMPARRAY AllocJpegSampleRows(j_common_ptr info, int pool, JDIMENSION samples, JDIMENSION rows) {
  return AllocJpegRows<JSAMPROW>(info, pool, JpegSampleRowBytes(samples), rows);
}

JBLOCKARRAY AllocJpegBlockRows(j_common_ptr info, int pool, JDIMENSION blocks, JDIMENSION rows) {
  return AllocJpegRows<JBLOCKROW>(info, pool, JpegBlockRowBytes(blocks), rows);
}

// Only records the request. Storage comes in RealizeJpegWholeArrays; until then, access fails.
JpegWholeArray* RequestJpegWholeArray(j_common_ptr info, int pool, bool samples,
                                      JDIMENSION rowWidth, JDIMENSION rows,
                                      JDIMENSION mostRowsAtOnce) {
  if (pool != JPOOL_IMAGE) ERREXIT1(info, JERR_BAD_POOL_ID, pool);
  auto* array =
      static_cast<JpegWholeArray*>(AllocJpegObject(info, JPOOL_IMAGE, sizeof(JpegWholeArray)));
  *array = {samples,
            nullptr,
            nullptr,
            rowWidth,
            rows,
            mostRowsAtOnce,
            TrackedMemoryOf(info)->WholeArrays};
  // The new array goes on the front of the list that realization walks.
  TrackedMemoryOf(info)->WholeArrays = array;
  return array;
}

// The library's zero-request flag is ignored, because realization zeroes every array anyway.
jvirt_sarray_ptr RequestJpegSampleArray(j_common_ptr info, int pool, boolean, JDIMENSION samples,
                                        JDIMENSION rows, JDIMENSION mostRowsAtOnce) {
  return reinterpret_cast<jvirt_sarray_ptr>(
      RequestJpegWholeArray(info, pool, true, samples, rows, mostRowsAtOnce));
}

jvirt_barray_ptr RequestJpegBlockArray(j_common_ptr info, int pool, boolean, JDIMENSION blocks,
                                       JDIMENSION rows, JDIMENSION mostRowsAtOnce) {
  return reinterpret_cast<jvirt_barray_ptr>(
      RequestJpegWholeArray(info, pool, false, blocks, rows, mostRowsAtOnce));
}

// Zeroed whether or not the library asks for it: every row then reads as defined.
void RealizeJpegWholeArrays(j_common_ptr info) {
  for (JpegWholeArray* a = TrackedMemoryOf(info)->WholeArrays; a; a = a->Next) {
    // Arrays that are already realized are skipped, so a repeated call only fills arrays requested
    // since.
    if (a->Samples || a->Blocks) continue;
    if (a->HoldsSamples) {
      a->Samples = AllocJpegSampleRows(info, JPOOL_IMAGE, a->RowWidth, a->Rows);
      if (a->Rows > 0) std::memset(a->Samples[0], 0, JpegSampleRowBytes(a->RowWidth) * a->Rows);
    } else {
      a->Blocks = AllocJpegBlockRows(info, JPOOL_IMAGE, a->RowWidth, a->Rows);
      if (a->Rows > 0) std::memset(a->Blocks[0], 0, JpegBlockRowBytes(a->RowWidth) * a->Rows);
    }
  }
}

// The array behind a handle, once the rows asked for lie inside it and it has been realized.
JpegWholeArray* AccessJpegWholeArray(j_common_ptr info, void* handle, bool samples,
                                     JDIMENSION firstRow, JDIMENSION rows) {
  auto* array = static_cast<JpegWholeArray*>(handle);
  const bool realized = samples ? array->Samples != nullptr : array->Blocks != nullptr;
  // The sum is taken in 64 bits, so a huge firstRow cannot wrap past the check.
  if (array->HoldsSamples != samples || !realized || uint64_t{firstRow} + rows > array->Rows ||
      rows > array->MostRowsAtOnce)
    ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
  return array;
}

JSAMPARRAY AccessJpegSampleArray(j_common_ptr info, jvirt_sarray_ptr handle, JDIMENSION firstRow,
                                 JDIMENSION rows, boolean) {
  return AccessJpegWholeArray(info, handle, true, firstRow, rows)->Samples + firstRow;
}

JBLOCKARRAY AccessJpegBlockArray(j_common_ptr info, jvirt_barray_ptr handle, JDIMENSION firstRow,
                                 JDIMENSION rows, boolean) {
  return AccessJpegWholeArray(info, handle, false, firstRow, rows)->Blocks + firstRow;
}

// Frees this manager's blocks in the pool, then lets the library's manager free what it allocated
// before the switch. The whole-array list is cleared with the image pool because its records live
// there.
void FreeJpegPool(j_common_ptr info, int pool) {
  if (pool < 0 || pool >= JPOOL_NUMPOOLS) ERREXIT1(info, JERR_BAD_POOL_ID, pool);
  TrackedJpegMemory* memory = TrackedMemoryOf(info);
  if (pool == JPOOL_IMAGE) memory->WholeArrays = nullptr;
  void* block = memory->Pools[pool];
  while (block) {
    void* next;
    std::memcpy(&next, block, sizeof(void*));
    FreeTracked(block);
    block = next;
  }
  memory->Pools[pool] = nullptr;
  // The library's manager reads its own record through info->mem.
  info->mem = memory->Library;
  (*info->mem->free_pool)(info, pool);
  info->mem = &memory->Manager;
}

void DestroyTrackedJpegMemory(j_common_ptr info) {
  TrackedJpegMemory* memory = TrackedMemoryOf(info);
  // Frees the pools from the highest id down to JPOOL_PERMANENT. The record is then handed back to
  // the library for its own teardown and freed last; memory was read beforehand because info->mem
  // changes.
  for (int pool = JPOOL_NUMPOOLS - 1; pool >= JPOOL_PERMANENT; --pool) FreeJpegPool(info, pool);
  info->mem = memory->Library;
  (*info->mem->self_destruct)(info);
  FreeTracked(memory);
}

}  // namespace

// Any libpng error longjmps with value 1 to the caller's setjmp point; warnings are dropped.
void PngQuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngQuietWarning(png_structp, png_const_charp) {}

// JpegErrorExit casts info->err back to the JpegErrorManager. The caller must set Jump with setjmp
// before any library call that can fail.
jpeg_error_mgr* SetupJpegErrorManager(JpegErrorManager* errors) {
  jpeg_error_mgr* manager = jpeg_std_error(&errors->Manager);
  manager->error_exit = &JpegErrorExit;
  manager->output_message = &JpegQuietOutput;
  return manager;
}

void JpegErrorExit(j_common_ptr info) {
  (*info->err->output_message)(info);
  longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->Jump, 1);
}

// Takes over a manager the library has already created. The zeroed record starts with empty pools
// and no whole arrays, and it keeps the library's limits.
void UseTrackedJpegMemory(j_common_ptr info) {
  auto* memory =
      static_cast<TrackedJpegMemory*>(AllocTracked(sizeof(TrackedJpegMemory), __FILE__, __LINE__));
  if (!memory) ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
  std::memset(memory, 0, sizeof *memory);
  memory->Library = info->mem;
  jpeg_memory_mgr& m = memory->Manager;
  m.alloc_small = &AllocJpegObject;
  m.alloc_large = &AllocJpegObject;
  m.alloc_sarray = &AllocJpegSampleRows;
  m.alloc_barray = &AllocJpegBlockRows;
  m.request_virt_sarray = &RequestJpegSampleArray;
  m.request_virt_barray = &RequestJpegBlockArray;
  m.realize_virt_arrays = &RealizeJpegWholeArrays;
  m.access_virt_sarray = &AccessJpegSampleArray;
  m.access_virt_barray = &AccessJpegBlockArray;
  m.free_pool = &FreeJpegPool;
  m.self_destruct = &DestroyTrackedJpegMemory;
  m.max_memory_to_use = info->mem->max_memory_to_use;
  m.max_alloc_chunk = info->mem->max_alloc_chunk;
  info->mem = &m;
}

void SetJpegSourceStream(j_decompress_ptr info, DataStream* stream) {
  // The source lives in the permanent pool, so it is allocated once; later calls only rebind the
  // stream and reset the buffer.
  if (!info->src) {
    auto* source = static_cast<JpegSource*>((*info->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(JpegSource)));
    source->Buffer = static_cast<JOCTET*>((*info->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, kJpegBufferSize));
    info->src = &source->Manager;
  }
  auto* source = reinterpret_cast<JpegSource*>(info->src);
  source->Manager.init_source = &JpegInitSource;
  source->Manager.fill_input_buffer = &JpegFillInputBuffer;
  source->Manager.skip_input_data = &JpegSkipInputData;
  source->Manager.resync_to_restart = &jpeg_resync_to_restart;
  source->Manager.term_source = &JpegTermSource;
  // An empty buffer makes the first read call JpegFillInputBuffer.
  source->Manager.bytes_in_buffer = 0;
  source->Manager.next_input_byte = nullptr;
  source->Stream = stream;
  const int start = StreamTell(stream);
  const int length = StreamLength(stream);
  // The stream's current position is where the JPEG data begin. An unreadable position or length
  // leaves DataEnd at 0, so the first fill fails with JERR_INPUT_EMPTY.
  source->DataEnd = start >= 0 && length >= start ? length : 0;
}
