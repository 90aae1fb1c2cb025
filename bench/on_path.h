#pragma once
// Whether a program a benchmark runs beside pt (vim, nano, tmux) is installed: an executable
// of that name in a directory on PATH.
#include <unistd.h>

#include <cstdlib>
#include <string>

inline bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  for (size_t from = 0; from <= dirs.size();) {
    size_t end = dirs.find(':', from);
    if (end == std::string::npos) end = dirs.size();
    if (access((dirs.substr(from, end - from) + "/" + program).c_str(), X_OK) == 0) return true;
    from = end + 1;
  }
  return false;
}
