/*
 * Runs the command processor as a child, interactively or for one command, and adds a marker to
 * the prompt in the environment. Both commands go through RunFullScreen to RunShell, which
 * prepares the screen and, after a single command, waits for a key. RunComspec below it builds the
 * command tail and takes the editor's interrupt handlers out while the child runs. MarkPrompt
 * stands apart and edits the environment block in place.
 */
#include "editor/commands/shell/dos_shell.h"

#include <cstring>

#include "editor/base/config_area.h"
#include "editor/base/editor.h"
#include "editor/commands/shell/shell_plan.h"
#include "editor/display/video.h"
#include "editor/model/full_screen.h"
#include "editor/model/work_directory.h"
#include "editor/ui/key_reader.h"
#include "editor/ui/messages.h"
#include "platform/int_call.h"
#include "runtime/environment.h"
#include "runtime/handlers.h"
#include "runtime/strings.h"

namespace {

constexpr char kTypeExit[] = "Type EXIT to return to the editor.";
constexpr char kPressAnyKey[] = "Press any key to continue...";
constexpr char kErrorRunning[] = "Error running program.";
constexpr char kExecuteWhat[] = "Execute what:";
constexpr char kComspec[] = "COMSPEC=";
constexpr char kPrompt[] = "PROMPT=";
constexpr char kMarker[] = "[PT] ";
constexpr size_t kMarkerBytes = sizeof kMarker - 1;
constexpr char kSwitch[] = " /c ";
constexpr uint8_t kCr = 0x0D;

const rt::Program& P() { return ed::prog(); }
ShellState& S() { return ed::Shell(); }

int ShellActivity(const void* command) { return RunShell(static_cast<const char*>(command)); }

int ExecuteActivity(const void*) {
  ShellState& s = S();
  // Only a negative result gives up; an empty answer goes on and opens an interactive shell.
  if (PromptLine(kExecuteWhat, s.command, s.savedCommand, kCommandBytes, false) < 0) return 0;
  return RunShell(s.command);
}

}  // namespace

uint16_t DosShell(const CommandCall&) { return uint16_t(RunFullScreen(ShellActivity, "")); }

uint16_t ExecuteCommand(const CommandCall&) { return uint16_t(RunFullScreen(ExecuteActivity, nullptr)); }

int RunShell(const char* command) {
  ScreenState& screen = ed::Screen();
  SetCursorShape(2);
  SetAttribute(screen.shellAttribute);
  ClearArea();
  bool interactive = command[0] == 0;
  if (interactive) {
    GotoXY(1, 1);
    WriteString(kTypeExit);
  }
  PlaceCursor(1, 1);
  int r = RunComspec(command);
  if (r != 0) {
    ShowError(kErrorRunning);
  } else if (!interactive) {
    GotoXY(1, int16_t(screen.rows));
    WriteString(kPressAnyKey);
    // The size counts the closing zero, which puts the cursor just behind the text: 28 characters,
    // column 29.
    PlaceCursor(int16_t(sizeof kPressAnyKey), int16_t(screen.rows));
    ReadCommand(kBoxMode);
  }
  // The child may have gone elsewhere; relative names follow it.
  TakePopupDirectory();
  return r == 0 ? 1 : 0;
}

int RunComspec(const char* command) {
  ShellState& s = S();
  rt::GetEnv(P(), kComspec, ed::Near(s.program));
  s.program[kProgramBytes - 1] = 0;
  std::memset(s.tail, 0, sizeof s.tail);
  size_t n = strnlen(command, kCommandBytes - 1);
  if (n == 0) {
    s.tail[1] = kCr;
  } else {
    // DOS expects a length byte, the text and a carriage return that the length leaves out: for
    // "dir" that is 7, " /c dir" and 0Dh.
    s.tail[0] = uint8_t(n + sizeof kSwitch - 1);
    std::memcpy(s.tail + 1, kSwitch, sizeof kSwitch - 1);
    std::memcpy(s.tail + sizeof kSwitch, command, n);
    s.tail[sizeof kSwitch + n] = kCr;
  }
  // Without a command processor there is nothing to run, and nothing to say.
  if (s.program[0] == 0) return 0;
  // The child gets the interrupted program's handlers and Ctrl-Break checking.
  rt::RestoreBreakState(P());
  rt::RestoreVectors(P());
  int r = RunProgram(s.program, s.tail);
  // The vectors are saved afresh before the editor's handlers go in, so that a later restore
  // brings back what the child left. The break state is likewise saved before checking is turned
  // off.
  rt::SaveVectors(P());
  rt::InstallHandlers(P());
  rt::SaveBreakState(P());
  rt::BreakCheckingOff(P());
  return r;
}

void MarkPrompt() {
  if (!ed::Cfg().PromptMarker) return;
  Memory& m = ed::mem();
  uint16_t envSeg = m.rw(FarPtr(P().psp(), 0x2C));
  if (envSeg == 0) return;
  // No block can grow to FFFFh paragraphs; the failing call reports in BX the largest size
  // possible, which the second call then asks for.
  Regs grow = IntCall(ed::pc(), vec::kDos, {.ax = 0x4A00, .bx = 0xFFFF, .es = envSeg});
  if (grow.cf) IntCall(ed::pc(), vec::kDos, {.ax = 0x4A00, .bx = grow.bx, .es = envSeg});
  // The word at offset 3 of the memory control block, one paragraph below the environment, holds
  // its size in paragraphs.
  uint32_t size = uint32_t(m.rw(uint32_t(envSeg - 1) * 16 + 3)) * 16;
  if (size > rt::kMaxEnvironmentBytes) size = rt::kMaxEnvironmentBytes;
  uint32_t env = uint32_t(envSeg) * 16;
  // The end of the variables: behind the empty string that ends them.
  uint32_t end = 0;
  while (end + 1 < size && !(m.rb(env + end) == 0 && m.rb(env + end + 1) == 0)) ++end;
  if (end + 1 >= size) return;
  end += 2;
  // Behind them the count of strings and the program's name: they move with the variables
  // when the block has room for them too, else the count says that no name follows.
  if (end + 2 > size) return;
  uint32_t last = end + 2;
  if (m.rw(env + end) != 0) {
    uint32_t name = end + 2;
    while (name < size && m.rb(env + name) != 0) ++name;
    if (name < size) last = name + 1;
  }
  bool dropName = last + kMarkerBytes > size;
  if (dropName) last = end + 2;
  if (last + kMarkerBytes > size) return;
  int32_t prompt = rt::FindEnvironmentEntry(ed::mem(), env, end, kPrompt);
  if (prompt < 0) return;
  // This is the first write to the block's contents, made only once the marker is known to fit and
  // PROMPT to exist.
  if (dropName) m.ww(env + end, 0);
  uint32_t zero = uint32_t(prompt);
  while (m.rb(env + zero) != 0) ++zero;
  // All from the value's closing zero on moves up 5 bytes and the marker fills the gap, so
  // PROMPT=$P$G becomes PROMPT=$P$G[PT] with its blank and stays terminated.
  m.move(env + zero + kMarkerBytes, env + zero, last - zero);
  m.write(env + zero, kMarker, kMarkerBytes);
}
