/*
 * Places archive files (.ARC) behind the program's file function table. A name is made into a full
 * path; if one of its leading directories has an archive beside it with the same name plus .ARC,
 * the rest of the path is opened or searched inside that archive, and otherwise the plain platform
 * calls are used. Opened archives live in a fixed slot table with reference counts. Each open
 * file, find or examination holds one reference and drops it when done, and a slot at zero stays
 * open until a sweep. Open files are addressed through tagged handles into a second table, finds
 * live on a list keyed by their address, and the last archive found is cached by its directory
 * prefix.
 */
#include "runtime/platform/files/archive_file_functions.h"

#include <cstdio>
#include <cstring>

#include "port/win32.h"
#include "runtime/platform/core/log.h"
#include "runtime/platform/core/text_helpers.h"
#include "runtime/platform/core/tracked_heap.h"
#include "runtime/platform/files/win32_file.h"

namespace {

// Entries are reused in place, so gaps appear; each count gives the non-null entries, and the
// scans stop early once they have seen that many.
ArchiveSlot* ArchiveSlots[ARCHIVE_SLOT_MAX];
int ArchiveSlotCount;
ArchiveFileRecord* ArchiveFiles[ARCHIVE_FILE_MAX];
int ArchiveFileCount;

// The last archive found: its path, the length of the directory prefix it serves, its slot.
struct ArchivePathCache {
  char Path[ARCHIVE_PATH_MAX];
  size_t PrefixLength;
  int Index;
};
// A PrefixLength of 0 means nothing is cached; Path is the archive's full path, whose first
// PrefixLength characters are the directory it serves.
ArchivePathCache PathCache;
ArchiveFindHandle* LiveFinds;

// A find handle is its record's address and is accepted only while that record is on the live
// list, so a closed or foreign handle yields null rather than being followed.
ArchiveFindHandle* LiveFind(FindHandle handle) {
  for (ArchiveFindHandle* h = LiveFinds; h != nullptr; h = h->Next)
    if (reinterpret_cast<FindHandle>(h) == handle) return h;
  return nullptr;
}

constexpr size_t kFullPathMax = 1024;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Never goes below zero and never closes: a slot at zero stays open for reuse until
// SweepUnusedArchives.
void DropArchiveReference(int index) {
  if (index < 0 || index >= ARCHIVE_SLOT_MAX || ArchiveSlots[index] == nullptr) return;
  if (ArchiveSlots[index]->RefCount > 0) --ArchiveSlots[index]->RefCount;
}

void SweepUnusedArchives() {
  for (int i = 0; i < ARCHIVE_SLOT_MAX; ++i) {
    ArchiveSlot* slot = ArchiveSlots[i];
    if (slot == nullptr || slot->RefCount > 0) continue;
    CloseArchive(&slot->Archive);
    FreeTracked(slot);
    ArchiveSlots[i] = nullptr;
    --ArchiveSlotCount;
  }
}

// The slot holding the archive at path, opened on first use. -1 when it cannot be opened (the
// slot taken for it is left empty, so the caller can try its next candidate).
int OpenOrReuseArchive(int hint, const char* path) {
  // The hint is trusted only after its path compares equal, since the slot may have been swept and
  // reused.
  if (hint >= 0 && hint < ARCHIVE_SLOT_MAX && ArchiveSlots[hint] != nullptr &&
      std::strcmp(ArchiveSlots[hint]->Path, path) == 0) {
    ++ArchiveSlots[hint]->RefCount;
    return hint;
  }
  for (int i = 0, seen = 0; i < ARCHIVE_SLOT_MAX && seen < ArchiveSlotCount; ++i) {
    if (ArchiveSlots[i] == nullptr) continue;
    ++seen;
    if (std::strcmp(ArchiveSlots[i]->Path, path) == 0) {
      ++ArchiveSlots[i]->RefCount;
      return i;
    }
  }
  // A full table is swept first; with no slot at zero references the open fails.
  if (ArchiveSlotCount >= ARCHIVE_SLOT_MAX) {
    SweepUnusedArchives();
    if (ArchiveSlotCount >= ARCHIVE_SLOT_MAX) return -1;
  }
  // The last free slot before the last used one, else the first free slot after them.
  int freeSlot = -1, i = 0;
  // With slots [A, empty, B] and a count of 2, the loop notes slot 1 and stops at i = 3, so slot 1
  // is used; with [A, B] it stops at i = 2 and that slot is taken.
  for (int seen = 0; i < ARCHIVE_SLOT_MAX && seen < ArchiveSlotCount; ++i) {
    if (ArchiveSlots[i] != nullptr)
      ++seen;
    else
      freeSlot = i;
  }
  if (freeSlot < 0) freeSlot = i;

  ArchiveSlot* slot =
      static_cast<ArchiveSlot*>(AllocTracked(sizeof(ArchiveSlot), __FILE__, __LINE__));
  // Failure leaves the table untouched.
  if (slot == nullptr) return -1;
  std::memset(slot, 0, sizeof *slot);
  if (OpenArchiveFile(&slot->Archive, path, nullptr) != 0) {
    FreeTracked(slot);
    return -1;
  }
  // The single reference on a new slot belongs to the caller, like the one added on reuse.
  slot->RefCount = 1;
  std::strcpy(slot->Path, path);  // the caller checked it fits
  ArchiveSlots[freeSlot] = slot;
  ++ArchiveSlotCount;
  return freeSlot;
}

ArchiveFileRecord* FileRecordOf(FileHandle file) {
  uintptr_t v = static_cast<uintptr_t>(file);
  // The tag sits above the low 28 bits and the table index within them, so file 3 is the tag OR 3;
  // anything untagged, out of range or pointing at an empty entry gives null.
  if ((v & ~uintptr_t{0x0FFFFFFF}) != ARCHIVE_FILE_HANDLE_TAG) return nullptr;
  uintptr_t slot = v & 0x0FFFFFFF;
  if (slot >= ARCHIVE_FILE_MAX) return nullptr;
  return ArchiveFiles[slot];
}

// Copies text into a fixed field; false when it does not fit.
bool CopyBounded(char* dst, size_t dstSize, const char* src, size_t length) {
  // A dstSize of 8 holds at most 7 characters plus the NUL.
  if (length >= dstSize) return false;
  std::memcpy(dst, src, length);
  dst[length] = '\0';
  return true;
}

// A lead byte with a following byte skips that byte, so a trail byte in the a to z range keeps its
// value; only ASCII a to z change.
void UpperCaseArchiveText(char* text, int charSet) {
  for (uint8_t* p = reinterpret_cast<uint8_t*>(text); *p; ++p) {
    if (IsArchiveLeadByte(charSet, *p) && p[1] != 0)
      ++p;
    else if (*p >= 'a' && *p <= 'z')
      *p = static_cast<uint8_t>(*p - 'a' + 'A');
  }
}

// The name an entry is matched by: its key form, which ends at the key's first NUL.
bool EntryKeyText(const ArchiveRecord* record, const ArchiveEntry* entry, char* out,
                  size_t outSize) {
  const char* name = GetArchiveEntryName(record, entry);
  if (name == nullptr) return false;
  // Read only once GetArchiveEntryName has accepted the entry. The record starts with a 16-bit
  // count of 4-byte words, and the key sits 4 bytes in, bounded by those words: 3 words allow 12
  // characters.
  const uint8_t* rec = record->NameTable + entry->NameOffset;
  uint16_t words;
  std::memcpy(&words, rec, 2);
  const char* key = reinterpret_cast<const char*>(rec + 4);
  size_t length = strnlen(key, static_cast<size_t>(words) * 4);
  return CopyBounded(out, outSize, key, length);
}

void ClearFindInfo(FileFindInfo* info) { std::memset(info, 0, sizeof *info); }

// Positions are virtual: 0 is ".", 1 is ".." outside the root, and the rest map to entries from 0.
// Starting at state->Index, it stores the position it reports and leaves stepping past it to the
// caller; a null info only advances. Returns -1 when nothing further matches.
int FindNextArchiveEntry(ArchiveFindState* state, FileFindInfo* info) {
  const ArchiveRecord* record = state->Archive;
  const ArchiveDirectoryRecord* dir = state->Directory;
  // The root lists no "..", whatever parent its record names.
  const bool root = reinterpret_cast<const uint8_t*>(dir) == record->DirectoryTable;
  const int firstEntry = root ? 1 : 2;
  // Capped at 0x7FFFFFF so that firstEntry plus the count fits an int.
  const int last =
      firstEntry + static_cast<int>(dir->EntryCount > 0x7FFFFFF ? 0x7FFFFFF : dir->EntryCount);
  for (int index = state->Index; index < last; ++index) {
    if (index < firstEntry) {
      const char* dots = index == 0 ? "." : "..";
      if (MatchArchivePattern(dots, state->Pattern, record->CharSet) != 0) continue;
      if (info) {
        ClearFindInfo(info);
        std::strcpy(info->Name, dots);
        info->DirFlag = 1;
      }
      state->Index = index;
      return 0;
    }
    const ArchiveEntry* entry =
        GetArchiveDirectoryEntry(record, dir, static_cast<uint32_t>(index - firstEntry));
    if (entry == nullptr) return -1;  // not met: a find begins only on a run that fits
    char key[kArchiveNameKeyMax];
    const char* name = GetArchiveEntryName(record, entry);
    // A stored name that the find record cannot hold is not reported.
    if (name == nullptr || std::strlen(name) >= sizeof info->Name) continue;
    if (!EntryKeyText(record, entry, key, sizeof key)) continue;
    // The key is matched against the uppercased pattern, but the stored name is what gets
    // reported.
    if (MatchArchivePattern(key, state->Pattern, record->CharSet) != 0) continue;
    if (info) {
      ClearFindInfo(info);
      std::strcpy(info->Name, name);
      info->DirFlag = (entry->Attributes & kArchiveDirectoryAttribute) ? 1 : 0;
      info->SizeLow = entry->Size;
      // Only a 32-bit size is reported.
      info->SizeHigh = 0;
      FILETIME created = entry->CreationTime, written = entry->LastWriteTime;
      FileTimeToDateRecord(&created, &info->CreationTime);
      FileTimeToDateRecord(&written, &info->LastWriteTime);
    }
    state->Index = index;
    return 0;
  }
  return -1;
}

// Starts a find inside an archive; pattern is relative to its root. Null when nothing matches,
// with *error saying why as the platform's find would, or ERROR_FILE_CORRUPT when a directory
// record on the way to the directory searched, or its own, does not fit.
ArchiveFindState* FindFirstArchiveEntry(ArchiveRecord* record, const char* pattern,
                                        FileFindInfo* info, DWORD* error) {
  *error = ERROR_PATH_NOT_FOUND;
  // Split at the last separator or colon, double-byte aware.
  const char* split = nullptr;
  // "DATA\\*.BMP" splits into the directory "DATA" and the pattern "*.BMP"; a trail byte equal to
  // '\\' is stepped over with its lead byte.
  for (const uint8_t* p = reinterpret_cast<const uint8_t*>(pattern); *p; ++p) {
    if (IsArchiveLeadByte(record->CharSet, *p) && p[1] != 0)
      ++p;
    else if (IsSeparator(static_cast<char>(*p)) || *p == ':')
      split = reinterpret_cast<const char*>(p);
  }
  const char* filePattern = split ? split + 1 : pattern;
  char directory[kFullPathMax];
  if (!CopyBounded(directory, sizeof directory, pattern,
                   split ? static_cast<size_t>(split - pattern) : 0))
    return nullptr;
  ArchiveFindState* state =
      static_cast<ArchiveFindState*>(AllocTracked(sizeof(ArchiveFindState), __FILE__, __LINE__));
  if (state == nullptr) {
    *error = ERROR_NOT_ENOUGH_MEMORY;
    return nullptr;
  }
  std::memset(state, 0, sizeof *state);
  state->Archive = record;
  if (!CopyBounded(state->Pattern, sizeof state->Pattern, filePattern, std::strlen(filePattern))) {
    FreeTracked(state);
    return nullptr;
  }
  UpperCaseArchiveText(state->Pattern, record->CharSet);
  UpperCaseArchiveText(directory, record->CharSet);

  // A pattern such as "\*" splits at its leading separator: the root.
  const char* where = split == nullptr ? "." : directory[0] ? directory : "\\";
  const ArchiveNameState found = LookupArchiveDirectory(where, record, &state->Directory);
  // An unreachable record maps to corruption and an absent directory to a missing path; any other
  // outcome, including a found directory with no match, means no file was found.
  if (found != kArchiveNameFound || FindNextArchiveEntry(state, info) != 0) {
    *error = found == kArchiveNameUnreachable ? ERROR_FILE_CORRUPT
             : found == kArchiveNameAbsent    ? ERROR_PATH_NOT_FOUND
                                              : ERROR_FILE_NOT_FOUND;
    FreeTracked(state);
    return nullptr;
  }
  // The entry just reported is stepped past, so FindNext resumes after it.
  ++state->Index;
  return state;
}

// Offers each leading directory of a full path in turn, outermost first, as the archive that
// would serve it ("C:.ARC", "C:\\GAME.ARC", ...) with the length of its directory, until take
// returns true. A candidate too long for the archive table counts as no archive.
template <typename Take>
void WalkArchiveCandidates(const char* full, Take take) {
  size_t pos = 0;
  // A UNC path skips its leading pair, so "\\\\SERVER\\SHARE\\X" first offers "\\\\SERVER.ARC".
  if (full[0] == '\\' && full[1] == '\\') pos = 2;
  for (;;) {
    size_t end = pos;
    while (full[end] != '\0' && !IsSeparator(full[end]))
      end += IsDoubleByteStart(full + end, CharSetMode) && full[end + 1] != '\0' ? 2 : 1;
    // Neither the final component nor an empty one is offered: "C:\\GAME\\DATA\\A.BMP" offers
    // "C:.ARC" (end 2), "C:\\GAME.ARC" (end 7) and "C:\\GAME\\DATA.ARC" (end 12).
    if (full[end] == '\0' || end == pos) return;
    char candidate[ARCHIVE_PATH_MAX];
    // ".ARC" and its NUL need end + 5 bytes.
    if (end + 4 < sizeof candidate) {
      std::memcpy(candidate, full, end);
      std::memcpy(candidate + end, ".ARC", 5);
      if (take(static_cast<const char*>(candidate), end)) return;
    }
    pos = end + 1;
  }
}

// The archive at path (the set's full path of it) as the file system spells it.
void HostArchivePath(const char* path, char* out, size_t outSize) {
  if (outSize == 0) return;
  const DWORD size = outSize > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(outSize);
  const DWORD length = PortGetHostPath(path, out, size);
  // When the host spelling fails or would not fit, path is given back unchanged.
  if (length == 0 || length >= size) CopyTextBounded(out, outSize, path);
}

}  // namespace

int MakeArchiveFullPath(const char* name, char* out, size_t outSize) {
  char current[MAX_PATH];
  DWORD length = GetCurrentDirectoryA(sizeof current, current);
  // Fails when the current directory does not fit MAX_PATH.
  if (length == 0 || length >= sizeof current) return -1;
  UpperCaseText(current);
  // Both the current directory and the result pass through UpperCaseText, so the path comparisons
  // that follow see one form.
  if (MakeFullPath(name, out, outSize, current) != 0) return -1;
  UpperCaseText(out);
  return 0;
}

int FindArchiveForPath(const char* name, char* restBuffer, size_t restSize, const char** rest) {
  char full[kFullPathMax];
  if (MakeArchiveFullPath(name, full, sizeof full) != 0) return -1;
  size_t fullLength = std::strlen(full);

  // With "C:\\GAME.ARC" cached at prefix 7, "C:\\GAME\\X.BMP" matches its first 7 characters with
  // a separator at 7, and the rest becomes "X.BMP".
  const size_t cached = PathCache.PrefixLength;
  if (cached > 0 && fullLength > cached && std::strncmp(full, PathCache.Path, cached) == 0 &&
      IsSeparator(full[cached])) {
    int index = OpenOrReuseArchive(PathCache.Index, PathCache.Path);
    // A cache hit whose archive cannot be opened returns -1 without trying other candidates.
    if (index < 0) return -1;
    if (!CopyBounded(restBuffer, restSize, full + cached + 1, fullLength - cached - 1)) {
      DropArchiveReference(index);
      return -1;
    }
    *rest = restBuffer;
    return index;
  }

  int found = -1;
  // Outermost first, and the first candidate that opens wins. If its rest is too long for
  // restBuffer the walk stops there, the reference is dropped and -1 is returned.
  WalkArchiveCandidates(full, [&](const char* candidate, size_t end) {
    const int index = OpenOrReuseArchive(-1, candidate);
    if (index < 0) return false;
    if (!CopyBounded(restBuffer, restSize, full + end + 1, fullLength - end - 1)) {
      DropArchiveReference(index);
      return true;
    }
    // The candidate fits, because the walk offers only names shorter than ARCHIVE_PATH_MAX.
    std::strcpy(PathCache.Path, candidate);
    PathCache.PrefixLength = end;
    PathCache.Index = index;
    *rest = restBuffer;
    found = index;
    return true;
  });
  return found;
}

// 0 on a match, -1 otherwise. A double-byte pair in the pattern must equal the name's two bytes,
// '?' takes any one byte and '*' any run. "*.BMP" against "A.B.BMP" stops the star at the first
// '.', and then "BMP" meets "B.BMP" and fails.
int MatchArchivePattern(const char* name, const char* pattern, int charSet) {
  const uint8_t* n = reinterpret_cast<const uint8_t*>(name);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(pattern);
  for (;;) {
    if (*p == 0 && *n == 0) return 0;
    if (IsArchiveLeadByte(charSet, *p) && p[1] != 0) {
      if (n[0] != p[0] || n[1] != p[1]) return -1;
      n += 2;
      p += 2;
    } else if (*p == '*') {
      while (*p == '*') ++p;
      if (*p == 0) return 0;
      // No backtracking: the first occurrence of the next byte is the only one tried.
      while (*n != 0 && *n != *p) ++n;
      if (*n == 0) return -1;
      ++n;
      ++p;
    } else if (*p == '?') {
      if (*n == 0) return -1;
      ++n;
      ++p;
    } else {
      if (*p != *n) return -1;
      ++n;
      ++p;
    }
    // After each step both strings must end together.
    if ((*n == 0) != (*p == 0)) return -1;
  }
}

FileHandle OpenFileWithArchive(const char* name, int cacheFlag, int /*blockFlag*/, int asyncFlag) {
  // Because of this count check, the scan below finds an empty entry.
  if (ArchiveFileCount >= ARCHIVE_FILE_MAX) {
    WriteLogText("同時に開けるファイルの数が限界を超えました\n");
    return 0;
  }
  int slot = 0;
  while (ArchiveFiles[slot] != nullptr) ++slot;
  ArchiveFileRecord* rec =
      static_cast<ArchiveFileRecord*>(AllocTracked(sizeof(ArchiveFileRecord), __FILE__, __LINE__));
  if (rec == nullptr) {
    WriteLogText("ファイルの情報を格納するメモリの確保に失敗しました\n");
    return 0;
  }
  std::memset(rec, 0, sizeof *rec);

  char restBuffer[kFullPathMax];
  const char* rest = nullptr;
  int index = FindArchiveForPath(name, restBuffer, sizeof restBuffer, &rest);
  if (index < 0) {
    // blockFlag is ignored; the plain open always passes 1 in its place.
    rec->PlainFile = OpenWin32File(name, cacheFlag, 1, asyncFlag);
    if (rec->PlainFile == 0) {
      FreeTracked(rec);
      return 0;
    }
  } else {
    // Under an archive's directory only the archive counts: the plain file is not tried.
    if (OpenFileInArchive(&rec->Reader, &ArchiveSlots[index]->Archive, rest, asyncFlag) != 0) {
      DropArchiveReference(index);
      FreeTracked(rec);
      return 0;
    }
    // The reference from FindArchiveForPath now belongs to this record and is dropped at close.
    rec->InArchive = 1;
    rec->ArchiveIndex = index;
  }
  ArchiveFiles[slot] = rec;
  ++ArchiveFileCount;
  return static_cast<FileHandle>(static_cast<uintptr_t>(slot) | ARCHIVE_FILE_HANDLE_TAG);
}

int CloseFileWithArchive(FileHandle file) {
  ArchiveFileRecord* rec = FileRecordOf(file);
  if (rec == nullptr) return -1;
  if (rec->InArchive) {
    // The archive stays open at its lower count until a sweep.
    DropArchiveReference(rec->ArchiveIndex);
    CloseFileInArchive(&rec->Reader);
  } else {
    CloseWin32File(rec->PlainFile);
  }
  FreeTracked(rec);
  ArchiveFiles[static_cast<uintptr_t>(file) & 0x0FFFFFFF] = nullptr;
  --ArchiveFileCount;
  return 0;
}

int TellFileWithArchive(FileHandle file) {
  ArchiveFileRecord* rec = FileRecordOf(file);
  if (rec == nullptr) return -1;
  return rec->InArchive ? TellFileInArchive(&rec->Reader) : TellWin32File(rec->PlainFile);
}

int SeekFileWithArchive(FileHandle file, int offset, int origin) {
  ArchiveFileRecord* rec = FileRecordOf(file);
  if (rec == nullptr) return -1;
  return rec->InArchive ? SeekFileInArchive(&rec->Reader, offset, origin)
                        : SeekWin32File(rec->PlainFile, offset, origin);
}

size_t ReadFileWithArchive(void* buffer, size_t elementSize, size_t count, FileHandle file) {
  ArchiveFileRecord* rec = FileRecordOf(file);
  if (rec == nullptr) return 0;
  if (!rec->InArchive) return ReadWin32File(buffer, elementSize, count, rec->PlainFile);
  if (elementSize == 0 || count == 0) return 0;
  // An archived file is at most INT_MAX bytes, so an overflowing request means "all of it".
  size_t bytes = count > SIZE_MAX / elementSize ? SIZE_MAX : count * elementSize;
  // Whole elements only: 10 bytes read at elementSize 4 report 2.
  return ReadFileInArchive(&rec->Reader, buffer, bytes) / elementSize;
}

int EofFileWithArchive(FileHandle file) {
  ArchiveFileRecord* rec = FileRecordOf(file);
  if (rec == nullptr) return -1;
  return rec->InArchive ? EofFileInArchive(&rec->Reader) : EofWin32File(rec->PlainFile);
}

int IdleCheckFileWithArchive(FileHandle file) {
  ArchiveFileRecord* rec = FileRecordOf(file);
  if (rec == nullptr) return -1;
  return rec->InArchive ? CompleteArchivedRead(&rec->Reader) : IdleCheckWin32File(rec->PlainFile);
}

// Archive lookups always start from full paths, so nothing else depends on the current directory;
// returns 0 or -1.
int SetCurrentDirectoryWithArchive(const char* path) { return SetCurrentDirectoryA(path) ? 0 : -1; }

int GetCurrentDirectoryWithArchive(char* buffer) {
  // buffer must hold ARCHIVE_PATH_MAX bytes; on failure it is left empty.
  DWORD length = GetCurrentDirectoryA(ARCHIVE_PATH_MAX, buffer);
  if (length == 0 || length >= ARCHIVE_PATH_MAX) {
    buffer[0] = '\0';
    return -1;
  }
  return 0;
}

FindHandle FindFirstWithArchive(const char* pattern, FileFindInfo* info) {
  ArchiveFindHandle* h =
      static_cast<ArchiveFindHandle*>(AllocTracked(sizeof(ArchiveFindHandle), __FILE__, __LINE__));
  // Returns -1 on failure, otherwise the record's address as the handle.
  if (h == nullptr) return -1;
  std::memset(h, 0, sizeof *h);
  char restBuffer[kFullPathMax];
  const char* rest = nullptr;
  int index = FindArchiveForPath(pattern, restBuffer, sizeof restBuffer, &rest);
  if (index < 0) {
    h->PlatformFind = FindFirstWin32File(pattern, info);
    if (h->PlatformFind == -1) {
      FreeTracked(h);
      return -1;
    }
  } else {
    DWORD error;
    h->State = FindFirstArchiveEntry(&ArchiveSlots[index]->Archive, rest, info, &error);
    if (h->State == nullptr) {
      // A damaged directory record is logged with the archive's host path before the find fails.
      if (error == ERROR_FILE_CORRUPT) {
        char archive[ARCHIVE_HOST_PATH_MAX];
        HostArchivePath(ArchiveSlots[index]->Path, archive, sizeof archive);
        LogPrintf("Could not search %s: its folder's record in %s is damaged", pattern, archive);
      }
      DropArchiveReference(index);
      FreeTracked(h);
      // Set after the cleanup calls, which run between the failure and the return.
      SetLastError(error);
      return -1;
    }
    h->InArchive = 1;
    h->ArchiveIndex = index;
  }
  // New finds go to the front of the live list.
  h->Next = LiveFinds;
  LiveFinds = h;
  return reinterpret_cast<FindHandle>(h);
}

int FindNextWithArchive(FindHandle handle, FileFindInfo* info) {
  ArchiveFindHandle* h = LiveFind(handle);
  if (h == nullptr) return -1;
  if (!h->InArchive) return FindNextWin32File(h->PlatformFind, info);
  if (FindNextArchiveEntry(h->State, info) != 0) {
    SetLastError(ERROR_NO_MORE_FILES);
    return -1;
  }
  // Steps past the entry just reported, as FindFirst does.
  ++h->State->Index;
  return 0;
}

int FindCloseWithArchive(FindHandle handle) {
  ArchiveFindHandle* h = LiveFind(handle);
  if (h == nullptr) return -1;
  // The handle was found on the list, so this loop unlinks it before its memory is freed.
  for (ArchiveFindHandle** link = &LiveFinds; *link != nullptr; link = &(*link)->Next) {
    if (*link == h) {
      *link = h->Next;
      break;
    }
  }
  if (h->InArchive) {
    FreeTracked(h->State);
    DropArchiveReference(h->ArchiveIndex);
  } else {
    FindCloseWin32File(h->PlatformFind);
  }
  FreeTracked(h);
  return 0;
}

// The archive's host path is written to archivePath whenever one is found.
ArchivedFileState ExamineArchivedFile(const char* name, char* archivePath, size_t archivePathSize) {
  if (archivePathSize > 0) archivePath[0] = '\0';
  char restBuffer[kFullPathMax];
  const char* rest = nullptr;
  const int index = FindArchiveForPath(name, restBuffer, sizeof restBuffer, &rest);
  if (index < 0) {
    char full[kFullPathMax];
    if (MakeArchiveFullPath(name, full, sizeof full) != 0) return kFileNotArchived;
    ArchivedFileState state = kFileNotArchived;
    // No archive was opened for the path; an existing non-directory candidate means the archive is
    // there but could not be used.
    WalkArchiveCandidates(full, [&](const char* candidate, size_t) {
      const DWORD attributes = GetFileAttributesA(candidate);
      if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
      state = kArchiveUnreadable;
      HostArchivePath(candidate, archivePath, archivePathSize);
      return true;
    });
    return state;
  }
  HostArchivePath(ArchiveSlots[index]->Path, archivePath, archivePathSize);
  ArchiveRecord* record = &ArchiveSlots[index]->Archive;
  const ArchiveEntry* entry = nullptr;
  ArchivedFileState state = kArchiveEntryMissing;
  switch (LookupArchiveName(rest, record, &entry)) {
    case kArchiveNameAbsent:
      break;
    case kArchiveNameUnreachable:
      state = kArchiveRecordDamaged;
      break;
    case kArchiveNameFound: {
      // Read as a synchronous open does: the block is checked and decoded whole.
      ArchiveEntryReader reader;
      // Opened synchronously, with asyncFlag 0, so the whole block is checked at once; only a
      // successful open needs closing.
      state = OpenFileInArchive(&reader, record, rest, 0) == 0 ? kArchiveEntryReadable
                                                               : kArchiveEntryDamaged;
      if (state == kArchiveEntryReadable) CloseFileInArchive(&reader);
      break;
    }
  }
  // Releases the reference FindArchiveForPath took.
  DropArchiveReference(index);
  return state;
}

bool HasFolderOrArchive(const char* folder) {
  const DWORD attributes = GetFileAttributesA(folder);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
  char archive[kFullPathMax];
  // A name truncated by snprintf counts as no archive.
  if (std::snprintf(archive, sizeof archive, "%s.ARC", folder) >= static_cast<int>(sizeof archive))
    return false;
  const DWORD archiveAttributes = GetFileAttributesA(archive);
  return archiveAttributes != INVALID_FILE_ATTRIBUTES &&
         !(archiveAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

int CloseUnusedArchives() {
  SweepUnusedArchives();
  // Always 0.
  return 0;
}

const ArchiveSlot* GetArchiveSlot(int index) {
  // Null for an index out of range or an empty slot.
  return index >= 0 && index < ARCHIVE_SLOT_MAX ? ArchiveSlots[index] : nullptr;
}

int GetArchiveSlotCount() { return ArchiveSlotCount; }

// Positional initialization: the order must follow the members of FileFunctionTable.
const FileFunctionTable ArchiveFileFunctions = {
    OpenFileWithArchive,
    CloseFileWithArchive,
    TellFileWithArchive,
    SeekFileWithArchive,
    ReadFileWithArchive,
    EofFileWithArchive,
    IdleCheckFileWithArchive,
    SetCurrentDirectoryWithArchive,
    GetCurrentDirectoryWithArchive,
    FindFirstWithArchive,
    FindNextWithArchive,
    FindCloseWithArchive,
};
