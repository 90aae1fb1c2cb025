#pragma once
// A child program run from the editor: the EXEC from the resident kernel, with the parent
// command processor's memory and DOS's own data kept around it.
#include "kernel/state.h"

namespace kernel {

// Service 36.
void ExecProgram(Kernel& k, Regs& r);

}  // namespace kernel
