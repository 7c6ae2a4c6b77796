// The main of every test executable: headless SDL unless the caller chose otherwise, and the
// sanitizers' options built in, so that a test run the same way from ctest, by hand or as a
// child of another test.
#include <cstdlib>

#include <gtest/gtest.h>

#include "tests/support/system_library_leaks.h"

extern "C" {
// Read by the sanitizers at start-up; options given in the environment still take precedence.
const char* __asan_default_options() {
  return "detect_leaks=1:strict_string_checks=1:intercept_tls_get_addr=0";
}
const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
const char* __tsan_default_options() { return "halt_on_error=1:second_deadlock_stack=1"; }
const char* __lsan_default_suppressions() { return kSystemLibraryLeaks; }
}

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
