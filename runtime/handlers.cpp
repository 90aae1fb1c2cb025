/*
 * Saves, replaces and restores three interrupt vectors and the Ctrl-Break checking state through
 * INT 21h, with the old values kept in RuntimeData. SaveVectors must run before InstallHandlers,
 * and SaveBreakState before BreakCheckingOff, or the restoring calls would not bring back the
 * former state.
 */
#include "runtime/handlers.h"

namespace rt {

namespace {

FarPtr getVector(const Program& p, uint8_t n) {
  Regs r;
  r.ax = uint16_t(0x3500 | n);
  p.pc().Int(0x21, r);
  return FarPtr(r.es, r.bx);
}

void setVector(const Program& p, uint8_t n, FarPtr to) {
  Regs r;
  r.ax = uint16_t(0x2500 | n);
  r.ds = to.seg;
  r.dx = to.off;
  p.pc().Int(0x21, r);
}

// AL=0 reads the state into dl and AL=1 sets it from dl.
void breakState(const Program& p, uint8_t al, uint8_t& dl) {
  Regs r;
  r.ax = uint16_t(0x3300 | al);
  r.dx = dl;
  p.pc().Int(0x21, r);
  dl = r.dl();
}

}  // namespace

void SaveVectors(const Program& p) {
  RuntimeData& rd = p.rt();
  rd.savedInt23 = getVector(p, 0x23);
  rd.savedInt24 = getVector(p, 0x24);
  rd.savedInt1B = getVector(p, 0x1B);
}

void InstallHandlers(const Program& p) {
  Pc& pc = p.pc();
  // The routines are (re)defined on every install: the code area may have been swapped out
  // and given back to DOS since the last time, and only its bytes come back.
  uint16_t codeSeg = p.codeSeg(), dataSeg = p.dataSeg();
  FarPtr ctrlC(codeSeg, kInt23Stub), ctrlBreak(codeSeg, kInt1BStub), critical(codeSeg, kInt24Stub);
  pc.defineRoutineAt(ctrlC, kIretCode, [](Regs& r) { r.cf = false; });
  // The handlers run after this function has returned, so they capture the machine and segment
  // numbers, not p.
  pc.defineRoutineAt(ctrlBreak, kIretCode, [&pc, dataSeg](Regs&) {
    pc.mem.wb(FarPtr(dataSeg, uint16_t(offsetof(RuntimeData, breakFlag))), 1);
  });
  pc.defineRoutineAt(critical, kIretCode, [&pc, codeSeg](Regs& r) {
    // The 0100h keeps the record nonzero even for error 0, since DosCall reads zero as no error;
    // code 2 becomes 0102h.
    pc.mem.ww(FarPtr(codeSeg, kCriticalErrorRecord), uint16_t(0x0100 | (r.di & 0xFF)));
    r.al() = 0;
  });
  // The vectors are switched only once the routines they point to are defined.
  setVector(p, 0x23, ctrlC);
  setVector(p, 0x24, critical);
  setVector(p, 0x1B, ctrlBreak);
}

void RestoreVectors(const Program& p) {
  RuntimeData& rd = p.rt();
  setVector(p, 0x23, rd.savedInt23);
  setVector(p, 0x24, rd.savedInt24);
  setVector(p, 0x1B, rd.savedInt1B);
}

void SaveBreakState(const Program& p) {
  uint8_t dl = 0;
  breakState(p, 0, dl);
  p.rt().savedBreakState = dl;
}

void BreakCheckingOff(const Program& p) {
  uint8_t dl = 0;
  breakState(p, 1, dl);
}

void RestoreBreakState(const Program& p) {
  uint8_t dl = p.rt().savedBreakState;
  breakState(p, 1, dl);
}

}  // namespace rt
