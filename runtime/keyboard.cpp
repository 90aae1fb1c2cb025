#include "runtime/keyboard.h"

namespace rt {

void KeyboardInit(const Program& p, bool enhancedWanted, uint8_t altKeypadScanCode) {
  bool enhanced = (p.mem().rb(FarPtr(pcmap::kBiosDataSeg, 0x96)) & 0x10) != 0;
  RuntimeData& rd = p.rt();
  rd.keyBase = enhancedWanted && enhanced ? 0x10 : 0x00;
  rd.altKeypadScanCode = altKeypadScanCode;
}

bool KeyReady(const Program& p) {
  Regs r;
  r.ax = uint16_t((p.rt().keyBase + 1) << 8);
  p.pc().Int(0x16, r);
  if (!r.zf) return true;
  Regs idle;
  p.pc().Int(0x28, idle);
  return false;
}

uint16_t PeekKey(const Program& p) {
  Regs r;
  r.ax = uint16_t((p.rt().keyBase + 1) << 8);
  p.pc().Int(0x16, r);
  return r.zf ? 0 : r.ax;
}

uint16_t ReadKey(const Program& p, void (*woken)()) {
  // Between polls the host CPU sleeps until something arrives (a key, or a tick when a hook
  // asked for ticks), where a real PC would spin.
  while (!KeyReady(p)) {
    if (!p.pc().idle() && !KeyReady(p)) return 0;
    if (woken && !KeyReady(p)) woken();
  }
  RuntimeData& rd = p.rt();
  Regs r;
  r.ax = uint16_t(rd.keyBase << 8);
  p.pc().Int(0x16, r);
  if (rd.keyBase == 0x10 && r.al() == 0xE0 && r.ah() != rd.altKeypadScanCode) r.al() = 0;
  return r.ax;
}

}  // namespace rt
