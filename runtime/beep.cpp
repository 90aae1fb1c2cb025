/*
 * Sounds two tones in a row by programming the speaker's timer channel directly, with the BIOS
 * tick count as the clock.
 */
#include "runtime/beep.h"

#include "platform/int_call.h"

namespace rt {

namespace {

constexpr int kMaxPolls = 9000;

uint32_t ticks(Pc& pc) {
  Regs out = IntCall(pc, vec::kTimeOfDay, {.ax = 0x0000});
  return uint32_t(out.cx) << 16 | out.dx;
}

void setDivisor(Pc& pc, uint16_t divisor) {
  pc.out(io::kPitControl, io::kPitSpeakerSquareWave);
  // The timer takes the low byte first: 1331 is 0533h, so 33h and then 05h.
  pc.out(io::kPitSpeaker, uint8_t(divisor));
  pc.out(io::kPitSpeaker, uint8_t(divisor >> 8));
}

}  // namespace

void UntilNextTick(Pc& pc) {
  bool wantedTicks = pc.wantTicks;
  pc.wantTicks = true;
  uint32_t start = ticks(pc);
  // Tests for a changed count, not a larger one, so the reset at midnight ends the wait too.
  for (int poll = 1; poll < kMaxPolls && ticks(pc) == start; ++poll) {
    // A real PC spins here; the hosted one sleeps until the next tick is due.
    pc.idle(60);
  }
  pc.wantTicks = wantedTicks;
}

void Beep(const Program& p) {
  Pc& pc = p.pc();
  setDivisor(pc, 1331);
  uint8_t port = pc.in(io::kSystemControl);
  pc.out(io::kSystemControl, uint8_t(port | io::kSpeakerOn));
  UntilNextTick(pc);
  setDivisor(pc, 1587);
  UntilNextTick(pc);
  pc.out(io::kSystemControl, port);
}

}  // namespace rt
