#include "stg_src/game/file_reports.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "runtime/platform/core/user_report.h"
#include "runtime/platform/files/archive_file_functions.h"

#include "stg_src/game/deterministic.h"

namespace {

// The path as the player finds it: from the root, through the folder the game runs in.
std::string FullPath(const char* path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  return error ? std::string(path) : full.lexically_normal().string();
}

// The archive that serves the last `depth` components of path: the folder above them with
// ".ARC", its letters in any case as the file functions find it.
std::string ArchivePath(const char* path, int depth) {
  std::filesystem::path folder = FullPath(path);
  for (int i = 0; i < depth; ++i) folder = folder.parent_path();
  std::string name = folder.filename().string() + ".ARC";
  auto sameLetters = [](char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) ==
           std::toupper(static_cast<unsigned char>(b));
  };
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder.parent_path(), error), end;
       !error && it != end; it.increment(error)) {
    const std::string found = it->path().filename().string();
    if (found.size() == name.size() &&
        std::equal(found.begin(), found.end(), name.begin(), sameLetters)) {
      name = found;
      break;
    }
  }
  return (folder.parent_path() / name).string();
}

// Why a plain file did not read: the system's reason when it does not open.
std::string WhyPlainFileFailed(const char* path) {
  errno = 0;
  if (std::FILE* file = std::fopen(path, "rb")) {
    std::fclose(file);
    return "its contents are damaged or of the wrong kind";
  }
  return errno != 0 ? std::strerror(errno) : "it could not be opened";
}

}  // namespace

void ReportUnreadableFile(const char* path, const char* consequence) {
  // The game reads through the archive-aware file functions: a path under a folder with an
  // archive beside it is the archive's, and a loose file there is never opened.
  int depth = 0;
  const ArchivedFileState state = ExamineArchivedFile(path, &depth);
  std::string why;
  switch (state) {
    case kFileNotArchived:
      why = WhyPlainFileFailed(path);
      break;
    case kArchiveUnreadable:
      why = ArchivePath(path, depth) +
            " could not be opened as an archive; without it: " + WhyPlainFileFailed(path);
      break;
    case kArchiveEntryMissing:
      why = "not in " + ArchivePath(path, depth);
      break;
    case kArchiveEntryDamaged:
      why = "its entry in " + ArchivePath(path, depth) + " is damaged";
      break;
    case kArchiveEntryReadable:
      why = "its contents in " + ArchivePath(path, depth) + " are damaged or of the wrong kind";
      break;
  }
  ReportToUser("could not read %s (%s); %s", FullPath(path).c_str(), why.c_str(), consequence);
}

void ReportUnwritableFile(const char* path, int error, const char* consequence) {
  std::string why = error != 0 ? std::strerror(error) : "the write failed";
  if (error == 0 || error == ENOENT) {
    // The game never makes a folder: a missing one is the likeliest cause.
    std::error_code missing;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, missing))
      why = "its folder " + folder.string() + " does not exist";
  }
  ReportToUser("could not write %s (%s); %s", FullPath(path).c_str(), why.c_str(), consequence);
}

void ReportUnsearchableFolder(const char* path, int error, const char* consequence) {
  ReportToUser("could not look into %s (%s); %s", FullPath(path).c_str(), std::strerror(error),
               consequence);
}
