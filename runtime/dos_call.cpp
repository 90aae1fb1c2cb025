/*
 * Makes DOS calls whose critical errors come back as ordinary error returns, with read and write
 * built on them. The DTA functions use plain INT 21h, since those requests return no error.
 */
#include "runtime/dos_call.h"

namespace rt {

Regs DosCall(const Program& p, Regs in) {
  Memory& m = p.mem();
  FarPtr record = p.code(kCriticalErrorRecord);
  // Cleared first, or an error left from an earlier call would fail this one.
  m.ww(record, 0);
  Regs out = IntCall(p.pc(), vec::kDos, in);
  uint16_t critical = m.rw(record);
  // A recorded critical error overrides whatever DOS returned, even a success.
  if (critical != 0) {
    out.cf = true;
    out.ax = critical;
  }
  return out;
}

namespace {
// A short count is no error here, so callers compare *done themselves; on an error *done is left
// alone.
uint16_t transfer(const Program& p, uint8_t function, uint16_t handle, FarPtr buffer,
                  uint16_t count, uint16_t* done) {
  Regs out = DosCall(p, {.ax = HighLow(function, 0), .bx = handle, .cx = count,
                         .dx = buffer.off, .ds = buffer.seg});
  uint16_t error = ErrorOf(out);
  if (error != 0) return error;
  if (done) *done = out.ax;
  return 0;
}
}  // namespace

uint16_t DosRead(const Program& p, uint16_t handle, FarPtr buffer, uint16_t count, uint16_t* done) {
  return transfer(p, 0x3F, handle, buffer, count, done);
}

uint16_t DosWrite(const Program& p, uint16_t handle, FarPtr buffer, uint16_t count,
                  uint16_t* done) {
  return transfer(p, 0x40, handle, buffer, count, done);
}

FarPtr GetDta(const Program& p) {
  Regs out = IntCall(p.pc(), vec::kDos, {.ax = 0x2F00});
  return FarPtr(out.es, out.bx);
}

void SetDta(const Program& p, FarPtr dta) {
  IntCall(p.pc(), vec::kDos, {.ax = 0x1A00, .dx = dta.off, .ds = dta.seg});
}

// There is a single save slot: a second call before RestoreDta would lose the original DTA.
void UseOwnDta(const Program& p, FarPtr buffer) {
  p.rt().savedDta = GetDta(p);
  SetDta(p, buffer);
}

void RestoreDta(const Program& p) { SetDta(p, p.rt().savedDta); }

}  // namespace rt
