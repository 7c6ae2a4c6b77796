// The temporary directory and unique temporary file names.
#pragma once

#include "port/kernel/last_error.h"

// $TMPDIR when it names a directory, else /tmp, as the port shows it ("Z:\tmp\"), always with
// a trailing backslash. The length written without its NUL; when the buffer is too small, the
// size it needs with the NUL, and nothing written; 0 when CP932 cannot spell the directory
// (ERROR_INVALID_NAME, errno EINVAL).
DWORD WINAPI GetTempPathA(DWORD bufferLength, LPSTR buffer);

// Forms pathName\<up to three characters of prefix><four hex digits>.TMP in tempFileName (at
// least MAX_PATH bytes). With unique 0 the number is chosen so that the file does not exist
// yet, and the file is created, empty; otherwise unique's low 16 bits are used and nothing is
// created. Returns the number used, or 0 on failure, with errno set too: CreateFileA's reason
// (the directory is missing or may not be written in), or every number is taken
// (ERROR_FILE_EXISTS, EEXIST), or the name would not fit (ERROR_BUFFER_OVERFLOW, ENAMETOOLONG).
UINT WINAPI GetTempFileNameA(LPCSTR pathName, LPCSTR prefix, UINT unique, LPSTR tempFileName);
