#pragma once
// Inside the kernel: the INT 2Fh service as its hook calls it, and removal from memory.
#include "kernel/state.h"

namespace kernel {

// INT 2Fh AX=5453h.
void KernelService(Kernel& k, Regs& r);
// Takes the kernel out of memory when no later program hooked its vectors; otherwise its
// hooks stay inactive and removal is tried again at the next opportunity.
void RemoveFromMemory(Kernel& k);

}  // namespace kernel
