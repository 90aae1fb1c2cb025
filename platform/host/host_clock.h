#pragma once
// The host machine's clocks, as the hosts hand them to the PC.
#include <cstdint>

#include "platform/host.h"

uint64_t hostMonotonicMicros();
DateTime hostLocalNow();
