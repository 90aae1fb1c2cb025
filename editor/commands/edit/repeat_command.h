#pragma once
// RepeatCmd: the previous command, or the macro just played, again a number of times.
#include <cstdint>

uint16_t RepeatCmd();
