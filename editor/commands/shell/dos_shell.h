#pragma once
// The DOS shell: the command processor (COMSPEC) run from a pop-up, for a prompt of its own
// or for one command line, over the interrupted program's screen attribute; and the start-up
// mark on PROMPT that tells shells started from the editor.
#include <cstdint>

#include "editor/base/command_call.h"

// Commands.
uint16_t DosShell(const CommandCall&);
uint16_t ExecuteCommand(const CommandCall&);

// The command processor with "/c command", or for an interactive shell when the command is
// empty (then "Type EXIT to return to the editor." shows first); after a command,
// "Press any key to continue..." waits for a key. 1 when it ran, 0 when its memory could not
// be saved ("Error running program.").
int RunShell(const char* command);
// COMSPEC with the command's tail, the editor's own handlers down meanwhile: RunProgram's
// result; 0 without running anything when there is no COMSPEC.
int RunComspec(const char* command);

// Start-up, with PromptMarker on: "[PT] " at the end of PROMPT's value in the editor's
// environment, when the block has room for it.
void MarkPrompt();
