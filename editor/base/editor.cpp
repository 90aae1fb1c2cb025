#include "editor/base/editor.h"

#include <optional>

#include "editor/text/block.h"
#include "editor/app/editor_data.h"
#include "editor/display/painter.h"
#include "editor/display/windows.h"
#include "editor/text/text_events.h"
#include "editor/ui/messages.h"

namespace ed {

namespace {
Pc* gPc = nullptr;
std::optional<rt::Program> gProgram;
uint16_t gDataSeg = 0;
}  // namespace

void Attach(Pc& pc, uint16_t dataSeg) {
  gPc = &pc;
  gDataSeg = dataSeg;
  gProgram.emplace(pc, dataSeg);
  ListenToText(BlockFollowText);
  ListenToText(WindowsFollowText);
  ListenToText(PaintFollowText);
  ListenToText(MessagesFollowText);
}

bool Attached() { return gPc != nullptr; }
Pc& pc() { return *gPc; }
Memory& mem() { return gPc->mem; }
const rt::Program& prog() { return *gProgram; }
EditorData& D() { return *gPc->mem.as<EditorData>(FarPtr(gDataSeg, 0)); }

FarPtr Near(const void* inDataSegment) {
  auto* base = reinterpret_cast<const uint8_t*>(&D());
  auto off = reinterpret_cast<const uint8_t*>(inDataSegment) - base;
  return FarPtr(gDataSeg, uint16_t(off));
}

uint8_t* AtNear(uint16_t offset) { return reinterpret_cast<uint8_t*>(&D()) + offset; }

}  // namespace ed
