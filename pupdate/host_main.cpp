// pupdate: runs PUPDATE.EXE on the hosted PC under the console host. The host arguments are
// paths; each becomes its DOS name in the command tail. The exit code is the program's.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "platform/boot.h"
#include "platform/dos/dos.h"
#include "platform/dos/file_system.h"
#include "platform/host/console_host.h"
#include "platform/pc.h"
#include "platform/settings.h"
#include "pupdate/pupdate.h"

namespace {

// Z:\PUPDATE.EXE reads as this very executable.
std::string selfPath(const char* argv0) {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return argv0 ? argv0 : "";
  return std::string(buf, size_t(n));
}

constexpr size_t kMaxTail = 126;

}  // namespace

int main(int argc, char** argv) {
  PcSettings settings;
  std::string error;
  if (!loadSettings(settings, error)) {
    std::fprintf(stderr, "pupdate: %s\n", error.c_str());
    return 2;
  }
  ConsoleHost host;
  Pc pc(host);
  bootPc(pc, settings);
  dos::Dos& dos = *pc.dos();
  pupdate::registerPupdate(dos, selfPath(argc > 0 ? argv[0] : nullptr));

  std::string tail;
  for (int i = 1; i < argc; ++i) {
    // The program splits its tail at blanks and tabs: a path that is not one word there
    // would shift the others, and another file than the one named could be rewritten.
    std::string name = dos.files().hostArgumentToDos(argv[i]);
    if (name.empty() || name.find_first_of(" \t") != std::string::npos) {
      std::fprintf(stderr, "pupdate: \"%s\" does not make one word of a DOS command line\n",
                   argv[i]);
      return 2;
    }
    tail += " " + name;
  }
  if (tail.size() > kMaxTail) {
    std::fprintf(stderr,
                 "pupdate: the paths are too long for a DOS command line (%zu characters, at "
                 "most %zu)\n",
                 tail.size(), kMaxTail);
    return 2;
  }
  int code = runProgram(pc, "Z:\\PUPDATE.EXE", tail);
  return code < 0 ? 2 : code;
}
