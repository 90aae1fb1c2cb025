#pragma once
// Macro files: the used part of the run-time macro table, entry after entry, with no header
// and no end marker. Reading one replaces the run-time macros and binds the keys it names.
#include <cstdint>

#include "editor/base/command_call.h"

struct MacroFileState {
  char answer[112];  // the file name asked for, written down in place
};

namespace ed {
MacroFileState& MacroFiles();  // in the data segment
}  // namespace ed

// Commands: "Macro file to read:" and "Macro file to write:", asking again after a refusal
// until a usable answer or Escape (0).
uint16_t MacroRead(const CommandCall&);
uint16_t MacroWrite(const CommandCall&);

// Reads the macro file (a name in the data segment, as DOS takes it) into the run-time table
// and binds its keys: an entry of one byte makes the key run that command, any other makes it
// play its macro. 1 when macros were read; 0 after an empty file or a refusal, the table then
// empty and no key changed.
uint16_t ReadMacroFile(const char* name);
// Writes the used part of the run-time table into the file, created anew.
enum class MacroWriteResult { Written, NotCreated, WriteFailed };
MacroWriteResult WriteMacroFile(const char* name);
// The start-up macro: one entry, at most 504 bytes, read into the scrap macro, which then
// plays at every pop-up. An unreadable file, or an entry whose body the file cuts short, gives
// no start-up macro.
void ReadStartupMacro(const char* name);
