#include "runtime/handlers.h"

#include "platform/int_call.h"

namespace rt {

namespace {

FarPtr getVector(const Program& p, uint8_t n) {
  Regs out = IntCall(p.pc(), vec::kDos, {.ax = HighLow(0x35, n)});
  return FarPtr(out.es, out.bx);
}

void setVector(const Program& p, uint8_t n, FarPtr to) {
  IntCall(p.pc(), vec::kDos, {.ax = HighLow(0x25, n), .dx = to.off, .ds = to.seg});
}

void breakState(const Program& p, uint8_t al, uint8_t& dl) {
  dl = IntCall(p.pc(), vec::kDos, {.ax = HighLow(0x33, al), .dx = dl}).dl();
}

}  // namespace

void SaveVectors(const Program& p) {
  RuntimeData& rd = p.rt();
  rd.savedInt23 = getVector(p, vec::kCtrlC);
  rd.savedInt24 = getVector(p, vec::kCriticalError);
  rd.savedInt1B = getVector(p, vec::kCtrlBreak);
}

void InstallHandlers(const Program& p) {
  Pc& pc = p.pc();
  // The routines are (re)defined on every install: the code area may have been swapped out
  // and given back to DOS since the last time, and only its bytes come back.
  uint16_t codeSeg = p.codeSeg(), dataSeg = p.dataSeg();
  FarPtr ctrlC(codeSeg, kInt23Stub), ctrlBreak(codeSeg, kInt1BStub), critical(codeSeg, kInt24Stub);
  pc.defineRoutineAt(ctrlC, kIretCode, [](Regs& r) { r.cf = false; });
  pc.defineRoutineAt(ctrlBreak, kIretCode, [&pc, dataSeg](Regs&) {
    pc.mem.wb(FarPtr(dataSeg, uint16_t(offsetof(RuntimeData, breakFlag))), 1);
  });
  pc.defineRoutineAt(critical, kIretCode, [&pc, codeSeg](Regs& r) {
    pc.mem.ww(FarPtr(codeSeg, kCriticalErrorRecord), uint16_t(0x0100 | (r.di & 0xFF)));
    r.al() = 0;
  });
  setVector(p, vec::kCtrlC, ctrlC);
  setVector(p, vec::kCriticalError, critical);
  setVector(p, vec::kCtrlBreak, ctrlBreak);
}

void RestoreVectors(const Program& p) {
  RuntimeData& rd = p.rt();
  setVector(p, vec::kCtrlC, rd.savedInt23);
  setVector(p, vec::kCriticalError, rd.savedInt24);
  setVector(p, vec::kCtrlBreak, rd.savedInt1B);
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
