#include "host/command_processor.h"

#include <cstring>

#include "editor/model/recovery.h"
#include "platform/boot.h"
#include "platform/dos/dos.h"
#include "platform/dos/file_system.h"
#include "platform/int_call.h"

namespace ed {

bool FindKernel(Pc& pc, uint16_t& instance) {
  FarPtr id = pc.dos()->hostScratch();
  pc.mem.write(id.linear(), kernel::kId, 8);
  Regs r = IntCall(pc, vec::kMultiplex, {.ax = kernel::kServiceAx, .bx = kernel::kInstallationCheck,
                                         .cx = 0, .si = id.off, .ds = id.seg});
  instance = uint16_t(r.cx & 0x00FF);
  return r.ax == 0xFFFF;
}

void CallKernel(Pc& pc, uint16_t function, uint16_t instance, uint16_t di) {
  IntCall(pc, vec::kMultiplex,
          {.ax = kernel::kServiceAx, .bx = function, .cx = instance, .di = di});
}

bool UnsavedChanges(Pc& pc, uint16_t instance) {
  FarPtr request = pc.dos()->hostScratch().advanced(16);
  pc.mem.ww(request.linear(), kernel::kInfoUnsavedChanges);
  pc.mem.ww(request.linear() + 2, 0);
  IntCall(pc, vec::kMultiplex, {.ax = kernel::kServiceAx, .bx = kernel::kGetInfo, .cx = instance,
                                .di = request.off, .es = request.seg});
  return pc.mem.rw(request.linear() + 2) == 1;
}

void AnswerAsResidentKernel(Pc& pc) {
  FarPtr previous = pc.vector(vec::kMultiplex);
  pc.setVector(vec::kMultiplex, pc.defineRoutine(pc.dos()->codeArea(), kIretCode, [&pc, previous](Regs& r) {
    char id[sizeof kernel::kId - 1];
    pc.mem.read(FarPtr(r.ds, r.si).linear(), id, sizeof id);
    if (r.ax == kernel::kServiceAx && r.bx == kernel::kInstallationCheck &&
        std::memcmp(id, kernel::kId, sizeof id) == 0) {
      r.ax = 0xFFFF;
      return;
    }
    if (!previous.isNull()) pc.callFar(previous, r);
  }));
}

void KeepUnsavedText(Pc& pc, uint16_t instance) {
  if (!UnsavedChanges(pc, instance)) return;
  CallKernel(pc, kRequestPopup, instance, kKeepText);
  IdleAtPrompt(pc);
}

void LeaveAfterOnePopup(Pc& pc, uint16_t instance, const std::function<bool()>& sessionEnded) {
  CallKernel(pc, kRequestPopup, instance, kOpenEditor);
  IdleAtPrompt(pc);
  if (sessionEnded && sessionEnded() && FindKernel(pc, instance)) KeepUnsavedText(pc, instance);
  if (FindKernel(pc, instance)) {
    CallKernel(pc, kRequestUninstall, instance);
    IdleAtPrompt(pc);
  }
}

void IdleAtPrompt(Pc& pc) { pc.dos()->idleAtPrompt(); }

bool StartPt(Pc& pc, const std::string& tail, int& code, uint16_t& instance) {
  pc.dos()->files().setPrivateNames({kernel::kSwapFilePattern, kRecoveryCopyPattern, kRecoveryNamePattern});
  code = runProgram(pc, "Z:\\PT.EXE", tail);
  instance = 0;
  return code == 0 && FindKernel(pc, instance);
}

int RunPtSession(Pc& pc, const std::string& tail, const std::function<bool()>& sessionEnded) {
  int code;
  uint16_t instance;
  if (StartPt(pc, tail, code, instance)) LeaveAfterOnePopup(pc, instance, sessionEnded);
  return code;
}

}  // namespace ed
