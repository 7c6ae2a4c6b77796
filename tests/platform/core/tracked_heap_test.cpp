// The tracked heap: headers, the block list, the damage check, the leak dump and its format.
#include "runtime/platform/core/tracked_heap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "port/win32.h"
#include "runtime/platform/core/log.h"
#include "tests/support/log_capture.h"

namespace {

// Formats a pointer as 16 zero-padded lowercase hex digits, the form the dump's addr field takes,
// so expected lines can be built for any address; 0x1a2b gives "0000000000001a2b".
std::string Address(const void* data) {
  char text[32];
  std::snprintf(text, sizeof(text), "%016llx",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(data)));
  return text;
}

// Left-justifies value in width columns by appending spaces and never cuts it: Padded(42, 5) gives
// "42   ", and a value already wider than width comes back unchanged. This matches the dump's ID
// field.
std::string Padded(int value, int width) {
  std::string text = std::to_string(value);
  return text + std::string(width > static_cast<int>(text.size()) ? width - text.size() : 0, ' ');
}

// Lines of the log, each without its stamp and CR LF.
std::vector<std::string> Lines(const std::string& contents) {
  std::vector<std::string> lines = SplitLogLines(contents);
  for (std::string& line : lines) {
    // A line counts as stamped only when every character before its first colon is a digit.
    // "1234:mem free" becomes "mem free", while "\tsize: ..." stays whole because its first
    // non-digit is the tab, not the colon.
    size_t colon = line.find(':');
    if (colon != std::string::npos && line.find_first_not_of("0123456789") == colon)
      line = line.substr(colon + 1);
  }
  return lines;
}

// Every test runs under this fixture, so each must free what it allocates before it ends.
class TrackedHeap : public testing::Test {
 protected:
  void TearDown() override {
    // Tracing and injected failures are switched off before the count so one test's settings
    // cannot reach the next; the block count then shows any block the test left live.
    SetTrackedHeapDebugOptions(0, 0, 0, 0);
    SetTrackedHeapFailures(0);
    EXPECT_EQ(GetTrackedHeapTotals().blocks, 0) << "a test leaked a block";
  }
};

// Names keep at most their last 15 characters and a null name is stored empty. The line is kept in
// 16 bits, so -1 reads back as 0xFFFF.
TEST_F(TrackedHeap, HeaderHoldsNameLineSizeAndRunningIds) {
  void* a = AllocTracked(10, "fifteen_chars.c", 7);        // 15 characters: stored whole
  void* b = AllocTracked(10, "twenty_char_name.cpp", -1);  // 20: the last 15 characters
  void* c = AllocTracked(10, nullptr, 65535);
  const MemoryBlockHeader* ha = TrackedBlockHeader(a);
  const MemoryBlockHeader* hb = TrackedBlockHeader(b);
  const MemoryBlockHeader* hc = TrackedBlockHeader(c);
  EXPECT_STREQ(ha->name, "fifteen_chars.c");
  EXPECT_STREQ(hb->name, "y_char_name.cpp");
  EXPECT_STREQ(hc->name, "");
  EXPECT_EQ(ha->line, 7);
  EXPECT_EQ(hb->line, 0xFFFF);
  EXPECT_EQ(ha->size, 10u);
  // The cast keeps the comparison in 16 bits: id + 1 is computed as int, and after id 65535 the
  // next block's id is 0.
  EXPECT_EQ(static_cast<uint16_t>(ha->id + 1), hb->id);
  EXPECT_EQ(static_cast<uint16_t>(hb->id + 1), hc->id);
  // The list links newest to oldest and each copy mirrors its header.
  EXPECT_EQ(hc->next, hb);
  EXPECT_EQ(hb->prev, hc);
  EXPECT_EQ(hc->prev, nullptr);
  // The first 40 bytes of each header are duplicated at copy; CheckTrackedHeaders compares the
  // two, as the damage test shows.
  for (const MemoryBlockHeader* h : {ha, hb, hc}) EXPECT_EQ(std::memcmp(h, h->copy, 40), 0);
  // Blocks are handed out on a 16-byte boundary.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);

  void* grown = ReallocTracked(b, 20, "again.cpp", 3);  // a reallocation takes an id too
  // grown takes the id after c's, so it no longer carries b's id.
  EXPECT_EQ(TrackedBlockHeader(grown)->id, static_cast<uint16_t>(hc->id + 1));
  FreeTracked(a);
  FreeTracked(grown);
  FreeTracked(c);
  // A null pointer is accepted and changes nothing; TearDown's block count would show otherwise.
  FreeTracked(nullptr);
}

// The first block takes some id and the loop takes the next 65535. The last allocation then takes
// id + 65536, which in 16 bits is the first id again.
TEST_F(TrackedHeap, IdsRepeatAfter65536Blocks) {
  void* first = AllocTracked(1, "wrap", 1);
  const uint16_t id = TrackedBlockHeader(first)->id;
  FreeTracked(first);
  // Ids advance on every allocation even though each block is freed at once.
  for (int i = 0; i < 65535; ++i) FreeTracked(AllocTracked(1, "wrap", 1));
  void* again = AllocTracked(1, "wrap", 1);
  EXPECT_EQ(TrackedBlockHeader(again)->id, id);
  FreeTracked(again);
}

TEST_F(TrackedHeap, LeakDumpListsLiveBlocksNewestFirstInItsLineFormat) {
  LogCapture log;
  void* text = AllocTracked(20, "graph_loader.cpp", 120);
  std::memcpy(text, "Hello, world! 0123456", 20);
  // gone is freed before the dump, so it must not appear in it.
  void* gone = AllocTracked(8, "gone.cpp", 5);
  void* raw = AllocTracked(3, "x.cpp", 9);
  const unsigned char bytes[3] = {0x1F, 0x7F, 0x80};  // control, DEL (shown), high bit (dot)
  std::memcpy(raw, bytes, 3);
  FreeTracked(gone);
  // Ids are read here because they depend on how many blocks earlier tests took.
  const int idText = TrackedBlockHeader(text)->id;
  const int idRaw = TrackedBlockHeader(raw)->id;
  StartLogFile();
  DumpTrackedBlocks();

  // Live blocks are listed newest first, between an empty line with the title and the totals with
  // an empty line after. Size is right-justified in ten columns and kilobytes are bytes / 1024 to
  // three places, so 23 bytes give 0.022, not 0.023. At most 16 data bytes are shown, unprintable
  // ones as dots, then the same bytes in hex.
  const std::vector<std::string> expected = {
      "",
      "Alloc memory dump",
      "\tsize:         3(     0.003kb)  file:x.cpp                       line:9      ID:" +
          Padded(idRaw, 5) + "  addr:" + Address(raw) + "  data:<.\x7F.> [1f 7f 80]",
      "\tsize:        20(     0.020kb)  file:raph_loader.cpp             line:120    ID:" +
          Padded(idText, 5) + "  addr:" + Address(text) +
          "  data:<Hello, world! 01> [48 65 6c 6c 6f 2c 20 77 6f 72 6c 64 21 20 30 31]",
      "\tTotal size:23(0.022kb)  Alloc num:2",
      "",
  };
  // ("graph_loader.cpp" is 16 characters: its last 15 are kept.)
  EXPECT_EQ(Lines(log.Contents()), expected);
  FreeTracked(text);
  FreeTracked(raw);

  // With every block freed, the dump keeps its frame and shows zero totals.
  StartLogFile();
  DumpTrackedBlocks();
  EXPECT_EQ(Lines(log.Contents()),
            (std::vector<std::string>{"", "Alloc memory dump",
                                      "\tTotal size:0(0.000kb)  Alloc num:0", ""}));
}

TEST_F(TrackedHeap, ZeroByteBlockIsTracedWithAnEmptyDataPart) {
  LogCapture log;
  // A zero-byte request is traced to the log on allocation and on free even with no debug option
  // set; its data part is empty.
  void* empty = AllocTracked(0, "zero.cpp", 1);
  // Address and id are taken before the free, after which the pointer may not be used.
  const std::string address = Address(empty);
  const int id = TrackedBlockHeader(empty)->id;
  FreeTracked(empty);
  const std::string line =
      "\tsize:         0(     0.000kb)  file:zero.cpp                    line:1      ID:" +
      Padded(id, 5) + "  addr:" + address + "  data:<> ]";
  EXPECT_EQ(Lines(log.Contents()),
            (std::vector<std::string>{"mem alloc  " + line, "mem free  " + line}));
}

TEST_F(TrackedHeap, DamagedHeaderFailsTheCheckAndNamesThatBlock) {
  void* older = AllocTracked(4, "older.cpp", 1);
  void* damaged = AllocTracked(4, "victim.cpp", 2);
  void* newer = AllocTracked(4, "newer.cpp", 3);
  // All three headers match their copies, so the check returns 0.
  EXPECT_EQ(CheckTrackedHeaders(), 0);
  LogCapture log;
  MemoryBlockHeader* h = TrackedBlockHeader(damaged);
  const char saved = h->name[0];
  // One changed byte makes the header differ from its copy. The check returns -1 and logs its
  // message followed by the block's line as the damaged header now reads, hence "Victim.cpp".
  h->name[0] = 'V';
  EXPECT_EQ(CheckTrackedHeaders(), -1);
  const std::string contents = log.Contents();
  EXPECT_NE(contents.find("以下のメモリ確保情報が破損しました\tsize:         4("),
            std::string::npos)
      << contents;
  EXPECT_NE(contents.find("file:Victim.cpp"), std::string::npos);
  // newer.cpp, an intact block, is not logged.
  EXPECT_EQ(contents.find("newer.cpp"), std::string::npos);
  h->name[0] = saved;
  // Restoring the byte makes the header match its copy again.
  EXPECT_EQ(CheckTrackedHeaders(), 0);
  // A damaged name without its NUL still prints within its field.
  std::memset(h->name, 'Z', sizeof(h->name));
  EXPECT_EQ(CheckTrackedHeaders(), -1);
  EXPECT_NE(log.Contents().find("file:ZZZZZZZZZZZZZZZ             line"), std::string::npos);
  // Copying the mirror back over the header restores every mirrored field at once.
  std::memcpy(h, h->copy, 40);
  EXPECT_EQ(CheckTrackedHeaders(), 0);
  FreeTracked(older);
  FreeTracked(damaged);
  FreeTracked(newer);
}

TEST_F(TrackedHeap, ReallocGrowsWithZerosAndKeepsTheListWhole) {
  void* older = AllocTracked(8, "a.cpp", 1);
  auto* block = static_cast<unsigned char*>(AllocTracked(16, "b.cpp", 2));
  void* newer = AllocTracked(8, "c.cpp", 3);
  std::memset(block, 0xAA, 16);
  // Growing from 16 bytes to 65536 keeps the first 16 and zero-fills the rest. ASSERT in the loops
  // stops at the first wrong byte rather than reporting thousands.
  auto* grown = static_cast<unsigned char*>(ReallocTracked(block, 1 << 16, "b2.cpp", 4));
  ASSERT_NE(grown, nullptr);
  for (int i = 0; i < 16; ++i) ASSERT_EQ(grown[i], 0xAA);
  for (int i = 16; i < (1 << 16); ++i) ASSERT_EQ(grown[i], 0) << i;
  EXPECT_EQ(CheckTrackedHeaders(), 0);
  // It keeps its place between its neighbours.
  EXPECT_EQ(TrackedBlockHeader(newer)->next, TrackedBlockHeader(grown));
  EXPECT_EQ(TrackedBlockHeader(grown)->next, TrackedBlockHeader(older));
  EXPECT_EQ(TrackedBlockHeader(older)->prev, TrackedBlockHeader(grown));
  // Totals count the sizes requested, not header overhead: 8 + 65536 + 8.
  EXPECT_EQ(GetTrackedHeapTotals().bytes, 8 + (1 << 16) + 8);
  EXPECT_EQ(GetTrackedHeapTotals().blocks, 3);
  // Shrinking the newest block keeps it the head.
  void* shrunk = ReallocTracked(newer, 2, "c.cpp", 5);
  void* next = AllocTracked(1, "d.cpp", 6);
  // A new block is linked in front of the head.
  EXPECT_EQ(TrackedBlockHeader(next)->next, TrackedBlockHeader(shrunk));
  // From null: a new block of exactly that size.
  void* fresh = ReallocTracked(nullptr, 33, "e.cpp", 7);
  EXPECT_EQ(TrackedBlockHeader(fresh)->size, 33u);
  // 8 (older) + 65536 (grown) + 2 (shrunk) + 1 (next) + 33 (fresh).
  EXPECT_EQ(GetTrackedHeapTotals().bytes, 8 + (1 << 16) + 2 + 1 + 33);
  for (void* p : {older, static_cast<void*>(grown), shrunk, next, fresh}) FreeTracked(p);
  // After every free the byte total is back to 0.
  EXPECT_EQ(GetTrackedHeapTotals().bytes, 0);
}

TEST_F(TrackedHeap, PeakHoldsTheMostBytesLiveAtOnceSinceItsReset) {
  void* kept = AllocTracked(100, "kept.cpp", 1);
  // Resetting sets the peak to the bytes live now, 100 here, not to zero.
  ResetTrackedHeapPeak();
  EXPECT_EQ(GetTrackedHeapTotals().peakBytes, 100);
  void* a = AllocTracked(1000, "a.cpp", 2);
  FreeTracked(a);
  void* b = AllocTracked(300, "b.cpp", 3);
  // 100 + 1000 were live together before a was freed. b brings the live total only to 400, so the
  // peak stays 1100.
  EXPECT_EQ(GetTrackedHeapTotals().peakBytes, 1100) << "a freed block still counts";
  // A block grown in place of another counts its new size once; refused requests not at all.
  b = ReallocTracked(b, 1500, "b.cpp", 4);
  EXPECT_EQ(AllocTracked(kMaxTrackedBlockSize + 1, "huge.cpp", 5), nullptr);
  // Growing b to 1500 gives 100 + 1500 = 1600 live. The old 300 is not added on top, and the
  // refused huge request adds nothing.
  EXPECT_EQ(GetTrackedHeapTotals().peakBytes, 1600);
  FreeTracked(b);
  // Freeing lowers the live bytes but never the peak.
  EXPECT_EQ(GetTrackedHeapTotals().peakBytes, 1600);
  ResetTrackedHeapPeak();
  EXPECT_EQ(GetTrackedHeapTotals().peakBytes, 100);
  FreeTracked(kept);
}

TEST_F(TrackedHeap, ExhaustedHeapDumpsAndLeavesTheOldBlock) {
  void* kept = AllocTracked(4, "kept.cpp", 1);
  std::memcpy(kept, "abcd", 4);
  LogCapture log;
  // The next request is made to fail, and the failure writes the block dump to the log.
  SetTrackedHeapFailures(1);
  EXPECT_EQ(AllocTracked(64, "fails.cpp", 2), nullptr);
  EXPECT_NE(log.Contents().find("Alloc memory dump"), std::string::npos);
  SetTrackedHeapFailures(1);
  // A failed reallocation returns null and leaves the old block, its contents and the totals as
  // they were.
  EXPECT_EQ(ReallocTracked(kept, 1000, "fails.cpp", 3), nullptr);
  EXPECT_EQ(std::memcmp(kept, "abcd", 4), 0);
  EXPECT_EQ(GetTrackedHeapTotals().bytes, 4);
  EXPECT_EQ(CheckTrackedHeaders(), 0);
  // A failure can wait for a given number of requests to be granted first.
  SetTrackedHeapFailures(1, 2);
  void* first = AllocTracked(8, "first.cpp", 4);
  void* second = AllocTrackedZero(8, "second.cpp", 5);
  EXPECT_NE(first, nullptr);
  EXPECT_NE(second, nullptr);
  // The third request is the one refused, so AllocTrackedZero counted as a granted request.
  EXPECT_EQ(AllocTracked(8, "third.cpp", 6), nullptr);
  // Only one failure was asked for, so requests after it are granted again.
  void* fourth = AllocTracked(8, "fourth.cpp", 7);
  EXPECT_NE(fourth, nullptr);
  for (void* p : {first, second, fourth}) FreeTracked(p);
  FreeTracked(kept);
}

TEST_F(TrackedHeap, AbsurdSizesAreRefusedNotWrapped) {
  void* kept = AllocTracked(4, "kept.cpp", 1);
  for (size_t size :
       {SIZE_MAX, SIZE_MAX - 10, kMaxTrackedBlockSize + 1, static_cast<size_t>(0x100000000ull)}) {
    EXPECT_EQ(AllocTracked(size, "huge.cpp", 1), nullptr) << size;
    EXPECT_EQ(AllocTrackedZero(size, "huge.cpp", 1), nullptr) << size;
    EXPECT_EQ(ReallocTracked(kept, size, "huge.cpp", 1), nullptr) << size;
  }
  // The refusals leave the one kept block and the totals untouched.
  EXPECT_EQ(GetTrackedHeapTotals().bytes, 4);
  EXPECT_EQ(GetTrackedHeapTotals().blocks, 1);
  EXPECT_EQ(CheckTrackedHeaders(), 0);
  FreeTracked(kept);
}

TEST_F(TrackedHeap, ZeroFilledAllocation) {
  // Clears any pending injected failure.
  SetTrackedHeapFailures(0);
  auto* p = static_cast<unsigned char*>(AllocTrackedZero(300, "z.cpp", 1));
  for (int i = 0; i < 300; ++i) ASSERT_EQ(p[i], 0);
  FreeTracked(p);
}

TEST_F(TrackedHeap, DebugOptionsTraceTotalsAndCheck) {
  LogCapture log;
  // With these options each call logs its own line and then a totals line, giving six lines for
  // three calls.
  SetTrackedHeapDebugOptions(-1, 0, 1, 1);
  void* p = AllocTracked(5, "t.cpp", 1);
  p = ReallocTracked(p, 6, "t.cpp", 2);
  FreeTracked(p);
  SetTrackedHeapDebugOptions(0, 0, 0, 0);
  std::vector<std::string> lines = Lines(log.Contents());
  ASSERT_EQ(lines.size(), 6u) << log.Contents();
  // rfind from position 0 tests that the line starts with the given text.
  EXPECT_EQ(lines[0].rfind("mem alloc  \tsize:         5(", 0), 0u);
  EXPECT_EQ(lines[1], "\tTotal size:5(0.005kb)  Alloc num:1");
  // The trace shows the new size 6, and the block count stays 1 across the reallocation.
  EXPECT_EQ(lines[2].rfind("mem realloc  \tsize:         6(", 0), 0u);
  EXPECT_EQ(lines[3], "\tTotal size:6(0.006kb)  Alloc num:1");
  EXPECT_EQ(lines[4].rfind("mem free  \tsize:         6(", 0), 0u);
  EXPECT_EQ(lines[5], "\tTotal size:0(0.000kb)  Alloc num:0");
}

// Each thread allocates 2000 blocks of 0 to 96 bytes, zero included, and reallocates every third
// to 1 to 50 bytes. It keeps at most 20 alive by freeing the oldest, then frees the rest, so it
// leaves nothing behind.
DWORD WINAPI Churn(LPVOID) {
  std::vector<void*> blocks;
  for (int i = 0; i < 2000; ++i) {
    blocks.push_back(AllocTracked(static_cast<size_t>(i % 97), "churn.cpp", i));
    if (i % 3 == 0)
      blocks.back() =
          ReallocTracked(blocks.back(), static_cast<size_t>(i % 50 + 1), "churn.cpp", i);
    if (blocks.size() > 20) {
      FreeTracked(blocks.front());
      blocks.erase(blocks.begin());
    }
  }
  for (void* p : blocks) FreeTracked(p);
  return 0;
}

TEST_F(TrackedHeap, ThreadsShareTheListSafely) {
  SetTrackedHeapDebugOptions(-2, 0, 0, 0);  // no tracing: the zero-size blocks would log
  std::vector<HANDLE> threads;
  // Eight threads run Churn at once over the one shared block list.
  for (int t = 0; t < 8; ++t)
    threads.push_back(CreateThread(nullptr, 0, &Churn, nullptr, 0, nullptr));
  for (HANDLE t : threads) {
    // Every thread is awaited before the list is checked; it must then be intact with no bytes
    // live.
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
  }
  EXPECT_EQ(CheckTrackedHeaders(), 0);
  EXPECT_EQ(GetTrackedHeapTotals().bytes, 0);
}

}  // namespace
