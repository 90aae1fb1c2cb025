#include "editor/files/file_commands.h"

#include "editor/core/config_area.h"
#include "editor/core/editing_loop.h"
#include "editor/core/editor.h"
#include "editor/files/file_ring.h"
#include "editor/screen/painter.h"
#include "editor/screen/windows.h"
#include "editor/text/file_record.h"
#include "editor/text/line_store.h"
#include "editor/ui/messages.h"

namespace {

constexpr char kLoseChanges[] = "Lose changes?";
constexpr char kQuitting[] = "Quitting ";

FileRingState& Ring() { return ed::Files(); }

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

// A file has become current.
void FileBecameCurrent() {
  // EnsureLoaded (comes with the loading code) reads the file here; its first step repaints.
  RequestRepaint(Repaint::Status);
  RequestRepaint(Repaint::Window);
}

// After a question the loop's next paint shows whatever is current then.
void RepaintCurrent() {
  RequestRepaint(Repaint::Status);
  RequestRepaint(Repaint::Window);
  PaintWindow();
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
      if (ed::Cfg().QuitToPrompt && !ed::Loop().quittingAll) ed::Loop().quitToPrompt = 1;
    }
    ShowMessage(ComposeMessage({kQuitting, f.name}));
  }
  if (!companion.isNull()) RemoveRecord(ed::Far<FileRecord>(companion).fileNumber);
  if (!current) SelectRecord(currentNumber);
  RemoveRecord(fileNumber);
  if (current && Ring().fileCount != 0) FileBecameCurrent();
}

uint16_t NextFile() {
  StepFile(0);
  FileBecameCurrent();
  return 1;
}

uint16_t PrevFile() {
  StepFile(1);
  FileBecameCurrent();
  return 1;
}

uint16_t QuitFile() {
  // An edit of the cursor line not yet written back is a change too.
  CommitLine();
  if (Ring().current.modified) {
    RepaintCurrent();
    if (AskYesNo(kLoseChanges) != 0) return 0;
  }
  QuitFileRecord(Ring().current.fileNumber);
  return 1;
}

uint16_t AbandonFile() {
  QuitFileRecord(Ring().current.fileNumber);
  return 1;
}

uint16_t GlobalQuit() {
  LoopState& loop = ed::Loop();
  CommitLine();
  loop.quittingAll = 1;
  while (Ring().fileCount != 0) {
    if (QuitFile() == 0) {
      loop.quittingAll = 0;
      return 0;
    }
  }
  loop.quittingAll = 0;
  return 1;
}
