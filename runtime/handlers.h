#pragma once
// The editor's own Ctrl-C, Ctrl-Break and critical-error handlers, and DOS's Ctrl-Break
// checking, for the length of a pop-up.
//   INT 23h: returns at once (Ctrl-C is ignored).
//   INT 1Bh: sets the break flag (RuntimeData::breakFlag).
//   INT 24h: stores the critical-error record and answers "ignore".
#include "runtime/program.h"

namespace rt {

void SaveVectors(const Program& p);
void InstallHandlers(const Program& p);
void RestoreVectors(const Program& p);

void SaveBreakState(const Program& p);
void BreakCheckingOff(const Program& p);
void RestoreBreakState(const Program& p);

}  // namespace rt
