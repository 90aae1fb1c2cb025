/*
 * Looks for a CEDINT program at start-up and tells the multiplex interrupt's owner when a child
 * starts and ends. SetUpCedint leaves either a checked interrupt number and a status address in
 * the shell state, or kNoCedint. The start notice records the owner's answer, on which the end
 * notice depends.
 */
#include "editor/commands/shell/child_notices.h"

#include "editor/base/editor.h"
#include "editor/commands/shell/shell_plan.h"
#include "platform/int_call.h"
#include "runtime/environment.h"
#include "runtime/strings.h"

namespace {

constexpr char kCedint[] = "CEDINT=";
constexpr uint8_t kDefaultCedint = 0x61;
constexpr uint8_t kLowestCedint = 0x40;
constexpr uint16_t kMultiplexChild = 0xE300;
constexpr uint16_t kMultiplexNotify = 0xE305;
constexpr uint8_t kNoMultiplex = 0xFE;

const rt::Program& P() { return ed::prog(); }
ShellState& S() { return ed::Shell(); }

uint8_t HexDigit(uint8_t c) {
  if (c >= '0' && c <= '9') return uint8_t(c - '0');
  c = rt::ToUpper(c);
  if (c >= 'A' && c <= 'F') return uint8_t(c - 'A' + 10);
  return 0xFF;
}

}  // namespace

void SetUpCedint() {
  ShellState& s = S();
  Memory& m = ed::mem();
  // The buffer for the program's path is borrowed for the value and emptied again below.
  char* value = s.program;
  uint16_t n = rt::GetEnv(P(), kCedint, ed::Near(value));
  s.cedint = kDefaultCedint;
  // A length of 0 does not tell a missing variable from an empty one, so the environment itself is
  // searched: missing keeps the default 61h, empty gives kNoCedint.
  if (n != 0 || rt::FindEnvironmentEntry(m, uint32_t(m.rw(FarPtr(P().psp(), 0x2C))) * 16, rt::kMaxEnvironmentBytes, kCedint) >= 0) {
    uint8_t high = n == 2 ? HexDigit(uint8_t(value[0])) : 0xFF;
    uint8_t low = n == 2 ? HexDigit(uint8_t(value[1])) : 0xFF;
    // Exactly two hex digits from 40h up are accepted: "65" gives 65h, "3F" and "165" give
    // kNoCedint.
    s.cedint = high == 0xFF || low == 0xFF || (high << 4 | low) < kLowestCedint ? kNoCedint : uint8_t(high << 4 | low);
  }
  value[0] = 0;
  if (s.cedint == kNoCedint) return;
  // The program's signature: "DC" at its handler + 3, and the 16 bytes there adding up to FCh.
  FarPtr handler = ed::pc().vector(s.cedint);
  uint32_t at = handler.linear() + 3;
  uint8_t sum = 0;
  for (uint32_t i = 0; i < 16; ++i) sum = uint8_t(sum + m.rb(at + i));
  if (handler.isNull() || m.rb(at) != 'D' || m.rb(at + 1) != 'C' || sum != 0xFC) {
    s.cedint = kNoCedint;
    return;
  }
  Regs r = IntCall(ed::pc(), s.cedint, {.ax = 0x0400});
  s.cedintStatus = FarPtr(r.es, uint16_t(r.bx + 0x24));
}

void NotifyChildStart() {
  ShellState& s = S();
  Regs r = IntCall(ed::pc(), vec::kMultiplex, {.ax = kMultiplexChild});
  // A zero answer does not clear one kept from an earlier child.
  if (r.al() != 0) s.multiplexStatus = r.al();
  if (s.multiplexStatus != 0 && s.multiplexStatus != kNoMultiplex) {
    IntCall(ed::pc(), vec::kMultiplex, {.ax = kMultiplexNotify, .bx = 1});
  }
}

void NotifyChildEnd() {
  if (S().multiplexStatus == 0xFF) IntCall(ed::pc(), vec::kMultiplex, {.ax = kMultiplexNotify, .bx = 0});
}
