#include "editor/command_processor.h"

#include "kernel/state.h"
#include "kernel/swap.h"
#include "platform/boot.h"
#include "platform/dos/dos.h"
#include "platform/dos/file_system.h"
#include "platform/dos/processes.h"

namespace ed {

namespace {

constexpr uint16_t kOpenEditor = 1;
constexpr uint16_t kRequestPopup = 34;
constexpr uint16_t kRequestUninstall = 18;

// The kernel's installation check; true with its instance word when it answers.
bool FindKernel(Pc& pc, uint16_t& instance) {
  FarPtr id = pc.dos()->processes().rootScratch();
  pc.mem.write(id.linear(), kernel::kId, 8);
  Regs r;
  r.ax = kernel::kServiceAx;
  r.bx = 0;
  r.cx = 0;
  r.ds = id.seg;
  r.si = id.off;
  pc.Int(0x2F, r);
  instance = uint16_t(r.cx & 0x00FF);
  return r.ax == 0xFFFF;
}

void CallKernel(Pc& pc, uint16_t function, uint16_t instance, uint16_t di = 0) {
  Regs r;
  r.ax = kernel::kServiceAx;
  r.bx = function;
  r.cx = instance;
  r.di = di;
  pc.Int(0x2F, r);
}

}  // namespace

void IdleAtPrompt(Pc& pc) {
  uint32_t inDos = pc.dos()->inDosAddress();
  pc.mem.wb(inDos, uint8_t(pc.mem.rb(inDos) + 1));
  Regs r;
  pc.Int(0x28, r);
  pc.mem.wb(inDos, uint8_t(pc.mem.rb(inDos) - 1));
}

int RunPtSession(Pc& pc, const std::string& tail) {
  pc.dos()->files().setPrivateNames({kernel::kSwapFilePattern});
  int code = runProgram(pc, "Z:\\PT.EXE", tail);
  uint16_t instance = 0;
  if (code != 0 || !FindKernel(pc, instance)) return code;
  CallKernel(pc, kRequestPopup, instance, kOpenEditor);
  IdleAtPrompt(pc);
  if (FindKernel(pc, instance)) {
    CallKernel(pc, kRequestUninstall, instance);
    IdleAtPrompt(pc);
  }
  return code;
}

}  // namespace ed
