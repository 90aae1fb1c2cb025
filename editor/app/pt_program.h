#pragma once
// PT.EXE: the editor with its resident kernel, as DOS runs it from drive Z:.
//
// Its block holds the PSP, the code area (the run time's stubs, the kernel, the editor's
// stubs), the data segment (EditorData), the stack of 2048 bytes, and the far heap behind it.
#include <string>

#include "platform/dos/dos.h"
#include "runtime/program.h"

namespace ed {

inline constexpr uint16_t kStackBytes = 2048;

rt::ProgramDescriptor ptDescriptor(const std::string& hostFile);
// Puts PT.EXE on drive Z:; its file reads as hostFile's bytes.
void registerPt(dos::Dos& dos, const std::string& hostFile);

}  // namespace ed

using ed::registerPt;
