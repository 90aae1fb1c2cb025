#include "editor/commands/files/file_commands.h"

#include "editor/base/config_area.h"
#include "editor/base/loop_state.h"
#include "editor/base/editor.h"
#include "editor/commands/files/edit_files.h"
#include "editor/model/file_ring.h"
#include "editor/model/loader.h"
#include "editor/model/saver.h"
#include "editor/display/painter.h"
#include "editor/display/windows.h"
#include "editor/model/window_ring.h"
#include "editor/text/file_record.h"
#include "editor/text/line_store.h"
#include "editor/ui/messages.h"
#include "runtime/dos_files.h"

namespace {

constexpr char kLoseChanges[] = "Lose changes?";
constexpr char kSaveChanges[] = "Save changes?";
constexpr char kQuitting[] = "Quitting ";
constexpr char kErased[] = "Current file erased.";

FileRingState& Ring() { return ed::Files(); }
LoopState& Loop() { return ed::Loop(); }

// The current file holds changes: in its lines, or in an edit of the cursor line not yet
// written back (written now, or kept in the buffer when memory ran out).
bool CurrentFileChanged() { return !CommitLine() || Ring().current.modified; }

// The record of that number as it stands now: the current one lives in the current-file state.
FarPtr RecordOf(uint16_t fileNumber) {
  FarPtr start = Ring().currentRecord;
  if (start.isNull()) return FarPtr();
  FarPtr p = start;
  do {
    const FileRecord& f = p == start ? Ring().current : ed::Far<FileRecord>(p);
    if (f.fileNumber == fileNumber) return p;
    p = f.next;
  } while (p != start);
  return FarPtr();
}

// After a question the loop's next paint shows whatever is current then.
void RepaintCurrent() {
  RequestRepaint(Repaint::Status);
  RequestRepaint(Repaint::Window);
  RefreshWindow();
}

// The single command on the current file until no file is left; a refusal ends it with 0.
uint16_t OnEveryFile(CommandHandler command) {
  LoopState& loop = Loop();
  CommitLine();
  loop.quittingAll = 1;
  while (Ring().fileCount != 0) {
    if (command(kInnerCall) == 0) {
      loop.quittingAll = 0;
      return 0;
    }
  }
  loop.quittingAll = 0;
  return 1;
}

uint16_t SaveAndQuitIfModified(const CommandCall&) {
  if (!CurrentFileChanged()) return AbandonFile(kInnerCall);
  return SaveAndQuit(kInnerCall);
}

}  // namespace

void QuitFileRecord(uint16_t fileNumber) {
  FarPtr rec = RecordOf(fileNumber);
  if (rec.isNull()) return;
  bool current = rec == Ring().currentRecord;
  uint16_t currentNumber = Ring().current.fileNumber;
  const FileRecord& f = current ? Ring().current : ed::Far<FileRecord>(rec);
  FarPtr companion = f.companion;
  if (current) {
    if (Ring().fileCount == 1) {
      ResetWindows();
      // A global command empties the ring on purpose: then the editor is left.
      if (ed::Cfg().QuitToPrompt && !Loop().quittingAll) Loop().quitToPrompt = 1;
    }
    ShowMessage(ComposeMessage({kQuitting, f.name}));
  }
  if (!companion.isNull()) RemoveRecord(ed::Far<FileRecord>(companion).fileNumber);
  if (!current) SelectRecord(currentNumber);
  RemoveRecord(fileNumber);
}

uint16_t NextFile(const CommandCall&) {
  if (!StepFile(0)) return 0;
  EnsureLoaded();
  return 1;
}

uint16_t PrevFile(const CommandCall&) {
  if (!StepFile(1)) return 0;
  EnsureLoaded();
  return 1;
}

uint16_t Exit(const CommandCall&) {
  if (CurrentFileChanged()) {
    RepaintCurrent();
    int answer = AskYesNo(kSaveChanges);
    if (answer == 2) return 0;
    if (answer == 0 && SaveFile(kInnerCall) == 0) return 0;
  }
  return AbandonFile(kInnerCall);
}

uint16_t SaveAndQuit(const CommandCall&) {
  if (SaveFile(kInnerCall) == 0) return 0;
  return AbandonFile(kInnerCall);
}

uint16_t QuitFile(const CommandCall&) {
  if (CurrentFileChanged()) {
    RepaintCurrent();
    if (AskYesNo(kLoseChanges) != 0) return 0;
  }
  return AbandonFile(kInnerCall);
}

uint16_t AbandonFile(const CommandCall&) {
  QuitFileRecord(Ring().current.fileNumber);
  return 1;
}

uint16_t ExitAndEdit(const CommandCall&) {
  if (Exit(kInnerCall) == 0) return 0;
  return EditFile(kInnerCall);
}

uint16_t GlobalExit(const CommandCall&) { return OnEveryFile(Exit); }
uint16_t GlobalQuit(const CommandCall&) { return OnEveryFile(QuitFile); }
uint16_t GlobalSaveAndQuit(const CommandCall&) { return OnEveryFile(SaveAndQuitIfModified); }

uint16_t GlobalSave(const CommandCall&) {
  LoopState& loop = Loop();
  if (Ring().fileCount == 0) return 1;
  loop.savingAll = 1;
  uint16_t start = Ring().current.fileNumber;
  do {
    if (CurrentFileChanged() && SaveFile(kInnerCall) == 0) {
      loop.savingAll = 0;
      return 0;
    }
    if (!StepFile(0)) break;
  } while (Ring().current.fileNumber != start);
  loop.savingAll = 0;
  return 1;
}

uint16_t EraseDiskFile(const CommandCall&) {
  FileRecord& f = Ring().current;
  if (rt::DosDelete(ed::prog(), ed::Near(f.name)) != 0) return 0;
  ShowMessage(kErased);
  MarkModified(f);
  return 1;
}
