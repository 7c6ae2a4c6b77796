// What the archive and LZ fuzz targets do with one input, shared by the libFuzzer programs and
// the fuzz smoke test. Every call either refuses the input or reads it within its bounds; a
// result that breaks the reader's promises aborts.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/platform/files/archive_reader.h"
#include "runtime/platform/files/lz_block.h"
#include "tools/lib/archive_writer.h"

namespace archive_fuzz {

inline void Require(bool ok) {
  if (!ok) std::abort();
}

// Opens, reads, seeks and closes one file of an open archive.
inline void ReadArchivedFile(ArchiveRecord* record, const std::string& path, int async) {
  ArchiveEntryReader reader;
  if (OpenFileInArchive(&reader, record, path.c_str(), async) != 0) return;
  const int size = static_cast<int>(reader.Entry->Size);
  uint8_t buffer[4096];
  int total = 0;
  for (;;) {
    size_t n = ReadFileInArchive(&reader, buffer, sizeof buffer);
    while (CompleteArchivedRead(&reader) == 0) {}
    if (n == 0) break;
    total += static_cast<int>(n);
    Require(total <= size);
  }
  Require(EofFileInArchive(&reader) == -1);
  Require(SeekFileInArchive(&reader, size / 2, 0) == 0 && TellFileInArchive(&reader) == size / 2);
  ReadFileInArchive(&reader, buffer, 16);
  CloseFileInArchive(&reader);
}

// Whether a walk of path only goes down from the directory it starts in: it is not "." or ".."
// and no component of it starts at the root again (a leading or doubled separator).
inline bool GoesOnlyDown(const std::string& path) {
  if (path == "." || path == "..") return false;
  bool atStart = true;
  for (char c : path) {
    const bool separator = c == '\\' || c == '/';
    if (separator && atStart) return false;
    atStart = separator;
  }
  return true;
}

// Visits what the directory tree reaches, to a fixed depth and breadth, by path as a caller
// would name it, and walks back up with "..".
inline void WalkArchive(ArchiveRecord* record, const ArchiveDirectoryRecord* dir,
                        const std::string& prefix, int depth) {
  for (uint32_t i = 0; i < dir->EntryCount && i < 32; ++i) {
    const ArchiveEntry* entry = GetArchiveDirectoryEntry(record, dir, i);
    if (entry == nullptr) return;
    const char* name = GetArchiveEntryName(record, entry);
    if (name == nullptr) continue;
    std::string path = prefix + name;
    if (entry->Attributes & kArchiveDirectoryAttribute) {
      const ArchiveDirectoryRecord* sub = GetArchiveDirectory(record, entry->DataAddress);
      if (sub != nullptr && depth < 4) WalkArchive(record, sub, path + "\\", depth + 1);
      const ArchiveDirectoryRecord* saved = record->CurrentDirectory;
      // A directory found by its path is one a walk enters, and finding it moves nothing. The
      // walk starts at the root, so a path that only goes down never reaches the root again.
      const ArchiveDirectoryRecord* reached = nullptr;
      const ArchiveNameState state = LookupArchiveDirectory(path.c_str(), record, &reached);
      Require((state == kArchiveNameFound) == (reached != nullptr));
      Require(record->CurrentDirectory == saved);
      Require(!GoesOnlyDown(path) ||
              reached != reinterpret_cast<const ArchiveDirectoryRecord*>(record->DirectoryTable));
      if (ChangeArchiveDirectory(record, path.c_str(), 1, nullptr) == 0) {
        Require(reached == nullptr || reached == record->CurrentDirectory);
        ChangeArchiveDirectory(record, "..", 0, nullptr);
      } else {
        Require(reached == nullptr);
      }
      record->CurrentDirectory = saved;
    } else {
      // A file that reads is one its name finds; a name found is an entry of a file.
      const ArchiveEntry* named = nullptr;
      const ArchiveNameState state = LookupArchiveName(path.c_str(), record, &named);
      Require((state == kArchiveNameFound) == (named != nullptr));
      Require(named == nullptr || !(named->Attributes & kArchiveDirectoryAttribute));
      const ArchiveEntry* readable = LookupArchiveFile(path.c_str(), record);
      Require(readable == nullptr || readable == named);
      ReadArchivedFile(record, path, 0);
      ReadArchivedFile(record, path, 1);
    }
  }
}

inline void ExerciseOpenArchive(ArchiveRecord* record) {
  WalkArchive(record, record->CurrentDirectory, "", 0);
  for (const char* path : {"a", "IMG\\A.PNG", "x/y/z", "..", "\\", "/a/", ""})
    LookupArchiveFile(path, record);
}

// An archive held in memory: opened from an exact-size copy, which must come back unchanged.
inline void ExerciseArchiveImage(const uint8_t* data, size_t size) {
  std::unique_ptr<uint8_t[]> image(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(image.get(), data, size);
  ArchiveRecord record;
  ClearArchiveRecord(&record);
  if (OpenArchiveInMemory(&record, image.get(), size, nullptr) == 0) {
    ExerciseOpenArchive(&record);
    CloseArchive(&record);
  }
  Require(size == 0 || std::memcmp(image.get(), data, size) == 0);
}

// One LZ block: a decode either fails or yields exactly the size its header gives, the check
// that writes nothing agrees with it, and an output one byte short is refused. A block that
// checks decodes to no more than LzBlockMaxDecodedSize allows for its encoded size, the bound
// the archive reader refuses larger claims by; an output larger than any block of these bytes
// could fill is not allocated.
inline void ExerciseLzBlock(const uint8_t* data, size_t size) {
  int decoded = DecodeLzBlock(data, size, nullptr, 0);
  const int checked = CheckLzBlock(data, size);
  Require(checked == -1 || checked == decoded);
  if (checked >= 0) {
    uint32_t encoded;
    std::memcpy(&encoded, data + 4, 4);
    Require(static_cast<uint64_t>(checked) <= LzBlockMaxDecodedSize(encoded));
  }
  const uint32_t bytes = size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
  if (decoded < 0 || decoded > (1 << 22) ||
      static_cast<uint64_t>(decoded) > LzBlockMaxDecodedSize(bytes))
    return;
  std::unique_ptr<uint8_t[]> out(new uint8_t[decoded ? decoded : 1]);
  int r = DecodeLzBlock(data, size, out.get(), static_cast<size_t>(decoded));
  Require(r == -1 || r == decoded);
  Require(r == checked);
  if (decoded > 0)
    Require(DecodeLzBlock(data, size, out.get(), static_cast<size_t>(decoded - 1)) == -1);
}

// Seeds: one small tree (stored and LZ files, nested and empty folders, a double-byte name, an
// empty file) in each entry layout: version 1, and versions 3 and 4 with LZ blocks.
inline std::vector<std::vector<uint8_t>> SeedInputs() {
  auto text = [](size_t size, uint8_t step) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
      bytes[i] = static_cast<uint8_t>("KELVANOR "[i % 9] + i / 64 * step);
    return bytes;
  };
  std::vector<std::vector<uint8_t>> seeds;
  for (int version : {1, 3, 4}) {
    std::vector<ArchiveWriterEntry> e(6);
    e[0].path = "a.txt", e[0].data = text(300, 0), e[0].compress = 0;
    e[1].path = "IMG\\A.PNG", e[1].data = text(2000, 1);
    e[2].path = "IMG\\deep\\x.bin", e[2].data = text(700, 3);
    e[3].path = "IMG\\\x83\x5C", e[3].data = text(50, 0);
    e[4].path = "empty", e[4].directory = true;
    e[5].path = "z";
    for (size_t i = 1; i < e.size(); ++i) e[i].compress = version >= 2 ? 1 : 0;
    ArchiveWriterOptions options;
    options.version = version;
    seeds.push_back(BuildArchiveImage(e, options));
  }
  return seeds;
}

// Seeds of the damaged folder records the reader tells apart, on one version-4 tree. Root: IMG/,
// b.txt; IMG: A.PNG, deep/; deep: x.bin. File table: 0 IMG, 1 b.txt, 2 A.PNG, 3 deep, 4 x.bin;
// directory records: root, IMG, deep, 16 bytes each.
inline std::vector<std::vector<uint8_t>> DamagedTreeSeeds() {
  std::vector<ArchiveWriterEntry> e(3);
  e[0].path = "IMG\\A.PNG", e[0].data = std::vector<uint8_t>(900, 'a'), e[0].compress = 1;
  e[1].path = "IMG\\deep\\x.bin", e[1].data = std::vector<uint8_t>(300, 'x');
  e[2].path = "b.txt", e[2].data = std::vector<uint8_t>(40, 'b');
  const std::vector<uint8_t> intact = BuildArchiveImage(e);
  uint8_t key[kArchiveKeySize];
  BuildArchiveKey(nullptr, key);
  // One 32-bit field of the plain bytes: at byte `at` of file table entry or directory record
  // `index`.
  struct Edit {
    bool directory;
    uint32_t index, at, value;
  };
  auto patched = [&](std::initializer_list<Edit> edits) {
    std::vector<uint8_t> image = intact;
    ScrambleArchiveBytes(image.size(), image.data(), 0, key);
    ArchiveHeader h;
    std::memcpy(&h, image.data(), sizeof h);
    for (const Edit& edit : edits) {
      const size_t record = edit.directory
                                ? h.DirectoryTableOffset + edit.index * kArchiveDirectoryRecordSize
                                : h.FileTableOffset + edit.index * kArchiveEntrySizeV2;
      std::memcpy(&image[h.TableBlockOffset + record + edit.at], &edit.value, 4);
    }
    ScrambleArchiveBytes(image.size(), image.data(), 0, key);
    return image;
  };
  return {
      patched({{false, 3, 32, 16}}),  // deep points at IMG, the folder that lists it
      // x.bin made a folder of IMG's record: IMG and deep point at each other.
      patched({{false, 4, 4, kArchiveDirectoryAttribute}, {false, 4, 32, 16}}),
      patched({{false, 0, 32, 0}}),         // IMG points at the root
      patched({{true, 1, 8, 0x01000000}}),  // IMG's run of entries passes the table
      // The root names IMG as its parent, and deep points back at the root.
      patched({{true, 0, 4, 16}, {false, 3, 32, 0}}),
  };
}

}  // namespace archive_fuzz
