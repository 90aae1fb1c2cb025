#pragma once
// The macro commands: recording and binding a recording to a key, playing, and the jumps
// that macros written outside the recorder use.
#include <cstdint>

#include "editor/base/command_call.h"

// Starts a recording, bound to a key the user presses (Enter: the scrap only), or ends the
// one in progress and stores it. 0 when the assignment is aborted or the store fails.
uint16_t MacroRecord(const CommandCall&);
uint16_t MacroPlay(const CommandCall&);       // the macro of the call's key
uint16_t MacroPlayScrap(const CommandCall&);  // the last recording
uint16_t MacroPause(const CommandCall&);      // the playing or recording macro waits
// In a playing macro: jump by the offset behind the command when the call's last result is 0,
// when it is not, or always. The last result is returned unchanged, for a following test.
uint16_t MacroJumpIfFalse(const CommandCall&);
uint16_t MacroJumpIfTrue(const CommandCall&);
uint16_t MacroJump(const CommandCall&);
