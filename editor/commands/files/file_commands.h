#pragma once
// Moving between the files of the ring, quitting, exiting and saving them, one at a time or
// all together.
#include <cstdint>

#include "editor/base/command_call.h"

// The file goes: with the only file the screen is one window again (and, with QuitToPrompt
// and no global command running, the loop asks for a new file once the ring is empty);
// "Quitting " and the name on the status line; then its companion and its record are removed.
void QuitFileRecord(uint16_t fileNumber);

// Commands; 1 when done, 0 when refused.
uint16_t NextFile(const CommandCall&);     // the next normal file of the ring becomes current (and is loaded)
uint16_t PrevFile(const CommandCall&);     // the previous one
uint16_t Exit(const CommandCall&);         // when modified: "Save changes?" (Yes saves, No does not), then it goes
uint16_t SaveAndQuit(const CommandCall&);  // saved, then it goes
uint16_t QuitFile(const CommandCall&);     // the current file goes; when modified only after Yes to "Lose changes?"
uint16_t AbandonFile(const CommandCall&);  // the current file goes without a question
uint16_t ExitAndEdit(const CommandCall&);  // Exit, then EditFile
// The single command on every file in turn; a refused one stops it with 0 and keeps the
// rest. Files never loaded are not read on the way.
uint16_t GlobalExit(const CommandCall&);
uint16_t GlobalQuit(const CommandCall&);
uint16_t GlobalSaveAndQuit(const CommandCall&);  // modified files saved and quit, the others quit
// Every modified file saved, once around the ring; a failed save stops it with 0.
uint16_t GlobalSave(const CommandCall&);
// The current file's disk file is deleted; the text stays, marked modified.
uint16_t EraseDiskFile(const CommandCall&);
