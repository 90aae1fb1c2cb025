#pragma once
// The resident kernel's entries as the editor calls them, its INT 2Fh service, going resident
// and removal from memory.
//
// The editor calls the entries while it is present, with its program as the caller; from then
// on the kernel reaches the editor only through the far entries at kEditingLoopEntry and
// kShellPlanEntry and through the data segment and stack recorded here.
#include <cstdint>

#include "kernel/state.h"
#include "platform/far_ptr.h"
#include "platform/memory.h"
#include "runtime/program.h"

namespace kernel {

// The kernel's initialised data as the program file brings it.
void LoadKernelImage(Memory& m, uint16_t codeSeg);

// The entries, called by the editor with its own program.
void SetEditorStack(const rt::Program& p, uint16_t ss, uint16_t sp);
uint16_t CheckResident(const rt::Program& p);                   // 0xFFFF when a copy answered
void SetKernelOption(const rt::Program& p, int index, FarPtr value);
void GoResident(const rt::Program& p, uint16_t paragraphs);     // returns only on failure
void RequestPurge(const rt::Program& p);
void SetStatusWord(const rt::Program& p, uint16_t word);        // 1: files hold unsaved changes

// INT 2Fh AX=5453h.
void KernelService(Kernel& k, Regs& r);
// Takes the kernel out of memory when no later program hooked its vectors; otherwise its
// hooks stay inactive and removal is tried again at the next opportunity.
void RemoveFromMemory(Kernel& k);

}  // namespace kernel
