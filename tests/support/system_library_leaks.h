// Leaks inside system libraries that the port starts once per process, as LeakSanitizer's
// suppressions: the test programs' and those of the fuzz targets that start the game.
#pragma once

inline constexpr const char* kSystemLibraryLeaks =
    "leak:libfontconfig.so\n"
    "leak:libdbus-1.so\n"
    "leak:libX11.so\n"
    "leak:libGLX_mesa.so\n"
    "leak:swrast_dri.so\n"
    "leak:libLLVM\n";
