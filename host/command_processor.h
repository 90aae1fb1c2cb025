#pragma once
// What the hosted command processor does with PT.EXE: it runs the program from its prompt;
// where no shell of the user's runs under it (headless), it asks the resident kernel for one pop-up
// (as a program may, through the kernel's INT 2Fh service), gives it the idle moment of its
// prompt, and then asks the kernel to leave memory, so that leaving the editor ends pt.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "kernel/service.h"
#include "platform/dos/dos.h"
#include "platform/pc.h"

namespace ed {

// The kernel's INT 2Fh service functions the command processor asks for, and what a pop-up
// it requests does.
using kernel::kRequestPopup;
using kernel::kRequestUninstall;
inline constexpr uint16_t kOpenEditor = kernel::kPopupEditor;
inline constexpr uint16_t kKeepText = kernel::kPopupKeepText;
inline constexpr uint16_t kShellEnded = kernel::kPopupShellEnded;

// The kernel's installation check; true with its instance word when it answers.
bool FindKernel(Pc& pc, uint16_t& instance);
void CallKernel(Pc& pc, uint16_t function, uint16_t instance, uint16_t di = 0);
// Whether the resident editor's files hold unsaved changes.
bool UnsavedChanges(Pc& pc, uint16_t instance);
// A kernel resident in another pt (the one whose shell this pt runs in) answers the
// installation check here as it would on its own PC.
void AnswerAsResidentKernel(Pc& pc);
// The session ends: while the resident editor's files hold unsaved changes, it writes
// them to recovery copies (one pop-up without a screen).
void KeepUnsavedText(Pc& pc, uint16_t instance);
// One pop-up as a program requests it, then the kernel's removal; when sessionEnded says so
// after the pop-up, the unsaved text is kept first.
void LeaveAfterOnePopup(Pc& pc, uint16_t instance, const std::function<bool()>& sessionEnded = {});

// Runs PT.EXE from the prompt, its swap files and recovery copies private to the user: true when its kernel
// stayed resident (instance is then its instance word). code is the program's return code,
// or -1 when it could not be started.
bool StartPt(Pc& pc, const std::string& tail, int& code, uint16_t& instance);
// The program's return code, or -1 when it could not be started.
int RunPtSession(Pc& pc, const std::string& tail, const std::function<bool()>& sessionEnded = {});

// INT 28h as DOS issues it while its prompt waits for a key (InDOS is 1 there).
void IdleAtPrompt(Pc& pc);

}  // namespace ed

namespace ed {

// Z:\COMMAND.COM, as the editor's DOS shell runs it (COMSPEC): its child programs are the
// host's. "/c command" runs `$SHELL -c command`; an empty tail, an interactive $SHELL.
struct ShellRequest {
  std::string command;    // empty: an interactive shell
  std::string directory;  // the host directory of DOS's current drive and directory
  std::string prompt;     // for an interactive shell: PS1 made from DOS's PROMPT, or empty
};
class HostShell {
 public:
  virtual ~HostShell() = default;
  // Runs the request on the host: its exit code (0-255), -1 when it could not be started.
  virtual int run(Pc& pc, const ShellRequest& request) = 0;
};
void RegisterCommandProcessor(dos::Dos& dos, HostShell& shell);

// The command tail: "/c command" (the switch in either case, blanks around it) gives the
// command; any other tail, an interactive shell (empty).
std::string ShellCommandOfTail(std::string_view tail);
// DOS's PROMPT as a POSIX shell's PS1: $p the working directory (${PWD}), $g $l $b $q $_ $$
// their characters, $n the drive letter given; other $ codes drop. Nothing else of the text
// can make the shell expand or run anything: "$", "`" and "\" drop, as do control characters.
std::string ShellPromptOf(std::string_view dosPrompt, char drive);

}  // namespace ed
