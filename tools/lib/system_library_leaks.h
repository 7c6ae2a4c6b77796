// Leaks inside system libraries that the port starts once per process, or that leak on their own
// as they read a damaged file, as LeakSanitizer's suppressions: those of every test program,
// tool and fuzz target.
#pragma once

// The Vorbis file reader loses what it had read of a chained file's links when a later link fails
// to open, though the caller clears the reader: its list of stream serial numbers (8 bytes a
// link), and the headers and codebooks of the links between the first and the failing one (tens
// of kilobytes a link), which the Vorbis library allocated. Without frame pointers in the system
// libraries the sanitizers' unwinder ends a leak's stack in the library that allocated, so these
// name the file reader and the Vorbis library: a reader we failed to clear would still show the Ogg
// library's own buffers.
inline constexpr const char* kSystemLibraryLeaks =
    "leak:libfontconfig.so\n"
    "leak:libdbus-1.so\n"
    "leak:libX11.so\n"
    "leak:libGLX_mesa.so\n"
    "leak:swrast_dri.so\n"
    "leak:libLLVM\n"
    "leak:libvorbisfile.so\n"
    "leak:libvorbis.so\n";
