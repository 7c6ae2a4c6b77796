/*
 * Turns Windows-style paths into absolute UTF-8 host paths and back, and maps host errno values to
 * Win32 error codes. PortTranslatePath converts the CP932 input through iconv and starts either at
 * the root or at the process's current directory. It then folds "." and ".." by text alone and
 * walks the components down from "/". While every directory above still exists, a name that is not
 * found under its exact spelling is replaced by a case-insensitive match from its directory. The
 * walk records whether the directory holding the last component exists, which PortErrorFromErrno
 * uses to tell a missing file from a missing path.
 */
#include "port/files/path_translate.h"

#include <dirent.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "port/kernel/last_error.h"

namespace {

// Converts length bytes with a single iconv call. The output is sized at four bytes per input byte
// plus eight, so 3 input bytes get 20, trimmed afterwards by what outLeft shows unused. An output
// that does not fit leaves input unconverted, and that counts as failure.
bool Convert(const char* from, const char* to, const char* input, size_t length, std::string* out) {
  out->clear();
  // Empty input gives an empty result without opening a converter.
  if (length == 0) return true;
  iconv_t cd = iconv_open(to, from);
  // iconv_open reports an encoding pair it cannot handle with (iconv_t)-1.
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string result(length * 4 + 8, '\0');
  // iconv takes a non-const input pointer, which it only advances; the input bytes are read, never
  // written.
  char* in = const_cast<char*>(input);
  size_t inLeft = length;
  char* outPtr = result.data();
  size_t outLeft = result.size();
  size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  // An invalid or incomplete sequence fails, and so does any input left over.
  if (done == static_cast<size_t>(-1) || inLeft != 0) return false;
  result.resize(result.size() - outLeft);
  *out = std::move(result);
  return true;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds only A-Z, so bytes above 0x7F, including every byte of a multibyte UTF-8 character, must
// match exactly. Both strings must also end together, so "abc" does not match "ab".
bool EqualsIgnoringAsciiCase(const char* a, const std::string& b) {
  size_t i = 0;
  for (; a[i] && i < b.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return a[i] == '\0' && i == b.size();
}

// lstat does not follow links, so a symbolic link whose target is gone still exists; IsDirectory
// below uses stat and follows it.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Avoids a double slash at the root: Join("/", "tmp") is "/tmp", and Join("/tmp", "a") is
// "/tmp/a".
std::string Join(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

// The entry of the directory whose name matches without regard to case; the smallest such name
// when there are several, so the choice does not depend on the directory's order.
bool FindCaseInsensitive(const std::string& directory, const std::string& name,
                         std::string* found) {
  // A directory that cannot be opened, because it is missing, not a directory or not readable,
  // gives no match.
  DIR* dir = opendir(directory.c_str());
  if (!dir) return false;
  bool any = false;
  while (struct dirent* entry = readdir(dir)) {
    if (!EqualsIgnoringAsciiCase(entry->d_name, name)) continue;
    // found is compared only once any is set. strcmp orders raw bytes, so "README" wins over
    // "ReadMe".
    if (!any || std::strcmp(entry->d_name, found->c_str()) < 0) *found = entry->d_name;
    any = true;
  }
  closedir(dir);
  return any;
}

}  // namespace

bool PortCp932ToUtf8(const char* text, std::string* out) {
  return Convert("CP932", "UTF-8", text, std::strlen(text), out);
}

bool PortUtf8ToCp932(const std::string& text, std::string* out) {
  return Convert("UTF-8", "CP932", text.data(), text.size(), out);
}

// Fails only for a null, empty or non-CP932 path, another drive, a network path or an unreadable
// current directory. Any other path translates, even one that names nothing, and parentExists
// tells how far it exists.
bool PortTranslatePath(const char* windowsPath, PortHostPath* out, DWORD* error) {
  std::string utf8;
  if (!windowsPath || !*windowsPath || !PortCp932ToUtf8(windowsPath, &utf8)) {
    *error = ERROR_INVALID_NAME;
    return false;
  }

  // Where the path starts: the drive root, or the current directory.
  size_t pos = 0;
  bool fromRoot = false;
  // A drive letter, either case. "Z:\a" starts at the root, but "Z:a" has no separator after the
  // drive and is taken from the current directory.
  if (utf8.size() >= 2 && utf8[1] == ':') {
    if (FoldAscii(utf8[0]) != 'z') {
      *error = ERROR_PATH_NOT_FOUND;  // only drive Z: exists
      return false;
    }
    pos = 2;
    if (pos < utf8.size() && IsSeparator(utf8[pos])) fromRoot = true;
  } else if (utf8.size() >= 2 && IsSeparator(utf8[0]) && IsSeparator(utf8[1])) {
    *error = ERROR_PATH_NOT_FOUND;  // network paths lead nowhere here
    return false;
  } else if (IsSeparator(utf8[0])) {
    fromRoot = true;
  }

  std::vector<std::string> components;
  if (!fromRoot) {
    // With a null buffer and size 0, getcwd allocates the string itself, which is why it is freed
    // below.
    char* cwd = getcwd(nullptr, 0);
    if (!cwd) {
      *error = ERROR_PATH_NOT_FOUND;
      return false;
    }
    std::string current = cwd;
    free(cwd);
    // Splits the absolute current directory at '/', skipping the leading slash and any empty
    // pieces: "/home/user" gives "home" and "user".
    size_t start = 1;
    while (start < current.size()) {
      size_t end = current.find('/', start);
      if (end == std::string::npos) end = current.size();
      if (end > start) components.push_back(current.substr(start, end - start));
      start = end + 1;
    }
  }

  // "." and ".." are taken lexically, as Windows does, and never climb above the root.
  while (pos < utf8.size()) {
    size_t end = pos;
    while (end < utf8.size() && !IsSeparator(utf8[end])) ++end;
    // Runs of separators yield empty parts, which are dropped. For example, "Z:\a\.\b\..\c" leaves
    // a and c.
    std::string part = utf8.substr(pos, end - pos);
    if (part == "..") {
      // ".." at the root is ignored, so "\..\x" gives "/x".
      if (!components.empty()) components.pop_back();
    } else if (!part.empty() && part != ".") {
      components.push_back(part);
    }
    pos = end + 1;
  }

  std::string path = "/";
  bool parentExists = true;
  for (size_t i = 0; i < components.size(); ++i) {
    const std::string& name = components[i];
    std::string candidate = Join(path, name);
    // The directory is searched only when the exact name is missing and every directory so far
    // exists. With no match, the name keeps the caller's spelling, as a file about to be created
    // needs.
    if (parentExists && !Exists(candidate)) {
      std::string match;
      if (FindCaseInsensitive(path, name, &match)) candidate = Join(path, match);
    }
    path = candidate;
    // The last component need not be a directory. Once an earlier one is missing or not a
    // directory, parentExists stays false and no later component is searched. For example,
    // "/a/b/c" with /a missing gives "/a/b/c" with parentExists false. With no components at all,
    // the result is "/" with parentExists true.
    if (i + 1 < components.size()) parentExists = parentExists && IsDirectory(path);
  }
  out->path = path;
  out->parentExists = parentExists;
  return true;
}

bool PortHostToWindowsPath(const std::string& hostPath, std::string* out) {
  std::string windows = "Z:";
  // A path that does not start with '/' gets a separator after the drive, so "tmp" becomes
  // "Z:\tmp" and an empty path becomes "Z:\".
  if (hostPath.empty() || hostPath[0] != '/') windows += '\\';
  for (char c : hostPath) windows += (c == '/') ? '\\' : c;
  if (windows == "Z:") windows = "Z:\\";
  // Fails when the UTF-8 path holds a character that CP932 cannot express.
  return PortUtf8ToCp932(windows, out);
}

// For ENOENT, parentExists separates a missing file (ERROR_FILE_NOT_FOUND) from a missing
// directory above it (ERROR_PATH_NOT_FOUND). errno 0 maps to success, and any value not listed
// maps to ERROR_GEN_FAILURE.
DWORD PortErrorFromErrno(int error, bool parentExists) {
  switch (error) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
      return parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
      return ERROR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    case EMLINK:
      return ERROR_TOO_MANY_LINKS;
    case ENOTSUP:
      return ERROR_NOT_SUPPORTED;
    case EIO:
      return ERROR_IO_DEVICE;
    default:
      return ERROR_GEN_FAILURE;
  }
}

// Reads errno here, before anything else can change it, and leaves errno as the host set it.
void PortFailFromErrno(bool parentExists) { SetLastError(PortErrorFromErrno(errno, parentExists)); }

void PortRefuseFileCall(DWORD code, int error) {
  SetLastError(code);
  errno = error;
}
