#pragma once
// The editing loop that every pop-up runs, and the start-up that runs once before the
// program goes resident.
#include <cstdint>

#pragma pack(push, 1)
struct LoopState {
  uint16_t command;      // being dispatched
  uint16_t lastResult;
  uint16_t repeatCount;
  uint16_t macroRepeatCount;
  uint8_t breakFlag;     // unused: the run time's break flag is the one the handler sets
  uint8_t leave;
  uint8_t startupMacro;
  uint8_t quitToPrompt;
  uint8_t quittingAll;
  uint8_t savingAll;
  uint16_t rememberedCount;
  int16_t savedLine, savedColumn, savedRow;
  char popupDir[68];     // "c:\path\" of the pop-up drive
  char editorDir[68];    // the editor's own current drive and directory
  uint16_t popupRows, popupColumns;  // screen size at the start of this pop-up
};
#pragma pack(pop)

// The program entry's main routine (start-up): runs once, ends by going resident.
int ProgramMain();
// The editing loop: called by the kernel for each pop-up.
void EditingLoop();
uint16_t LeaveEditor();

// Commands of the loop.
uint16_t PurgeFromMemory();
uint16_t PasteUserScreen();
