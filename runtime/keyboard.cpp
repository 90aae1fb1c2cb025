#include "runtime/keyboard.h"

#include "platform/int_call.h"

namespace rt {

void KeyboardInit(const Program& p, bool enhancedWanted, uint8_t altKeypadScanCode) {
  namespace bda = bios::bda;
  bool enhanced = (p.mem().rb(bda::At(bda::kKeyboardFlags3)) & bda::kEnhancedKeyboard) != 0;
  RuntimeData& rd = p.rt();
  rd.keyBase = enhancedWanted && enhanced ? 0x10 : 0x00;
  rd.altKeypadScanCode = altKeypadScanCode;
}

namespace {
// The key check (function 01h or 11h): ZF clear when a key waits, its key word in AX.
Regs CheckKey(const Program& p) {
  return IntCall(p.pc(), vec::kKeyboard, {.ax = HighLow(uint8_t(p.rt().keyBase + 1), 0)});
}
}  // namespace

bool KeyReady(const Program& p) {
  if (!CheckKey(p).zf) return true;
  IntCall(p.pc(), vec::kDosIdle, {});
  return false;
}

uint16_t PeekKey(const Program& p) {
  Regs out = CheckKey(p);
  return out.zf ? 0 : out.ax;
}

uint16_t ReadKey(const Program& p, int (*woken)()) {
  // Between polls the host CPU sleeps until something arrives (a key, a tick when a hook
  // asked for ticks, or the caller's time), where a real PC would spin.
  // The caller hears of what may have changed before each sleep as well as after it: what
  // came while it was busy (a resize, say) ended no sleep of its own.
  while (!KeyReady(p)) {
    int limit = woken ? woken() : -1;
    if (p.pc().idle(limit) || KeyReady(p)) continue;
    if (limit < 0) return 0;
    // The caller's time may have come meanwhile; after that nothing but a key ends the wait.
    woken();
    if (!p.pc().idle() && !KeyReady(p)) return 0;
  }
  RuntimeData& rd = p.rt();
  Regs r = IntCall(p.pc(), vec::kKeyboard, {.ax = HighLow(rd.keyBase, 0)});
  if (rd.keyBase == 0x10 && r.al() == 0xE0 && r.ah() != rd.altKeypadScanCode) r.al() = 0;
  return r.ax;
}

KeyOrigin LastKeyOrigin(const Program& p) {
  Regs r = IntCall(p.pc(), vec::kKeyboard, {.ax = HighLow(bios::kHostKeyService, 0x00)});
  if (r.ah() != 0) return KeyOrigin::kTyped;
  switch (r.al()) {
    case uint8_t(KeyOrigin::kPasted): return KeyOrigin::kPasted;
    case uint8_t(KeyOrigin::kPasteStart): return KeyOrigin::kPasteStart;
    default: return KeyOrigin::kTyped;
  }
}

}  // namespace rt
