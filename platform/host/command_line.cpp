#include "platform/host/command_line.h"

#include <unistd.h>

#include <climits>

#include "platform/dos/file_system.h"

namespace {
constexpr size_t kMaxTail = 126;  // the PSP holds 127 bytes with the closing CR
}  // namespace

std::string hostSelfPath(const char* argv0) {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return argv0 ? argv0 : "";
  return std::string(buf, size_t(n));
}

bool buildCommandTail(dos::FileSystem& files, int argc, char** argv,
                      const std::function<bool(const std::string&)>& isOption, std::string& tail,
                      std::string& error) {
  tail.clear();
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string word = isOption(arg) ? arg : files.hostArgumentToDos(arg);
    if (word.empty() || word.find_first_of(" \t") != std::string::npos) {
      error = "\"" + arg + "\" does not make one word of a DOS command line";
      return false;
    }
    tail += " " + word;
  }
  if (tail.size() > kMaxTail) {
    error = "the arguments are too long for a DOS command line (" + std::to_string(tail.size()) +
            " characters, at most " + std::to_string(kMaxTail) + ")";
    return false;
  }
  return true;
}
