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
      if (ChangeArchiveDirectory(record, path.c_str(), 1, nullptr) == 0)
        ChangeArchiveDirectory(record, "..", 0, nullptr);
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
// that writes nothing agrees with it, and an output one byte short is refused.
inline void ExerciseLzBlock(const uint8_t* data, size_t size) {
  int decoded = DecodeLzBlock(data, size, nullptr, 0);
  const int checked = CheckLzBlock(data, size);
  Require(checked == -1 || checked == decoded);
  if (decoded < 0 || decoded > (1 << 22)) return;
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

}  // namespace archive_fuzz
