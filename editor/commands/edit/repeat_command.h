#pragma once
// RepeatCmd: the previous command, or the macro just played, again a number of times. It asks
// the count; the editing loop then runs the call's previous command that many times, with its
// key, or plays the macro again that many times.
#include <cstdint>

#include "editor/base/command_call.h"

uint16_t RepeatCmd(const CommandCall&);
