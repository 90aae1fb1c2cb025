#pragma once
// The help screen: the configuration area's help text over the whole screen until a key.
#include <cstdint>

#include "editor/base/command_call.h"

// Paints the help text from row 1 and waits for one key, which is not executed.
int ShowHelp(const void* unused);

// Commands.
uint16_t Help(const CommandCall&);
