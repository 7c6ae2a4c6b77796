// The sanitizers' options and the system libraries' own leaks, built into every test program,
// every tool and every fuzz target (an object of its own, linked directly: the sanitizers' weak
// defaults would keep it out of a static library), so that a program runs the same way from
// ctest, by hand or as a child of another. Options given in the environment still take
// precedence.
#include <cstdio>
#include <cstdlib>

#include "tools/lib/system_library_leaks.h"

extern "C" {
const char* __asan_default_options() {
  return "detect_leaks=1:strict_string_checks=1:intercept_tls_get_addr=0";
}
const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
const char* __tsan_default_options() { return "halt_on_error=1:second_deadlock_stack=1"; }
// The system libraries' known leaks are not told of at the exit of every program.
const char* __lsan_default_options() { return "print_suppressions=0"; }
const char* __lsan_default_suppressions() { return kSystemLibraryLeaks; }
}

namespace {

// A leak report ends the process without the C library's flush at exit, taking a tool's last
// buffered lines with it. The leak check was registered at the sanitizer's start, before this,
// so this flush runs first.
const int kFlushBeforeLeakCheck = std::atexit([] { std::fflush(nullptr); });

}  // namespace
