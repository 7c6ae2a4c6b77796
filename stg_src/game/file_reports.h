// The player's line on standard error for a game file that could not be read or written: the
// file's full path, why, and what the game does about it.
#pragma once

// "could not read <full path> (<why>); <consequence>". Why is the system's reason when a plain
// file does not open, else that its contents were refused; for a file an archive serves, what
// the archive says of it (no such entry, a damaged record on its way, a damaged entry, contents
// refused), naming the archive by its path on the disk.
void ReportUnreadableFile(const char* path, const char* consequence);
// "could not write <full path> (<why>); <consequence>", why from the error number the failed
// write left, or a missing folder when it is one (for no error number, or "no such file").
void ReportUnwritableFile(const char* path, int error, const char* consequence);
// "could not look into <full path> (<why>); <consequence>": a folder whose files could not be
// looked up, why from the error number.
void ReportUnsearchableFolder(const char* path, int error, const char* consequence);
