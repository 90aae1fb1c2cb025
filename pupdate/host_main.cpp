// pupdate: runs PUPDATE.EXE on the hosted PC under the console host. The host arguments are
// paths; each becomes its DOS name in the command tail. The exit code is the program's.
#include <cstdio>
#include <string>

#include "platform/boot.h"
#include "platform/dos/dos.h"
#include "platform/dos/file_system.h"
#include "platform/host/command_line.h"
#include "platform/host/console_host.h"
#include "platform/pc.h"
#include "platform/settings.h"
#include "pupdate/pupdate.h"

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
  // Z:\PUPDATE.EXE reads as this very executable.
  pupdate::registerPupdate(dos, hostSelfPath(argc > 0 ? argv[0] : nullptr));

  // Every argument is a path.
  std::string tail;
  if (!buildCommandTail(dos.files(), argc, argv, [](const std::string&) { return false; }, tail,
                        error)) {
    std::fprintf(stderr, "pupdate: %s\n", error.c_str());
    return 2;
  }
  int code = runProgram(pc, "Z:\\PUPDATE.EXE", tail);
  return code < 0 ? 2 : code;
}
