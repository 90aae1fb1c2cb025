#pragma once
// The editing loop that every pop-up runs, and the start-up that runs once before the
// program goes resident.
#include <cstdint>

#include "editor/base/command_call.h"
#include "editor/base/loop_state.h"
#include "editor/model/work_directory.h"

// The program entry's main routine (start-up): runs once, ends by going resident.
int ProgramMain();
// The editing loop: called by the kernel for each pop-up, with the pop-up's code (the
// kernel's kPopupEditor, or kPopupShellEnded: the message line says why the editor is up).
void EditingLoop(uint8_t popupCode);
// Restores the interrupted program's screen, drive and directory: the editor is left.
void LeaveEditor();
// The kernel's status word: unsaved changes (pending: an edit of the cursor line that could
// not be written back), and whether the host's keys have ended for good.
void TellKernelStatus(bool pending);

// Commands of the loop. GoBack leaves the editor, once the changed files are saved when the
// configuration asks for that: 0 when the user cancelled or the save failed.
uint16_t GoBack(const CommandCall&);
uint16_t PurgeFromMemory(const CommandCall&);
uint16_t PasteUserScreen(const CommandCall&);
