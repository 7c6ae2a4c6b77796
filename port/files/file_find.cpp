/*
 * Implements the Windows directory search calls on top of host directories. FindFirstFileA splits
 * the pattern into a folder and a name and translates the folder. It then reads the whole
 * directory in one pass and keeps the entries whose CP932 name passes PortMatchFileName, each
 * filled from statx. The kept entries are sorted and stored in a heap FindState, whose address is
 * the returned handle. FindNextFileA hands out that snapshot in order and FindClose frees it. One
 * mutex-guarded set of open states is what validates every handle and what PortOpenFindCount
 * counts.
 */
#include "port/files/file_find.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "port/files/file_internal.h"
#include "port/files/file_times.h"
#include "port/files/files.h"
#include "port/files/path_translate.h"
#include "port/kernel/last_error.h"

namespace {

// --- name matching ------------------------------------------------------------------------

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// One character: one byte, or a double-byte character's two.
struct NameUnit {
  // b holds the trail byte and is 0 for a one-byte unit; length is 1 or 2.
  char a;
  char b;
  int length;
};

std::vector<NameUnit> SplitUnits(const char* text) {
  std::vector<NameUnit> units;
  for (const char* p = text; *p;) {
    // A lead byte right before the terminator becomes a one-byte unit, so the scan never steps
    // past the end of the string.
    if (IsLeadByte(static_cast<unsigned char>(*p)) && p[1]) {
      units.push_back({p[0], p[1], 2});
      p += 2;
    } else {
      units.push_back({p[0], 0, 1});
      p += 1;
    }
  }
  return units;
}

// Only a to z fold, so bytes above 0x7F and double-byte characters are compared exactly.
char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool UnitsEqual(const NameUnit& x, const NameUnit& y) {
  if (x.length != y.length) return false;
  // Double-byte characters match only byte for byte, with no case folding.
  if (x.length == 2) return x.a == y.a && x.b == y.b;
  return FoldAscii(x.a) == FoldAscii(y.a);
}

bool IsDot(const NameUnit& u) { return u.length == 1 && u.a == '.'; }

// The pattern as Windows reads it: "?" matches one character, or none at a dot or the end;
// "*" before a dot stops short of the name's last dot; a dot before "?" or "*", or at the end,
// also matches the end of a name without an extension.
enum class TokenKind { Literal, Star, StarBeforeDot, QuestionMark, Dot };

struct Token {
  TokenKind kind;
  NameUnit unit;  // Literal only
};

std::vector<Token> ParsePattern(const char* pattern) {
  std::vector<Token> tokens;
  // A bare "*.*" becomes a single Star, which matches every name, including one with no dot such
  // as "README".
  if (std::strcmp(pattern, "*.*") == 0) {
    tokens.push_back({TokenKind::Star, {}});
    return tokens;
  }
  std::vector<NameUnit> units = SplitUnits(pattern);
  for (size_t i = 0; i < units.size(); ++i) {
    const NameUnit& u = units[i];
    const NameUnit* next = i + 1 < units.size() ? &units[i + 1] : nullptr;
    // Decides below whether a dot is a plain literal or a Dot token that may also match the end of
    // the name.
    bool nextIsWild = next && next->length == 1 && (next->a == '?' || next->a == '*');
    if (u.length == 1 && u.a == '?') {
      tokens.push_back({TokenKind::QuestionMark, {}});
    } else if (u.length == 1 && u.a == '*') {
      // For example, "*.txt" parses to StarBeforeDot followed by the literals '.', 't', 'x', 't'.
      tokens.push_back({next && IsDot(*next) ? TokenKind::StarBeforeDot : TokenKind::Star, {}});
    } else if (IsDot(u) && (!next || nextIsWild)) {
      tokens.push_back({TokenKind::Dot, {}});
    } else {
      tokens.push_back({TokenKind::Literal, u});
    }
  }
  return tokens;
}

// Match(t, n) answers whether the tokens from t onward match the name units from n onward. The
// memo table has (tokens + 1) × (units + 1) cells, so each pair is computed once. The tokens and
// name are held by reference and must outlive the Matcher.
struct Matcher {
  const std::vector<Token>& tokens;
  const std::vector<NameUnit>& name;
  long lastDot;                    // index of the name's last dot, -1 without one
  std::vector<signed char> known;  // memo: -1 unknown, else the result

  bool Match(size_t t, size_t n) {
    // Row-major index: t runs from 0 to tokens.size() and n from 0 to name.size(), and both end
    // values are valid.
    signed char& memo = known[t * (name.size() + 1) + n];
    if (memo < 0) memo = Compute(t, n) ? 1 : 0;
    return memo == 1;
  }

  bool Compute(size_t t, size_t n) {
    size_t end = name.size();
    // With every token used up, the match succeeds only if the whole name has been consumed.
    if (t == tokens.size()) return n == end;
    const Token& token = tokens[t];
    switch (token.kind) {
      case TokenKind::Literal:
        return n < end && UnitsEqual(token.unit, name[n]) && Match(t + 1, n + 1);
      case TokenKind::Star:
        // Tries each possible split, from an empty run up to the rest of the name.
        for (size_t k = n; k <= end; ++k)
          if (Match(t + 1, k)) return true;
        return false;
      case TokenKind::StarBeforeDot:
        for (size_t k = n; k <= end; ++k) {
          if (Match(t + 1, k)) return true;
          // For "*.txt" against "a.b.txt", lastDot is 3. The star tries k = 0 to 3, and at k = 3
          // the literal ".txt" matches. Against "a.txt.bak" the search stops at k = 5, so ".bak"
          // is never reached through the star.
          if (static_cast<long>(k) == lastDot) break;  // never swallows the last dot
        }
        return false;
      case TokenKind::QuestionMark:
        // At a dot or the end, a "?" matches nothing. For example, "a?.txt" matches "a.txt"
        // because the "?" at index 1 meets the dot and is skipped.
        if (n == end || IsDot(name[n])) {
          size_t after = t;
          while (after < tokens.size() && tokens[after].kind == TokenKind::QuestionMark) ++after;
          return Match(after, n);
        }
        return Match(t + 1, n + 1);
      case TokenKind::Dot:
        if (n < end && IsDot(name[n]) && Match(t + 1, n + 1)) return true;
        // For "abc.", the Dot matches the dot in "abc." and also the end of "abc".
        return n == end && Match(t + 1, n);
    }
    return false;
  }
};

// --- searches -------------------------------------------------------------------------------

struct FindEntry {
  std::string name;  // CP932
  // Filled once, when the search starts; later calls only copy it out.
  WIN32_FIND_DATAA data;
};

struct FindState {
  std::vector<FindEntry> entries;
  // Index of the next entry FindNextFileA returns; it starts at 1 because FindFirstFileA returns
  // entry 0.
  size_t next;
};

std::mutex gFindMutex;
// Holds every state from a successful FindFirstFileA until its FindClose; a handle not in the set
// is refused.
std::set<FindState*> gOpenFinds;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Splits at the last separator or drive colon (never inside a double-byte character).
void SplitPattern(const char* pattern, std::string* directory, std::string* name) {
  // For "C:\\x\\*.txt", cut becomes 5, giving "C:\\x\\" and "*.txt". For "C:*.txt", it gives "C:"
  // and "*.txt".
  size_t cut = 0;  // length of the directory part, its separator included
  for (size_t i = 0; pattern[i];) {
    char c = pattern[i];
    if (IsSeparator(c) || c == ':') cut = i + 1;
    // Skipping the trail byte keeps a trail byte that equals '\\' from counting as a separator.
    i += (IsLeadByte(static_cast<unsigned char>(c)) && pattern[i + 1]) ? 2 : 1;
  }
  directory->assign(pattern, cut);
  name->assign(pattern + cut);
}

std::string JoinHost(const std::string& directory, const std::string& name) {
  // Keeps a root listing from producing "//name".
  return directory == "/" ? "/" + name : directory + "/" + name;
}

void FillFindData(const std::string& hostPath, const std::string& name, WIN32_FIND_DATAA* data) {
  std::memset(data, 0, sizeof *data);
  // The caller drops names of MAX_PATH bytes or more, so the name and its terminator fit
  // cFileName.
  std::memcpy(data->cFileName, name.c_str(), name.size() + 1);
  struct statx sx;
  // The second, no-follow call still describes a symbolic link whose target is gone.
  bool haveStat = statx(AT_FDCWD, hostPath.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) == 0 ||
                  statx(AT_FDCWD, hostPath.c_str(), AT_SYMLINK_NOFOLLOW,
                        STATX_BASIC_STATS | STATX_BTIME, &sx) == 0;
  // An entry that cannot be examined is still listed, as a plain archive file with zero times and
  // size.
  if (!haveStat) {
    data->dwFileAttributes = FILE_ATTRIBUTE_ARCHIVE;
    return;
  }
  PortFileFacts(sx, &data->dwFileAttributes, &data->ftCreationTime, &data->ftLastAccessTime,
                &data->ftLastWriteTime);
  // Directories keep the zero size left by the memset.
  if (!S_ISDIR(sx.stx_mode)) {
    data->nFileSizeLow = static_cast<DWORD>(sx.stx_size & 0xFFFFFFFFu);
    data->nFileSizeHigh = static_cast<DWORD>(sx.stx_size >> 32);
  }
}

// "." and ".." first, then the names in case-blind order (ties by their bytes).
bool ComesBefore(const FindEntry& x, const FindEntry& y) {
  auto rank = [](const std::string& n) { return n == "." ? 0 : n == ".." ? 1 : 2; };
  if (rank(x.name) != rank(y.name)) return rank(x.name) < rank(y.name);
  size_t n = std::min(x.name.size(), y.name.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char a = static_cast<unsigned char>(FoldAscii(x.name[i]));
    unsigned char b = static_cast<unsigned char>(FoldAscii(y.name[i]));
    if (a != b) return a < b;
  }
  // A shorter name that is a folded prefix comes first, so "AB" sorts before "abc". Names equal
  // when folded fall back to raw bytes, so "A" (0x41) sorts before "a".
  if (x.name.size() != y.name.size()) return x.name.size() < y.name.size();
  return x.name < y.name;
}

}  // namespace

void PortFileFacts(const struct statx& sx, DWORD* attributes, FILETIME* creation,
                   FILETIME* lastAccess, FILETIME* lastWrite) {
  *attributes = S_ISDIR(sx.stx_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  // Only the owner's write bit counts; group and other bits never set or clear read-only.
  if (!(sx.stx_mode & S_IWUSR)) *attributes |= FILE_ATTRIBUTE_READONLY;
  *lastWrite = PortFileTimeFromUnix(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
  *lastAccess = PortFileTimeFromUnix(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
  *creation = (sx.stx_mask & STATX_BTIME)
                  ? PortFileTimeFromUnix(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec)
                  : *lastWrite;
}

bool PortMatchFileName(const char* pattern, const char* name) {
  std::vector<Token> tokens = ParsePattern(pattern);
  std::vector<NameUnit> units = SplitUnits(name);
  // Index in units, not bytes: for "a.b.txt" it is 3.
  long lastDot = -1;
  for (size_t i = 0; i < units.size(); ++i)
    if (IsDot(units[i])) lastDot = static_cast<long>(i);
  Matcher m{tokens, units, lastDot,
            std::vector<signed char>((tokens.size() + 1) * (units.size() + 1), -1)};
  // Starting at the first token and the first unit, the memoized recursion decides the whole
  // match.
  return m.Match(0, 0);
}

HANDLE WINAPI FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData) {
  if (!fileName || !findData) {
    PortRefuseFileCall(ERROR_INVALID_PARAMETER, EINVAL);
    return INVALID_HANDLE_VALUE;
  }
  std::string directory, pattern;
  SplitPattern(fileName, &directory, &pattern);
  if (pattern.empty()) {
    PortRefuseFileCall(ERROR_FILE_NOT_FOUND, ENOENT);
    return INVALID_HANDLE_VALUE;
  }
  // An empty folder part, or a bare drive such as "C:", gets "." appended so the translated path
  // names that folder itself.
  if (directory.empty() || directory.back() == ':') directory += ".";

  PortHostPath host;
  // Kept when PortTranslatePath fails without setting its own error.
  DWORD error = ERROR_PATH_NOT_FOUND;
  if (!PortTranslatePath(directory.c_str(), &host, &error)) {
    PortRefuseFileCall(error, error == ERROR_INVALID_NAME ? EINVAL : ENOENT);
    return INVALID_HANDLE_VALUE;
  }
  // The folder searched is the parent of every name found: a missing one is a path not found.
  DIR* dir = opendir(host.path.c_str());
  if (!dir) {
    PortFailFromErrno(false);
    return INVALID_HANDLE_VALUE;
  }
  // From here on, every failure path deletes the state before returning.
  FindState* state = new FindState{{}, 0};
  bool root = host.path == "/";
  for (;;) {
    // Cleared before each readdir so a null result can be told apart as the end of the folder or
    // an error.
    errno = 0;
    struct dirent* entry = readdir(dir);
    if (!entry) break;
    std::string hostName = entry->d_name;
    bool dots = hostName == "." || hostName == "..";
    if (root && dots) continue;  // a drive's root has neither
    std::string name;
    // A name that CP932 cannot spell cannot be opened through the port either.
    if (!PortUtf8ToCp932(hostName, &name) || name.size() >= MAX_PATH) continue;
    // The pattern is matched against the CP932 name the caller will see, while statx below uses
    // the host's own name.
    if (!PortMatchFileName(pattern.c_str(), name.c_str())) continue;
    FindEntry found;
    found.name = name;
    FillFindData(JoinHost(host.path, hostName), name, &found.data);
    state->entries.push_back(found);
  }
  // readdir ends with errno untouched at the end of the folder, set when reading it failed.
  const int readError = errno;
  // Saved before closedir, which may change errno.
  closedir(dir);
  if (readError != 0) {
    delete state;
    // Restored so PortFailFromErrno reports readdir's error, not closedir's.
    errno = readError;
    PortFailFromErrno(true);
    return INVALID_HANDLE_VALUE;
  }
  // A folder that exists but holds no matching name reports ERROR_FILE_NOT_FOUND.
  if (state->entries.empty()) {
    delete state;
    PortRefuseFileCall(ERROR_FILE_NOT_FOUND, ENOENT);
    return INVALID_HANDLE_VALUE;
  }
  // Sorting before the first entry is returned fixes the order that FindNextFileA continues.
  std::sort(state->entries.begin(), state->entries.end(), ComesBefore);
  *findData = state->entries[0].data;
  state->next = 1;
  // The state becomes visible to other threads only once it is fully built.
  std::lock_guard lock(gFindMutex);
  gOpenFinds.insert(state);
  return state;
}

BOOL WINAPI FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA findData) {
  // The lock is held while copying, so a concurrent FindClose cannot free the state mid-copy.
  std::lock_guard lock(gFindMutex);
  FindState* state = static_cast<FindState*>(findFile);
  // A null findData reports ERROR_INVALID_PARAMETER even when the handle is also unknown.
  if (!gOpenFinds.count(state) || !findData) {
    if (findData)
      PortRefuseFileCall(ERROR_INVALID_HANDLE, EBADF);
    else
      PortRefuseFileCall(ERROR_INVALID_PARAMETER, EINVAL);
    return FALSE;
  }
  // Once past the last entry, every further call keeps failing the same way.
  if (state->next >= state->entries.size()) {
    PortRefuseFileCall(ERROR_NO_MORE_FILES, ENOENT);
    return FALSE;
  }
  *findData = state->entries[state->next++].data;
  return TRUE;
}

BOOL WINAPI FindClose(HANDLE findFile) {
  std::lock_guard lock(gFindMutex);
  FindState* state = static_cast<FindState*>(findFile);
  // erase finds nothing for an unknown or already-closed handle, so a second FindClose fails
  // instead of deleting twice.
  if (!gOpenFinds.erase(state)) {
    PortRefuseFileCall(ERROR_INVALID_HANDLE, EBADF);
    return FALSE;
  }
  delete state;
  return TRUE;
}

int PortOpenFindCount() {
  std::lock_guard lock(gFindMutex);
  return static_cast<int>(gOpenFinds.size());
}
