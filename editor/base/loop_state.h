#pragma once
// The state of the editing loop that the commands share with it: the command being run and
// its result, the ways of leaving, and the work areas of the start-up, the save and EditFiles.
#include <cstdint>

#include "platform/far_ptr.h"

inline constexpr uint16_t kMacroTableBytes = 2048;

struct LoopState {
  Le16 command;          // being dispatched
  Le16 lastResult;
  Le16 repeatCount;
  Le16 macroRepeatCount;
  uint8_t breakFlag;     // unused: the run time's break flag is the one the handler sets
  uint8_t leave;
  uint8_t startupMacro;
  uint8_t quitToPrompt;
  uint8_t whyUp;  // the pop-up's code, told on the message line once its screen is painted
  uint8_t quittingAll;
  uint8_t savingAll;
  Le16 rememberedCount;
  LeS16 savedLine, savedColumn, savedRow;
  char popupDir[68];     // "c:\path\" of the pop-up drive
  char editorDir[68];    // the editor's own current drive and directory
  Le16 popupRows, popupColumns;      // screen size at the start of this pop-up
  // Checkpoints of the text while the editor is up (app/checkpoint).
  Le32 editMark;           // the text as the last command left it
  Le32 edits;              // commands that changed it
  Le32 checkpointedEdits;  // edits when the last checkpoint was asked for
  Le32 lastKeyTick;        // the BIOS clock after the last command
  uint8_t checkpointFailed;  // told on the status line; quiet until one succeeds again
  // Built at start-up for the save and the macro player.
  char tempName[16];     // "1234599.qqq": the time of day of the start
  FarPtr macroTable;     // kMacroTableBytes, FFh where free
  Le16 macroFree;
  // Work areas of the start-up and of EditFiles (DOS reaches them with DS:DX).
  char tail[128];        // the command tail, zero-terminated
  char swapDir[64];      // the kernel's swap directory option
  char session[9];       // the name part of this session's swap files, empty when it has none
  char sessionFile[80];  // a session file's name, built for a DOS call
  char ownerRecord[128]; // a lock's owner record
  char crlf[3];          // "\r\n$"
  char answer[100];      // the EditFile prompt's answer
  char word[100];        // a name of the list as given
  char name[112];        // the name written down, room for "\*.*" and an extension
  char hostPathNote[260];  // " (host path)" behind a DOS name in a message
  uint8_t dta[44];
};

namespace ed {
LoopState& Loop();  // in the data segment
}  // namespace ed
