// Replacing whole files so that neither a failed write nor a power cut loses them: the bytes go
// to a temporary file beside each, which is synced to the disk before it is renamed over the
// old file, and the folder is synced after the rename. A set of files that belong together is
// replaced as one: no file is renamed until every temporary is written.
#pragma once

#include <cstddef>

struct FileReplacement {
  const char* path;
  const void* bytes;
  size_t size;
};

// Writes the bytes to "<path>.tmp" (a leftover of that name, a link too, is removed first and
// never followed), syncs it, renames it over `path` and syncs the folder. 0.
// When writing, syncing or renaming the temporary file fails: -1, `path` as it was, no
// temporary file left, and the log says so. When only the folder's sync fails, the new bytes
// are in place but may not outlive a power cut: -1, and the log says that. After a failure
// errno holds the system's reason for the first step that failed (0 when there is none).
int ReplaceFileContents(const char* path, const void* bytes, size_t size);

// The same for `count` files as one: every temporary is written and synced before the first
// rename, so a failure while writing leaves every file as it was and no temporary behind. 0
// when all are replaced; otherwise -1, errno as above, *failed the index of the first file
// whose step failed and *replaced the number of files that now hold their new bytes: 0 after a
// failed write; after a folder sync that failed, all of them (the renames go on); after a
// failed rename, the files before it (the rest keep their old bytes).
int ReplaceFilesContents(const FileReplacement* files, int count, int* failed, int* replaced);
