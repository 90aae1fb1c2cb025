#pragma once
// The resident kernel's services as the editor calls them. Until the kernel proper is part of
// the program, going resident runs one pop-up at once and the program ends when it is over.
#include <cstdint>

#include "platform/far_ptr.h"

namespace kernel {

void SetEditorStack(uint16_t ss, uint16_t sp);
uint16_t CheckResident();                  // nonzero when a copy is resident already
void SetKernelOption(int index, FarPtr value);
uint16_t GoResident(uint16_t paragraphs);  // returns only on failure
void RequestPurge();
void SetStatusWord(uint16_t word);         // 1: files hold unsaved changes

}  // namespace kernel
