#pragma once
// The one way a program calls DOS, the BIOS or a driver: the registers going in, named where
// they are set (the rest zero), and the registers that came back as the result.
//
//   Regs out = IntCall(pc, vec::kDos, {.ax = 0x3E00, .bx = handle});
//   uint16_t error = ErrorOf(out);
//
// The registers are named in the order Regs declares them: ax, bx, cx, dx, si, di, bp, ds, es.
#include <cstdint>

#include "platform/far_ptr.h"
#include "platform/pc.h"
#include "platform/pc_facts.h"
#include "platform/regs.h"

// A word register from its halves: HighLow(ah, al), HighLow(bh, bl) ...
constexpr uint16_t HighLow(uint8_t high, uint8_t low) { return uint16_t(high << 8 | low); }

// INT n with the registers given; the registers it returned with.
inline Regs IntCall(Pc& pc, uint8_t n, Regs in) {
  pc.Int(n, in);
  return in;
}

// A far call to a driver's entry with the registers given; the registers it returned with.
inline Regs FarCall(Pc& pc, FarPtr entry, Regs in) {
  pc.callFar(entry, in);
  return in;
}

// The result of a call that sets carry on failure: 0, or the error code in AX.
inline uint16_t ErrorOf(const Regs& out) { return out.cf ? out.ax : 0; }
