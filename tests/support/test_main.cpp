// The main of every test executable: headless SDL unless the caller chose otherwise, so that a
// test runs the same way from ctest, by hand or as a child of another test (the sanitizers'
// options come from tools/lib/sanitizer_options.cpp).
#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
