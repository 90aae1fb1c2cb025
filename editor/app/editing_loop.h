#pragma once
// The editing loop that every pop-up runs, and the start-up that runs once before the
// program goes resident.
#include <cstdint>

#include "editor/base/loop_state.h"

// The program entry's main routine (start-up): runs once, ends by going resident.
int ProgramMain();
// The editing loop: called by the kernel for each pop-up.
void EditingLoop();
// Restores the interrupted program's screen, drive and directory; also GoBack's handler.
// 1 when the editor is to be left, 0 when the user cancelled.
uint16_t LeaveEditor();
// The pop-up drive and directory, taken from DOS (start-up and every pop-up).
void TakePopupDirectory();

// Commands of the loop.
uint16_t PurgeFromMemory();
uint16_t PasteUserScreen();
