#pragma once
// The running editor's place in the PC: the PC itself, the program's run time and its data
// segment. Every entry into the editor (the program entry, the editing loop called by the
// kernel) attaches first (app/editor_data.h); each unit then reaches its own state in the data
// segment through its accessor (ed::Files(), ed::Paint(), ...).
#include <cstdint>

#include "platform/pc.h"
#include "runtime/program.h"

namespace ed {

// The PC and the data segment the accessors below answer for.
void BindDataSegment(Pc& pc, uint16_t dataSeg);
bool Attached();

Pc& pc();
Memory& mem();
const rt::Program& prog();

// A structure with a byte layout in far memory.
template <class T>
T& Far(FarPtr p) {
  return *mem().template as<T>(p);
}

// The first byte of the data segment.
uint8_t* DataSegment();
// The segment:offset of an offset in the data segment.
FarPtr NearPtr(uint16_t offset);
// The segment:offset of a byte of the data segment (for DOS calls made with DS:DX).
FarPtr Near(const void* inDataSegment);
// The byte a near pointer (an offset in the data segment) names.
uint8_t* AtNear(uint16_t offset);

}  // namespace ed
