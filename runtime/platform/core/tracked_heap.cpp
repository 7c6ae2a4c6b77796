/*
 * Wraps malloc, realloc and free so that each block carries an 80-byte header in front of its
 * data. Every live block sits on one doubly linked list, newest first, that ends at a static
 * sentinel. Whenever a header's first 40 bytes change, or a neighbour's link to it changes, those
 * bytes are mirrored into its copy field, and CheckTrackedHeaders finds damage by comparing the
 * two. Every entry point takes the tracker lock and shares one global state: byte and block
 * counts, a peak, trace and check options, and the failure counters that tests use.
 */
#include "runtime/platform/core/tracked_heap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "port/win32.h"
#include "runtime/platform/core/lasting_lock.h"
#include "runtime/platform/core/log.h"

namespace {

constexpr size_t kHeaderSize = sizeof(MemoryBlockHeader);
// Only the bytes before copy are mirrored and compared: name, id, line, size and both links, 40
// bytes in all.
constexpr size_t kCheckedBytes = offsetof(MemoryBlockHeader, copy);

struct MemoryTrackerState {
  // Null until the first allocation, then the list head; once every block is freed again it rests
  // on the sentinel, where every walk stops.
  MemoryBlockHeader* newest = nullptr;
  uint16_t idCounter = 0;
  int64_t totalBytes = 0;
  int64_t peakBytes = 0;
  int blockCount = 0;
  int traceSize = 0;
  int traceAll = 0;
  int printTotals = 0;
  int checkAllHeaders = 0;
  int failuresToInject = 0;
  int successesBeforeFailures = 0;
};

MemoryTrackerState gTracker;
// The list's oldest node: its next stays null, its prev names the oldest real block, and no data
// follows it.
MemoryBlockHeader TrackerSentinel;

// The tracker's own lock.
struct TrackerLockTag;
using TrackerGuard = LastingLockGuard<TrackerLockTag>;

// Lets successesBeforeFailures requests through, then fails the next failuresToInject; with count
// 2 and after 1, one request passes, two fail, and every later one passes.
bool InjectFailure() {
  if (gTracker.failuresToInject <= 0) return false;
  if (gTracker.successesBeforeFailures > 0) {
    --gTracker.successesBeforeFailures;
    return false;
  }
  --gTracker.failuresToInject;
  return true;
}

// Must follow every change to a header's first 40 bytes, or the next check reports that header
// damaged; null is accepted so an absent neighbour can be passed.
void RefreshCopy(MemoryBlockHeader* h) {
  if (h) std::memcpy(h->copy, h, kCheckedBytes);
}

bool HeaderIntact(const MemoryBlockHeader* h) {
  return std::memcmp(h, h->copy, kCheckedBytes) == 0;
}

// Keeps the tail of the name: a 20-character name keeps its last 15, and the zeroed array leaves
// byte 16 as the terminator. Each call takes a fresh id, so a realloc renumbers its block.
void StoreCaller(MemoryBlockHeader* h, const char* name, int line) {
  std::memset(h->name, 0, sizeof(h->name));
  if (name) {
    size_t length = std::strlen(name);
    const char* tail = length > 15 ? name + (length - 15) : name;
    std::memcpy(h->name, tail, length > 15 ? 15 : length);
  }
  h->line = static_cast<uint16_t>(line);
  h->id = gTracker.idCounter++;
}

// With traceSize at its starting value of 0, this also matches zero-byte blocks.
bool Traced(const MemoryBlockHeader* h) {
  return gTracker.traceSize < 0 || static_cast<int64_t>(h->size) == gTracker.traceSize ||
         gTracker.traceAll == 1;
}

// One block line, after an optional prefix, built in a 256-byte buffer; the fixed field widths
// and the 15-character name keep it well inside.
void FormatBlockLine(const char* prefix, const MemoryBlockHeader* h, char (&line)[256]) {
  const unsigned char* data = reinterpret_cast<const unsigned char*>(h) + kHeaderSize;
  int used = std::snprintf(
      line, sizeof(line),
      "%s\tsize:%10d(%10.3fkb)  file:%-26.15s  line:%-5d  ID:%-5d  addr:%016llx  data:<", prefix,
      static_cast<int>(h->size), static_cast<double>(h->size) / 1024.0, h->name,
      static_cast<int>(h->line), static_cast<int>(h->id),
      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(data)));
  // At most 151 bytes so far (the longest prefix, the widest numbers); 70 more are needed.
  if (used < 0) used = 0;
  // Clamped so the rest fits even when snprintf reports a truncated length: 185 + 16 characters +
  // "> [" + 16 three-character pairs reaches 252, and the newline and NUL land at 252 and 253 of
  // 256.
  if (used > 185) used = 185;
  // The size from the copy as well: a damaged header must not send the dump past its block.
  uint32_t copiedSize;
  std::memcpy(&copiedSize, h->copy + offsetof(MemoryBlockHeader, size), sizeof(copiedSize));
  uint32_t shown = h->size < copiedSize ? h->size : copiedSize;
  const unsigned n = shown < 16 ? shown : 16;
  for (unsigned i = 0; i < n; ++i)
    line[used++] = static_cast<signed char>(data[i]) < 32 ? '.' : static_cast<char>(data[i]);
  line[used++] = '>';
  line[used++] = ' ';
  line[used++] = '[';
  for (unsigned i = 0; i < n; ++i)
    used += std::snprintf(line + used, sizeof(line) - used, "%02x ", data[i]);
  // "]\n" over the last character: the blank after the last pair, or the "[" itself.
  line[used - 1] = ']';
  line[used] = '\n';
  line[used + 1] = '\0';
}

void TraceBlock(const char* what, const MemoryBlockHeader* h) {
  char line[256];
  FormatBlockLine(what, h, line);
  WriteLogText(line);
}

// A shrinking realloc passes a negative amount, which lowers the total but never the peak.
void CountGrowth(int64_t bytes) {
  gTracker.totalBytes += bytes;
  if (gTracker.totalBytes > gTracker.peakBytes) gTracker.peakBytes = gTracker.totalBytes;
}

void AfterCall() {
  if (gTracker.printTotals == 1) LogTrackedTotals();
  if (gTracker.checkAllHeaders == 1) CheckTrackedHeaders();
}

}  // namespace

void* AllocTracked(size_t size, const char* name, int line) {
  TrackerGuard guard;
  // Checked before the header is added, so size + 80 stays below 2^31 and the 32-bit size field
  // cannot wrap.
  if (size > kMaxTrackedBlockSize) return nullptr;
  auto* h =
      InjectFailure() ? nullptr : static_cast<MemoryBlockHeader*>(std::malloc(size + kHeaderSize));
  if (!h) {
    // A failed request logs every live block and checks the headers before returning null.
    DumpTrackedBlocks();
    CheckTrackedHeaders();
    return nullptr;
  }
  h->size = static_cast<uint32_t>(size);
  StoreCaller(h, name, line);

  // The first allocation hangs the sentinel at the end of the list.
  if (!gTracker.newest) gTracker.newest = &TrackerSentinel;
  MemoryBlockHeader* older = gTracker.newest;
  older->prev = h;
  h->next = older;
  h->prev = nullptr;
  gTracker.newest = h;
  RefreshCopy(h);
  // The older node's prev has just changed, so its mirror must be refreshed as well.
  RefreshCopy(older);

  CountGrowth(static_cast<int64_t>(size));
  gTracker.blockCount += 1;
  if (Traced(h)) TraceBlock("mem alloc  ", h);
  AfterCall();
  return reinterpret_cast<unsigned char*>(h) + kHeaderSize;
}

void* AllocTrackedZero(size_t size, const char* name, int line) {
  void* data = AllocTracked(size, name, line);
  if (data && size != 0) std::memset(data, 0, size);
  return data;
}

void* ReallocTracked(void* pointer, size_t size, const char* name, int line) {
  if (!pointer) return AllocTracked(size, name, line);
  TrackerGuard guard;
  MemoryBlockHeader* old = TrackedBlockHeader(pointer);
  // Read before realloc, which may free the old header.
  const uint32_t oldSize = old->size;
  const bool wasNewest = gTracker.newest == old;
  // An over-large size fails here without consuming an injected failure and without a dump.
  auto* h = (size > kMaxTrackedBlockSize || InjectFailure())
                ? nullptr
                : static_cast<MemoryBlockHeader*>(std::realloc(old, size + kHeaderSize));
  if (!h) {
    if (size <= kMaxTrackedBlockSize) DumpTrackedBlocks();
    return nullptr;
  }
  unsigned char* data = reinterpret_cast<unsigned char*>(h) + kHeaderSize;
  // Grown bytes are zeroed: going from 10 to 16 bytes clears data[10] to data[15].
  if (size > oldSize) std::memset(data + oldSize, 0, size - oldSize);
  h->size = static_cast<uint32_t>(size);
  StoreCaller(h, name, line);

  // The block may have moved: its neighbours point at the new address.
  if (h->next) h->next->prev = h;
  if (h->prev) h->prev->next = h;
  if (wasNewest) gTracker.newest = h;

  CountGrowth(static_cast<int64_t>(size) - oldSize);
  RefreshCopy(h);
  // realloc carried the links over, so next and prev are the old neighbours, and both of their
  // mirrors change.
  RefreshCopy(h->next);
  RefreshCopy(h->prev);
  if (Traced(h)) TraceBlock("mem realloc  ", h);
  AfterCall();
  return data;
}

void FreeTracked(void* pointer) {
  if (!pointer) return;
  TrackerGuard guard;
  MemoryBlockHeader* h = TrackedBlockHeader(pointer);
  // The counts drop first, and the block is unlinked only after the optional check, so it is still
  // walked by that check.
  gTracker.totalBytes -= h->size;
  gTracker.blockCount -= 1;
  if (gTracker.checkAllHeaders == 1) CheckTrackedHeaders();

  if (h->next) h->next->prev = h->prev;
  if (h->prev) h->prev->next = h->next;
  // Freeing the head moves it to the next older block, which may be the sentinel.
  if (gTracker.newest == h) gTracker.newest = h->next;
  RefreshCopy(h->next);
  RefreshCopy(h->prev);

  // Logged before free, because the line reads the block's data.
  if (Traced(h)) TraceBlock("mem free  ", h);
  if (gTracker.printTotals == 1) LogTrackedTotals();
  std::free(h);
}

int CheckTrackedHeaders() {
  TrackerGuard guard;
  // Runs from the newest block toward the sentinel, which is itself never compared.
  for (MemoryBlockHeader* h = gTracker.newest; h && h != &TrackerSentinel; h = h->next) {
    if (!HeaderIntact(h)) {
      TraceBlock("以下のメモリ確保情報が破損しました", h);
      return -1;
    }
  }
  return 0;
}

void DumpTrackedBlocks() {
  TrackerGuard guard;
  WriteLogText("\n");
  WriteLogText("Alloc memory dump\n");
  for (MemoryBlockHeader* h = gTracker.newest; h && h != &TrackerSentinel; h = h->next)
    LogTrackedBlock(h);
  LogTrackedTotals();
  WriteLogText("\n");
}

void LogTrackedBlock(const MemoryBlockHeader* header) { TraceBlock("", header); }

void LogTrackedTotals() {
  TrackerGuard guard;
  LogPrintf("\tTotal size:%lld(%.3fkb)  Alloc num:%d", static_cast<long long>(gTracker.totalBytes),
            static_cast<double>(gTracker.totalBytes) / 1024.0, gTracker.blockCount);
}

TrackedHeapTotals GetTrackedHeapTotals() {
  TrackerGuard guard;
  return {gTracker.totalBytes, gTracker.blockCount, gTracker.peakBytes};
}

void ResetTrackedHeapPeak() {
  TrackerGuard guard;
  // Peak bytes restart from the bytes live now.
  gTracker.peakBytes = gTracker.totalBytes;
}

void SetTrackedHeapDebugOptions(int traceSize, int traceAll, int printTotals, int checkAllHeaders) {
  TrackerGuard guard;
  gTracker.traceSize = traceSize;
  gTracker.traceAll = traceAll;
  gTracker.printTotals = printTotals;
  gTracker.checkAllHeaders = checkAllHeaders;
}

void SetTrackedHeapFailures(int count, int after) {
  TrackerGuard guard;
  gTracker.failuresToInject = count;
  gTracker.successesBeforeFailures = after;
}
