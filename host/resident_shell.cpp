#include "host/resident_shell.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <optional>

#include <cstdio>
#include <string>
#include <vector>

#include "host/command_processor.h"
#include "host/open_service.h"
#include "host/terminal_shell.h"
#include "host/typed_keys.h"
#include "host/typing_hotkey.h"
#include "kernel/service.h"
#include "platform/bios/bios.h"
#include "platform/dos/dos.h"
#include "platform/dos/file_system.h"
#include "platform/dos/open_requests.h"
#include "platform/host/resident_marker.h"
#include "platform/host/shell_session.h"
#include "platform/host/terminal_child.h"
#include "platform/int_call.h"

namespace ed {

namespace {

// DOS 07h: a character without echo, a Ctrl-C among the typed keys as any other.
constexpr uint8_t kReadCharDirect = 0x07;
// While the shell's terminal has no room for typed keys, how often it is offered them again.
constexpr int kRoomRetryMs = 10;

// The shell as the terminal host's child.
class ShellChild : public ShellSessionChild {
 public:
  using ShellSessionChild::ShellSessionChild;
  // The terminal keeps the main screen while the editor has the alternate one, with what
  // was there before the shell too; a program on the alternate screen keeps it, the editor
  // drawing over it, and gets it drawn again from the shadow. After a child of the editor wrote
  // over the normal screen, the shell's screen is painted again whole.
  bool onAlternateScreen() override { return shell_.onAlternateScreen(); }
  void screen(std::string& out) override {
    if (lost_) {
      shell_.repaint(out);
    } else {
      shell_.giveBack(out);
    }
    lost_ = false;
  }
  void screenLost() override { lost_ = true; }

 private:
  bool lost_ = false;
};

// Whether a key the terminal gives is one of the kernel's hotkeys.
bool IsHotkey(const kernel::ResidentKernel& k, const KeyEvent& key) {
  return k.isHotkey(uint8_t(key.scan & 0x7F), uint8_t(key.shifts & 0x0F));
}

}  // namespace

int RunResidentShell(Pc& pc, TerminalHost& host, const std::string& tail, TerminalShell* children) {
  int code;
  uint16_t instance;
  std::optional<TypingHotkey> typingHotkey;
  std::string error;
  if (!ReadTypingHotkey(typingHotkey, error)) {
    std::fprintf(stderr, "pt: %s\n", error.c_str());
    return -1;
  }
  // What the start-up asks or tells (an error box of the load, a prompt) is answered on the
  // editor's screen, as at a pop-up; when PT.EXE has gone resident, the terminal is the
  // shell's, under the start-up lines.
  host.setModeAtFirstWait(TerminalMode::kEditorFrames);
  bool started = StartPt(pc, tail, code, instance);
  host.setMode(TerminalMode::kNormalScreen);
  if (!started) return code;
  // The shell starts with the user's terminal settings, as they were before raw mode.
  termios user{};
  bool haveUser = tcgetattr(STDIN_FILENO, &user) == 0;
  if (!host.setMode(TerminalMode::kPassThrough)) {
    LeaveAfterOnePopup(pc, instance);
    return code;
  }
  auto [rows, columns] = host.terminalSize();
  ShellSession shell(rows, columns);
  // A pt started in the shell finds this one (without it, that pt would go resident in its
  // own PC under this shell).
  ResidentMarker marker;
  std::vector<std::string> environment;
  if (marker.create(error)) environment.push_back(marker.environmentEntry());
  if (children) children->setEnvironment(environment);
  if (!shell.start({}, haveUser ? &user : nullptr, environment, error)) {
    host.setMode(TerminalMode::kNormalScreen);
    std::fprintf(stderr, "pt: %s\n", error.c_str());
    LeaveAfterOnePopup(pc, instance);
    return code;
  }
  ShellChild child(shell);
  kernel::ResidentKernel ptKernel(pc, instance);
  if (typingHotkey) ptKernel.registerTypingHotkey(typingHotkey->scan, typingHotkey->shift);

  // The editor comes up (for the hotkey, or for files handed over) with the shell's screen
  // in video memory and DOS in the directory the shell's foreground job works in.
  auto readyForPopup = [&] {
    // The editor takes the terminal's size as it is now (the shell has had it at once).
    host.fitScreen(pc);
    shell.showOnPc(pc);
    std::string dir = shell.foregroundDirectory();
    if (!dir.empty()) pc.dos()->files().setCurrentFromHost(dir);
  };
  // PurgeFromMemory takes the kernel away; the shell goes on without it.
  bool resident = true;
  host.setKeyTap([&](const KeyEvent& key) {
    if (!resident || !IsHotkey(ptKernel, key)) return false;
    if (!(key.scan & 0x80)) readyForPopup();
    return true;
  });
  // Files handed over (pt --open, --wait) bring the editor up as a program's request does,
  // passed to the kernel in the idle moment this wait gives; when it is up already, it takes
  // them as it waits for a command.
  OpenService files(pc, marker);
  auto popUpForFiles = [&] {
    if (ptKernel.poppedUp() || ptKernel.popupRequested()) return;
    readyForPopup();
    CallKernel(pc, kRequestPopup, instance, kOpenEditor);
  };
  host.setWatch(marker.listenFd(), [&] {
    if (!resident || !files.serveCallers()) return false;
    popUpForFiles();
    return true;
  });
  // The editor gets the terminal while it is popped up, the shell the rest of the time.
  bool editorUp = false;
  host.setWaitHook([&] {
    if (resident && ptKernel.poppedUp()) {
      editorUp = true;
      host.setMode(TerminalMode::kEditorFrames);
      return true;
    }
    if (editorUp) {
      editorUp = false;
      files.editorLeft();
      if (!FindKernel(pc, instance)) {
        resident = false;
        files.stop();
        host.setWatch(-1, nullptr);
        marker.remove();
      } else if (pc.dos()->openRequests().pending()) {
        // Handed over while the editor was on its way out.
        popUpForFiles();
      }
    }
    if (child.hasEnded()) return false;
    host.setMode(TerminalMode::kPassThrough);
    return true;
  });
  host.setChild(&child);

  // DOS's prompt waits for a key; the kernel pops up from its idle calls. What is typed into
  // the keyboard buffer (the copy file) goes to the shell, a key once its terminal took the last.
  TypedKeys typed(shell);
  while (!child.hasEnded() && !host.terminalGone()) {
    if (!typed.ready()) {
      pc.idle(kRoomRetryMs);
      shell.flushKeys();
      continue;
    }
    uint8_t byte = IntCall(pc, vec::kDos, {.ax = HighLow(kReadCharDirect, 0)}).al();
    if (child.hasEnded() || host.terminalGone()) break;
    typed.take(byte);
  }
  int status;
  if (host.terminalGone()) {
    // The terminal hung up, or pt was asked to end: nobody is left to save the files, so
    // their unsaved text goes to recovery copies. The shell is hung up as pt leaves; it is
    // not waited for.
    if (resident && FindKernel(pc, instance)) KeepUnsavedText(pc, instance);
    if (!shell.tryWait(status)) status = 128 + SIGHUP;
  } else {
    status = shell.wait();
  }

  // Unsaved text is never dropped: the editor comes up, saying why, until its files are saved
  // or quit.
  while (resident && !host.terminalGone() && FindKernel(pc, instance) && UnsavedChanges(pc, instance)) {
    CallKernel(pc, kRequestPopup, instance, kShellEnded);
    IdleAtPrompt(pc);
    if (ptKernel.popupRequested()) break;  // refused: nothing more to do here
  }
  // Hung up or asked to end while the editor was up for the unsaved text: it is kept now.
  if (resident && host.terminalGone() && FindKernel(pc, instance)) KeepUnsavedText(pc, instance);
  if (resident && FindKernel(pc, instance)) {
    CallKernel(pc, kRequestUninstall, instance);
    IdleAtPrompt(pc);
  }
  files.stop();
  host.setWatch(-1, nullptr);
  host.setWaitHook(nullptr);
  host.setKeyTap(nullptr);
  host.setChild(nullptr);
  return status;
}

}  // namespace ed
