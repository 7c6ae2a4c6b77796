// The archive-aware file functions: paths served from "<dir>.ARC" beside a directory, the plain
// fallback, handles and archive reuse, finds inside archives, and the directory calls.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "port/win32.h"
#include "runtime/platform/core/tracked_heap.h"
#include "runtime/platform/files/archive_file_functions.h"
#include "runtime/platform/files/file_functions.h"
#include "tests/support/archive_fixtures.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"
#include "tools/lib/archive_writer.h"

namespace fs = std::filesystem;

namespace {

// A game folder in a fresh temporary directory made current: the source tree src/ is packed
// into data.ARC, and a plain folder data/ sits beside it with files of its own.
class ArchiveFiles : public testing::Test {
 protected:
  // The folder is made first, then root is read from it, then the current directory moves into it.
  // Destruction runs in reverse, so the directory is restored before the folder goes.
  TempFolder folder;
  const fs::path root = folder.path();
  ScopedCurrentDirectory cwd{folder.path()};
  // Keys are the paths the tests open, such as "data/img/a.png".
  std::map<std::string, ArchiveBytes> files;  // game-style Shift-JIS path under data/ -> bytes

  void SetUp() override {
    // Routes the stream and find calls through the archive functions. It also drops archives left
    // open by earlier tests, so slot counts start at zero.
    SetFileFunctionTable(&ArchiveFileFunctions);
    CloseUnusedArchives();
  }
  void TearDown() override { CloseUnusedArchives(); }

  void AddSource(const std::string& sjisPath, ArchiveBytes bytes) {
    // The disk name is the UTF-8 form of the path, while the key keeps the Shift-JIS form the
    // calls are given.
    WriteFileBytes(root / "src" / ShiftJisToUtf8(sjisPath), bytes);
    files["data/" + sjisPath] = std::move(bytes);
  }

  // Covers compressed and plain data of several sizes, a double-byte folder and file, a nested
  // folder, and replay names that differ in case and dots for the pattern tests.
  void MakeTree() {
    AddSource("img/a.png", MakeArchiveTestData(5000, 0, 11));
    AddSource("img/画像/ソ.bin", MakeArchiveTestData(70000, 1, 12));
    AddSource("music/stage1.ogg", MakeArchiveTestData(150000, 1, 13));
    AddSource("map/stage1/main.fmf", MakeArchiveTestData(40000, 2, 14));
    AddSource("ed.txt", MakeArchiveTestData(10, 1, 15));
    AddSource("replay/A.RPY", MakeArchiveTestData(20, 0, 16));
    AddSource("replay/A.B.RPY", MakeArchiveTestData(21, 0, 17));
    AddSource("replay/b.rpy", MakeArchiveTestData(22, 0, 18));
  }

  void Pack(int version, const char* archiveName = "data.ARC") {
    // Entries come from src/, so the archive's paths are those found under data/.
    std::vector<ArchiveWriterEntry> entries = CollectArchiveFolder((root / "src").string());
    for (size_t i = 0; i < entries.size(); ++i)
      entries[i].compress = version >= 2 ? static_cast<int>(i % 2) : 0;
    ArchiveWriterOptions o;
    o.version = version;
    WriteFileBytes(root / archiveName, BuildArchiveImage(entries, o));
  }

  // Reads chunk bytes at a time until a read returns 0. In async mode the loop yields until
  // IdleCheckStreamFile reports nonzero before the buffer is copied out.
  static ArchiveBytes ReadThrough(FileHandle f, int async, size_t chunk) {
    ArchiveBytes out;
    for (;;) {
      ArchiveBytes buf(chunk);
      size_t n = ReadStreamFile(buf.data(), 1, chunk, f);
      while (async && IdleCheckStreamFile(f) == 0) std::this_thread::yield();
      if (n == 0) break;
      out.insert(out.end(), buf.begin(), buf.begin() + n);
    }
    return out;
  }
};

// Randomly flips the case of ASCII letters and turns slashes into backslashes. This shows that
// lookups ignore case and accept either separator.
std::string MixCase(std::string s, std::mt19937& rng) {
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // A Shift-JIS lead byte is 0x81 to 0x9F or 0xE0 and up. Skipping its trail byte keeps a trail
    // that looks like a letter or slash from being changed.
    if ((c >= 0x81 && c <= 0x9F) || c >= 0xE0) {
      ++i;  // keep double-byte characters whole
    } else if (std::isalpha(c) && rng() % 2) {
      s[i] = static_cast<char>(std::isupper(c) ? std::tolower(c) : std::toupper(c));
    } else if (c == '/' && rng() % 2) {
      s[i] = '\\';
    }
  }
  return s;
}

TEST_F(ArchiveFiles, TreeReadsBackThroughTheTable) {
  MakeTree();
  for (int version : {1, 4}) {
    SCOPED_TRACE("version " + std::to_string(version));
    // Drops the previous version's archive so the new data.ARC is opened afresh.
    CloseUnusedArchives();
    Pack(version);
    // Seeding with the version makes each run's case mixing, chunk sizes and seeks the same every
    // time.
    std::mt19937 rng(static_cast<uint32_t>(version));
    for (const auto& [path, want] : files) {
      for (int async : {0, 1}) {
        SCOPED_TRACE(path + (async ? " async" : " sync"));
        // Each file is opened once sync and once async, its path spelled with varying case and
        // separators.
        FileHandle f = OpenStreamFile(MixCase(path, rng).c_str(), 0, 1, async);
        ASSERT_NE(f, 0);
        EXPECT_EQ(ReadThrough(f, async, 1 + rng() % 9000), want);
        // After a read to the end, EofStreamFile reports -1.
        EXPECT_EQ(EofStreamFile(f), -1);
        // Random seeks against a model of the position.
        int pos = static_cast<int>(want.size());
        for (int step = 0; step < 60; ++step) {
          int origin = static_cast<int>(rng() % 3);
          // Offsets run from -20 to size + 19 and are negated when seeking from the end. Targets
          // therefore fall mostly inside the file and sometimes just outside either edge.
          int offset = static_cast<int>(rng() % (want.size() + 40)) - 20;
          if (origin == 2) offset = -offset;
          int64_t target = origin == 0   ? offset
                           : origin == 1 ? int64_t{pos} + offset
                                         : int64_t(want.size()) + offset;
          // The stream clamps out-of-range targets to 0..size. For example, with size 10 and
          // position 10, origin 1 with offset 5 gives 15, so the position stays 10.
          pos = static_cast<int>(std::clamp<int64_t>(target, 0, static_cast<int64_t>(want.size())));
          ASSERT_EQ(SeekStreamFile(f, offset, origin), 0);
          ASSERT_EQ(TellStreamFile(f), pos);
          size_t length = rng() % 3000;
          // One extra byte keeps data() usable when length is 0.
          ArchiveBytes buf(length + 1);
          size_t n = ReadStreamFile(buf.data(), 1, length, f);
          while (async && IdleCheckStreamFile(f) == 0) std::this_thread::yield();
          // A read returns what remains when less is left than asked: at position 8 of 10 bytes,
          // asking for 3000 gives 2.
          size_t expect = std::min(length, want.size() - static_cast<size_t>(pos));
          ASSERT_EQ(n, expect);
          ASSERT_EQ(std::memcmp(buf.data(), want.data() + pos, n), 0);
          pos += static_cast<int>(n);
        }
        EXPECT_EQ(CloseStreamFile(f), 0);
      }
    }
  }
}

TEST_F(ArchiveFiles, ServingRulesHandlesAndReuse) {
  AddSource("img/a.png", MakeArchiveTestData(5000, 0, 21));
  AddSource("ten.bin", MakeArchiveTestData(10, 0, 22));
  Pack(4);
  // Plain files under data/: one the archive also holds, one it does not.
  WriteFileBytes(root / "data/img/a.png", ArchiveBytes(64, 'p'));
  WriteFileBytes(root / "data/plain_only.txt", ArchiveBytes(8, 'q'));
  WriteFileBytes(root / "other/x.txt", ArchiveBytes(5, 'x'));

  // The first handle is 0xF0000000, with the slot index in the low bits.
  FileHandle a = OpenStreamFile("data/img/a.png", 0, 1, 0);
  EXPECT_EQ(a, static_cast<FileHandle>(0xF0000000u));
  EXPECT_EQ(ReadThrough(a, 0, 999), files["data/img/a.png"])
      << "the archive wins over the plain file";
  EXPECT_EQ(OpenStreamFile("data/plain_only.txt", 0, 1, 0), 0)
      << "under an archive, only the archive counts";
  // A file outside any archive is opened from disk and takes the next handle from the same table.
  FileHandle x = OpenStreamFile("other/x.txt", 0, 1, 0);
  EXPECT_EQ(x, static_cast<FileHandle>(0xF0000001u));
  EXPECT_EQ(ReadThrough(x, 0, 100), ArchiveBytes(5, 'x'));

  // Only data.ARC was opened, because other/ has no archive beside it.
  ASSERT_EQ(GetArchiveSlotCount(), 1);
  int slot = 0;
  while (GetArchiveSlot(slot) == nullptr) ++slot;
  const ArchiveSlot* s = GetArchiveSlot(slot);
  std::string archivePath = s->Path;
  // The stored path is absolute and upper-cased, ending in "\\DATA.ARC".
  EXPECT_EQ(archivePath.substr(0, 3), "Z:\\");
  EXPECT_EQ(archivePath.substr(archivePath.size() - 9), "\\DATA.ARC");
  EXPECT_EQ(s->RefCount, 1);

  // Handles: the lowest free slot is reused.
  EXPECT_EQ(CloseStreamFile(a), 0);
  EXPECT_EQ(CloseStreamFile(a), -1) << "a closed handle is refused";
  EXPECT_EQ(s->RefCount, 0);
  EXPECT_EQ(GetArchiveSlotCount(), 1) << "the archive stays open after its last file closes";
  // The lowest free handle, 0xF0000000, is given out again; capitals and backslashes name the same
  // entry.
  FileHandle ten = OpenStreamFile("DATA\\TEN.BIN", 0, 1, 0);
  EXPECT_EQ(ten, static_cast<FileHandle>(0xF0000000u));
  EXPECT_EQ(GetArchiveSlot(slot), s) << "and is reused by the next open under it";
  EXPECT_EQ(s->RefCount, 1);

  // 3 elements of 4 bytes with 10 bytes left: 2 counted, all 10 consumed; then the end.
  uint8_t buf[12];
  EXPECT_EQ(ReadStreamFile(buf, 4, 3, ten), 2u);
  EXPECT_EQ(std::memcmp(buf, files["data/ten.bin"].data(), 10), 0);
  EXPECT_EQ(TellStreamFile(ten), 10);
  // Reading exactly to the end does not set end-of-file; only a read that finds nothing left does.
  EXPECT_EQ(EofStreamFile(ten), 0);
  EXPECT_EQ(ReadStreamFile(buf, 4, 3, ten), 0u);
  EXPECT_EQ(EofStreamFile(ten), -1);
  // A zero element size returns 0.
  EXPECT_EQ(ReadStreamFile(buf, 0, 3, ten), 0u);

  for (FileHandle bad :
       {FileHandle{0}, FileHandle{0xF0000005}, FileHandle{0xF0000200}, FileHandle{5}}) {
    EXPECT_EQ(TellStreamFile(bad), -1);
    EXPECT_EQ(CloseStreamFile(bad), -1);
    EXPECT_EQ(ReadStreamFile(buf, 1, 1, bad), 0u);
  }
  EXPECT_EQ(CloseStreamFile(ten), 0);
  EXPECT_EQ(CloseStreamFile(x), 0);
  CloseUnusedArchives();
  // CloseUnusedArchives frees the slot of an archive that has no open files.
  EXPECT_EQ(GetArchiveSlotCount(), 0);
}

TEST_F(ArchiveFiles, CandidateThatDoesNotOpenGivesWayToTheNext) {
  // pack.ARC beside pack/ is not an archive; pack/inner.ARC is, and serves pack/inner/f.txt.
  WriteFileBytes(root / "pack.ARC", ArchiveBytes(100, 0x55));
  std::vector<ArchiveWriterEntry> entries(1);
  entries[0].path = "f.txt";
  entries[0].data = MakeArchiveTestData(300, 1, 31);
  // The archive is found on disk under the lowercase ".arc" as well.
  WriteFileBytes(root / "pack/inner.arc", BuildArchiveImage(entries));
  for (int round = 0; round < 2; ++round) {  // the second round takes the cached path
    FileHandle f = OpenStreamFile("pack/inner/f.txt", 0, 1, 0);
    ASSERT_NE(f, 0);
    EXPECT_EQ(ReadThrough(f, 0, 64), entries[0].data);
    EXPECT_EQ(GetArchiveSlotCount(), 1) << "the slot of the failed candidate is empty again";
    CloseStreamFile(f);
  }
}

// What the archive says of a file, and what a find says of a folder, one damaged record at a
// time. Root: img/, music/, ed.txt; img: a.png, b.png, sub/; music: s.ogg; sub: c.png. File
// table: 0 img, 1 music, 2 ed.txt, 3 a.png, 4 b.png, 5 sub, 6 s.ogg, 7 c.png; directory
// records: 0 root, 1 img, 2 music, 3 sub. On the disk the archive is "Data.arc".
TEST_F(ArchiveFiles, ExaminingAFileTellsWhatTheArchiveHasOfIt) {
  // The archive image is built once; each case patches its own copy.
  std::vector<ArchiveWriterEntry> entries(5);
  entries[0].path = "img/a.png", entries[0].data = MakeArchiveTestData(900, 1, 41);
  entries[1].path = "img/b.png", entries[1].data = MakeArchiveTestData(500, 0, 42);
  entries[2].path = "music/s.ogg", entries[2].data = MakeArchiveTestData(700, 1, 43);
  entries[3].path = "ed.txt", entries[3].data = MakeArchiveTestData(30, 1, 44);
  entries[4].path = "img/sub/c.png", entries[4].data = MakeArchiveTestData(60, 1, 45);
  const ArchiveBytes intact = BuildArchiveImage(entries);
  // Points a folder's entry at directory record `record`.
  auto pointAt = [](ArchiveBytes& p, int entry, int record) {
    // Marks the entry with the folder attribute and sets its offset at +32 to the record's
    // distance from record 0.
    PutLe32(p, PlainEntryOffset(p, entry) + 4, kArchiveDirectoryAttribute);
    PutLe32(p, PlainEntryOffset(p, entry) + 32,
            static_cast<uint32_t>(PlainDirectoryOffset(p, record) - PlainDirectoryOffset(p, 0)));
  };
  using Told = std::vector<std::pair<const char*, ArchivedFileState>>;
  using Searched = std::vector<std::pair<const char*, DWORD>>;
  struct Case {
    const char* what;
    std::function<void(ArchiveBytes&)> patch;
    Told told;          // path -> state
    Searched searched;  // pattern -> the find's error, ERROR_SUCCESS when it finds a name
  };
  const Case cases[] = {
      {"intact",
       nullptr,
       {{"data/img/a.png", kArchiveEntryReadable},
        {"DATA\\MUSIC\\S.OGG", kArchiveEntryReadable},
        {"data/img/../ed.txt", kArchiveEntryReadable},
        {"data/img/sub/c.png", kArchiveEntryReadable},
        {"data/img/c.png", kArchiveEntryMissing},
        {"data/sound/s.ogg", kArchiveEntryMissing},
        {"data/img", kArchiveEntryMissing}},
       {{"data/*", ERROR_SUCCESS},
        {"data/img/sub/*.png", ERROR_SUCCESS},
        {"data/img/*.txt", ERROR_FILE_NOT_FOUND},
        {"data/sound/*", ERROR_PATH_NOT_FOUND}}},
      {"img's run of entries passes the table",
       [](ArchiveBytes& p) { PutLe32(p, PlainDirectoryOffset(p, 1) + 8, 0x10000000); },
       {{"data/img/a.png", kArchiveRecordDamaged},
        {"data/img/c.png", kArchiveRecordDamaged},  // it may be among the unread entries
        {"data/music/s.ogg", kArchiveEntryReadable},
        {"data/ed.txt", kArchiveEntryReadable},
        {"data/sound/s.ogg", kArchiveEntryMissing}},
       {{"data/img/*", ERROR_FILE_CORRUPT}, {"data/music/*", ERROR_SUCCESS}}},
      {"img's first entry lies past the table",
       [](ArchiveBytes& p) { PutLe32(p, PlainDirectoryOffset(p, 1) + 12, 0xFFFFFF00u); },
       {{"data/img/b.png", kArchiveRecordDamaged}, {"data/music/s.ogg", kArchiveEntryReadable}},
       {{"data/img/*.png", ERROR_FILE_CORRUPT}, {"data/*", ERROR_SUCCESS}}},
      {"img's record lies past the directory table",
       [](ArchiveBytes& p) { PutLe32(p, PlainEntryOffset(p, 0) + 32, 0x7FFFFFF0); },
       {{"data/img/a.png", kArchiveRecordDamaged}, {"data/music/s.ogg", kArchiveEntryReadable}},
       {{"data/img/sub/*", ERROR_FILE_CORRUPT}}},
      {"the root's run of entries passes the table",
       [](ArchiveBytes& p) { PutLe32(p, PlainDirectoryOffset(p, 0) + 8, 0x05D1745E); },
       {{"data/ed.txt", kArchiveRecordDamaged}, {"data/music/s.ogg", kArchiveRecordDamaged}},
       {{"data/*", ERROR_FILE_CORRUPT}, {"data/music/*", ERROR_FILE_CORRUPT}}},
      {"img points at the root, the folder that lists it",
       [&](ArchiveBytes& p) { pointAt(p, 0, 0); },
       {{"data/img/a.png", kArchiveRecordDamaged},
        {"data/img/ed.txt", kArchiveRecordDamaged},
        {"data/ed.txt", kArchiveEntryReadable},
        {"data/music/s.ogg", kArchiveEntryReadable}},
       {{"data/img/*", ERROR_FILE_CORRUPT}, {"data/*", ERROR_SUCCESS}}},
      {"sub points at img, the folder that lists it",
       [&](ArchiveBytes& p) { pointAt(p, 5, 1); },
       {{"data/img/sub/c.png", kArchiveRecordDamaged},
        {"data/img/sub/a.png", kArchiveRecordDamaged},
        {"data/img/a.png", kArchiveEntryReadable}},
       {{"data/img/sub/*", ERROR_FILE_CORRUPT}, {"data/img/*", ERROR_SUCCESS}}},
      {"sub and img point at each other: c.png made a folder of img's record",
       [&](ArchiveBytes& p) { pointAt(p, 7, 1); },
       {{"data/img/sub/c.png/b.png", kArchiveRecordDamaged},
        {"data/img/sub/c.png/sub/c.png", kArchiveRecordDamaged},
        {"data/img/sub/c.png", kArchiveEntryMissing},  // a folder, and no file, has the name
        {"data/img/b.png", kArchiveEntryReadable}},
       {{"data/img/sub/c.png/*", ERROR_FILE_CORRUPT}, {"data/img/sub/*", ERROR_SUCCESS}}},
      // Through sub, ed.txt would read as data/img/sub/ed.txt, and the tree go round forever.
      {"the root names img as its parent, and sub points back at the root",
       [&](ArchiveBytes& p) {
         // Offset +4 of the root's record takes img's record, given as a distance from record 0,
         // as the root's parent.
         PutLe32(p, PlainDirectoryOffset(p, 0) + 4,
                 static_cast<uint32_t>(PlainDirectoryOffset(p, 1) - PlainDirectoryOffset(p, 0)));
         // Sub, entry 5, then points back at the root, closing the loop.
         pointAt(p, 5, 0);
       },
       {{"data/img/sub/ed.txt", kArchiveRecordDamaged},
        {"data/img/sub/img/a.png", kArchiveRecordDamaged},
        {"data/img/a.png", kArchiveEntryReadable},
        {"data/ed.txt", kArchiveEntryReadable}},
       {{"data/img/sub/*", ERROR_FILE_CORRUPT},
        {"data/*", ERROR_SUCCESS},
        {"data/.?", ERROR_FILE_NOT_FOUND},  // the root lists no ".."
        {"data/img/.?", ERROR_SUCCESS}}},
      {"a.png's data lies past the end",
       [](ArchiveBytes& p) {
         // Sets a.png's data offset to the image's end, so the entry is listed but its data cannot
         // be read.
         PutLe32(p, PlainEntryOffset(p, 3) + 32, static_cast<uint32_t>(p.size()));
       },
       {{"data/img/a.png", kArchiveEntryDamaged}, {"data/img/b.png", kArchiveEntryReadable}},
       {{"data/img/*.png", ERROR_SUCCESS}}},
  };
  // The path told must be the disk's own spelling "Data.arc", not an upper-cased one.
  const std::string archive = (root / "Data.arc").string();
  LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Closing first makes the next lookup open the freshly written image rather than the one from
    // the previous case.
    CloseUnusedArchives();
    ArchiveBytes image = intact;
    if (c.patch) PatchArchivePlain(image, ArchiveWriterOptions(), c.patch);
    WriteFileBytes(root / "Data.arc", image);
    for (const auto& [path, state] : c.told) {
      char told[ARCHIVE_HOST_PATH_MAX];
      // Each path gets its state and the archive's host path, even when the entry is missing or
      // damaged.
      EXPECT_EQ(ExamineArchivedFile(path, told, sizeof told), state) << path;
      EXPECT_EQ(told, archive) << path;
    }
    for (const auto& [pattern, error] : c.searched) {
      // Only log text written after this point is searched, so lines from earlier finds don't
      // count.
      const size_t logged = log.Contents().size();
      // A stale error is set first, so a failing find must set its own error for the check to
      // pass.
      SetLastError(ERROR_GEN_FAILURE);
      FileFindInfo info;
      const FindHandle find = CurrentFileFunctions.FindFirst(pattern, &info);
      // A result of -1 means the find failed, and its last error is compared; any other handle
      // counts as ERROR_SUCCESS.
      EXPECT_EQ(find == -1 ? GetLastError() : ERROR_SUCCESS, error) << pattern;
      if (find != -1) CurrentFileFunctions.FindClose(find);
      // This line is logged for damaged folders only, never for a folder that is missing or has no
      // match.
      const std::string line = "Could not search " + std::string(pattern) +
                               ": its folder's record in " + archive + " is damaged\r\n";
      EXPECT_EQ(log.Contents().substr(logged).find(line) != std::string::npos,
                error == ERROR_FILE_CORRUPT)
          << pattern;
    }
    // Finds that failed let go of the archive as those that ended.
    for (int slot = 0; slot < ARCHIVE_SLOT_MAX; ++slot) {
      const ArchiveSlot* held = GetArchiveSlot(slot);
      // An empty slot or one with no references passes.
      EXPECT_TRUE(held == nullptr || held->RefCount == 0) << slot;
    }
  }
}

// The archive is named by the path that opened it, as the disk spells it: a double-byte folder
// name whose trail byte is a backslash, letters in another case, a file beside no archive.
TEST_F(ArchiveFiles, ExaminingAFileNamesTheArchiveAsTheDiskSpellsIt) {
  const std::string table = "表";  // 0x95 0x5C
  std::vector<ArchiveWriterEntry> entries(2);
  entries[0].path = "x.bin";
  entries[0].data = MakeArchiveTestData(40, 0, 51);
  entries[1].path = table + "/y.bin";
  entries[1].data = MakeArchiveTestData(50, 0, 52);
  // The disk holds the UTF-8 name of 表.arc, beside where the folder 表 would be.
  WriteFileBytes(root / ShiftJisToUtf8(table + ".arc"), BuildArchiveImage(entries));
  WriteFileBytes(root / "Pack/Inner.Arc", BuildArchiveImage(entries));
  WriteFileBytes(root / "bad.ARC", ArchiveBytes(100, 0x55));
  WriteFileBytes(root / "plain/x.txt", ArchiveBytes(3, 'x'));
  struct Case {
    std::string path;
    ArchivedFileState state;
    std::string archive;  // the host path told, empty for none
  };
  // x.bin sits only at the archive's top level, so 表/表/x.bin is missing though the archive opens.
  // The ".." is resolved before Pack/Inner.Arc is sought, and that path is told as the disk spells
  // it. bad.ARC exists but is no archive, so its path is told with kArchiveUnreadable. plain/ has
  // no archive, so nothing is told.
  const Case cases[] = {
      {table + "/x.bin", kArchiveEntryReadable, (root / ShiftJisToUtf8(table + ".arc")).string()},
      {table + "/" + table + "/y.bin", kArchiveEntryReadable,
       (root / ShiftJisToUtf8(table + ".arc")).string()},
      {table + "/" + table + "/x.bin", kArchiveEntryMissing,
       (root / ShiftJisToUtf8(table + ".arc")).string()},
      {"pack/sub/../inner/x.bin", kArchiveEntryReadable, (root / "Pack/Inner.Arc").string()},
      {"BAD/x.bin", kArchiveUnreadable, (root / "bad.ARC").string()},
      {"plain/x.txt", kFileNotArchived, ""},
  };
  for (const Case& c : cases) {
    CloseUnusedArchives();
    char told[ARCHIVE_HOST_PATH_MAX];
    EXPECT_EQ(ExamineArchivedFile(c.path.c_str(), told, sizeof told), c.state) << c.path;
    EXPECT_EQ(told, c.archive) << c.path;
  }
  // A buffer too small for the host's path gets what fits of the set's own.
  char small[8];
  // The eight-byte buffer takes seven bytes of the stored upper-cased path, beginning with "Z:\\",
  // and a terminator, not the host's spelling.
  EXPECT_EQ(ExamineArchivedFile("pack/inner/x.bin", small, sizeof small), kArchiveEntryReadable);
  EXPECT_EQ(std::string(small).substr(0, 3), "Z:\\");
  EXPECT_EQ(std::strlen(small), sizeof small - 1);
}

TEST_F(ArchiveFiles, ArchivePathTooLongCountsAsNoArchive) {
  // The archive's full path passes 255 bytes: the plain file is served instead.
  std::string deep = std::string(150, 'd') + "/" + std::string(110, 'e');
  std::vector<ArchiveWriterEntry> entries(1);
  entries[0].path = "f.txt";
  entries[0].data = ArchiveBytes(7, 'a');
  WriteFileBytes(root / (deep + ".ARC"), BuildArchiveImage(entries));
  WriteFileBytes(root / deep / "f.txt", ArchiveBytes(9, 'p'));
  FileHandle f = OpenStreamFile((deep + "/f.txt").c_str(), 0, 1, 0);
  ASSERT_NE(f, 0);
  // The nine plain bytes come back, not the archive's seven.
  EXPECT_EQ(ReadThrough(f, 0, 64), ArchiveBytes(9, 'p'));
  CloseStreamFile(f);
  // No archive slot was taken.
  EXPECT_EQ(GetArchiveSlotCount(), 0);
}

TEST(ArchivePattern, MatchTable) {
  struct Case {
    const char* name;
    const char* pattern;
    int result;
  };
  const Case cases[] = {
      {"A.RPY", "*.RPY", 0},
      {"A.B.RPY", "*.RPY", -1},
      {"A.RPY", "?.RPY", 0},
      {"AB.RPY", "?.RPY", -1},
      {"A.RPY", "*", 0},
      {"", "*", 0},
      {"ABC", "A*C", 0},
      {"ABXC", "A*C", 0},
      {"A.RPY", "A.RPY", 0},
      {"A.RPY", "A.RP", -1},
      {"A.RP", "A.RPY", -1},
      {"A.RPY", "**.RPY", 0},
      {".", "*", 0},
      {"..", "*", 0},
      {"X", "?", 0},
      {"", "?", -1},
      {"\x83\x5C.BIN", "\x83\x5C.BIN", 0},
      {"\x83\x5D.BIN", "\x83\x5C.BIN", -1},
      {"\x83\x5C.BIN", "?\x5C.BIN", 0},  // '?' takes one byte, not a character
  };
  // A match returns 0 and a miss -1. '*' matches any run, even an empty name, "." and "..". Still,
  // "A.B.RPY" is refused by "*.RPY" while "ABXC" matches "A*C". '?' needs exactly one byte and
  // fails on an empty name, and double-byte names compare byte by byte.
  for (const Case& c : cases)
    EXPECT_EQ(MatchArchivePattern(c.name, c.pattern, 1), c.result) << c.name << " ~ " << c.pattern;
}

TEST_F(ArchiveFiles, FindListsArchiveEntries) {
  MakeTree();
  Pack(4);
  // Lists each match as its name, a slash for folders, a colon and the low word of its size; a
  // failed first find gives an empty list.
  auto list = [](const char* pattern) {
    std::vector<std::string> names;
    FileFindInfo info;
    FindHandle h = CurrentFileFunctions.FindFirst(pattern, &info);
    if (h == -1) return names;
    do
      names.push_back(std::string(info.Name) + (info.DirFlag ? "/" : "") + ":" +
                      std::to_string(info.SizeLow));
    while (CurrentFileFunctions.FindNext(h, &info) == 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES) << pattern;  // as the platform's find ends
    EXPECT_EQ(CurrentFileFunctions.FindClose(h), 0);
    return names;
  };
  using V = std::vector<std::string>;
  // Folders come first in the packer's order; names keep their stored case.
  EXPECT_EQ(list("data/*"), (V{"./:0", "img/:0", "map/:0", "music/:0", "replay/:0", "ed.txt:10"}));
  // Subfolders list "." and ".."; the root above listed only ".".
  EXPECT_EQ(list("data/img/*"), (V{"./:0", "../:0", "画像/:0", "a.png:5000"}));
  // "*.rpy" takes "A.RPY" and "b.rpy" whatever their case, but not "A.B.RPY".
  EXPECT_EQ(list("data/replay/*.rpy"), (V{"A.RPY:20", "b.rpy:22"}));
  // Backslashes and capitals in the pattern find the same names.
  EXPECT_EQ(list("DATA\\REPLAY\\?.RPY"), (V{"A.RPY:20", "b.rpy:22"}));
  EXPECT_EQ(list("data/img/画像/*.BIN"), (V{"ソ.bin:70000"}));
  EXPECT_EQ(list("data/replay/*.txt"), V{});
  // A folder the archive lacks gives an empty list.
  EXPECT_EQ(list("data/nowhere/*"), V{});
  EXPECT_EQ(list(("data/" + std::string(300, 'x')).c_str()), V{})
      << "a pattern that does not fit fails";
  // Times come through the find record.
  FileFindInfo info;
  // A find naming a single file returns its record with the write time filled in.
  FindHandle h = CurrentFileFunctions.FindFirst("data/ed.txt", &info);
  ASSERT_NE(h, -1);
  EXPECT_GE(info.LastWriteTime.Year, 2020);
  CurrentFileFunctions.FindClose(h);
  // Every find released its archive reference.
  int slot = 0;
  while (GetArchiveSlot(slot) == nullptr) ++slot;
  // With all finds closed, the archive holds no reference.
  EXPECT_EQ(GetArchiveSlot(slot)->RefCount, 0);
  // Outside archives the platform's find answers.
  WriteFileBytes(root / "plain/one.txt", ArchiveBytes(3, '1'));
  EXPECT_EQ(list("plain/*.txt"), V{"one.txt:3"});
}

TEST_F(ArchiveFiles, CurrentDirectoryCalls) {
  char buffer[MAX_PATH];
  // With no archive involved, the result equals the platform's own.
  ASSERT_EQ(GetCurrentDirectoryWithArchive(buffer), 0);
  char platform[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, platform);
  EXPECT_STREQ(buffer, platform);
  fs::create_directories(root / "sub");
  EXPECT_EQ(SetCurrentDirectoryWithArchive("sub"), 0);
  EXPECT_EQ(fs::current_path(), root / "sub");
  // A folder that does not exist gives -1.
  EXPECT_EQ(SetCurrentDirectoryWithArchive("no_such_directory"), -1);
  // A current directory that does not fit in 256 bytes is a failure, not an empty success.
  fs::path deep = root / std::string(200, 'd') / std::string(100, 'e');
  fs::create_directories(deep);
  ScopedCurrentDirectory inDeep(deep.string());
  // Filling with 'z' shows that the failure writes an empty string rather than leaving the buffer
  // as it was.
  std::memset(buffer, 'z', sizeof buffer);
  EXPECT_EQ(GetCurrentDirectoryWithArchive(buffer), -1);
  EXPECT_EQ(buffer[0], '\0');
}

TEST_F(ArchiveFiles, OpenFileLimit) {
  AddSource("one.bin", ArchiveBytes(4, 1));
  Pack(4);
  std::vector<FileHandle> open;
  // Every handle slot is filled by opening the same entry.
  for (int i = 0; i < ARCHIVE_FILE_MAX; ++i) {
    open.push_back(OpenStreamFile("data/one.bin", 0, 1, 0));
    ASSERT_NE(open.back(), 0) << i;
  }
  {
    LogCapture log;
    // One more open returns 0 and logs the limit message.
    EXPECT_EQ(OpenStreamFile("data/one.bin", 0, 1, 0), 0);
    EXPECT_NE(log.Contents().find("同時に開けるファイルの数が限界を超えました\r\n"),
              std::string::npos);
  }
  // Closing handle 100 frees exactly one slot.
  CloseStreamFile(open[100]);
  {
    // The file record cannot be allocated: logged, nothing kept, the slot stays free.
    LogCapture log;
    const int blocks = GetTrackedHeapTotals().blocks;
    // The open's record allocation is made to fail; the heap's block count then shows nothing was
    // kept.
    SetTrackedHeapFailures(1);
    EXPECT_EQ(OpenStreamFile("data/one.bin", 0, 1, 0), 0);
    SetTrackedHeapFailures(0);
    EXPECT_EQ(GetTrackedHeapTotals().blocks, blocks);
    EXPECT_NE(log.Contents().find("ファイルの情報を格納するメモリの確保に失敗しました\r\n"),
              std::string::npos);
  }
  FileHandle again = OpenStreamFile("data/one.bin", 0, 1, 0);
  // The freed slot, index 100, is the one given out.
  EXPECT_EQ(again, static_cast<FileHandle>(0xF0000000u | 100));
  open[100] = again;
  for (FileHandle f : open) CloseStreamFile(f);
  int slot = 0;
  while (GetArchiveSlot(slot) == nullptr) ++slot;
  // With every handle closed, the archive is left with no references.
  EXPECT_EQ(GetArchiveSlot(slot)->RefCount, 0);
}

}  // namespace
