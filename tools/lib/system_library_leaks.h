// Leaks inside system libraries that the port starts once per process, or that leak on their own
// as they read a damaged file, as LeakSanitizer's suppressions: those of every test program,
// tool and fuzz target.
#pragma once

// The Vorbis file reader loses 8 bytes (its list of stream serial numbers) when a chained file's
// later link fails to open, though the caller clears the reader. Without frame pointers in the
// system libraries a leak's stack ends at the library that allocated, so this names only what
// the reader allocates itself: a reader we failed to clear would still show the Ogg and Vorbis
// libraries' own buffers.
inline constexpr const char* kSystemLibraryLeaks =
    "leak:libfontconfig.so\n"
    "leak:libdbus-1.so\n"
    "leak:libX11.so\n"
    "leak:libGLX_mesa.so\n"
    "leak:swrast_dri.so\n"
    "leak:libLLVM\n"
    "leak:libvorbisfile.so\n";
