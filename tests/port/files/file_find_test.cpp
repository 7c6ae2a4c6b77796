// Finding files, file times and temporary files of the port.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "port/win32.h"
#include "tests/support/as_nobody.h"
#include "tests/support/child_process.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace {

// Each row gives a pattern, a name and whether they match. Case is ignored, "*.*" takes names with
// no dot, and a trailing "?" or ".*" may match nothing. With "*a*b" against "xaxab", the split
// that works is the first star taking "xax" and "*b" taking "b". Against "xaxbx", no split ends in
// "b", so trying more splits cannot help.
TEST(PortFileNames, WildcardsMatchAsWindowsDoes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*", "anything.at.all", true},
      {"*.*", "noext", true},
      {"*.*", "a.b", true},
      {"*.rpy", "EASY_000123456.RPY", true},
      {"*.rpy", "a.b.rpy", true},  // the star may pass dots that are not the last
      {"*.rpy", ".rpy", true},
      {"*.rpy", "a.rpyx", false},
      {"*.rpy", "rpy", false},
      {"*.", "noext", true},  // "*." lists the names without an extension
      {"*.", "a.b", false},
      {"a.*", "a", true},
      {"a.*", "a.txt", true},
      {"a.*", "ab", false},
      {"?.rpy", "A.RPY", true},
      {"?.rpy", "AB.RPY", false},
      {"file?", "file", true},  // "?" also matches nothing at the end
      {"file?", "file1", true},
      {"file?", "file12", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"*a*b", "xaxab", true},  // needs the first star to give back
      {"*a*b", "xaxbx", false},
      {"ReadMe.TXT", "readme.txt", true},
      {"readme.txt", "readme.txt.bak", false},
      // Double-byte characters: one "?" each, compared whole. "ア" (83 41) and "ャ" (83 61)
      // differ only in a second byte that would fold as an ASCII letter.
      {"?", "ア", true},
      {"ア*", "アイ.png", true},
      {"ア", "ャ", false},
      {"ソ*", "ソ\\", true},
  };
  // The pattern and the name go into the failure message, so a failing row names itself.
  for (const Case& c : cases)
    EXPECT_EQ(PortMatchFileName(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
}

// SetUp fills the temporary folder with three files and one subdirectory. TearDown checks that the
// count of open searches is back to what SetUp recorded, so a test that leaves a find handle open
// fails.
class PortFind : public testing::Test {
 protected:
  void SetUp() override {
    folder.WriteFile("alpha.txt", std::string(10, 'a'));
    folder.WriteFile("Beta.TXT", "");
    folder.WriteFile("gamma.bin", std::string(3000, 'g'));
    folder.MakeDirectory("sub");
    // Recorded after the folder is filled, so only the searches this test opens and leaves open
    // change the count.
    findsBefore = PortOpenFindCount();
  }
  void TearDown() override { EXPECT_EQ(PortOpenFindCount(), findsBefore); }

  // Every name the pattern finds, in order, with its data.
  std::vector<WIN32_FIND_DATAA> FindAll(const std::string& pattern) {
    // A search that fails at once gives an empty list and leaves GetLastError for the caller to
    // check. Otherwise every match is collected, then the end is checked and the handle is closed
    // once.
    std::vector<WIN32_FIND_DATAA> found;
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(pattern.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return found;
    // A do-while, because FindFirstFileA has already written the first match into data.
    do found.push_back(data);
    while (FindNextFileA(h, &data));
    // Read straight after the loop, before any other call can replace the last error.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    // A search that has run out stays run out on a further call.
    EXPECT_FALSE(FindNextFileA(h, &data));
    EXPECT_TRUE(FindClose(h));
    return found;
  }
  static std::vector<std::string> Names(const std::vector<WIN32_FIND_DATAA>& found) {
    std::vector<std::string> names;
    for (const auto& d : found) names.push_back(d.cFileName);
    return names;
  }

  // The folder is built before each test by SetUp.
  TempFolder folder;
  int findsBefore = 0;
};

TEST_F(PortFind, ListsEveryEntryWithAttributesAndSizes) {
  // "Beta.TXT" is expected after "alpha.txt", though byte order would put "B" before "a".
  auto found = FindAll(folder.WindowsPath() + "\\*");
  ASSERT_EQ(Names(found),
            (std::vector<std::string>{".", "..", "alpha.txt", "Beta.TXT", "gamma.bin", "sub"}));
  // Indexed in step with found. The ASSERT above ensures six entries. Files carry only
  // FILE_ATTRIBUTE_ARCHIVE, and directories report size 0.
  struct Expect {
    DWORD attributes;
    DWORD size;
  } expect[] = {{FILE_ATTRIBUTE_DIRECTORY, 0},  {FILE_ATTRIBUTE_DIRECTORY, 0},
                {FILE_ATTRIBUTE_ARCHIVE, 10},   {FILE_ATTRIBUTE_ARCHIVE, 0},
                {FILE_ATTRIBUTE_ARCHIVE, 3000}, {FILE_ATTRIBUTE_DIRECTORY, 0}};
  for (size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].dwFileAttributes, expect[i].attributes) << found[i].cFileName;
    EXPECT_EQ(found[i].nFileSizeLow, expect[i].size) << found[i].cFileName;
    EXPECT_EQ(found[i].nFileSizeHigh, 0u) << found[i].cFileName;
    // No short alternate names are filled in.
    EXPECT_STREQ(found[i].cAlternateFileName, "");
  }
}

TEST_F(PortFind, PatternsDirectoriesInAnyCaseAndSeparators) {
  std::string upper = folder.WindowsPath();
  // Only ASCII letters are raised to upper case.
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  std::string slashes = folder.path();  // "/tmp/..." is Z:\tmp\... from the root
  // The upper-case folder part still resolves, and "*.TXT" finds the lower-case "alpha.txt". Case
  // is ignored in both the directory and the pattern.
  EXPECT_EQ(Names(FindAll(upper + "\\*.TXT")), (std::vector<std::string>{"alpha.txt", "Beta.TXT"}));
  EXPECT_EQ(Names(FindAll(slashes + "/*.txt")),
            (std::vector<std::string>{"alpha.txt", "Beta.TXT"}));
  // A name with no wildcard, given in another case, still finds the file and reports its spelling
  // on disk.
  EXPECT_EQ(Names(FindAll(slashes + "/GAMMA.BIN")), (std::vector<std::string>{"gamma.bin"}));
  // An empty subdirectory lists only its "." and "..".
  EXPECT_EQ(Names(FindAll(slashes + "/sub/*")), (std::vector<std::string>{".", ".."}));
  // The loop may find no names at all. It only checks that the two dot entries are absent.
  for (const std::string& name : Names(FindAll("Z:\\*"))) {
    EXPECT_NE(name, ".");  // a drive's root has no "." or ".."
    EXPECT_NE(name, "..");
  }

  // Relative to the current directory.
  ScopedCurrentDirectory here(folder.path());
  EXPECT_EQ(Names(FindAll("*.bin")), (std::vector<std::string>{"gamma.bin"}));
  // ".." inside the pattern is resolved first, so "sub\.." is the folder itself.
  EXPECT_EQ(Names(FindAll("sub\\..\\a*")), (std::vector<std::string>{"alpha.txt"}));
}

TEST_F(PortFind, FailuresAndBadHandles) {
  WIN32_FIND_DATAA data;
  EXPECT_EQ(FindFirstFileA((folder.WindowsPath() + "\\*.none").c_str(), &data),
            INVALID_HANDLE_VALUE);
  // Nothing matching in a folder that exists is ERROR_FILE_NOT_FOUND. A missing folder, below, is
  // ERROR_PATH_NOT_FOUND.
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirstFileA((folder.WindowsPath() + "\\missing\\*").c_str(), &data),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  // A pattern that ends in a separator has no name part and finds nothing.
  EXPECT_EQ(FindFirstFileA((folder.WindowsPath() + "\\").c_str(), &data), INVALID_HANDLE_VALUE);

  HANDLE h = FindFirstFileA((folder.WindowsPath() + "\\*").c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(FindClose(h));
  // A handle that is already closed is refused, both by FindClose and by FindNextFileA.
  EXPECT_FALSE(FindClose(h));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(FindNextFileA(h, &data));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(PortFind, SizesPastFourGigabytesAndReadOnlyFiles) {
  int fd = open((folder.path() + "/huge.bin").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  // 5 << 30 is 5,368,709,120, which is 4,294,967,296 plus 1,073,741,824. Adding 7 puts 1 in the
  // high word and (1 << 30) + 7 in the low word.
  ASSERT_EQ(ftruncate(fd, (5LL << 30) + 7), 0);  // sparse: no real space is used
  close(fd);
  folder.WriteFile("locked.txt", "x");
  // Mode 0444 clears every write bit. The search reports FILE_ATTRIBUTE_READONLY together with
  // FILE_ATTRIBUTE_ARCHIVE.
  ASSERT_EQ(chmod((folder.path() + "/locked.txt").c_str(), 0444), 0);

  auto huge = FindAll(folder.WindowsPath() + "\\huge.bin");
  ASSERT_EQ(huge.size(), 1u);
  EXPECT_EQ(huge[0].nFileSizeHigh, 1u);
  EXPECT_EQ(huge[0].nFileSizeLow, (1u << 30) + 7);
  auto locked = FindAll(folder.WindowsPath() + "\\locked.txt");
  ASSERT_EQ(locked.size(), 1u);
  EXPECT_EQ(locked[0].dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
}

// Converts a file time to calendar fields and records a failed conversion in the current test.
SYSTEMTIME Fields(const FILETIME& t) {
  SYSTEMTIME s;
  EXPECT_TRUE(FileTimeToSystemTime(&t, &s));
  return s;
}

TEST_F(PortFind, TimesComeFromTheFileSystem) {
  // 2001-02-03 04:05:06.789 UTC as the last write.
  struct tm when = {};
  // struct tm counts years from 1900 and months from zero.
  when.tm_year = 101;
  when.tm_mon = 1;
  when.tm_mday = 3;
  when.tm_hour = 4;
  when.tm_min = 5;
  when.tm_sec = 6;
  // timegm reads the fields as UTC. The access and write times both get 789,000,000 ns, which must
  // come back as 789 ms.
  struct timespec times[2] = {{timegm(&when), 789000000}, {timegm(&when), 789000000}};
  std::string host = folder.path() + "/alpha.txt";
  ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), times, 0), 0);

  auto found = FindAll(folder.WindowsPath() + "\\alpha.txt");
  ASSERT_EQ(found.size(), 1u);
  SYSTEMTIME write = Fields(found[0].ftLastWriteTime);
  EXPECT_EQ(write.wYear, 2001);
  EXPECT_EQ(write.wMonth, 2);
  EXPECT_EQ(write.wDay, 3);
  EXPECT_EQ(write.wHour, 4);
  EXPECT_EQ(write.wMinute, 5);
  EXPECT_EQ(write.wSecond, 6);
  EXPECT_EQ(write.wMilliseconds, 789);

  // Creation: the birth time where the file system keeps one (the file was made just now, not
  // in 2001), else the last write.
  struct statx sx;
  // The returned mask says whether the file system actually filled in a birth time.
  ASSERT_EQ(statx(AT_FDCWD, host.c_str(), 0, STATX_BTIME, &sx), 0);
  SYSTEMTIME created = Fields(found[0].ftCreationTime);
  if (sx.stx_mask & STATX_BTIME) {
    time_t now = time(nullptr);
    struct tm today;
    gmtime_r(&now, &today);
    // The upper bound comes from the current clock, so no fixed year is assumed. The lower bound
    // rules out the write time set above.
    EXPECT_GE(created.wYear, 2020);
    EXPECT_LE(created.wYear, today.tm_year + 1900);
  } else {
    // With no birth time, the creation time must equal the last write time word for word.
    EXPECT_EQ(found[0].ftCreationTime.dwLowDateTime, found[0].ftLastWriteTime.dwLowDateTime);
    EXPECT_EQ(found[0].ftCreationTime.dwHighDateTime, found[0].ftLastWriteTime.dwHighDateTime);
  }
}

// File times count 100 ns ticks from an origin 11,644,473,600 seconds before the Unix one. The
// offset is added, then the sum is multiplied by 10^7 and split into low and high words. At the
// first listed value, the sum is 0, giving a zero file time.
FILETIME FromUnix(long long seconds) {
  unsigned long long ticks = static_cast<unsigned long long>(seconds + 11644473600LL) * 10000000ULL;
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

TEST(PortFileTimes, CalendarFieldsAgreeWithTheCLibrary) {
  std::vector<long long> seconds = {
      -11644473600LL,  // 1601-01-01, the first file time
      -1,              // 1969-12-31 23:59:59
      0,
      951782400,       // 2000-02-29
      4107542400LL,    // 2100-03-01 (2100 is no leap year)
      253402300799LL,  // 9999-12-31 23:59:59
  };
  // A fixed seed makes the same 5,000 values come up on every run.
  std::mt19937_64 random(20240601);
  for (int i = 0; i < 5000; ++i)
    seconds.push_back(static_cast<long long>(random() % 900000000000ULL) -
                      11644473600LL);  // to ~30100
  for (long long s : seconds) {
    time_t t = static_cast<time_t>(s);
    struct tm expect;
    // The host's own gmtime_r is the reference for every field.
    ASSERT_TRUE(gmtime_r(&t, &expect));
    FILETIME ft = FromUnix(s);
    SYSTEMTIME got;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &got)) << s;
    ASSERT_EQ(got.wYear, expect.tm_year + 1900) << s;
    ASSERT_EQ(got.wMonth, expect.tm_mon + 1) << s;
    ASSERT_EQ(got.wDay, expect.tm_mday) << s;
    // tm_wday and wDayOfWeek both count from Sunday as 0.
    ASSERT_EQ(got.wDayOfWeek, expect.tm_wday) << s;
    ASSERT_EQ(got.wHour, expect.tm_hour) << s;
    ASSERT_EQ(got.wMinute, expect.tm_min) << s;
    ASSERT_EQ(got.wSecond, expect.tm_sec) << s;
  }
  // A high word of 0x80000000 is 2^63 ticks, past the last time the calendar fields can hold.
  FILETIME tooLate = {0, 0x80000000u};
  SYSTEMTIME out;
  EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &out));
}

TEST(PortFileTimes, LocalTimeUsesTheZone) {
  // In POSIX TZ syntax, "JST-9" is nine hours east of UTC.
  ScopedTimeZone zone("JST-9");
  // 20:00 UTC plus nine hours crosses midnight. The leap day then rolls over to day 1 of the next
  // month, at 05:00.
  FILETIME utc = FromUnix(951782400 + 20 * 3600);  // 2000-02-29 20:00 UTC
  FILETIME local;
  ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
  SYSTEMTIME s = Fields(local);
  EXPECT_EQ(s.wMonth, 3);
  EXPECT_EQ(s.wDay, 1);
  EXPECT_EQ(s.wHour, 5);
}

class PortTempFiles : public testing::Test {
 protected:
  TempFolder folder;
  // Declared after folder, so folder exists when its path is read here.
  ScopedEnvironmentVariable tmpDir{"TMPDIR", folder.path()};
};

TEST_F(PortTempFiles, TempPathIsTheDriveViewOfTmpDir) {
  char buffer[MAX_PATH];
  std::string expect = folder.WindowsPath() + "\\";
  // On success the returned length leaves out the terminating null.
  EXPECT_EQ(GetTempPathA(sizeof buffer, buffer), expect.size());
  EXPECT_EQ(buffer, expect);

  char small[4] = "abc";
  // Too small a buffer returns the size needed, counting the null, and leaves the buffer as it
  // was.
  EXPECT_EQ(GetTempPathA(sizeof small, small), expect.size() + 1);
  EXPECT_STREQ(small, "abc");

  setenv("TMPDIR", (folder.path() + "/missing").c_str(), 1);
  // When TMPDIR names no existing folder, the result falls back to the 7-character "Z:\tmp\".
  EXPECT_EQ(GetTempPathA(sizeof buffer, buffer), 7u);
  EXPECT_STREQ(buffer, "Z:\\tmp\\");
}

TEST_F(PortTempFiles, TempFileNamesAreNewAndCreated) {
  std::string dir = folder.WindowsPath();
  char first[MAX_PATH], second[MAX_PATH];
  // A unique value of 0 picks a fresh number and creates the file. Only the first three characters
  // of "tmpXYZ" are used, which the size check below counts as 3. A separator is added whether or
  // not the directory ends in one.
  UINT a = GetTempFileNameA(dir.c_str(), "tmpXYZ", 0, first);
  UINT b = GetTempFileNameA((dir + "\\").c_str(), "tmp", 0, second);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(std::string(first), std::string(second));
  for (const char* name : {first, second}) {
    std::string s = name;
    ASSERT_EQ(s.rfind(dir + "\\tmp", 0), 0u) << s;
    ASSERT_EQ(s.size(), dir.size() + 1 + 3 + 4 + 4) << s;
    EXPECT_EQ(s.substr(s.size() - 4), ".TMP");
    EXPECT_EQ(GetFileAttributesA(name), FILE_ATTRIBUTE_ARCHIVE) << s;  // created, empty
    EXPECT_EQ(folder.ReadFile(s.substr(dir.size() + 1)), "");
  }
  char numbered[MAX_PATH];
  // A nonzero unique value is returned as given and only its low 16 bits are written, as "ABCD".
  // No file is created.
  EXPECT_EQ(GetTempFileNameA(dir.c_str(), "ab", 0x1234ABCD, numbered), 0x1234ABCDu);
  EXPECT_EQ(std::string(numbered), dir + "\\abABCD.TMP");
  EXPECT_EQ(GetFileAttributesA(numbered), INVALID_FILE_ATTRIBUTES);  // not created

  // Names already present are passed over: occupy the fifty numbers after the last one.
  for (unsigned n = 1; n <= 50; ++n) {
    char taken[16];
    // Masked to 16 bits and written in upper-case hex, so these names match the ones
    // GetTempFileNameA builds.
    std::snprintf(taken, sizeof taken, "tmp%04X.TMP", (b + n) & 0xFFFFu);
    folder.WriteFile(taken, "taken");
  }
  char next[MAX_PATH];
  ASSERT_NE(GetTempFileNameA(dir.c_str(), "tmp", 0, next), 0u);
  // An empty file shows the call made a new file rather than landing on one of the "taken" ones.
  EXPECT_EQ(folder.ReadFile(std::string(next).substr(dir.size() + 1)), "");
}

TEST_F(PortTempFiles, TempFileNameFailures) {
  char out[MAX_PATH];
  EXPECT_EQ(GetTempFileNameA((folder.WindowsPath() + "\\missing").c_str(), "tmp", 0, out), 0u);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  // 3 + 250 characters, plus the separator, three prefix characters, four digits and ".TMP", comes
  // to 265, above MAX_PATH.
  std::string longDir = "Z:\\" + std::string(250, 'd');
  EXPECT_EQ(GetTempFileNameA(longDir.c_str(), "tmp", 0, out), 0u);
  EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
}

// Every failure of the search, temporary-file and file-time calls sets errno as well as the last
// error: the host's reason where the host refused (a file where the folder should be, a folder
// the process may not read or write in), and what the host would say for the port's own
// refusals. As root the calls run as nobody, whom the folder's mode stops.
WIN32_FIND_DATAA gFailingCallData;
// Kept at namespace scope because the rows' lambdas capture nothing, which lets them convert to
// the plain function pointer in Row.
char gFailingCallName[MAX_PATH];

bool SearchFails(const std::string& pattern) {
  return FindFirstFileA(pattern.c_str(), &gFailingCallData) == INVALID_HANDLE_VALUE;
}

TEST_F(PortFind, EveryFailureSetsErrnoAndTheLastError) {
  struct Row {
    const char* name;
    // Returns true when the call under test failed, leaving the last error and errno as that call
    // set them.
    bool (*fails)(const TempFolder& folder);
    DWORD lastError;
    int error;
  };
  const Row rows[] = {
      {"a search in a missing folder",
       [](const TempFolder& f) { return SearchFails(f.WindowsPath() + "\\missing\\*"); },
       ERROR_PATH_NOT_FOUND, ENOENT},
      {"a search that matches nothing",
       [](const TempFolder& f) { return SearchFails(f.WindowsPath() + "\\*.none"); },
       ERROR_FILE_NOT_FOUND, ENOENT},
      {"a search in a file",
       [](const TempFolder& f) { return SearchFails(f.WindowsPath() + "\\alpha.txt\\*"); },
       ERROR_PATH_NOT_FOUND, ENOTDIR},
      {"a search in a folder that may not be read",
       [](const TempFolder& f) { return SearchFails(f.WindowsPath() + "\\locked\\*"); },
       ERROR_ACCESS_DENIED, EACCES},
      {"a search on another drive", [](const TempFolder&) { return SearchFails("C:\\*"); },
       ERROR_PATH_NOT_FOUND, ENOENT},
      {"a search without its record",
       [](const TempFolder& f) {
         return FindFirstFileA((f.WindowsPath() + "\\*").c_str(), nullptr) == INVALID_HANDLE_VALUE;
       },
       ERROR_INVALID_PARAMETER, EINVAL},
      {"past the last match",
       [](const TempFolder& f) {
         HANDLE h = FindFirstFileA((f.WindowsPath() + "\\alpha.txt").c_str(), &gFailingCallData);
         // FindNextFileA runs only when the first search succeeded.
         const bool failed = h != INVALID_HANDLE_VALUE && !FindNextFileA(h, &gFailingCallData);
         const DWORD lastError = GetLastError();
         const int error = errno;
         FindClose(h);
         // FindClose could replace both error values, so they are saved before it and put back
         // after.
         SetLastError(lastError);
         errno = error;
         return failed;
       },
       ERROR_NO_MORE_FILES, ENOENT},
      {"a search closed twice",
       [](const TempFolder& f) {
         HANDLE h = FindFirstFileA((f.WindowsPath() + "\\*").c_str(), &gFailingCallData);
         // The second FindClose runs only if the first one succeeded. Short-circuiting keeps a
         // failed search from counting as a double close.
         return h != INVALID_HANDLE_VALUE && FindClose(h) && !FindClose(h);
       },
       ERROR_INVALID_HANDLE, EBADF},
      {"a temporary file in a missing folder",
       [](const TempFolder& f) {
         return GetTempFileNameA((f.WindowsPath() + "\\missing").c_str(), "tmp", 0,
                                 gFailingCallName) == 0;
       },
       ERROR_PATH_NOT_FOUND, ENOENT},
      {"a temporary file in a folder that may not be written in",
       [](const TempFolder& f) {
         return GetTempFileNameA((f.WindowsPath() + "\\locked").c_str(), "tmp", 0,
                                 gFailingCallName) == 0;
       },
       ERROR_ACCESS_DENIED, EACCES},
      {"a temporary file name too long",
       [](const TempFolder&) {
         return GetTempFileNameA(("Z:\\" + std::string(250, 'd')).c_str(), "tmp", 0,
                                 gFailingCallName) == 0;
       },
       ERROR_BUFFER_OVERFLOW, ENAMETOOLONG},
      {"a temporary file without its buffer",
       [](const TempFolder& f) {
         return GetTempFileNameA(f.WindowsPath().c_str(), "tmp", 0, nullptr) == 0;
       },
       ERROR_INVALID_PARAMETER, EINVAL},
      {"a temporary folder that CP932 cannot spell",
       [](const TempFolder& f) {
         ScopedEnvironmentVariable tmpDir("TMPDIR", f.path() + "/caf\xC3\xA9");
         return GetTempPathA(sizeof gFailingCallName, gFailingCallName) == 0;
       },
       ERROR_INVALID_NAME, EINVAL},
      {"calendar fields past the year 30827",
       [](const TempFolder&) {
         // The same 2^63-tick value as in the calendar test above.
         const FILETIME late = {0, 0x80000000u};
         SYSTEMTIME fields;
         return !FileTimeToSystemTime(&late, &fields);
       },
       ERROR_INVALID_PARAMETER, EOVERFLOW},
      {"calendar fields without their record",
       [](const TempFolder&) {
         const FILETIME time = {0, 0};
         return !FileTimeToSystemTime(&time, nullptr);
       },
       ERROR_INVALID_PARAMETER, EINVAL},
      {"local time before 1601",
       [](const TempFolder&) {
         // Five hours west of UTC, the zero file time in local time falls before the origin, so
         // the conversion cannot be represented.
         ScopedTimeZone zone("EST5");
         const FILETIME first = {0, 0};
         FILETIME local;
         return !FileTimeToLocalFileTime(&first, &local);
       },
       ERROR_INVALID_PARAMETER, EOVERFLOW},
      {"local time without its record",
       [](const TempFolder&) {
         const FILETIME time = {0, 0};
         return !FileTimeToLocalFileTime(&time, nullptr);
       },
       ERROR_INVALID_PARAMETER, EINVAL},
  };
  // The folder exists, so the TMPDIR row fails on its name alone, not on a missing path.
  folder.MakeDirectory("caf\xC3\xA9");  // "café"
  folder.MakeDirectory("locked");
  // Mode 0 bars reading, writing and entering. Root ignores modes, so the calls run as nobody.
  ASSERT_EQ(chmod((folder.path() + "/locked").c_str(), 0), 0);
  // The test folder itself must stay open to nobody. Otherwise every row would fail on the parent
  // instead of on its own cause.
  ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Both are seeded with values no failing call sets, so a failure that leaves them untouched is
    // caught.
    SetLastError(12345);
    errno = 0;
    bool failed;
    int error;
    {
      AsNobodyWhenRoot nobody;
      failed = row.fails(folder);
      // Read inside the scope, before anything run at its end can change errno.
      error = errno;
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(GetLastError(), row.lastError);
    EXPECT_EQ(error, row.error) << std::strerror(error);
  }
  // Reached only when no ASSERT above has returned early.
  chmod((folder.path() + "/locked").c_str(), 0755);
}

// A process out of file descriptors cannot open the folder it searches: the search says so, not
// that the folder is missing.
TEST_F(PortFind, OutOfFileDescriptorsIsNoMissingFolder) {
  // Runs in a child process, because the test lowers the descriptor limit and uses up every
  // descriptor.
  EXPECT_EQ(RunTestInChild("PortFindChild.DISABLED_OutOfFileDescriptors"), 0);
}

TEST(PortFindChild, DISABLED_OutOfFileDescriptors) {
  // The DISABLED_ prefix keeps it out of normal runs, and the check skips it unless the parent
  // started it.
  if (!IsChildRunOf("PortFindChild.DISABLED_OutOfFileDescriptors")) GTEST_SKIP();
  TempFolder folder;
  folder.WriteFile("a.txt", "");
  const std::string pattern = folder.WindowsPath() + "\\*";
  // Once, for the text conversion's own files (iconv loads its tables at its first use).
  WIN32_FIND_DATAA data;
  HANDLE first = FindFirstFileA(pattern.c_str(), &data);
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  FindClose(first);
  rlimit limit;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  // Only the soft limit is lowered. The hard limit stays as it was, so the old limit can be
  // restored below.
  const rlimit lowered = {64, limit.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
  std::vector<int> held;
  // Opens until open fails, so no descriptor is left for the search.
  for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) held.push_back(fd);
  // Captured at once, to confirm the descriptors ran out with EMFILE and not for some other
  // reason.
  const int openError = errno;
  SetLastError(12345);
  errno = 0;
  const HANDLE h = FindFirstFileA(pattern.c_str(), &data);
  // Both values are read before the closes below, which could change errno.
  const DWORD lastError = GetLastError();
  const int error = errno;
  for (int fd : held) close(fd);
  // Descriptors are freed and the limit restored before any check, so a failing check does not
  // leave the process starved.
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
  ASSERT_EQ(openError, EMFILE);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(lastError, ERROR_TOO_MANY_OPEN_FILES);
  EXPECT_EQ(error, EMFILE) << std::strerror(error);
}

}  // namespace
