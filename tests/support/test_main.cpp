// The main of every test executable: headless SDL unless the caller chose otherwise, so that a
// test runs the same way from ctest, by hand or as a child of another test (the sanitizers'
// options come from tools/lib/sanitizer_options.cpp).
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // The window classes this program's processes hold, the game's own among them, are claimed
  // in a scope of the program's own, which the children it starts share (port/user/
  // instance_registry.cpp): the games a test starts then neither meet nor block a copy of the
  // game the player has open, nor those of another test program running beside it. Only a
  // test's child (RunTestInChild) keeps the scope it was given; a scope from the shell, which
  // every test program started from it would share, is replaced.
  const char* childOf = std::getenv("KELVANOR_CHILD_TEST");
  const bool testsChild = childOf && childOf[0];
  setenv("KELVANOR_INSTANCE_SCOPE", ("tests " + std::to_string(getpid())).c_str(),
         testsChild ? 0 : 1);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
