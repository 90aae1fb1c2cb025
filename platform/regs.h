#pragma once
#include <cstdint>

// The register block that INT calls and far calls are made with.
struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  uint16_t si = 0, di = 0, bp = 0;
  uint16_t ds = 0, es = 0;
  bool cf = false;
  bool zf = false;
  bool iflag = true;  // the flags image: what IRET gives back to the caller

  uint8_t& al() { return low(ax); }
  uint8_t& ah() { return high(ax); }
  uint8_t& bl() { return low(bx); }
  uint8_t& bh() { return high(bx); }
  uint8_t& cl() { return low(cx); }
  uint8_t& ch() { return high(cx); }
  uint8_t& dl() { return low(dx); }
  uint8_t& dh() { return high(dx); }
  uint8_t al() const { return uint8_t(ax); }
  uint8_t ah() const { return uint8_t(ax >> 8); }
  uint8_t bl() const { return uint8_t(bx); }
  uint8_t bh() const { return uint8_t(bx >> 8); }
  uint8_t cl() const { return uint8_t(cx); }
  uint8_t ch() const { return uint8_t(cx >> 8); }
  uint8_t dl() const { return uint8_t(dx); }
  uint8_t dh() const { return uint8_t(dx >> 8); }

 private:
  // x86 is little-endian: the low byte of a word is its first byte.
  static uint8_t& low(uint16_t& w) { return reinterpret_cast<uint8_t*>(&w)[0]; }
  static uint8_t& high(uint16_t& w) { return reinterpret_cast<uint8_t*>(&w)[1]; }
};
