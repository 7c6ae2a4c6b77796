#include "runtime/platform/files/file_replacement.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include "port/win32.h"
#include "runtime/platform/core/log.h"

namespace {

constexpr DWORD kLargestWrite = 0x40000000u;
constexpr DWORD kCopyChunk = 4096;

typedef char BesideName[kReplacementNameSize];

bool NameBeside(const char* path, const char* suffix, BesideName& name) {
  return std::snprintf(name, sizeof(name), "%s%s", path, suffix) < static_cast<int>(sizeof(name));
}

// The first step that fails gives the reason and the name; the clean-up and the log must not
// replace them.
bool Step(ReplacementOutcome* outcome, bool done, const char* name) {
  if (!done && outcome->refused[0] == '\0') {
    outcome->error = errno;
    std::snprintf(outcome->refused, sizeof(outcome->refused), "%s", name);
  }
  return done;
}

bool WriteAll(HANDLE file, const void* bytes, size_t size) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  while (size > 0) {
    const DWORD chunk = size > kLargestWrite ? kLargestWrite : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(file, p, chunk, &written, nullptr) || written != chunk) return false;
    p += chunk;
    size -= chunk;
  }
  return true;
}

// Every byte of `from`, to its end.
bool CopyAll(HANDLE from, HANDLE to) {
  unsigned char buffer[kCopyChunk];
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(from, buffer, sizeof(buffer), &read, nullptr)) return false;
    if (read == 0) return true;
    if (!WriteAll(to, buffer, read)) return false;
  }
}

bool IsNotFound(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Removes what lies at `name`, a link itself and never what it points to. False, with errno,
// when something is there and stays.
bool RemoveLeftover(const char* name) {
  errno = 0;
  return DeleteFileA(name) || IsNotFound(GetLastError());
}

// Writes `name`, a new regular file of ours beside `path`, with the bytes or with all of
// `from`, and syncs it. A leftover of that name is removed first, and the file is created
// exclusively, which fails rather than follow a link put there since. Synced before any rename:
// otherwise after a power cut a name could stand for a file whose bytes never reached the disk.
// A leftover that stays is the name refused; after it, the file's own path.
bool WriteBeside(const char* name, const char* path, const void* bytes, size_t size, HANDLE from,
                 ReplacementOutcome* outcome) {
  if (!Step(outcome, RemoveLeftover(name), name)) return false;
  errno = 0;
  HANDLE handle =
      CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (!Step(outcome, handle != INVALID_HANDLE_VALUE, path)) return false;
  const bool filled =
      from != INVALID_HANDLE_VALUE ? CopyAll(from, handle) : WriteAll(handle, bytes, size);
  bool written = Step(outcome, filled, path) && Step(outcome, FlushFileBuffers(handle), path);
  written = Step(outcome, CloseHandle(handle), path) && written;
  if (!written) DeleteFileA(name);
  return written;
}

// What link(2) answers where this file system cannot give this file a second name, though it
// has the file: none at all (vfat), another device, too many names, or a file of another user.
bool LinksRefusedHere(int error) {
  return error == EPERM || error == EXDEV || error == ENOTSUP || error == EMLINK || error == ENOSYS;
}

// The old file kept aside as "<path>.old": the file itself under a second name, so that it
// need not be readable, costs no sync, and a put-back gives back the very file, its mode too;
// where the file system gives it no second name, a synced copy of its bytes. Nothing, and no
// leftover of that name, when the file does not exist: `kept` tells which.
bool KeepOldFile(const char* path, bool* kept, ReplacementOutcome* outcome) {
  *kept = false;
  BesideName old;
  if (!NameBeside(path, ".old", old)) {
    errno = ENAMETOOLONG;
    return Step(outcome, false, path);
  }
  if (!Step(outcome, RemoveLeftover(old), old)) return false;
  errno = 0;
  if (CreateHardLinkA(old, path, nullptr)) return *kept = true;
  if (GetLastError() == ERROR_FILE_NOT_FOUND) return true;
  if (!LinksRefusedHere(errno)) return Step(outcome, false, path);
  errno = 0;
  HANDLE from = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (from == INVALID_HANDLE_VALUE)
    return Step(outcome, GetLastError() == ERROR_FILE_NOT_FOUND, path);
  *kept = WriteBeside(old, path, nullptr, 0, from, outcome);
  CloseHandle(from);
  return *kept;
}

bool WriteTemporary(const FileReplacement& file, ReplacementOutcome* outcome) {
  BesideName temporary;
  if (!NameBeside(file.path, ".tmp", temporary)) {
    errno = ENAMETOOLONG;
    return Step(outcome, false, file.path);
  }
  return WriteBeside(temporary, file.path, file.bytes, file.size, INVALID_HANDLE_VALUE, outcome);
}

void DeleteBeside(const char* path, const char* suffix) {
  BesideName name;
  if (NameBeside(path, suffix, name)) DeleteFileA(name);
}

bool Exists(const char* name) { return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES; }

// Which file a name stands for: its volume and its index there. Asked through a handle that
// only looks, so that a file the game may not read is told too.
struct FileIdentity {
  DWORD volume, indexHigh, indexLow;
};

bool IdentityOf(const char* name, FileIdentity* identity) {
  HANDLE handle = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(handle, &info);
  CloseHandle(handle);
  if (known) *identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  return known;
}

// Whether `path` stands for the file of that identity. After a move reported as failed, it
// tells a move that happened (MOVEFILE_WRITE_THROUGH's sync fails after the rename) from one
// that did not: that the old name is gone does not, since another program may have removed it.
bool IsFileAt(const char* path, const FileIdentity& identity) {
  FileIdentity now;
  return IdentityOf(path, &now) && now.volume == identity.volume &&
         now.indexHigh == identity.indexHigh && now.indexLow == identity.indexLow;
}

enum class PutBackResult { Done, DoneNotSynced, KeepsNewBesideOld, KeepsNewOldGone, NewNotRemoved };

// The old file back in place from "<path>.old", or the file removed when it was new in this
// save. Which it was is what the save kept aside, never whether a "<path>.old" is found now: one
// gone since (another program's doing) must not have the file taken for new and removed.
PutBackResult PutBack(const char* path, bool hadOld) {
  if (!hadOld) return RemoveLeftover(path) ? PutBackResult::Done : PutBackResult::NewNotRemoved;
  BesideName old;
  NameBeside(path, ".old", old);
  FileIdentity kept;
  const bool known = IdentityOf(old, &kept);
  if (MoveFileExA(old, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return PutBackResult::Done;
  if (known && IsFileAt(path, kept)) return PutBackResult::DoneNotSynced;
  return Exists(old) ? PutBackResult::KeepsNewBesideOld : PutBackResult::KeepsNewOldGone;
}

}  // namespace

int ReplaceFilesContents(const FileReplacement* files, int count, ReplacementOutcome* outcome) {
  *outcome = {-1, 0, 0, ""};
  auto fail = [&](int index) {
    if (outcome->failed < 0) outcome->failed = index;
    errno = outcome->error;
    return -1;
  };
  // One rename cannot leave a set half done: a single file needs no old file kept aside.
  const bool keepOld = count > 1;
  std::vector<bool> hadOld(count, false);
  for (int i = 0; i < count; ++i) {
    bool kept = false;
    if (WriteTemporary(files[i], outcome) &&
        (!keepOld || KeepOldFile(files[i].path, &kept, outcome))) {
      hadOld[i] = kept;
      continue;
    }
    for (int j = 0; j <= i; ++j) {
      DeleteBeside(files[j].path, ".tmp");
      if (keepOld) DeleteBeside(files[j].path, ".old");
    }
    if (count == 1)
      LogPrintf("Could not write %s: it stays as it was", files[i].path);
    else
      LogPrintf("Could not write %s: it and the %d files saved with it stay as they were",
                files[i].path, count - 1);
    return fail(i);
  }
  for (int i = 0; i < count; ++i) {
    BesideName temporary;
    NameBeside(files[i].path, ".tmp", temporary);
    FileIdentity written;
    const bool known = IdentityOf(temporary, &written);
    errno = 0;
    const bool moved =
        MoveFileExA(temporary, files[i].path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    const DWORD moveError = moved ? ERROR_SUCCESS : GetLastError();
    if (Step(outcome, moved, files[i].path)) {
      ++outcome->replaced;
      continue;
    }
    // A write-through that fails after the move leaves the new file in place; the others go on
    // being replaced, so that the set stays one. (Should the temporary's identity be unknown, its
    // name gone is taken for the move, unless the move found nothing to move: removing the old
    // file of a file replaced would lose it.)
    if (known ? IsFileAt(files[i].path, written) : !IsNotFound(moveError) && !Exists(temporary)) {
      LogPrintf("Wrote %s, but could not make sure it is on the disk", files[i].path);
      ++outcome->replaced;
      fail(i);
      continue;
    }
    for (int j = i; j < count; ++j) {
      DeleteBeside(files[j].path, ".tmp");
      if (keepOld) DeleteBeside(files[j].path, ".old");
    }
    for (int j = i - 1; j >= 0; --j) {
      switch (PutBack(files[j].path, hadOld[j])) {
        case PutBackResult::Done:
          --outcome->replaced;
          break;
        case PutBackResult::DoneNotSynced:
          LogPrintf("Put back %s, but could not make sure it is on the disk", files[j].path);
          --outcome->replaced;
          break;
        case PutBackResult::KeepsNewBesideOld:
          LogPrintf("Could not put back %s: it keeps its new bytes, and %s.old the old ones",
                    files[j].path, files[j].path);
          break;
        case PutBackResult::KeepsNewOldGone:
          LogPrintf(
              "Could not put back %s: it keeps its new bytes, and the old ones kept aside "
              "are gone",
              files[j].path);
          break;
        case PutBackResult::NewNotRemoved:
          LogPrintf("Could not remove %s, new in this save: it keeps its new bytes", files[j].path);
          break;
      }
    }
    if (outcome->replaced == 0 && count > 1)
      LogPrintf("Could not write %s: it and the %d files saved with it stay as they were",
                files[i].path, count - 1);
    else if (outcome->replaced == 0)
      LogPrintf("Could not write %s: it stays as it was", files[i].path);
    else
      LogPrintf("Could not write %s: %d of the %d files saved with it keep their new bytes",
                files[i].path, outcome->replaced, count - 1);
    return fail(i);
  }
  if (keepOld)
    for (int i = 0; i < count; ++i) DeleteBeside(files[i].path, ".old");
  return outcome->failed < 0 ? 0 : fail(outcome->failed);
}

int ReplaceFileContents(const char* path, const void* bytes, size_t size,
                        ReplacementOutcome* outcome) {
  const FileReplacement file = {path, bytes, size};
  ReplacementOutcome own;
  return ReplaceFilesContents(&file, 1, outcome ? outcome : &own);
}
