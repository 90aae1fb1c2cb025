#include "editor/commands/macro/macro_files.h"

#include <cstddef>
#include <cstring>

#include "editor/commands/command_parts.h"
#include "editor/base/message_texts.h"
#include "editor/base/commands.h"
#include "editor/base/config_area.h"
#include "editor/base/loop_state.h"
#include "editor/base/editor.h"
#include "editor/ui/key_reader.h"
#include "editor/model/file_ring.h"
#include "editor/commands/files/name_commands.h"
#include "editor/ui/macro_table.h"
#include "editor/ui/messages.h"
#include "runtime/dos_call.h"
#include "runtime/dos_files.h"

namespace {

constexpr char kReadPrompt[] = "Macro file to read:";
constexpr char kWritePrompt[] = "Macro file to write:";
constexpr char kNoMacros[] = "No macros defined.";
constexpr char kBadSize[] = "Invalid macro filesize.";

// The two bytes behind the last entry that must stay free for the end marker.
constexpr uint16_t kEndMarkerBytes = 2;

const rt::Program& P() { return ed::prog(); }
MacroFileState& S() { return ed::MacroFiles(); }

uint16_t WordAt(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Each entry's key runs its one-byte body as a command, or plays its macro; key codes outside
// the one-key table are passed over.
void BindMacroKeys(const uint8_t* table, size_t used) {
  uint8_t* keys = ed::Cfg().OneKeyTable;
  for (size_t at = 0; at < used;) {
    uint16_t length = WordAt(table + at);
    uint16_t code = WordAt(table + at + 2);
    if (code < sizeof ed::Cfg().OneKeyTable) {
      keys[code] = length == 1 ? table[at + kMacroEntryHead] : uint8_t(cmd::MacroPlay);
    }
    at += kMacroEntryHead + size_t(length);
  }
}

// A refused file leaves the table empty, as it was made before reading.
uint16_t Refuse(const char* message) {
  ClearMacroTable();
  ShowError(message);
  return 0;
}

}  // namespace

uint16_t ReadMacroFile(const char* name) {
  if (!ClearMacroTable()) {
    ReportOutOfMemory();
    return 0;
  }
  LoopState& loop = ed::Loop();
  uint16_t handle = 0;
  if (rt::DosOpen(P(), ed::Near(name), rt::kOpenRead, &handle) != 0) {
    ShowError(msg::kErrorOpening);
    return 0;
  }
  uint16_t got = 0;
  uint16_t error = rt::DosRead(P(), handle, loop.macroTable, kMacroTableBytes, &got);
  rt::DosClose(P(), handle);
  if (error != 0) return Refuse(msg::kErrorReading);
  if (got == 0) return 0;
  // Whole entries, the file leaving room for the end marker (a longer one was not read whole);
  // a few stray bytes behind the last entry are no entry and become free again.
  uint8_t* table = RunTimeMacroTable();
  int entries = MacroEntriesLength(table, got);
  if (entries < 0 || kMacroTableBytes - got < kEndMarkerBytes) return Refuse(kBadSize);
  std::memset(table + entries, 0xFF, got - size_t(entries));
  loop.macroFree = uint16_t(kMacroTableBytes - entries);
  BindMacroKeys(table, size_t(entries));
  return 1;
}

MacroWriteResult WriteMacroFile(const char* name) {
  const LoopState& loop = ed::Loop();
  uint16_t handle = 0;
  if (rt::DosCreate(P(), ed::Near(name), 0, &handle) != 0) {
    ShowError(msg::kErrorOpening);
    return MacroWriteResult::NotCreated;
  }
  uint16_t used = uint16_t(kMacroTableBytes - loop.macroFree), done = 0;
  uint16_t error = rt::DosWrite(P(), handle, loop.macroTable, used, &done);
  // A short write (the disk full) fails as a DOS error does.
  bool written = error == 0 && done == used;
  if (rt::DosClose(P(), handle) != 0) written = false;
  if (written) return MacroWriteResult::Written;
  ShowError(msg::kErrorWriting);
  return MacroWriteResult::WriteFailed;
}

uint16_t MacroRead(const CommandCall&) {
  if (!AskExistingFileName(kReadPrompt, S().answer)) return 0;
  return ReadMacroFile(S().answer);
}

uint16_t MacroWrite(const CommandCall&) {
  const LoopState& loop = ed::Loop();
  if (RunTimeMacroTable() == nullptr || loop.macroFree >= kMacroTableBytes) {
    ShowError(kNoMacros);
    return 0;
  }
  for (;;) {
    if (!AskFileName(kWritePrompt, S().answer)) return 0;
    int found = ResolveFileName(S().answer);
    if (found == kPicklistLeft) continue;
    if (found == kNameExists && AskYesNo(msg::kOverlayExisting) != 0) continue;
    switch (WriteMacroFile(S().answer)) {
      case MacroWriteResult::Written: return 1;
      case MacroWriteResult::NotCreated: continue;
      case MacroWriteResult::WriteFailed: return 0;
    }
  }
}

void ReadStartupMacro(const char* name) {
  MacroState& m = ed::Keys().macro;
  uint16_t handle = 0, got = 0;
  if (rt::DosOpen(P(), ed::Near(name), rt::kOpenRead, &handle) != 0) return;
  // The entry image in the data segment: length, key code, body.
  constexpr uint16_t kEntryBytes = kMacroEntryHead + kScrapMacroSize;
  static_assert(offsetof(MacroState, scrapMacro) - offsetof(MacroState, scrapLength) ==
                kMacroEntryHead);
  uint16_t error = rt::DosRead(P(), handle, ed::Near(&m.scrapLength), kEntryBytes, &got);
  rt::DosClose(P(), handle);
  if (error != 0 || got < kMacroEntryHead || m.scrapLength > got - kMacroEntryHead) {
    m.scrapLength = 0;
    return;
  }
  ed::Loop().startupMacro = 1;
}

namespace ed {
MacroFileState& MacroFiles() { return seg::Command().macroFiles; }
}  // namespace ed
