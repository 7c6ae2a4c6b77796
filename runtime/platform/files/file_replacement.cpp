#include "runtime/platform/files/file_replacement.h"

#include <cerrno>
#include <cstdio>

#include "port/win32.h"
#include "runtime/platform/core/log.h"

namespace {

constexpr DWORD kLargestWrite = 0x40000000u;
constexpr size_t kTemporaryNameSize = 300;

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

bool TemporaryName(const char* path, char (&temporary)[kTemporaryNameSize]) {
  return std::snprintf(temporary, sizeof(temporary), "%s.tmp", path) <
         static_cast<int>(sizeof(temporary));
}

// The first step that fails gives the reason; the clean-up and the log must not replace it.
struct FirstError {
  int error = 0;
  bool Step(bool done) {
    if (!done && error == 0) error = errno;
    return done;
  }
};

// Writes the bytes to the file's temporary and syncs it. The temporary is a new regular file
// of ours: a leftover of that name is removed (a link itself, never what it points to) and the
// file is created exclusively, which fails rather than follow a link put there since. Synced
// before the rename: otherwise after a power cut the name could stand for a file whose bytes
// never reached the disk.
bool WriteTemporary(const FileReplacement& file, FirstError* first) {
  char temporary[kTemporaryNameSize];
  if (!TemporaryName(file.path, temporary)) {
    if (first->error == 0) first->error = ENAMETOOLONG;
    return false;
  }
  DeleteFileA(temporary);
  errno = 0;
  HANDLE handle =
      CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (!first->Step(handle != INVALID_HANDLE_VALUE)) return false;
  bool written =
      first->Step(WriteAll(handle, file.bytes, file.size)) && first->Step(FlushFileBuffers(handle));
  written = first->Step(CloseHandle(handle)) && written;
  if (!written) DeleteFileA(temporary);
  return written;
}

void DeleteTemporary(const char* path) {
  char temporary[kTemporaryNameSize];
  if (TemporaryName(path, temporary)) DeleteFileA(temporary);
}

}  // namespace

int ReplaceFilesContents(const FileReplacement* files, int count, int* failed, int* replaced) {
  FirstError first;
  *failed = -1;
  *replaced = 0;
  auto fail = [&](int index) {
    if (*failed < 0) *failed = index;
    errno = first.error;
    return -1;
  };
  errno = 0;
  for (int i = 0; i < count; ++i) {
    if (WriteTemporary(files[i], &first)) continue;
    for (int j = 0; j < i; ++j) DeleteTemporary(files[j].path);
    if (count == 1)
      LogPrintf("Could not write %s: it stays as it was", files[i].path);
    else
      LogPrintf("Could not write %s: it and the %d files saved with it stay as they were",
                files[i].path, count - 1);
    return fail(i);
  }
  for (int i = 0; i < count; ++i) {
    char temporary[kTemporaryNameSize];
    TemporaryName(files[i].path, temporary);
    if (first.Step(MoveFileExA(temporary, files[i].path,
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))) {
      ++*replaced;
      continue;
    }
    // A write-through that fails after the move leaves the new file in place; the others go on
    // being replaced, so that the set stays one.
    if (GetFileAttributesA(temporary) == INVALID_FILE_ATTRIBUTES) {
      LogPrintf("Wrote %s, but could not make sure it is on the disk", files[i].path);
      ++*replaced;
      fail(i);
      continue;
    }
    for (int j = i; j < count; ++j) DeleteTemporary(files[j].path);
    LogPrintf("Could not write %s: it stays as it was", files[i].path);
    if (i > 0) LogPrintf("%d of the %d files saved with it were replaced before it", i, count - 1);
    return fail(i);
  }
  return *failed < 0 ? 0 : fail(*failed);
}

int ReplaceFileContents(const char* path, const void* bytes, size_t size) {
  const FileReplacement file = {path, bytes, size};
  int failed, replaced;
  return ReplaceFilesContents(&file, 1, &failed, &replaced);
}
