#pragma once
// pt over the user's shell: PT.EXE goes resident, the shell runs in a pseudo-terminal with
// the terminal passed through to it, and the PC waits at DOS's console input, so that the
// hotkey pops the editor up at once. When the shell ends, the editor comes up again while
// its files hold unsaved changes; then the kernel leaves memory.
#include <string>

#include "platform/host/terminal_host.h"
#include "platform/pc.h"

namespace ed {

// The shell's exit status; the program's return code when it did not go resident; -1 when
// it could not be started.
// Programs run from the editor (children) get the shell's environment.
class TerminalShell;
int RunResidentShell(Pc& pc, TerminalHost& host, const std::string& tail, TerminalShell* children = nullptr);

}  // namespace ed
