// Replacing whole files so that neither a failed write nor a power cut loses them: the bytes go
// to a temporary file beside each, which is synced to the disk before it is renamed over the
// old file, and the folder is synced after the rename. A set of files that belong together is
// replaced as one: no file is renamed until every temporary is written and every old file kept
// aside, and a rename that fails puts back the files renamed before it. It assumes one writer
// at a time: another program that renames or removes these files, their temporaries or their
// old files during a replacement can leave the set mixed.
#pragma once

#include <cstddef>

struct FileReplacement {
  const char* path;
  const void* bytes;
  size_t size;
};

constexpr size_t kReplacementNameSize = 300;

// How a replacement ended. After a failure, errno holds `error` too.
struct ReplacementOutcome {
  int failed;    // the index of the first file whose step failed, -1 when none did
  int replaced;  // the files that now hold their new bytes
  int error;     // the system's reason for the first step that failed (0 when there is none)
  // The name that step was refused for: the file's path, or "<path>.tmp" or "<path>.old" when
  // a leftover of that name is in the way and cannot be removed.
  char refused[kReplacementNameSize];
};

// Writes the bytes to "<path>.tmp" (a leftover of that name, a link too, is removed first and
// never followed), syncs it, renames it over `path` and syncs the folder. 0.
// When writing, syncing or renaming the temporary file fails: -1, `path` as it was, no
// temporary file left, and the log says so. When only the folder's sync fails, the new bytes
// are in place but may not outlive a power cut: -1, and the log says that. `outcome`, unless
// it is null, tells how it ended.
int ReplaceFileContents(const char* path, const void* bytes, size_t size,
                        ReplacementOutcome* outcome = nullptr);

// The same for `count` files as one. First every temporary is written and synced, and each
// old file is kept aside as "<path>.old": a hard link to it, so it need not be readable, or
// where the file system refuses one, a synced copy of its bytes; none for a file that does not
// exist. A failure there leaves every file as it was and none of these behind. Then the
// temporaries are renamed in order, and the old files' names removed once the last rename has
// succeeded. A rename that fails moves the old files back over the files renamed before it
// (the very files where they were linked, mode and all) and removes those that did not exist,
// so that all of them are as they were; where a put-back fails too, that file keeps its new
// bytes and its "<path>.old" stays, and the log names both (or says the file was new, or that
// its old file is gone). A folder sync that fails after a rename leaves that file replaced, and
// the renames go on; one that fails after a put-back leaves that file put back; the log says
// either. Whether a move reported as failed was made is told by the file at the path, not by
// the name moved from being gone, and one that found nothing to move made none; whether a file
// was new in this save is what was kept aside for it, not whether its "<path>.old" is found at
// the put-back. 0 when all are replaced, else -1. A power cut during the renames may still
// leave some files new and the rest old, each whole, with the old files beside them.
int ReplaceFilesContents(const FileReplacement* files, int count, ReplacementOutcome* outcome);
