#pragma once
// Playing a macro, ending a recording, pausing, and the jumps inside a playing macro. The
// key reader takes the bytes of the playing macro and appends to the recording.
#include <cstdint>

#include "editor/base/key_state.h"
#include "platform/far_ptr.h"

// Starts playing length bytes from body (nothing plays for 0); `started` (the key and command
// that started it) is kept as the macro-end record, which RepeatCmd repeats.
void StartMacro(FarPtr body, uint16_t length, const KeyRecord& started);
// Plays the macro bound to the key's code (MacroPlay's work): during a recording its body joins
// the recording. 0 when a macro already plays, none is bound or the recording would overflow.
uint16_t PlayMacroOfKey(const KeyRecord& key);
// Plays the scrap macro, the last recording, for the key that asked for it (MacroPlayScrap's
// work): 0 when a macro records or plays ("Macro recording on or macro already active") or the
// scrap is empty.
uint16_t PlayScrapMacro(const KeyRecord& key);
// Ends the recording in progress (its last byte, the command that ends it, dropped unless it came
// during a pause) and stores it in the run-time table under its key. 0 when nothing was recorded
// or the table is full.
uint16_t EndMacroRecording();
// Pauses the playing or recording macro (MacroPause's work): 1, or 0 when none runs or a pause
// is on already.
uint16_t PauseMacro();
// A jump of the playing macro: the signed offset behind the command, counted from its first
// byte, moves the play position when `taken`; otherwise the position steps over it. A target
// outside the macro, or an offset cut off by the macro's end, ends the playing.
void JumpInMacro(bool taken);
