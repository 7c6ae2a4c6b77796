// Image files written through the port's file functions.
#include "runtime/graphics/image/image_file_output.h"

#include <cerrno>

// Error starts at EINVAL so that a null name reports an invalid argument. CREATE_NEW after the
// delete makes creation fail, rather than open, if a file of that name is there again.
bool OpenImageFileOutput(ImageFileOutput* output, const char* name) {
  output->Name = name;
  output->File = INVALID_HANDLE_VALUE;
  output->Error = EINVAL;
  if (!name) return false;
  DeleteFileA(name);
  errno = 0;
  output->File =
      CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  // errno was cleared just before, so Error holds whatever the failed CreateFileA left in errno,
  // or 0 if it set none.
  output->Error = output->File != INVALID_HANDLE_VALUE ? 0 : errno;
  return output->File != INVALID_HANDLE_VALUE;
}

bool WriteImageFileOutput(ImageFileOutput* output, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  while (size > 0) {
    // WriteFile takes a DWORD count, so each call writes at most 2^30 bytes; a 5 GiB buffer goes
    // out in five calls.
    const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    errno = 0;
    if (!WriteFile(output->File, p, chunk, &written, nullptr) || written != chunk) {
      // A short write counts as a failure too, and only the first failing step's errno is kept.
      if (output->Error == 0) output->Error = errno;
      return false;
    }
    p += chunk;
    size -= chunk;
  }
  return true;
}

void CloseImageFileOutput(ImageFileOutput* output, bool keep) {
  if (output->File == INVALID_HANDLE_VALUE) return;
  CloseHandle(output->File);
  output->File = INVALID_HANDLE_VALUE;
  // Only the pointer was kept at open, so the name must still be valid here for the delete.
  if (!keep) DeleteFileA(output->Name);
}
