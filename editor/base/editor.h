#pragma once
// The running editor. Its state lives in its data segment in PC memory; the host side only
// knows where that is. Every entry into the editor (the program entry, the editing loop
// called by the kernel) attaches first, which also connects the parts that follow the text
// store's changes.
#include <cstdint>

#include "platform/pc.h"
#include "runtime/program.h"

struct EditorData;

namespace ed {

void Attach(Pc& pc, uint16_t dataSeg);
bool Attached();

Pc& pc();
Memory& mem();
const rt::Program& prog();
EditorData& D();

// A structure with a byte layout in far memory.
template <class T>
T& Far(FarPtr p) {
  return *mem().template as<T>(p);
}

// The segment:offset of a byte of the data segment (for DOS calls made with DS:DX).
FarPtr Near(const void* inDataSegment);
// The byte a near pointer (an offset in the data segment) names.
uint8_t* AtNear(uint16_t offset);

}  // namespace ed
