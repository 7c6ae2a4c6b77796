/*
 * Help flags count at any position after the program name, and PrintUsage returns the exit status.
 */
#include "tools/lib/tool_usage.h"

#include <cstdio>
#include <cstring>

bool AsksForUsage(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  return false;
}

int PrintUsage(const char* usage, bool asked) {
  std::fputs(usage, asked ? stdout : stderr);
  return asked ? 0 : 2;
}
