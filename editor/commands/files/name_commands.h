#pragma once
// The file commands that ask for a file name: renaming the current file, inserting a file
// into it, and writing it or its block out.
#include <cstdint>

#include "editor/base/command_call.h"
#include "editor/ui/messages.h"

struct NameCommandState {
  char answer[112];         // the name asked for, written down in place
  ChoiceList choose;        // WriteBlock's "Choose" list: overlay or append
  char chooseTitle[8];
  uint8_t chooseItems[40];  // length-prefixed items
  char chooseHot[3];
};

namespace ed {
NameCommandState& NameCommands();  // in the data segment
}  // namespace ed

// The prompt with the remembered file name as the default answer, the answer (at most 99
// characters) into the buffer; false on Escape.
bool AskFileName(const char* prompt, char* answer);
// AskFileName until the answer names an existing file ("File not found." otherwise; leaving
// the picklist asks again): true with its written-down name in the buffer, false on Escape.
bool AskExistingFileName(const char* prompt, char* answer);

// Commands; each asks again after a refusal until a usable answer or Escape (0).
uint16_t ChangeFilename(const CommandCall&);  // "New filename:": the current file takes the name (modified)
uint16_t ReadBlock(const CommandCall&);       // "File to insert:": the file's text at the cursor, left marked
uint16_t WriteBlock(const CommandCall&);      // "File to write:": the block, or the whole file, overlaid or appended
