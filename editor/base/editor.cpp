/*
 * Keeps the one bound PC, data segment and run time, and converts between host pointers and DOS
 * addresses; BindDataSegment must run before the other accessors, except Attached.
 */
#include "editor/base/editor.h"

#include <optional>

namespace ed {

namespace {
Pc* gPc = nullptr;
std::optional<rt::Program> gProgram;
uint16_t gDataSeg = 0;
}  // namespace

void BindDataSegment(Pc& pc, uint16_t dataSeg) {
  gPc = &pc;
  gDataSeg = dataSeg;
  gProgram.emplace(pc, dataSeg);
}

bool Attached() { return gPc != nullptr; }
Pc& pc() { return *gPc; }
Memory& mem() { return gPc->mem; }
const rt::Program& prog() { return *gProgram; }

uint8_t* DataSegment() { return gPc->mem.at(FarPtr(gDataSeg, 0).linear()); }

FarPtr NearPtr(uint16_t offset) { return FarPtr(gDataSeg, offset); }

// The offset is cut to 16 bits, so the pointer must lie within the segment's 64 KB.
FarPtr Near(const void* inDataSegment) {
  auto off = reinterpret_cast<const uint8_t*>(inDataSegment) - DataSegment();
  return FarPtr(gDataSeg, uint16_t(off));
}

uint8_t* AtNear(uint16_t offset) { return DataSegment() + offset; }

}  // namespace ed
