#pragma once
// What the hosted command processor does with PT.EXE: it runs the program from its prompt,
// and while no shell of the user's runs under it, it asks the resident kernel for one pop-up
// (as a program may, through the kernel's INT 2Fh service), gives it the idle moment of its
// prompt, and then asks the kernel to leave memory, so that leaving the editor ends pt.
#include <string>

#include "platform/pc.h"

namespace ed {

// The program's return code, or -1 when it could not be started.
int RunPtSession(Pc& pc, const std::string& tail);

// INT 28h as DOS issues it while its prompt waits for a key (InDOS is 1 there).
void IdleAtPrompt(Pc& pc);

}  // namespace ed
