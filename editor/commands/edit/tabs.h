#pragma once
// Tab and TabLeft: the cursor to the next or previous stop of the file's cursor tab width,
// with the smart variant that lines up with the words of the line above.
#include <cstdint>

#include "editor/base/command_call.h"

// Columns from the cursor to the next stop.
int16_t TabDistance(bool smartAllowed);
uint16_t Tab(const CommandCall&);
uint16_t TabLeft(const CommandCall&);
