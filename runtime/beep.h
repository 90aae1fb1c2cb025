#pragma once
#include "runtime/program.h"

namespace rt {

// Two tones (PIT divisors 1331 and 1587), each until the next timer tick but for at most
// 9000 polls of INT 1Ah, then the speaker port as it was.
void Beep(const Program& p);

// Waits for the timer's next tick (at most 9000 polls of INT 1Ah).
void UntilNextTick(Pc& pc);

}  // namespace rt
