/*
 * Wraps DOS console output and the clock requests; each time or date is unpacked from the
 * registers of a single call.
 */
#include "runtime/dos_console.h"

#include "runtime/dos_call.h"

namespace rt {

// For c = FFh DOS takes function 06h as a request for input, so that value cannot be printed this
// way.
void DosDirectOutput(const Program& p, uint8_t c) { DosCall(p, {.ax = 0x0600, .dx = c}); }

void DosPrintString(const Program& p, FarPtr text) {
  DosCall(p, {.ax = 0x0900, .dx = text.off, .ds = text.seg});
}

DosTime DosGetTime(const Program& p) {
  Regs out = DosCall(p, {.ax = 0x2C00});
  return DosTime{out.ch(), out.cl(), out.dh(), out.dl()};
}

DosDate DosGetDate(const Program& p) {
  Regs out = DosCall(p, {.ax = 0x2A00});
  return DosDate{out.cx, out.dh(), out.dl(), out.al()};
}

}  // namespace rt
