#include "host/terminal_shell.h"

#include <unistd.h>

#include "platform/bios/bios.h"
#include "platform/cp437.h"
#include "platform/host/shell_session.h"

namespace ed {

namespace {

constexpr char kClearScreen[] = "\x1b[0m\x1b[H\x1b[2J";

class ChildOnTerminal : public ShellSessionChild {
 public:
  ChildOnTerminal(ShellSession& shell, std::string first)
      : ShellSessionChild(shell), first_(std::move(first)) {}
  // The screen it starts on, once; after a stop of pt its own screen again.
  void screen(std::string& out) override {
    if (!first_.empty()) {
      out += first_;
      first_.clear();
    } else {
      shell_.repaint(out);
    }
  }

 private:
  std::string first_;
};

}  // namespace

std::string PcScreenText(Pc& pc) {
  bios::Bios& bios = *pc.bios();
  int rows = bios.rows(), columns = bios.columns();
  uint32_t page = uint32_t(bios.videoSegment()) * 16 + bios.pageStart();
  std::vector<std::string> lines;
  size_t shown = 0;
  for (int r = 0; r < rows; ++r) {
    std::string line;
    int end = columns;
    auto ch = [&](int c) { return pc.mem.rb(page + uint32_t(r * columns + c) * 2); };
    while (end > 0 && (ch(end - 1) == ' ' || ch(end - 1) == 0)) --end;
    for (int c = 0; c < end; ++c) line += cp437::toUtf8(ch(c));
    if (end > 0) shown = size_t(r) + 1;
    lines.push_back(std::move(line));
  }
  std::string out;
  for (size_t i = 0; i < shown; ++i) out += lines[i] + "\r\n";
  return out;
}

TerminalShell::TerminalShell(TerminalHost& host) : host_(host) {
  haveUser_ = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &user_) == 0;
}

int TerminalShell::run(Pc& pc, const ShellRequest& request) {
  auto [rows, columns] = host_.terminalSize();
  ShellSession shell(rows, columns);
  std::vector<std::string> argv = {userShell()};
  if (!request.command.empty()) argv = {userShell(), "-c", request.command};
  std::vector<std::string> environment = environment_;
  if (request.command.empty() && !request.prompt.empty()) environment.push_back("PS1=" + request.prompt);
  std::string error;
  if (!shell.start(argv, haveUser_ ? &user_ : nullptr, environment, error, request.directory)) return -1;
  // The terminal shows what the PC's screen does, and so does the shadow.
  std::string first = kClearScreen + PcScreenText(pc);
  shell.sawOutput(reinterpret_cast<const uint8_t*>(first.data()), first.size());
  ChildOnTerminal child(shell, first);

  TerminalChild* before = host_.child();
  auto tap = host_.keyTap();
  auto hook = host_.waitHook();
  TerminalMode mode = host_.mode();
  host_.setKeyTap(nullptr);
  host_.setWaitHook([&child] { return !child.hasEnded(); });
  host_.setChild(&child);
  if (host_.setMode(TerminalMode::kPassThrough)) {
    while (!child.hasEnded() && !host_.terminalGone() && host_.wait(pc, -1)) {
    }
  }
  // Its last screen stays in the PC for the editor (a command's output under "Press any
  // key to continue...").
  shell.showOnPc(pc);
  host_.setChild(before);
  host_.setWaitHook(hook);
  host_.setKeyTap(tap);
  if (before) before->screenLost();
  host_.setMode(mode);
  int status = -1;
  // A child still running (the terminal went away) is hung up as its session closes.
  if (!shell.tryWait(status)) status = 0;
  return status;
}

}  // namespace ed
