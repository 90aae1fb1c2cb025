#pragma once
// A private directory for a fuzz target's files, removed at exit. Targets make and remove
// files by the thousand, so it lies in memory (/dev/shm) where there is one.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

inline const std::string& ScratchDir() {
  struct Tree {
    std::string path;
    Tree() {
      char shm[] = "/dev/shm/pt-fuzz-XXXXXX";
      char tmp[] = "/tmp/pt-fuzz-XXXXXX";
      const char* made = mkdtemp(shm);
      if (!made) made = mkdtemp(tmp);
      if (!made) std::abort();
      path = std::filesystem::canonical(made).string();
    }
    ~Tree() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static Tree tree;
  return tree.path;
}

}  // namespace fuzz
