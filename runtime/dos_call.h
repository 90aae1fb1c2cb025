#pragma once
// DOS calls that turn a critical error into an error return, and the DTA.
#include <cstdint>

#include "platform/int_call.h"
#include "runtime/program.h"

namespace rt {

// INT 21h with the registers given, the critical-error record cleared first; the registers
// DOS returned with (ErrorOf gives 0 or the error code). When the editor's INT 24h handler
// recorded an error during the call: carry set, AX = 01nnh.
Regs DosCall(const Program& p, Regs in);

// Read and write through DosCall: 0 with the byte count in *done, or the error code.
uint16_t DosRead(const Program& p, uint16_t handle, FarPtr buffer, uint16_t count, uint16_t* done);
uint16_t DosWrite(const Program& p, uint16_t handle, FarPtr buffer, uint16_t count,
                  uint16_t* done);

// The DTA: current, set, and switched to a buffer of the program's own and back.
FarPtr GetDta(const Program& p);
void SetDta(const Program& p, FarPtr dta);
void UseOwnDta(const Program& p, FarPtr buffer);
void RestoreDta(const Program& p);

}  // namespace rt
