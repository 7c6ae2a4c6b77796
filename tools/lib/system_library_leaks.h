// Leaks inside system libraries that the port starts once per process, as LeakSanitizer's
// suppressions: those of every test program, tool and fuzz target.
#pragma once

inline constexpr const char* kSystemLibraryLeaks =
    "leak:libfontconfig.so\n"
    "leak:libdbus-1.so\n"
    "leak:libX11.so\n"
    "leak:libGLX_mesa.so\n"
    "leak:swrast_dri.so\n"
    "leak:libLLVM\n";
