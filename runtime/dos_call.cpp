/*
 * Issues INT 21h and folds a critical error, noted in the code segment during the call, into the
 * ordinary carry-and-AX failure. Reads and writes take that path, while the DTA calls issue the
 * interrupt directly.
 */
#include "runtime/dos_call.h"

namespace rt {

uint16_t DosCall(const Program& p, Regs& r) {
  Memory& m = p.mem();
  FarPtr record = p.code(kCriticalErrorRecord);
  // A record left by an earlier call would make this one look failed.
  m.ww(record, 0);
  p.pc().Int(0x21, r);
  uint16_t critical = m.rw(record);
  if (critical != 0) {
    r.cf = true;
    r.ax = critical;
  }
  return r.cf ? r.ax : 0;
}

namespace {
uint16_t transfer(const Program& p, uint8_t function, uint16_t handle, FarPtr buffer,
                  uint16_t count, uint16_t* done) {
  Regs r;
  r.ax = uint16_t(function << 8);
  r.bx = handle;
  r.cx = count;
  r.ds = buffer.seg;
  r.dx = buffer.off;
  uint16_t error = DosCall(p, r);
  if (error != 0) return error;
  // The count can fall short of the request without an error, as at the end of a file.
  if (done) *done = r.ax;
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
  Regs r;
  r.ax = 0x2F00;
  p.pc().Int(0x21, r);
  return FarPtr(r.es, r.bx);
}

void SetDta(const Program& p, FarPtr dta) {
  Regs r;
  r.ax = 0x1A00;
  r.ds = dta.seg;
  r.dx = dta.off;
  p.pc().Int(0x21, r);
}

void UseOwnDta(const Program& p, FarPtr buffer) {
  // There is one slot, so a second switch before RestoreDta would lose the original address.
  p.rt().savedDta = GetDta(p);
  SetDta(p, buffer);
}

void RestoreDta(const Program& p) { SetDta(p, p.rt().savedDta); }

}  // namespace rt
