#pragma once
// DOS requests on the console and the clock.
#include <cstdint>

#include "runtime/program.h"

namespace rt {

// One character by direct console output (INT 21h AH=06h).
void DosDirectOutput(const Program& p, uint8_t c);
// A "$"-terminated string at text (INT 21h AH=09h).
void DosPrintString(const Program& p, FarPtr text);

struct DosTime {
  uint8_t hour, minute, second, hundredths;
};
DosTime DosGetTime(const Program& p);

struct DosDate {
  uint16_t year;
  uint8_t month, day, weekday;  // weekday 0 = Sunday
};
DosDate DosGetDate(const Program& p);

}  // namespace rt
