// The editing loop of every pop-up, LeaveEditor, and the loop's own commands.
#include "editor/app/editing_loop.h"

#include <cstring>

#include "editor/text/block.h"
#include "editor/app/checkpoint.h"
#include "editor/app/command_table.h"
#include "editor/app/popup_reason.h"
#include "editor/base/commands.h"
#include "editor/base/config_area.h"
#include "editor/base/editor.h"
#include "editor/ui/key_reader.h"
#include "editor/commands/files/edit_files.h"
#include "editor/commands/files/file_commands.h"
#include "editor/commands/files/open_requests.h"
#include "editor/model/file_ring.h"
#include "editor/display/painter.h"
#include "editor/display/video.h"
#include "editor/display/windows.h"
#include "editor/model/full_screen.h"
#include "editor/model/window_ring.h"
#include "editor/text/file_record.h"
#include "editor/text/line_store.h"
#include "editor/ui/messages.h"
#include "kernel/service.h"
#include "runtime/dos_files.h"
#include "runtime/far_heap.h"
#include "runtime/handlers.h"
#include "runtime/program.h"
#include "runtime/strings.h"

namespace {

// Above any real number of files: the first cycle after it repaints every window.
constexpr uint16_t kCountUnknown = 32767;
constexpr char kSaveChanged[] = "Save Changed Files?";

const rt::Program& P() { return ed::prog(); }
LoopState& L() { return ed::Loop(); }
uint16_t FileCount() { return ed::Files().fileCount; }


void InstallPopupHandlers() {
  rt::SaveVectors(P());
  rt::InstallHandlers(P());
  rt::SaveBreakState(P());
  rt::BreakCheckingOff(P());
}

void RemovePopupHandlers() {
  rt::RestoreBreakState(P());
  rt::RestoreVectors(P());
}

// After the last file was quit with QuitToPrompt: the banner on an empty area, then a file.
void QuitToPromptBanner() {
  ConfigArea& cfg = ed::Cfg();
  uint8_t attribute = Attribute();
  FrameScreen();
  SetAttribute(0x07);
  ClearArea();
  GotoXY(28, 7);
  int16_t n = int16_t(strnlen(cfg.Signature, sizeof cfg.Signature));
  WriteField(reinterpret_cast<const uint8_t*>(cfg.Signature), n, n);
  GotoXY(13, 8);
  n = int16_t(strnlen(cfg.Notice, sizeof cfg.Notice));
  WriteField(reinterpret_cast<const uint8_t*>(cfg.Notice), n, n);
  SetAttribute(attribute);
  WidenForStatus(true);
  EditFile(kInnerCall);
}

// One command: paint, read, dispatch with its repetitions. True when the loop is to return
// to the kernel.
bool CommandCycle() {
  LoopState& loop = ed::Loop();
  KeyState& keys = ed::Keys();
  rt::RuntimeData& rd = P().rt();
  loop.savedLine = ed::CurrentFile().lineNumber;
  loop.savedColumn = ed::CurrentFile().columnInLine;
  loop.savedRow = ed::CurrentFile().rowInWindow;
  if (ed::Block().extending) BlockFollowCursor();
  // A file went away (or the pop-up began): every window shows what it has now.
  if (FileCount() < loop.rememberedCount) RepaintAllWindows();
  loop.rememberedCount = FileCount();
  // The status line, the window and the cursor.
  RefreshWindow();
  // Why the editor came up, over the status line just painted, until the first key.
  if (loop.whyUp != 0) {
    TellWhyUp(loop.whyUp);
    loop.whyUp = 0;
  }
  loop.command = ReadCommand(kEditMode);
  if (keys.inputEnded) {
    // The host sends no more keys: leave as the user would, without questions.
    loop.command = cmd::NoCommand;
    LeaveEditor();
    RemovePopupHandlers();
    return true;
  }
  // RepeatCmd repeats what came before it; after a macro, the whole macro.
  if (keys.macro.justEnded) {
    keys.repeat = keys.macroEnd;
  } else if (loop.command != cmd::RepeatCmd) {
    keys.repeat = keys.current;
  }
  CommandCall call;
  call.command = loop.command;
  call.key = keys.current;
  call.previous = keys.repeat;
  call.origin = KeyOrigin(keys.origin);
  // RepeatCmd sets the count; the command before it then runs that many times, with its key.
  for (;;) {
    call.lastResult = loop.lastResult;
    loop.lastResult = Dispatch(call);
    if (loop.lastResult == 0) break;
    if (loop.repeatCount-- == 0) break;
    if (FileCount() == 0 || rd.breakFlag) break;
    if (call.command == cmd::RepeatCmd) {
      call.command = call.previous.command;
      call.key = call.previous;
      call.origin = KeyOrigin::kTyped;
      loop.command = call.command;
    }
  }
  // Ctrl-Break ends a repeated or playing macro.
  if (rd.breakFlag && (loop.macroRepeatCount != 0 || keys.macro.playing)) {
    loop.macroRepeatCount = 0;
    keys.macro.playing = 0;
  }
  loop.repeatCount = 0;
  rd.breakFlag = 0;
  NoteCommandDone();
  // A repeated macro starts again once it has run to its end.
  if (loop.macroRepeatCount != 0) {
    if (loop.lastResult == 0) {
      loop.macroRepeatCount = 0;
      keys.macro.playing = 0;
    } else if (!keys.macro.playing) {
      --loop.macroRepeatCount;
      Reissue(keys.repeat);
    }
  }
  if (loop.leave) {
    RemovePopupHandlers();
    return true;
  }
  // A command that moved the cursor leaves the old place as the previous position.
  FileRecord& f = ed::CurrentFile();
  if (f.lineNumber != loop.savedLine || f.columnInLine != loop.savedColumn ||
      f.rowInWindow != loop.savedRow) {
    f.prevLine = loop.savedLine;
    f.prevColumn = loop.savedColumn;
    f.prevRow = loop.savedRow;
  }
  return false;
}

}  // namespace

namespace {

// The screen's size as the pop-up's own: the windows are laid out for it, and Goback
// leaves the screen in it.
void TakeScreenSize() {
  LoopState& loop = ed::Loop();
  ScreenState& s = ed::Screen();
  s.recordedRows = s.rows;
  s.recordedColumns = s.columns;
  ed::Windows().seenRows = s.rows;
  ed::Windows().seenColumns = s.columns;
  loop.popupRows = s.rows;
  loop.popupColumns = s.columns;
}

// The loop's wait for a command: a screen resized meanwhile (the terminal was) is laid out
// again at once, the window refreshed with its cursor line in view; files the host hands over
// meanwhile come in (the first of them shown at once); the text is checkpointed once the keys
// pause. The answer is how long the wait may sleep (-1: until a key).
int WhileWaitingForCommand() {
  if (FollowScreenSize()) {
    if (!FitUserScreen()) ReportOutOfMemory();
    TakeScreenSize();
    RefreshWindow();
  }
  if (TakeOpenRequests()) RefreshWindow();
  return CheckpointWhenDue();
}

}  // namespace

void EditingLoop(uint8_t popupCode) {
  LoopState& loop = ed::Loop();
  loop.leave = 0;
  loop.quittingAll = 0;
  loop.savingAll = 0;
  // The interrupted program's screen is saved; without room for it the editor stays away.
  if (!PopUpScreen()) return;
  InstallPopupHandlers();
  // The interrupted program changed the screen's size: one window over all of it.
  ScreenState& s = ed::Screen();
  if (ed::Windows().count != 0 &&
      (s.rows != s.recordedRows || s.columns != s.recordedColumns)) {
    ResetWindows();
  }
  TakeScreenSize();
  SetEditWaitHook(WhileWaitingForCommand);
  WatchTextForCheckpoints();
  WidenForStatus(true);
  TakePopupDirectory();
  // A start-up macro plays before the first key.
  if (loop.startupMacro) {
    KeyRecord play = ed::Keys().current;
    play.command = cmd::MacroPlayScrap;
    Reissue(play);
  }
  SetCursorShape(1);
  // Files handed over for this pop-up come before the prompt that an empty ring would ask.
  TakeOpenRequests();
  if (FileCount() == 0) {
    EditFile(kInnerCall);
    RequestRepaint(Repaint::Status);
    RequestRepaint(Repaint::Window);
  } else {
    RequestRepaint(Repaint::Everything);
  }
  loop.whyUp = popupCode;
  // Commands while files are loaded.
  for (;;) {
    loop.rememberedCount = kCountUnknown;
    while (FileCount() != 0) {
      if (CommandCycle()) return;
    }
    // The last file was quit and QuitToPrompt asks for another.
    if (!loop.quitToPrompt || ed::Keys().inputEnded) break;
    loop.quitToPrompt = 0;
    QuitToPromptBanner();
  }
  LeaveEditor();
  RemovePopupHandlers();
}

uint16_t GoBack(const CommandCall&) {
  if (!ed::Loop().leave && ed::Cfg().AskSaveOnGoBack) {
    int answer = AskYesNo(kSaveChanged);
    if (answer == 2) return 0;
    if (answer == 0 && GlobalSave(kInnerCall) == 0) return 0;
  }
  LeaveEditor();
  return 1;
}

void TellKernelStatus(bool pending) {
  uint16_t status = pending || AnyFileModified() ? kernel::kStatusUnsaved : 0;
  if (ed::Keys().inputEnded) status |= kernel::kStatusNoInput;
  kernel::SetStatusWord(P(), status);
}

void LeaveEditor() {
  LoopState& loop = ed::Loop();
  if (loop.leave) return;
  // The kernel tells the command processor whether text would be lost, an edit of the cursor
  // line that could not be written back included.
  bool pending = FileCount() != 0 && !CommitLine();
  TellKernelStatus(pending);
  CheckpointOnLeaving();
  // The line mode of the pop-up's start comes back.
  ScreenState& s = ed::Screen();
  if (s.rows != loop.popupRows || s.columns != loop.popupColumns) {
    SwitchLineMode(s.rows < 26 ? kLines43 : kLines25);
  }
  // The pop-up drive and directory.
  char* dir = loop.popupDir;
  uint8_t drive = uint8_t(dir[0] - 'a');
  if (rt::DosCurrentDrive(P()) != drive) rt::DosSelectDrive(P(), drive);
  size_t n = std::strlen(dir);
  bool trailing = n > 3 && dir[n - 1] == '\\';
  if (trailing) dir[n - 1] = 0;
  rt::DosChangeDirectory(P(), ed::Near(dir));
  if (trailing) dir[n - 1] = '\\';
  WidenForStatus(false);
  LeaveScreen();
  loop.leave = 1;
}

uint16_t PurgeFromMemory(const CommandCall&) {
  LoopState& loop = L();
  GlobalExit(kInnerCall);
  if (FileCount() != 0) return 0;
  loop.quitToPrompt = 0;
  ed::Files().fileCount = 0;
  kernel::RequestPurge(P());
  return 1;
}

uint16_t PasteUserScreen(const CommandCall&) {
  if (!CommitLine()) return 0;  // the lines go in below it
  ClearBlockMarks();
  // The interrupted program's screen is the image of the bottom box, of the size it was
  // saved in (or laid into at a resize since), whatever line mode the screen is in now.
  const ScreenState& s = ed::Screen();
  const BoxEntry& bottom = s.boxes[0];
  if (s.depth == 0 || bottom.image.isNull()) return 1;
  const uint16_t columns = bottom.width, rows = bottom.height;
  FarPtr row = rt::FarAlloc(P(), columns);
  if (row.isNull()) {
    ReportOutOfMemory();
    return 1;
  }
  Memory& m = ed::mem();
  int16_t first = int16_t(ed::CurrentFile().lineNumber + 1);
  bool inserted = false;
  for (uint16_t y = 0; y < rows; ++y) {
    uint16_t length = 0;
    for (uint16_t x = 0; x < columns; ++x) {
      uint8_t ch = m.rb(bottom.image.advanced(uint32_t(y * columns + x) * 2));
      m.wb(row.advanced(x), ch);
      if (ch != ' ') length = uint16_t(x + 1);
    }
    if (!InsertLineAfter(row, length)) break;
    LineDown();
    inserted = true;
  }
  rt::FarFree(P(), row, columns);
  if (inserted) MoveToLine(first);
  RequestRepaint(Repaint::Window);
  return 1;
}
