#include <cstring>

#include "platform/int_call.h"
#include "runtime/program.h"

namespace rt {

namespace {

uint16_t paragraphsFor(uint32_t bytes) { return uint16_t((bytes + 15) / 16); }

// DOS has given the program its block and calls the entry with DS = ES = PSP.
void startUp(const ProgramDescriptor& d, Pc& pc, Regs& entry) {
  Memory& m = pc.mem;
  uint16_t psp = entry.ds;
  uint16_t codeSeg = uint16_t(psp + 0x10);
  uint16_t dataSeg = uint16_t(codeSeg + codeParagraphs(d));

  // The load image: the run time's initialised data, then the program's.
  RuntimeData* rd = m.as<RuntimeData>(FarPtr(dataSeg, 0));
  m.fill(FarPtr(dataSeg, 0).linear(), 0, sizeof(RuntimeData));
  rd->stackSize = d.stackBytes;
  std::memcpy(rd->abnormalText, kAbnormalTermination, sizeof kAbnormalTermination - 1);
  std::memcpy(rd->abnormalText + sizeof kAbnormalTermination - 1, "\r\n$", 3);
  if (d.loadData) d.loadData(m, dataSeg);

  // DS is the data segment from here on; the PSP is recorded.
  rd->psp = psp;
  rd->codeSeg = codeSeg;
  Program p(pc, dataSeg);

  // Does the zero-filled data and the stack fit below the top of memory?
  uint16_t needed = uint16_t((uint32_t(d.dataBytes) + rd->stackSize) / 16 + 1);
  uint16_t top = m.rw(FarPtr(psp, 2));
  if (top < dataSeg || uint16_t(top - dataSeg) < needed) {
    IntCall(pc, vec::kDos,
            {.ax = 0x0900, .dx = uint16_t(offsetof(RuntimeData, abnormalText)), .ds = dataSeg});
    Exit(p, 3);
  }

  // Keep only the program's paragraphs; the stack sits at the top of the data segment.
  rd->programSize = uint16_t(dataSeg - psp + needed);
  IntCall(pc, vec::kDos, {.ax = 0x4A00, .bx = rd->programSize, .es = psp});
  pc.ss = dataSeg;
  pc.sp = uint16_t(needed * 16);

  // Zero-filled data, main, exit.
  if (d.dataBytes > d.initialisedBytes) {
    m.fill(FarPtr(dataSeg, d.initialisedBytes).linear(), 0, d.dataBytes - d.initialisedBytes);
  }
  int result = d.main ? d.main(p) : 0;
  Exit(p, uint8_t(result));
}

}  // namespace

uint16_t codeParagraphs(const ProgramDescriptor& d) {
  return paragraphsFor(uint32_t(kProgramCode) + d.codeBytes);
}

uint16_t loadParagraphs(const ProgramDescriptor& d) {
  return uint16_t(codeParagraphs(d) + paragraphsFor(d.initialisedBytes));
}

dos::NativeProgram nativeProgram(const ProgramDescriptor& d) {
  dos::NativeProgram np;
  np.name = d.name;
  np.loadParagraphs = loadParagraphs(d);
  np.hostFile = d.hostFile;
  np.entry = [d](Pc& pc, Regs& r) { startUp(d, pc, r); };
  return np;
}

void Exit(const Program& p, uint8_t code) {
  IntCall(p.pc(), vec::kDos, {.ax = HighLow(0x4C, code)});
  p.pc().fault("a program went on after INT 21h AH=4Ch");
}

}  // namespace rt
