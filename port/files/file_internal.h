// The object behind a file HANDLE (port-internal), for the port's file functions.
#pragma once

#include <string>

#include "port/kernel/handle_table_internal.h"
#include "port/kernel/win32_types.h"

struct PortFile : PortObject {
  static constexpr PortObjectKind kKind = PortObjectKind::File;
  PortFile() : PortObject(kKind) {}
  ~PortFile() override;
  int fd = -1;
  bool canRead = false;
  bool canWrite = false;
  std::string hostPath;  // UTF-8, as opened
};

struct statx;
// The attributes and times of the file statx described, as a find and GetFileInformationByHandle
// give them: FILE_ATTRIBUTE_DIRECTORY or FILE_ATTRIBUTE_ARCHIVE, with FILE_ATTRIBUTE_READONLY
// when the owner may not write; the birth time where the file system keeps one, else the last
// write.
void PortFileFacts(const struct statx& sx, DWORD* attributes, FILETIME* creation,
                   FILETIME* lastAccess, FILETIME* lastWrite);
