// Whole files replaced as one set: every step that can fail leaves each file either as it was,
// the very file with its mode, or with its new bytes and its old file beside it, as the outcome
// and the log say.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "port/win32.h"
#include "runtime/platform/files/file_replacement.h"
#include "tests/support/as_nobody.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kSetSize = 3;
const char* const kSetPaths[kSetSize] = {"set/a.dat", "set/b.dat", "set/c.dat"};
const char* const kNewBytes[kSetSize] = {"new a\r\n", "new b\r\n", "new c\r\n"};
const char* const kOldBytes[kSetSize] = {"old a", "old b", "old c"};

struct Stamp {
  ino_t inode = 0;
  mode_t mode = 0;
};

Stamp StampOf(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return {};
  return {st.st_ino, st.st_mode & 07777};
}

void ClearFileFaults() {
  PortSetFileFlushFailures(0, 0);
  PortSetMoveFailures(0, 0);
  PortSetDeleteFailures(0, 0);
  PortSetFolderSyncFailures(0, 0);
  PortSetHardLinksUnsupported(false);
  PortSetMoveFailureInterference(nullptr);
  PortSetMoveInterference(nullptr);
}

// Another program removes the name a failing move moves from, just as the move fails.
void RemoveWhatTheMoveMoves(LPCSTR existingName, LPCSTR) { std::filesystem::remove(existingName); }

// Another program removes b's temporary as a's is renamed, before the renames reach b.
bool RemoveTheNextTemporary(LPCSTR existingName, LPCSTR) {
  if (std::strcmp(existingName, "set/a.dat.tmp") == 0) std::filesystem::remove("set/b.dat.tmp");
  return true;
}

// Another program removes b's old file as c's rename fails, before the put-backs reach b.
void RemoveTheOldFileOfB(LPCSTR, LPCSTR) { std::filesystem::remove("set/b.dat.old"); }

// The disk fails every move from b's old name.
bool FailMovesFromTheOldNameOfB(LPCSTR existingName, LPCSTR) {
  return std::strcmp(existingName, "set/b.dat.old") != 0;
}

// The three files of a set in "set/" of a folder of the test's, which is the current one.
class FileReplacementSet : public testing::Test {
 protected:
  FileReplacementSet() : here_(folder_.path()) {}
  ~FileReplacementSet() override { ClearFileFaults(); }

  // The set afresh: the files marked 'x' in `existing` hold their old bytes with `mode`.
  void MakeSet(const char* existing, mode_t mode) {
    std::filesystem::remove_all(folder_.path() + "/set");
    folder_.MakeDirectory("set");
    for (int i = 0; i < kSetSize; ++i) {
      before_[i] = {};
      if (existing[i] != 'x') continue;
      folder_.WriteFile(kSetPaths[i], kOldBytes[i]);
      ASSERT_EQ(chmod(Host(kSetPaths[i]).c_str(), mode), 0);
      before_[i] = StampOf(Host(kSetPaths[i]));
    }
  }
  int Replace(ReplacementOutcome* outcome) {
    FileReplacement files[kSetSize];
    for (int i = 0; i < kSetSize; ++i)
      files[i] = {kSetPaths[i], kNewBytes[i], std::strlen(kNewBytes[i])};
    return ReplaceFilesContents(files, kSetSize, outcome);
  }
  std::string Host(const std::string& relative) const { return folder_.path() + "/" + relative; }

  TempFolder folder_;
  ScopedCurrentDirectory here_;
  Stamp before_[kSetSize];
};

// One table over the branches: a file new in this save, a rename that fails (and the put-backs
// that follow it, failing too), a leftover that cannot be removed, a folder sync that fails
// mid-set, a file system without hard links. The old files are kept aside as the files
// themselves, so a put-back gives back the same file (inode and mode), and costs no sync: the
// set syncs its three temporaries and nothing more.
TEST_F(FileReplacementSet, EachFailureLeavesEveryFileWholeAndSaysWhere) {
  struct Row {
    const char* name;
    const char* existing;  // per file: 'x' exists before the save
    void (*fault)(const TempFolder& folder);
    int result, failed, replaced, error;
    const char* refused;
    const char* after;  // per file: 'o' as it was, 'n' the new bytes, '-' no file
    const char* aside;  // per file: 'y' "<file>.old" holds the old bytes, 'd' the test's folder
    bool sameFiles;     // a file as it was is the very file it was
    const char* line;   // in the log, or null
  };
  const Row rows[] = {
      {"all replaced, a stale .old removed, three syncs", "xxx",
       [](const TempFolder& folder) {
         folder.WriteFile("set/b.dat.old", "stale");
         PortSetFileFlushFailures(3, 1);
       },
       0, -1, 3, 0, "", "nnn", "---", true, nullptr},
      {"a file new in this save is removed again", "-xx",
       [](const TempFolder&) { PortSetMoveFailures(2, 1); }, -1, 2, 0, EIO, "set/c.dat", "-oo",
       "---", true,
       "Could not write set/c.dat: it and the 2 files saved with it stay as they were"},
      {"a put-back that fails keeps the old file beside", "xxx",
       [](const TempFolder&) { PortSetMoveFailures(2, 2); }, -1, 2, 1, EIO, "set/c.dat", "ono",
       "-y-", true,
       "Could not put back set/b.dat: it keeps its new bytes, and set/b.dat.old the old ones"},
      // The failed rename's own temporary and old file are removed before the put-backs.
      {"a put-back of a new file that fails", "x-x",
       [](const TempFolder&) {
         PortSetMoveFailures(2, 1);
         PortSetDeleteFailures(2, 1);
       },
       -1, 2, 1, EIO, "set/c.dat", "ono", "---", true,
       "Could not remove set/b.dat, new in this save: it keeps its new bytes"},
      {"a .old in the way that cannot be removed", "xxx",
       [](const TempFolder& folder) { folder.MakeDirectory("set/b.dat.old"); }, -1, 1, 0, EISDIR,
       "set/b.dat.old", "ooo", "-d-", true,
       "Could not write set/b.dat: it and the 2 files saved with it stay as they were"},
      {"a folder sync that fails mid-set", "xxx",
       [](const TempFolder&) { PortSetFolderSyncFailures(1, 1); }, -1, 1, 3, EIO, "set/b.dat",
       "nnn", "---", true, "Wrote set/b.dat, but could not make sure it is on the disk"},
      // Told by the file at the path, not by the name moved from being gone.
      {"a rename that fails with its temporary gone", "xxx",
       [](const TempFolder&) {
         PortSetMoveFailures(1, 1);
         PortSetMoveFailureInterference(RemoveWhatTheMoveMoves);
       },
       -1, 1, 0, EIO, "set/b.dat", "ooo", "---", true,
       "Could not write set/b.dat: it and the 2 files saved with it stay as they were"},
      // A move that found nothing to move made none: the set is put back.
      {"a temporary gone before the renames reach it", "xxx",
       [](const TempFolder&) { PortSetMoveInterference(RemoveTheNextTemporary); }, -1, 1, 0, ENOENT,
       "set/b.dat", "ooo", "---", true,
       "Could not write set/b.dat: it and the 2 files saved with it stay as they were"},
      {"a put-back that fails with the .old gone", "xxx",
       [](const TempFolder&) {
         PortSetMoveFailures(2, 2);
         PortSetMoveFailureInterference(RemoveWhatTheMoveMoves);
       },
       -1, 2, 1, EIO, "set/c.dat", "ono", "---", true,
       "Could not put back set/b.dat: it keeps its new bytes, and the old ones kept aside are "
       "gone"},
      // A file that had an old one is never taken for new and removed.
      {"a put-back whose .old was gone before it", "xxx",
       [](const TempFolder&) {
         PortSetMoveFailures(2, 1);
         PortSetMoveFailureInterference(RemoveTheOldFileOfB);
       },
       -1, 2, 1, EIO, "set/c.dat", "ono", "---", true,
       "Could not put back set/b.dat: it keeps its new bytes, and the old ones kept aside are "
       "gone"},
      // A file new in this save is removed, whatever a move from its .old name would say.
      {"a put-back of a new file that fails on a failing disk", "x-x",
       [](const TempFolder&) {
         PortSetMoveFailures(2, 1);
         PortSetMoveInterference(FailMovesFromTheOldNameOfB);
         PortSetDeleteFailures(2, 1);
       },
       -1, 2, 1, EIO, "set/c.dat", "ono", "---", true,
       "Could not remove set/b.dat, new in this save: it keeps its new bytes"},
      // The folder syncs of a's and b's renames pass, that of b's put-back fails.
      {"a put-back whose write-through fails after the move", "xxx",
       [](const TempFolder&) {
         PortSetMoveFailures(2, 1);
         PortSetFolderSyncFailures(2, 1);
       },
       -1, 2, 0, EIO, "set/c.dat", "ooo", "---", true,
       "Put back set/b.dat, but could not make sure it is on the disk"},
      {"without hard links the old bytes are copied", "xxx",
       [](const TempFolder&) {
         PortSetHardLinksUnsupported(true);
         PortSetMoveFailures(2, 1);
       },
       -1, 2, 0, EIO, "set/c.dat", "ooo", "---", false,
       "Could not write set/c.dat: it and the 2 files saved with it stay as they were"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LogCapture log;
    MakeSet(row.existing, 0640);
    row.fault(folder_);
    ReplacementOutcome outcome;
    errno = 0;
    EXPECT_EQ(Replace(&outcome), row.result);
    const int error = errno;
    ClearFileFaults();
    EXPECT_EQ(outcome.failed, row.failed);
    EXPECT_EQ(outcome.replaced, row.replaced);
    EXPECT_EQ(outcome.error, row.error) << std::strerror(outcome.error);
    if (row.result != 0) { EXPECT_EQ(error, row.error); }
    EXPECT_STREQ(outcome.refused, row.refused);
    const std::string text = log.Contents();
    if (row.line) { EXPECT_TRUE(Contains(text, row.line)) << text; }
    for (int i = 0; i < kSetSize; ++i) {
      SCOPED_TRACE(kSetPaths[i]);
      const std::string path = kSetPaths[i];
      const char after = row.after[i];
      EXPECT_EQ(folder_.Exists(path), after != '-');
      if (after == 'n') { EXPECT_EQ(folder_.ReadFile(path), kNewBytes[i]); }
      if (after == 'o') {
        EXPECT_EQ(folder_.ReadFile(path), kOldBytes[i]);
        if (row.sameFiles) {
          const Stamp now = StampOf(Host(path));
          EXPECT_EQ(now.inode, before_[i].inode);
          EXPECT_EQ(now.mode, 0640u);
        }
      }
      EXPECT_FALSE(folder_.Exists(path + ".tmp"));
      if (row.aside[i] == 'd') {
        EXPECT_TRUE(std::filesystem::is_directory(Host(path + ".old")));
      } else if (row.aside[i] == 'y') {
        EXPECT_EQ(folder_.ReadFile(path + ".old"), kOldBytes[i]);
        EXPECT_EQ(StampOf(Host(path + ".old")).inode, before_[i].inode);
      } else {
        EXPECT_FALSE(folder_.Exists(path + ".old"));
        EXPECT_FALSE(Contains(text, path + ".old")) << "the log names a file that is not there";
      }
    }
  }
}

// A settings file the player's game may rename but not read (mode 0200, or none at all) does
// not stop the save: the old file is kept aside by its name, never read, and a save that fails
// gives it back with its own mode. As root the test runs as nobody, whom the modes stop.
TEST_F(FileReplacementSet, OldFilesTheGameMayNotReadAreKeptAsideAllTheSame) {
  ASSERT_EQ(chmod(folder_.path().c_str(), 0755), 0);
  for (const mode_t mode : {mode_t{0200}, mode_t{0}}) {
    SCOPED_TRACE(mode);
    for (const bool renameFails : {true, false}) {
      SCOPED_TRACE(renameFails ? "a rename fails" : "all replaced");
      MakeSet("xxx", mode);
      GiveToNobodyWhenRoot(Host("set"));
      for (const char* path : kSetPaths) GiveToNobodyWhenRoot(Host(path));
      if (renameFails) PortSetMoveFailures(2, 1);
      ReplacementOutcome outcome;
      int result;
      {
        AsNobodyWhenRoot nobody;
        result = Replace(&outcome);
      }
      ClearFileFaults();
      EXPECT_EQ(result, renameFails ? -1 : 0);
      EXPECT_EQ(outcome.error, renameFails ? EIO : 0) << std::strerror(outcome.error);
      EXPECT_EQ(outcome.replaced, renameFails ? 0 : kSetSize);
      for (int i = 0; i < kSetSize; ++i) {
        SCOPED_TRACE(kSetPaths[i]);
        const Stamp now = StampOf(Host(kSetPaths[i]));
        if (renameFails) {
          EXPECT_EQ(now.inode, before_[i].inode);
          EXPECT_EQ(now.mode, mode);
        } else {
          EXPECT_NE(now.inode, before_[i].inode);
          EXPECT_EQ(folder_.ReadFile(kSetPaths[i]), kNewBytes[i]);
        }
        EXPECT_FALSE(folder_.Exists(std::string(kSetPaths[i]) + ".old"));
      }
    }
  }
}

}  // namespace
