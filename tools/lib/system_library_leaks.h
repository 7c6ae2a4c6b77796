// Leaks inside system libraries that the port starts once per process, as LeakSanitizer's
// suppressions: those of every test program, tool and fuzz target. libvorbisenc's set-up of six
// channels also keeps a block of its own, whatever the encoder's owner clears (the tests encode
// 5.1 files).
#pragma once

inline constexpr const char* kSystemLibraryLeaks =
    "leak:vorbis_encode_setup_init\n"
    "leak:libfontconfig.so\n"
    "leak:libdbus-1.so\n"
    "leak:libX11.so\n"
    "leak:libGLX_mesa.so\n"
    "leak:swrast_dri.so\n"
    "leak:libLLVM\n";
