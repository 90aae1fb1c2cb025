#pragma once
// The macro commands: recording and binding a recording to a key, playing, and the jumps
// that macros written outside the recorder use.
#include <cstdint>

// Starts a recording, bound to a key the user presses (Enter: the scrap only), or ends the
// one in progress and stores it. 0 when the assignment is aborted or the store fails.
uint16_t MacroRecord();
uint16_t MacroPlay();       // the macro of the key just read
uint16_t MacroPlayScrap();  // the last recording
// In a playing macro: jump by the offset behind the command when the last result is 0, when
// it is not, or always. The last result is returned unchanged, for a following test.
uint16_t MacroJumpIfFalse();
uint16_t MacroJumpIfTrue();
uint16_t MacroJump();
