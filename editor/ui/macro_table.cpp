#include "editor/ui/macro_table.h"

#include <cstring>

#include "editor/base/config_area.h"
#include "editor/base/loop_state.h"
#include "editor/base/editor.h"
#include "editor/ui/key_reader.h"
#include "editor/ui/messages.h"
#include "runtime/far_heap.h"
#include "runtime/strings.h"

namespace {

constexpr uint16_t kEndOfTable = 0xFFFF;
constexpr char kTableFull[] = "Macro table full";

uint16_t WordAt(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

void PutWord(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// A macro playing from the run-time table at or behind the byte `from` ends: the bytes there
// change under it, and what follows its place would be bytes of other macros.
void EndMacroPlayingFrom(size_t from) {
  const LoopState& loop = ed::Loop();
  MacroState& m = ed::Keys().macro;
  const uint32_t start = loop.macroTable.linear(), at = m.next.linear();
  if (m.playing && at >= start + from && at < start + kMacroTableBytes) m.playing = 0;
}

}  // namespace

int FindMacroEntry(const uint8_t* table, size_t size, uint16_t code) {
  size_t at = 0;
  while (at + kMacroEntryHead <= size) {
    uint16_t length = WordAt(table + at);
    if (length == kEndOfTable || at + kMacroEntryHead + length > size) break;
    if (WordAt(table + at + 2) == code) return int(at);
    at += kMacroEntryHead + size_t(length);
  }
  return -1;
}

int MacroEntriesLength(const uint8_t* table, size_t used) {
  size_t at = 0;
  while (used - at >= kMacroEntryHead) {
    uint16_t length = WordAt(table + at);
    if (length & 0x8000) return -1;
    if (length > used - at - kMacroEntryHead) return -1;
    at += kMacroEntryHead + size_t(length);
  }
  return int(at);
}

uint8_t* RunTimeMacroTable() {
  const LoopState& loop = ed::Loop();
  if (loop.macroTable.isNull()) return nullptr;
  return ed::mem().at(loop.macroTable.linear(), kMacroTableBytes);
}

FarPtr FindMacro(uint16_t code, uint16_t* length) {
  const LoopState& loop = ed::Loop();
  if (const uint8_t* table = RunTimeMacroTable()) {
    int at = FindMacroEntry(table, kMacroTableBytes, code);
    if (at >= 0) {
      *length = WordAt(table + at);
      return loop.macroTable.advanced(uint32_t(at + kMacroEntryHead));
    }
  }
  const uint8_t* table = ed::Cfg().MacroTable;
  int at = FindMacroEntry(table, sizeof ed::Cfg().MacroTable, code);
  if (at < 0) return FarPtr();
  *length = WordAt(table + at);
  return ed::Near(table + at + kMacroEntryHead);
}

bool ClearMacroTable() {
  LoopState& loop = ed::Loop();
  if (loop.macroTable.isNull()) loop.macroTable = rt::FarAlloc(ed::prog(), kMacroTableBytes);
  if (loop.macroTable.isNull()) return false;
  // A macro that plays from the table (one that reads a macro file) ends here.
  EndMacroPlayingFrom(0);
  rt::FarFill(ed::mem(), loop.macroTable, kMacroTableBytes, 0xFF);
  loop.macroFree = kMacroTableBytes;
  return true;
}

uint16_t StoreMacro(uint16_t code, const uint8_t* body, uint16_t length) {
  LoopState& loop = ed::Loop();
  uint8_t* table = RunTimeMacroTable();
  if (table == nullptr) return 1;
  size_t used = kMacroTableBytes - loop.macroFree;
  int at = FindMacroEntry(table, used, code);
  if (at >= 0) {
    // The entries behind it move down over it; the end is free again.
    EndMacroPlayingFrom(size_t(at));
    size_t entry = kMacroEntryHead + WordAt(table + at);
    std::memmove(table + at, table + at + entry, used - size_t(at) - entry);
    std::memset(table + used - entry, 0xFF, entry);
    loop.macroFree = uint16_t(loop.macroFree + entry);
    used -= entry;
  }
  // The entry and a two-byte end marker must fit.
  if (loop.macroFree < length + kMacroEntryHead + 2) {
    ShowError(kTableFull);
    return 0;
  }
  PutWord(table + used, length);
  PutWord(table + used + 2, code);
  std::memcpy(table + used + kMacroEntryHead, body, length);
  loop.macroFree = uint16_t(loop.macroFree - (length + kMacroEntryHead));
  return 1;
}
