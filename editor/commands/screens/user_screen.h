#pragma once
// The interrupted program's screen, as it was saved at the pop-up, shown again until a key.
#include <cstdint>

#include "editor/base/command_call.h"

// Copies the saved screen back over the whole screen and waits for one key, which is not
// executed: 1. 0 with nothing shown when the configuration does not allow it or the screen's
// size is no longer the one found at the pop-up.
int ShowSavedUserScreen(const void* unused);

// Commands.
uint16_t ShowUserScreen(const CommandCall&);
