/*
 * Runs a scope as user nobody when the tests run as root, and gives files to nobody so they stay
 * the process's own there.
 */
#include "tests/support/as_nobody.h"

#include <unistd.h>

#include <gtest/gtest.h>

namespace {
constexpr uid_t kNobody = 65534;
}  // namespace

// Only the effective user changes, so the destructor can return to root.
AsNobodyWhenRoot::AsNobodyWhenRoot() : dropped_(geteuid() == 0 && seteuid(kNobody) == 0) {}

AsNobodyWhenRoot::~AsNobodyWhenRoot() {
  if (dropped_) { EXPECT_EQ(seteuid(0), 0); }
}

void GiveToNobodyWhenRoot(const std::string& hostPath) {
  if (geteuid() == 0) { EXPECT_EQ(chown(hostPath.c_str(), kNobody, kNobody), 0) << hostPath; }
}
