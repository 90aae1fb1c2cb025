#pragma once
// The command processor's children on the user's terminal: `$SHELL -c command`, or an
// interactive $SHELL, in a pseudo-terminal of the terminal's size, passed through as the
// resident shell is. The child starts on the normal screen with what the PC's screen shows
// (the editor wrote "Type EXIT to return to the editor." there), in the user's terminal
// modes; its keys are all its own (Ctrl-C too: the editor never sees it). When it ends (or
// is killed, or the terminal goes away) its last screen is in video memory, and the terminal
// goes back to the editor's frames.
#include <termios.h>

#include <string>
#include <vector>

#include "host/command_processor.h"
#include "platform/host/terminal_host.h"

namespace ed {

class TerminalShell : public HostShell {
 public:
  // Takes the terminal's settings as they are now, before raw mode: the child's.
  explicit TerminalShell(TerminalHost& host);
  // "NAME=value" entries set over pt's own environment (the resident shell's).
  void setEnvironment(std::vector<std::string> environment) { environment_ = std::move(environment); }
  int run(Pc& pc, const ShellRequest& request) override;

 private:
  TerminalHost& host_;
  termios user_{};
  bool haveUser_ = false;
  std::vector<std::string> environment_;
};

// The PC's text screen as lines for a terminal: its rows up to the last one that is not
// blank, trailing blanks cut, code page 437 as UTF-8, each ended by CR LF.
std::string PcScreenText(Pc& pc);

}  // namespace ed
