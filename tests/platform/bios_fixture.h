/*
 * Installs a BIOS on a fresh PC, so that tests can call its interrupts with chosen registers and
 * then read the BIOS data area.
 */
#pragma once
// A PC with only the BIOS on it, under the headless host.
#include <memory>

#include "platform/bios/bios.h"
#include "platform/host/headless_host.h"

class BiosPc {
 public:
  explicit BiosPc(const bios::BiosConfig& config = {}) {
    pc.setBios(std::make_unique<bios::Bios>(pc, config));
    bios = pc.bios();
    bios->install();
  }

  Regs call(uint8_t vector, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    pc.Int(vector, r);
    return r;
  }

  // Offsets count from linear 400h: data(0x17) reads 417h.
  uint8_t data(uint16_t off) const { return pc.mem.rb(0x400u + off); }
  uint16_t dataWord(uint16_t off) const { return pc.mem.rw(0x400u + off); }

  // Must stay declared before pc, which is initialized from it.
  HeadlessHost host;
  Pc pc{host};
  bios::Bios* bios = nullptr;
};
