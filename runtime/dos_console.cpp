/*
 * Wraps single console and clock requests, each sent through DosCall with its error result
 * dropped.
 */
#include "runtime/dos_console.h"

#include "runtime/dos_call.h"

namespace rt {

void DosDirectOutput(const Program& p, uint8_t c) {
  Regs r;
  r.ax = 0x0600;
  // DOS takes FFh in DL as a request for input, so that character cannot be written this way.
  r.dx = c;
  DosCall(p, r);
}

void DosPrintString(const Program& p, FarPtr text) {
  Regs r;
  r.ax = 0x0900;
  r.ds = text.seg;
  r.dx = text.off;
  DosCall(p, r);
}

DosTime DosGetTime(const Program& p) {
  Regs r;
  r.ax = 0x2C00;
  DosCall(p, r);
  return DosTime{r.ch(), r.cl(), r.dh(), r.dl()};
}

DosDate DosGetDate(const Program& p) {
  Regs r;
  r.ax = 0x2A00;
  DosCall(p, r);
  return DosDate{r.cx, r.dh(), r.dl(), r.al()};
}

}  // namespace rt
