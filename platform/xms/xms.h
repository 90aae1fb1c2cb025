#pragma once
// The XMS driver of the hosted PC: found through INT 2Fh AX=4300h (AL=80h: installed) and
// AX=4310h (ES:BX: its far entry), version 3.00, with the HMA and extended memory blocks.
#include <cstdint>

#include "platform/pc.h"

namespace xms {

inline constexpr uint16_t kVersion = 0x0300;
inline constexpr uint16_t kRevision = 0x0100;

// Puts a driver with sizeKb of extended memory on the PC; its INT 2Fh hook chains to the
// handler that was there. The driver's state lives with its routines for as long as the PC does.
void install(Pc& pc, uint32_t sizeKb);

}  // namespace xms
