/*
 * Gives the port's temporary directory as a Windows path and makes unique temporary file names in
 * a given directory. GetTempPathA picks $TMPDIR or /tmp and converts it with
 * PortHostToWindowsPath. GetTempFileNameA builds the name in CP932 bytes, walking the text so that
 * the second byte of a double-byte character is never taken for a separator. With unique 0 it
 * claims a number by creating the file with CREATE_NEW. A shared atomic counter, seeded once from
 * the clock and the process id, sets where each search for a free number begins.
 */
#include "port/files/temp_files.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "port/files/files.h"
#include "port/files/path_translate.h"
#include "port/kernel/last_error.h"

namespace {

// CP932 lead bytes: a byte in 0x81-0x9F or 0xE0-0xFC starts a two-byte character, whose second
// byte may equal '\\' or '/'.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// True when the last character (not the second byte of a double-byte one) is a separator.
bool EndsWithSeparator(const std::string& text) {
  // Characters can only be told apart by walking from the start. A lead byte at the very end
  // counts as a character of its own, and empty text leaves last at size, which gives false.
  size_t last = text.size();
  for (size_t i = 0; i < text.size();) {
    last = i;
    i += (IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
  }
  return last < text.size() && (text[last] == '\\' || text[last] == '/');
}

bool IsDirectory(const char* hostPath) {
  struct stat st;
  return stat(hostPath, &st) == 0 && S_ISDIR(st.st_mode);
}

// Where the next search for a free number starts: it moves on with every name handed out, so
// that names made one after the other are tried first where none was made yet.
std::atomic<unsigned> gNextUnique{0};

// 0 means not yet seeded. The seed always has bit 16 set, so it never reads back as 0, and only
// the low 16 bits become numbers. compare_exchange lets only the first of racing callers store its
// seed, and every caller then reads the stored value.
unsigned StartingUnique() {
  unsigned start = gNextUnique.load();
  if (start == 0) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned seed =
        static_cast<unsigned>(now.tv_nsec / 1000) ^ (static_cast<unsigned>(getpid()) << 4);
    unsigned expected = 0;
    gNextUnique.compare_exchange_strong(expected, seed | 0x10000u);
    start = gNextUnique.load();
  }
  return start;
}

}  // namespace

DWORD WINAPI GetTempPathA(DWORD bufferLength, LPSTR buffer) {
  const char* env = std::getenv("TMPDIR");
  // A relative $TMPDIR, or one that is not a directory, is ignored.
  std::string host = (env && env[0] == '/' && IsDirectory(env)) ? env : "/tmp";
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  std::string path;
  if (!PortHostToWindowsPath(host, &path)) {
    PortRefuseFileCall(ERROR_INVALID_NAME, EINVAL);  // as GetCurrentDirectoryA says it
    return 0;
  }
  if (!EndsWithSeparator(path)) path += '\\';
  DWORD length = static_cast<DWORD>(path.size());
  // A null buffer only asks for the size. "Z:\tmp\" is 7 characters, so it needs 8; a buffer of 8
  // gets the text and a return of 7.
  if (!buffer || bufferLength < length + 1) return length + 1;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return length;
}

UINT WINAPI GetTempFileNameA(LPCSTR pathName, LPCSTR prefix, UINT unique, LPSTR tempFileName) {
  if (!pathName || !tempFileName) {
    PortRefuseFileCall(ERROR_INVALID_PARAMETER, EINVAL);
    return 0;
  }
  std::string base = pathName;
  // An empty pathName gets no separator, so the name is formed relative to the current directory.
  if (!base.empty() && !EndsWithSeparator(base)) base += '\\';
  // At most three characters of the prefix, a double-byte character counting as one.
  if (prefix) {
    for (int characters = 0; *prefix && characters < 3; ++characters) {
      // A lead byte and its pair count as one character; a lead byte at the very end is copied as
      // a single byte.
      bool wide = IsLeadByte(static_cast<unsigned char>(*prefix)) && prefix[1];
      base.append(prefix, wide ? 2 : 1);
      prefix += wide ? 2 : 1;
    }
  }
  const size_t kNumberAndExtension = 8;  // "XXXX.TMP"
  // The prefix, "XXXX.TMP" and the NUL must fit in MAX_PATH. The check comes before snprintf,
  // which would otherwise cut the name short.
  if (base.size() + kNumberAndExtension + 1 > MAX_PATH) {
    PortRefuseFileCall(ERROR_BUFFER_OVERFLOW, ENAMETOOLONG);
    return 0;
  }
  auto form = [&](unsigned number) {
    // Only the low 16 bits are printed, as four upper-case hex digits: 0x1ABCD gives "ABCD.TMP".
    std::snprintf(tempFileName, MAX_PATH, "%s%04X.TMP", base.c_str(), number & 0xFFFFu);
  };
  // A given unique is returned as passed, while only its low 16 bits go into the name; no file is
  // checked or created.
  if (unique != 0) {
    form(unique);
    return unique;
  }

  unsigned start = StartingUnique();
  // Tries each 16-bit value once, wrapping from start, and skips 0 because 0 asks for a choice.
  // For example, start 0x1FFFF tries FFFF, skips 0 and goes on with 0001.
  for (unsigned attempt = 0; attempt < 0x10000u; ++attempt) {
    unsigned number = (start + attempt) & 0xFFFFu;
    if (number == 0) continue;
    form(number);
    // CREATE_NEW checks and claims the name in one step, so two callers cannot both take the same
    // free number.
    HANDLE file = CreateFileA(tempFileName, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      // The next search starts just after this number, with bit 16 kept so the stored value is
      // never 0.
      gNextUnique.store(((number + 1) & 0xFFFFu) | 0x10000u);
      return number;
    }
    DWORD error = GetLastError();
    // Any error other than the name being taken, such as a missing directory or no right to write,
    // ends the search at once and keeps CreateFileA's last error and errno.
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      tempFileName[0] = '\0';
      return 0;
    }
  }
  tempFileName[0] = '\0';
  PortRefuseFileCall(ERROR_FILE_EXISTS, EEXIST);
  return 0;
}
