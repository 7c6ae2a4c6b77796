#include "stg_src/game/file_reports.h"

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
  char archive[ARCHIVE_HOST_PATH_MAX];
  const ArchivedFileState state = ExamineArchivedFile(path, archive, sizeof archive);
  std::string why;
  switch (state) {
    case kFileNotArchived:
      why = WhyPlainFileFailed(path);
      break;
    case kArchiveUnreadable:
      why = std::string(archive) +
            " could not be opened as an archive; without it: " + WhyPlainFileFailed(path);
      break;
    case kArchiveEntryMissing:
      why = "not in " + std::string(archive);
      break;
    case kArchiveRecordDamaged:
      why = "its record in " + std::string(archive) + " is damaged";
      break;
    case kArchiveEntryDamaged:
      why = "its entry in " + std::string(archive) + " is damaged";
      break;
    case kArchiveEntryReadable:
      why = "its contents in " + std::string(archive) + " are damaged or of the wrong kind";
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
