// Basic file functions of the kernel over POSIX files, on the drive view of path_translate.h.
#pragma once

#include "port/kernel/handles.h"
#include "port/kernel/win32_types.h"

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u

#define FILE_SHARE_READ 0x1u
#define FILE_SHARE_WRITE 0x2u
#define FILE_SHARE_DELETE 0x4u

#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u

#define FILE_ATTRIBUTE_READONLY 0x1u
#define FILE_ATTRIBUTE_HIDDEN 0x2u
#define FILE_ATTRIBUTE_SYSTEM 0x4u
#define FILE_ATTRIBUTE_DIRECTORY 0x10u
#define FILE_ATTRIBUTE_ARCHIVE 0x20u
#define FILE_ATTRIBUTE_NORMAL 0x80u
#define FILE_ATTRIBUTE_TEMPORARY 0x100u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

#define FILE_BEGIN 0u
#define FILE_CURRENT 1u
#define FILE_END 2u
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu

#define MOVEFILE_REPLACE_EXISTING 0x1u
#define MOVEFILE_WRITE_THROUGH 0x8u

struct OVERLAPPED;
typedef OVERLAPPED* LPOVERLAPPED;

// Every function below that fails leaves errno at the host's reason as well as the last error,
// for a refusal of the port's own too: EISDIR for a folder opened or deleted as a file, EEXIST
// for a name that CREATE_NEW or a move without MOVEFILE_REPLACE_EXISTING finds taken.

// Sharing modes, security attributes, flags and the template are accepted and not enforced.
// A directory cannot be opened (ERROR_ACCESS_DENIED). CREATE_ALWAYS and OPEN_ALWAYS on an
// existing file succeed with ERROR_ALREADY_EXISTS as the last error. An existing file opened
// with access 0 is opened to ask about it alone (GetFileInformationByHandle, GetFileSize), which
// needs no right to read it: its reads and writes are refused (ERROR_ACCESS_DENIED).
HANDLE WINAPI CreateFileA(LPCSTR fileName, DWORD access, DWORD shareMode,
                          LPSECURITY_ATTRIBUTES attributes, DWORD creationDisposition,
                          DWORD flagsAndAttributes, HANDLE templateFile);
// Synchronous only: an OVERLAPPED fails with ERROR_INVALID_PARAMETER. At the end of the file
// ReadFile succeeds with 0 bytes read.
BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
                     LPOVERLAPPED overlapped);
BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                      LPOVERLAPPED overlapped);
// Without a high word the distance is a signed 32-bit value and a new position past 4 GiB - 2
// fails. A success leaves ERROR_SUCCESS as the last error, so that a low word of 0xFFFFFFFF
// can be told from INVALID_SET_FILE_POINTER.
DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD moveMethod);
DWORD WINAPI GetFileSize(HANDLE file, LPDWORD fileSizeHigh);
struct BY_HANDLE_FILE_INFORMATION {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;  // the birth time where the file system keeps one, else the last write
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD dwVolumeSerialNumber;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD nNumberOfLinks;
  DWORD nFileIndexHigh;
  DWORD nFileIndexLow;
};
typedef BY_HANDLE_FILE_INFORMATION* LPBY_HANDLE_FILE_INFORMATION;
// The file behind the handle: its attributes and times as a find gives them, its size, its
// number of names, and which file it is: the volume's serial number and the file's index on it
// are the same through every name of one file and differ between any two files that exist at
// once. ERROR_INVALID_HANDLE (EBADF) for a handle that is no file.
BOOL WINAPI GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information);
// Returns once the file's data and size are on the disk (fsync). The handle must allow writing
// (ERROR_ACCESS_DENIED otherwise).
BOOL WINAPI FlushFileBuffers(HANDLE file);
BOOL WINAPI DeleteFileA(LPCSTR fileName);
// A second name for an existing file, in its file system (ERROR_NOT_SAME_DEVICE across them);
// a symbolic link is linked itself. ERROR_ALREADY_EXISTS when the new name is taken; a file
// system without hard links refuses with errno EPERM (ERROR_ACCESS_DENIED), too many links give
// EMLINK (ERROR_TOO_MANY_LINKS).
BOOL WINAPI CreateHardLinkA(LPCSTR fileName, LPCSTR existingFileName,
                            LPSECURITY_ATTRIBUTES attributes);
// Renames a file within its file system (ERROR_NOT_SAME_DEVICE across them: no copy is made).
// An existing new name is replaced only with MOVEFILE_REPLACE_EXISTING (ERROR_ALREADY_EXISTS
// otherwise), in one step: the name never stands for nothing. MOVEFILE_WRITE_THROUGH returns
// once the new name is on the disk (the folder that holds it synced); a failure there comes
// after the move, which stays done. Other flags fail with ERROR_INVALID_PARAMETER.
BOOL WINAPI MoveFileExA(LPCSTR existingName, LPCSTR newName, DWORD flags);
// The length written without its NUL; when the buffer is too small, the size it needs with the
// NUL, and nothing written.
DWORD WINAPI GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
BOOL WINAPI SetCurrentDirectoryA(LPCSTR pathName);
BOOL WINAPI CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES attributes);
// FILE_ATTRIBUTE_DIRECTORY or FILE_ATTRIBUTE_ARCHIVE, with FILE_ATTRIBUTE_READONLY when the
// owner may not write; INVALID_FILE_ATTRIBUTES when the path does not exist.
DWORD WINAPI GetFileAttributesA(LPCSTR fileName);
// The Linux path a Windows path names, as the player finds it: UTF-8, each component that
// exists spelled as the file system has it. The length written without its NUL; when the
// buffer is too small, the size it needs with the NUL, and nothing written; 0 for a path that
// names nothing on drive Z: (ERROR_INVALID_NAME, ERROR_PATH_NOT_FOUND).
DWORD PortGetHostPath(LPCSTR windowsPath, LPSTR buffer, DWORD bufferLength);

// Test switches: FlushFileBuffers, and the folder sync of MoveFileExA's write-through, fail as
// a disk that cannot be reached would (ERROR_IO_DEVICE). Off by default.
void PortSetFileFlushFails(bool fails);
// FlushFileBuffers fails so (errno EIO) for failCount calls once succeedFirst more have passed:
// the one file of a set that does not reach the disk.
void PortSetFileFlushFailures(int succeedFirst, int failCount);
void PortSetFolderSyncFails(bool fails);
// The folder sync fails so for failCount calls once succeedFirst more have passed: the one
// rename of a set whose folder does not reach the disk.
void PortSetFolderSyncFailures(int succeedFirst, int failCount);
// MoveFileExA fails so (errno EIO), moving nothing, for failCount calls once succeedFirst more
// have passed: the one rename of a set that does not happen. A missing file is reported as
// such first, and its call is not counted.
void PortSetMoveFailures(int succeedFirst, int failCount);
// Each move failure PortSetMoveFailures injects calls `interference` with the call's two names
// before it returns: what another program does to the files at that moment. Null, the default,
// calls nothing.
void PortSetMoveFailureInterference(void (*interference)(LPCSTR existingName, LPCSTR newName));
// Every MoveFileExA call first calls `interference` with its two names: what another program,
// or the disk, does at that moment. It returns whether the move goes on; one that does not
// fails as on a disk that cannot be read (ERROR_IO_DEVICE, errno EIO) before either name is
// looked at. Null, the default, calls nothing.
void PortSetMoveInterference(bool (*interference)(LPCSTR existingName, LPCSTR newName));
// DeleteFileA fails so (errno EIO), removing nothing, for failCount calls once succeedFirst
// more have passed: a file that cannot be removed. Only calls on a name that exists count.
void PortSetDeleteFailures(int succeedFirst, int failCount);
// CreateHardLinkA refuses every existing file as a file system without hard links does (errno
// EPERM, ERROR_ACCESS_DENIED). Off by default.
void PortSetHardLinksUnsupported(bool unsupported);
// WriteFile fails as on a full disk (errno ENOSPC, ERROR_DISK_FULL), writing nothing. Off by
// default.
void PortSetDiskFull(bool full);
