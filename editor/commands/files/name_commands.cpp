/*
 * Renames the current file, inserts a file at the cursor, and writes the block or the whole file
 * to disk. Each command loops over its prompt: a refused name or a failed load or write comes
 * round to the question again, success returns 1 and Escape 0. The name stays in one answer
 * buffer, where ResolveFileName works on it in place, so later steps use what it left there.
 * AskFileName and AskExistingFileName take the caller's buffer instead, which lets the macro file
 * commands share them.
 */
#include "editor/commands/files/name_commands.h"

#include <cstring>

#include "editor/commands/command_parts.h"
#include "editor/base/message_texts.h"
#include "editor/text/block.h"
#include "editor/base/editor.h"
#include "editor/commands/edit/line_edit.h"
#include "editor/model/file_ring.h"
#include "editor/model/loader.h"
#include "editor/model/saver.h"
#include "editor/display/painter.h"
#include "editor/text/file_record.h"
#include "editor/text/line_store.h"

namespace {

constexpr char kNewName[] = "New filename:";
constexpr char kInsertName[] = "File to insert:";
constexpr char kWriteName[] = "File to write:";
constexpr char kAlreadyUsed[] = "Filename already used.";

NameCommandState& S() { return ed::NameCommands(); }

bool AskName(const char* prompt) { return AskFileName(prompt, S().answer); }

// A record of the ring, the current one included, has the name.
bool NameInRing(const char* name) {
  FileRingState& ring = ed::Files();
  FarPtr start = ring.currentRecord, p = start;
  if (start.isNull()) return false;
  // The records form a circle through next, so the walk ends on coming back to its start; testing
  // after the step lets a ring of one record be checked too.
  do {
    const FileRecord& f = FileRecordAt(p);
    if (std::strncmp(f.name, name, sizeof f.name) == 0) return true;
    p = f.next;
  } while (p != start);
  return false;
}

// 1 overlay, 2 append, 0 when the list was left.
uint16_t ChooseOverlayOrAppend(uint16_t top) {
  // Each item follows its length byte: 0x15 is 21 and 0x0e is 14. The literal is split because the
  // A of Append would otherwise be read as another hex digit.
  static constexpr uint8_t kItems[] = "\x15Overlay existing file\x0e" "Append to file";
  NameCommandState& s = S();
  std::memcpy(s.chooseTitle, "Choose", 7);
  std::memcpy(s.chooseItems, kItems, sizeof kItems);
  std::memcpy(s.chooseHot, "OA", 3);
  ChoiceList& list = s.choose;
  list = ChoiceList{};
  list.title = ed::Near(s.chooseTitle).off;
  list.left = 10;
  list.top = top;
  list.width = 21;
  list.items = ed::Near(s.chooseItems);
  list.count = 2;
  list.itemLength = 0;
  list.hotLetters = ed::Near(s.chooseHot).off;
  list.lastCommand = 128;
  list.selection = 1;
  list.wrap = 1;
  return ChooseFromList(list);
}

// The inserted lines after the cursor line as a character block of the current file.
void MarkInserted(int16_t first, int16_t last) {
  // The old block goes before the fields of the new one are filled in.
  RemoveBlock();
  BlockState& k = ed::Block();
  k.fileId = ed::CurrentFile().fileNumber;
  k.type = kCharBlock;
  k.beginLine = k.anchorLine = first;
  k.beginColumn = k.anchorColumn = 1;
  k.endLine = last;
  k.endColumn = 513;
  BlockInCurrentFile();
}

}  // namespace

bool AskFileName(const char* prompt, char* answer) {
  FileRingState& ring = ed::Files();
  return PromptLine(prompt, answer, ring.rememberedName, sizeof ring.rememberedName, false) >= 0;
}

bool AskExistingFileName(const char* prompt, char* answer) {
  for (;;) {
    if (!AskFileName(prompt, answer)) return false;
    int found = ResolveFileName(answer);
    // Leaving the picklist is no error, so the prompt returns without a message.
    if (found == kPicklistLeft) continue;
    if (found == kNameExists) return true;
    ShowError(msg::kFileNotFound);
  }
}

uint16_t ChangeFilename(const CommandCall&) {
  NameCommandState& s = S();
  FileRecord& f = ed::CurrentFile();
  for (;;) {
    if (!AskName(kNewName)) return 0;
    // A name that cannot be written down would leave the file unsaveable.
    if (!WriteDownFileName(s.answer, s.answer)) {
      ShowError(msg::kErrorOpening);
      continue;
    }
    int found = ResolveFileName(s.answer);
    if (found == kPicklistLeft) continue;
    // The walk includes the current file, so its own present name is refused as well.
    if (NameInRing(s.answer)) {
      ShowError(kAlreadyUsed);
      continue;
    }
    if (found == kNameExists && AskYesNo(msg::kOverlayExisting) != 0) continue;
    std::memcpy(f.name, s.answer, sizeof f.name);
    f.name[sizeof f.name - 1] = 0;
    ApplyExtensionSettings();
    MarkModified(f);
    RequestRepaint(Repaint::Status);
    RequestRepaint(Repaint::Window);
    return 1;
  }
}

uint16_t ReadBlock(const CommandCall&) {
  NameCommandState& s = S();
  FileRecord& f = ed::CurrentFile();
  for (;;) {
    if (!AskExistingFileName(kInsertName, s.answer)) return 0;
    if (SplitLine(kInnerCall) == 0) return 0;
    int16_t cursorLine = f.lineNumber;
    int16_t before = f.lineCount;
    int16_t status = LoadFile(s.answer);
    int16_t inserted = int16_t(f.lineCount - before);
    MoveToLine(cursorLine);
    if (inserted > 0) MarkInserted(int16_t(cursorLine + 1), int16_t(cursorLine + inserted));
    // The file's text now starts at the cursor; the rest of the split line follows it.
    JoinLine(kInnerCall);
    if (status == 0) {
      RequestRepaint(Repaint::Window);
      return 1;
    }
  }
}

uint16_t WriteBlock(const CommandCall&) {
  NameCommandState& s = S();
  bool block = BlockInCurrentFile();
  uint16_t top = PromptBoxTop(2);
  // Edits pending in the cursor line must reach the stored text before it is written.
  CommitLine();
  for (;;) {
    if (!AskName(kWriteName)) return 0;
    int found = ResolveFileName(s.answer);
    if (found == kPicklistLeft) continue;
    bool append = false;
    if (found == kNameExists) {
      uint16_t choice = ChooseOverlayOrAppend(top);
      if (choice == 0) continue;
      append = choice == 2;
    }
    ShowMessage(ComposeMessage({msg::kWriting, s.answer}));
    // An overlay replaces the file as a save does: its text stays until the new one is on disk.
    if (append ? WriteTextFile(s.answer, true, block) : ReplaceFile(s.answer, block, false)) return 1;
  }
}

namespace ed {
NameCommandState& NameCommands() { return seg::Command().nameCommands; }
}  // namespace ed
