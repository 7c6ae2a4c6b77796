/*
 * Implements the Windows file calls on POSIX. Each call translates the Windows path through
 * PortTranslatePath, makes the host call, and reports failure either with PortRefuseFileCall (a
 * chosen Windows code and errno) or with PortFailFromErrno. Open files are PortFile objects
 * registered in the handle table. Later calls look them up by handle and hold a shared_ptr for the
 * call's length. Test hooks make chosen calls fail on demand: counted failures under one mutex,
 * atomic flags and interference callbacks.
 */
#include "port/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "port/files/file_internal.h"
#include "port/files/path_translate.h"
#include "port/kernel/last_error.h"

PortFile::~PortFile() {
  // fd stays -1 until CreateFileA sets it, so an unopened PortFile closes nothing.
  if (fd >= 0) close(fd);
}

namespace {

// Calls that succeed before the injected failures begin, and how many fail then.
struct InjectedFailures {
  // Both counts are consumed by InjectedFailure; failCount INT_MAX means failing for good.
  int succeedFirst = 0;
  int failCount = 0;
};
std::mutex gInjectedFailureLock;
InjectedFailures gFlushFailures;
InjectedFailures gMoveFailures;
InjectedFailures gFolderSyncFailures;
InjectedFailures gDeleteFailures;
std::atomic<bool> gDiskFull{false};
std::atomic<bool> gHardLinksUnsupported{false};
std::atomic<void (*)(LPCSTR, LPCSTR)> gMoveFailureInterference{nullptr};
std::atomic<bool (*)(LPCSTR, LPCSTR)> gMoveInterference{nullptr};

// For {2, 1}, calls 1 and 2 pass, call 3 fails, and every later call passes because failCount has
// reached 0.
bool InjectedFailure(InjectedFailures* failures) {
  std::lock_guard<std::mutex> hold(gInjectedFailureLock);
  if (failures->failCount == 0) return false;
  if (failures->succeedFirst > 0) {
    --failures->succeedFirst;
    return false;
  }
  if (failures->failCount != INT_MAX) --failures->failCount;
  return true;
}

bool Translate(LPCSTR name, PortHostPath* out) {
  DWORD error = ERROR_SUCCESS;
  if (PortTranslatePath(name, out, &error)) return true;
  // A name PortTranslatePath calls invalid maps to EINVAL; any other refusal maps to ENOENT.
  PortRefuseFileCall(error, error == ERROR_INVALID_NAME ? EINVAL : ENOENT);
  return false;
}

// The checks ReadFile and WriteFile make before they move bytes: the file behind the handle,
// or null with the last error set.
std::shared_ptr<PortFile> FileForTransfer(HANDLE handle, const void* buffer, DWORD bytes,
                                          LPOVERLAPPED overlapped, bool writing) {
  std::shared_ptr<PortFile> file = PortLookup<PortFile>(handle);
  if (!file) {
    PortRefuseFileCall(ERROR_INVALID_HANDLE, EBADF);
    return nullptr;
  }
  // Overlapped I/O is never supported, and a null buffer is allowed only for a zero-byte transfer.
  if (overlapped || (!buffer && bytes > 0)) {
    PortRefuseFileCall(ERROR_INVALID_PARAMETER, EINVAL);
    return nullptr;
  }
  if (!(writing ? file->canWrite : file->canRead)) {
    PortRefuseFileCall(ERROR_ACCESS_DENIED, EBADF);
    return nullptr;
  }
  return file;
}

// fsync of the folder that holds the path, so that a rename into it is on the disk.
bool SyncFolderOf(const std::string& path) {
  if (InjectedFailure(&gFolderSyncFailures)) {
    errno = EIO;
    return false;
  }
  const size_t slash = path.find_last_of('/');
  // "/a/b" gives "/a", and "/b" gives "/".
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  // Saved and restored around close so the caller's PortFailFromErrno sees fsync's error.
  const int error = errno;
  close(fd);
  errno = error;
  return synced;
}

}  // namespace

HANDLE WINAPI CreateFileA(LPCSTR fileName, DWORD access, DWORD, LPSECURITY_ATTRIBUTES,
                          DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE) {
  PortHostPath host;
  if (!Translate(fileName, &host)) return INVALID_HANDLE_VALUE;

  const bool read = (access & GENERIC_READ) != 0;
  const bool write = (access & GENERIC_WRITE) != 0;
  // The access bits choose the open mode; with neither bit set, O_RDONLY is used unless the next
  // line applies.
  int flags = O_CLOEXEC | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
  // Access 0 asks about an existing file without the right to read it.
  if (!read && !write && creationDisposition == OPEN_EXISTING) flags = O_CLOEXEC | O_PATH;
  switch (creationDisposition) {
    case CREATE_NEW:
      flags |= O_CREAT | O_EXCL;
      break;
    case CREATE_ALWAYS:
      flags |= O_CREAT | O_TRUNC;
      break;
    case OPEN_EXISTING:
      break;
    case OPEN_ALWAYS:
      flags |= O_CREAT;
      break;
    case TRUNCATE_EXISTING:
      if (!write) {
        PortRefuseFileCall(ERROR_INVALID_PARAMETER, EINVAL);
        return INVALID_HANDLE_VALUE;
      }
      flags |= O_TRUNC;
      break;
    default:
      PortRefuseFileCall(ERROR_INVALID_PARAMETER, EINVAL);
      return INVALID_HANDLE_VALUE;
  }

  struct stat before;
  const bool existed = stat(host.path.c_str(), &before) == 0;
  // The stat before open is needed because opening a directory read-only succeeds on the host, yet
  // this call must refuse it.
  if (existed && S_ISDIR(before.st_mode)) {
    PortRefuseFileCall(ERROR_ACCESS_DENIED, EISDIR);
    return INVALID_HANDLE_VALUE;
  }
  // This only reports ERROR_FILE_EXISTS early; O_EXCL still decides if the file appears in
  // between.
  if (existed && creationDisposition == CREATE_NEW) {
    PortRefuseFileCall(ERROR_FILE_EXISTS, EEXIST);
    return INVALID_HANDLE_VALUE;
  }
  // The host's umask still narrows these modes.
  mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  int fd = open(host.path.c_str(), flags, mode);
  if (fd < 0) {
    PortFailFromErrno(host.parentExists);
    return INVALID_HANDLE_VALUE;
  }
  auto file = std::make_shared<PortFile>();
  file->fd = fd;
  file->canRead = read;
  file->canWrite = write;
  file->hostPath = host.path;
  HANDLE handle = PortRegisterObject(std::move(file));
  if (!handle) {
    PortRefuseFileCall(ERROR_TOO_MANY_OPEN_FILES, EMFILE);
    return INVALID_HANDLE_VALUE;
  }
  // On success, CREATE_ALWAYS and OPEN_ALWAYS over an existing file set ERROR_ALREADY_EXISTS;
  // every other success clears the last error.
  const bool reportsExisting =
      existed && (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS);
  SetLastError(reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL WINAPI ReadFile(HANDLE handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
                     LPOVERLAPPED overlapped) {
  if (bytesRead) *bytesRead = 0;
  std::shared_ptr<PortFile> file = FileForTransfer(handle, buffer, bytesToRead, overlapped, false);
  if (!file) return FALSE;
  DWORD total = 0;
  auto* out = static_cast<char*>(buffer);
  // Loops over short reads and stops early only at end of file, which still returns TRUE with the
  // smaller count.
  while (total < bytesToRead) {
    ssize_t n = read(file->fd, out + total, bytesToRead - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      // On failure the bytes already read are still reported.
      if (bytesRead) *bytesRead = total;
      PortFailFromErrno(true);
      return FALSE;
    }
    if (n == 0) break;
    total += static_cast<DWORD>(n);
  }
  if (bytesRead) *bytesRead = total;
  return TRUE;
}

BOOL WINAPI WriteFile(HANDLE handle, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                      LPOVERLAPPED overlapped) {
  if (bytesWritten) *bytesWritten = 0;
  std::shared_ptr<PortFile> file = FileForTransfer(handle, buffer, bytesToWrite, overlapped, true);
  if (!file) return FALSE;
  // The simulated full disk refuses before any byte is written; a zero-byte write still succeeds.
  if (gDiskFull && bytesToWrite > 0) {
    PortRefuseFileCall(ERROR_DISK_FULL, ENOSPC);
    return FALSE;
  }
  DWORD total = 0;
  const auto* in = static_cast<const char*>(buffer);
  // Loops until every byte is written, retrying after EINTR.
  while (total < bytesToWrite) {
    ssize_t n = write(file->fd, in + total, bytesToWrite - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (bytesWritten) *bytesWritten = total;
      PortFailFromErrno(true);
      return FALSE;
    }
    total += static_cast<DWORD>(n);
  }
  if (bytesWritten) *bytesWritten = total;
  return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE handle, LONG distance, PLONG distanceHigh, DWORD moveMethod) {
  std::shared_ptr<PortFile> file = PortLookup<PortFile>(handle);
  if (!file) {
    PortRefuseFileCall(ERROR_INVALID_HANDLE, EBADF);
    return INVALID_SET_FILE_POINTER;
  }
  // With distanceHigh, the two halves form one signed 64-bit offset: distance -1 with high 0
  // becomes +4294967295. Without it, distance is sign-extended, so -1 moves back one byte.
  int64_t move = distanceHigh
                     ? static_cast<int64_t>(
                           (static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                           static_cast<uint32_t>(distance))
                     : static_cast<int64_t>(distance);
  int64_t base;
  switch (moveMethod) {
    case FILE_BEGIN:
      base = 0;
      break;
    case FILE_CURRENT:
      base = lseek(file->fd, 0, SEEK_CUR);
      break;
    case FILE_END: {
      struct stat st;
      // FILE_END starts from the current size; a failed fstat leaves base at -1, which is caught
      // below.
      base = fstat(file->fd, &st) == 0 ? st.st_size : -1;
      break;
    }
    default:
      PortRefuseFileCall(ERROR_INVALID_PARAMETER, EINVAL);
      return INVALID_SET_FILE_POINTER;
  }
  if (base < 0) {
    PortFailFromErrno(true);
    return INVALID_SET_FILE_POINTER;
  }
  // Moving before offset 0 is refused without touching the file position.
  if ((move < 0 && base + move < 0)) {
    PortRefuseFileCall(ERROR_NEGATIVE_SEEK, EINVAL);
    return INVALID_SET_FILE_POINTER;
  }
  if (move > 0 && base > INT64_MAX - move) {
    PortRefuseFileCall(ERROR_INVALID_PARAMETER, EOVERFLOW);
    return INVALID_SET_FILE_POINTER;
  }
  int64_t target = base + move;
  // Without distanceHigh, the whole position must fit the returned DWORD below all ones.
  if (!distanceHigh && target > 0xFFFFFFFELL) {
    PortRefuseFileCall(ERROR_INVALID_PARAMETER, EOVERFLOW);
    return INVALID_SET_FILE_POINTER;
  }
  if (lseek(file->fd, static_cast<off_t>(target), SEEK_SET) < 0) {
    PortFailFromErrno(true);
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(target) >> 32);
  // Clearing the last error lets a caller tell a low DWORD equal to INVALID_SET_FILE_POINTER from
  // a failure.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(static_cast<uint64_t>(target));
}

DWORD WINAPI GetFileSize(HANDLE handle, LPDWORD fileSizeHigh) {
  std::shared_ptr<PortFile> file = PortLookup<PortFile>(handle);
  if (!file) {
    PortRefuseFileCall(ERROR_INVALID_HANDLE, EBADF);
    return INVALID_FILE_SIZE;
  }
  struct stat st;
  if (fstat(file->fd, &st) != 0) {
    PortFailFromErrno(true);
    return INVALID_FILE_SIZE;
  }
  uint64_t size = static_cast<uint64_t>(st.st_size);
  if (fileSizeHigh) *fileSizeHigh = static_cast<DWORD>(size >> 32);
  // As in SetFilePointer, this lets a size whose low half equals INVALID_FILE_SIZE be told from
  // failure.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}

BOOL WINAPI GetFileInformationByHandle(HANDLE handle, LPBY_HANDLE_FILE_INFORMATION information) {
  std::shared_ptr<PortFile> file = PortLookup<PortFile>(handle);
  if (!file) {
    PortRefuseFileCall(ERROR_INVALID_HANDLE, EBADF);
    return FALSE;
  }
  if (!information) {
    PortRefuseFileCall(ERROR_INVALID_PARAMETER, EINVAL);
    return FALSE;
  }
  struct statx sx;
  // AT_EMPTY_PATH examines the descriptor itself, which also works for the O_PATH handles opened
  // with access 0.
  if (statx(file->fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
    PortFailFromErrno(true);
    return FALSE;
  }
  BY_HANDLE_FILE_INFORMATION& info = *information;
  PortFileFacts(sx, &info.dwFileAttributes, &info.ftCreationTime, &info.ftLastAccessTime,
                &info.ftLastWriteTime);
  // Linux's majors have 12 bits and its minors 20: the serial number keeps a device whole.
  info.dwVolumeSerialNumber = static_cast<DWORD>(sx.stx_dev_major << 20 | sx.stx_dev_minor);
  info.nFileSizeHigh = static_cast<DWORD>(sx.stx_size >> 32);
  info.nFileSizeLow = static_cast<DWORD>(sx.stx_size & 0xFFFFFFFFu);
  info.nNumberOfLinks = sx.stx_nlink;
  info.nFileIndexHigh = static_cast<DWORD>(sx.stx_ino >> 32);
  info.nFileIndexLow = static_cast<DWORD>(sx.stx_ino & 0xFFFFFFFFu);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE handle) {
  std::shared_ptr<PortFile> file = PortLookup<PortFile>(handle);
  if (!file) {
    PortRefuseFileCall(ERROR_INVALID_HANDLE, EBADF);
    return FALSE;
  }
  // Only handles opened for writing may be flushed.
  if (!file->canWrite) {
    PortRefuseFileCall(ERROR_ACCESS_DENIED, EBADF);
    return FALSE;
  }
  if (InjectedFailure(&gFlushFailures)) {
    PortRefuseFileCall(ERROR_IO_DEVICE, EIO);
    return FALSE;
  }
  if (fsync(file->fd) != 0) {
    PortFailFromErrno(true);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI MoveFileExA(LPCSTR existingName, LPCSTR newName, DWORD flags) {
  if (flags & ~(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    PortRefuseFileCall(ERROR_INVALID_PARAMETER, EINVAL);
    return FALSE;
  }
  // A test callback that returns false fails the move before any path is translated or checked.
  if (auto interference = gMoveInterference.load();
      interference && !interference(existingName, newName)) {
    PortRefuseFileCall(ERROR_IO_DEVICE, EIO);
    return FALSE;
  }
  PortHostPath from, to;
  if (!Translate(existingName, &from) || !Translate(newName, &to)) return FALSE;
  struct stat st;
  // lstat reports a missing source through from.parentExists and lets a symbolic link be moved as
  // itself.
  if (lstat(from.path.c_str(), &st) != 0) {
    PortFailFromErrno(from.parentExists);
    return FALSE;
  }
  if (InjectedFailure(&gMoveFailures)) {
    // Runs the test callback at the moment of the injected failure, before the error is set.
    if (auto interference = gMoveFailureInterference.load()) interference(existingName, newName);
    PortRefuseFileCall(ERROR_IO_DEVICE, EIO);
    return FALSE;
  }
  // renameat2's no-replace keeps the check and the move one step.
  const unsigned int mode = (flags & MOVEFILE_REPLACE_EXISTING) ? 0 : RENAME_NOREPLACE;
  int moved = renameat2(AT_FDCWD, from.path.c_str(), AT_FDCWD, to.path.c_str(), mode);
  // Only a no-replace rename that the file system rejects falls back; a replace rename's error
  // goes straight to the check below.
  if (moved != 0 && mode != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // A file system without it: checked, then moved.
    if (lstat(to.path.c_str(), &st) == 0) {
      PortRefuseFileCall(ERROR_ALREADY_EXISTS, EEXIST);
      return FALSE;
    }
    moved = rename(from.path.c_str(), to.path.c_str());
  }
  if (moved != 0) {
    const int error = errno;
    if (error == EEXIST)
      PortRefuseFileCall(ERROR_ALREADY_EXISTS, EEXIST);
    else
      PortFailFromErrno(to.parentExists);
    return FALSE;
  }
  // With write-through, the folder is synced after the rename; if the sync fails, the call returns
  // FALSE although the file has already moved.
  if ((flags & MOVEFILE_WRITE_THROUGH) && !SyncFolderOf(to.path)) {
    PortFailFromErrno(true);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI CreateHardLinkA(LPCSTR fileName, LPCSTR existingFileName, LPSECURITY_ATTRIBUTES) {
  PortHostPath link, existing;
  // The new link name comes first in the arguments, the existing file second.
  if (!Translate(existingFileName, &existing) || !Translate(fileName, &link)) return FALSE;
  struct stat st;
  // Checking the existing file first reports a missing source with its own parent's state.
  if (lstat(existing.path.c_str(), &st) != 0) {
    PortFailFromErrno(existing.parentExists);
    return FALSE;
  }
  // What link(2) says on a file system without hard links (vfat, say).
  if (gHardLinksUnsupported) {
    PortRefuseFileCall(ERROR_ACCESS_DENIED, EPERM);
    return FALSE;
  }
  // A symbolic link is linked itself, never followed.
  if (linkat(AT_FDCWD, existing.path.c_str(), AT_FDCWD, link.path.c_str(), 0) != 0) {
    const int error = errno;
    if (error == EEXIST)
      PortRefuseFileCall(ERROR_ALREADY_EXISTS, EEXIST);
    else
      PortFailFromErrno(link.parentExists);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI DeleteFileA(LPCSTR fileName) {
  PortHostPath host;
  if (!Translate(fileName, &host)) return FALSE;
  struct stat st;
  // lstat makes a symbolic link to a folder count as a link, so it is unlinked, not refused.
  const bool exists = lstat(host.path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    PortRefuseFileCall(ERROR_ACCESS_DENIED, EISDIR);
    return FALSE;
  }
  // Injected failures apply only to names that exist, so a missing file still reports its
  // not-found error.
  if (exists && InjectedFailure(&gDeleteFailures)) {
    PortRefuseFileCall(ERROR_IO_DEVICE, EIO);
    return FALSE;
  }
  if (unlink(host.path.c_str()) != 0) {
    PortFailFromErrno(host.parentExists);
    return FALSE;
  }
  return TRUE;
}

DWORD WINAPI GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
  char* cwd = getcwd(nullptr, 0);
  if (!cwd) {
    PortFailFromErrno(true);
    return 0;
  }
  std::string windows;
  bool converted = PortHostToWindowsPath(cwd, &windows);
  free(cwd);
  if (!converted) {
    PortRefuseFileCall(ERROR_INVALID_NAME, EINVAL);
    return 0;
  }
  // On a short or null buffer, returns the size needed including the terminator; on success,
  // returns the length without it. "C:\\work" gives 8 for a 7-byte buffer and 7 for an 8-byte one.
  if (!buffer || bufferLength < windows.size() + 1) return static_cast<DWORD>(windows.size() + 1);
  std::memcpy(buffer, windows.c_str(), windows.size() + 1);
  return static_cast<DWORD>(windows.size());
}

BOOL WINAPI SetCurrentDirectoryA(LPCSTR pathName) {
  PortHostPath host;
  if (!Translate(pathName, &host)) return FALSE;
  struct stat st;
  // A name that exists but is not a folder gives ERROR_DIRECTORY; a missing one falls through to
  // chdir's error.
  if (stat(host.path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
    PortRefuseFileCall(ERROR_DIRECTORY, ENOTDIR);
    return FALSE;
  }
  if (chdir(host.path.c_str()) != 0) {
    PortFailFromErrno(host.parentExists);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES) {
  PortHostPath host;
  if (!Translate(pathName, &host)) return FALSE;
  if (mkdir(host.path.c_str(), 0777) != 0) {
    int error = errno;
    if (error == EEXIST)
      PortRefuseFileCall(ERROR_ALREADY_EXISTS, EEXIST);
    else if (error == ENOENT)  // a folder missing on the way
      PortRefuseFileCall(ERROR_PATH_NOT_FOUND, ENOENT);
    else
      PortFailFromErrno(host.parentExists);
    return FALSE;
  }
  return TRUE;
}

DWORD WINAPI GetFileAttributesA(LPCSTR fileName) {
  PortHostPath host;
  if (!Translate(fileName, &host)) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  // stat follows symbolic links, so the result describes the target.
  if (stat(host.path.c_str(), &st) != 0) {
    PortFailFromErrno(host.parentExists);
    return INVALID_FILE_ATTRIBUTES;
  }
  // Same attribute rule as PortFileFacts, taken here from stat.
  DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (!(st.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes;
}

DWORD PortGetHostPath(LPCSTR windowsPath, LPSTR buffer, DWORD bufferLength) {
  PortHostPath host;
  if (!Translate(windowsPath, &host)) return 0;
  // Same size convention as GetCurrentDirectoryA: the needed size including the terminator when
  // short, the length without it on success.
  if (!buffer || bufferLength < host.path.size() + 1)
    return static_cast<DWORD>(host.path.size() + 1);
  std::memcpy(buffer, host.path.c_str(), host.path.size() + 1);
  return static_cast<DWORD>(host.path.size());
}

// true fails every flush from the next call on; false turns the injection off.
void PortSetFileFlushFails(bool fails) { PortSetFileFlushFailures(0, fails ? INT_MAX : 0); }

void PortSetFileFlushFailures(int succeedFirst, int failCount) {
  std::lock_guard<std::mutex> hold(gInjectedFailureLock);
  gFlushFailures = {succeedFirst, failCount};
}

void PortSetMoveFailures(int succeedFirst, int failCount) {
  std::lock_guard<std::mutex> hold(gInjectedFailureLock);
  gMoveFailures = {succeedFirst, failCount};
}

void PortSetMoveFailureInterference(void (*interference)(LPCSTR existingName, LPCSTR newName)) {
  // Atomic, so a test can swap the callback while moves run on other threads.
  gMoveFailureInterference = interference;
}

void PortSetMoveInterference(bool (*interference)(LPCSTR existingName, LPCSTR newName)) {
  gMoveInterference = interference;
}

// true fails every folder sync from the next call on; false turns the injection off.
void PortSetFolderSyncFails(bool fails) { PortSetFolderSyncFailures(0, fails ? INT_MAX : 0); }

void PortSetFolderSyncFailures(int succeedFirst, int failCount) {
  std::lock_guard<std::mutex> hold(gInjectedFailureLock);
  gFolderSyncFailures = {succeedFirst, failCount};
}

void PortSetDeleteFailures(int succeedFirst, int failCount) {
  std::lock_guard<std::mutex> hold(gInjectedFailureLock);
  gDeleteFailures = {succeedFirst, failCount};
}

void PortSetHardLinksUnsupported(bool unsupported) { gHardLinksUnsupported = unsupported; }

// Read by WriteFile on each call, so it takes effect on the very next write.
void PortSetDiskFull(bool full) { gDiskFull = full; }
