// User nobody for the tests of what a file's or folder's mode refuses, where the tests run as
// root, whom no permission bits stop.
#pragma once

#include <string>

// The process as user nobody while it lives, when it runs as root: the effective user only, so
// that it can turn back, and for every thread. Files made meanwhile are nobody's.
class AsNobodyWhenRoot {
 public:
  AsNobodyWhenRoot();
  ~AsNobodyWhenRoot();
  AsNobodyWhenRoot(const AsNobodyWhenRoot&) = delete;
  AsNobodyWhenRoot& operator=(const AsNobodyWhenRoot&) = delete;

 private:
  bool dropped_;
};

// The file or folder made nobody's when the tests run as root, so that under AsNobodyWhenRoot
// it is the process's own, as a player's files are theirs; nothing otherwise.
void GiveToNobodyWhenRoot(const std::string& hostPath);
