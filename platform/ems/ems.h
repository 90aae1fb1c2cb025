#pragma once
// The expanded memory manager of the hosted PC (LIM EMS 4.0 on INT 67h), with its device
// header named "EMMXXXX0" at offset 10 of the handler's segment and its page frame at D000h.
#include <cstdint>

#include "platform/pc.h"

namespace ems {

inline constexpr uint8_t kVersion = 0x40;
inline constexpr uint16_t kDeviceNameOffset = 10;

// Puts a manager with sizeKb of expanded memory (whole pages) on the PC and points INT 67h at
// it. The manager's state lives with its routine for as long as the PC does.
void install(Pc& pc, uint32_t sizeKb);

}  // namespace ems
