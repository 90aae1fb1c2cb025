/*
 * Runs PT.EXE and then drives its resident kernel through the multiplex interrupt. FindKernel
 * supplies the instance number that the later calls pass in CX. A session asks for one pop-up, has
 * unsaved text kept if the session has ended, and finally requests the uninstall. Each of these
 * requests is followed by IdleAtPrompt, which gives the kernel its moment to act.
 */
#include "editor/command_processor.h"

#include <cstddef>
#include <cstring>

#include "editor/files/recovery.h"
#include "kernel/state.h"
#include "kernel/swap.h"
#include "platform/boot.h"
#include "platform/dos/dos.h"
#include "platform/dos/file_system.h"
#include "platform/dos/processes.h"
#include "platform/int_call.h"

namespace ed {

// The id is written to DOS memory because the handler reads it through DS:SI. AX = FFFFh means a
// kernel answered, and instance is meaningful only then.
bool FindKernel(Pc& pc, uint16_t& instance) {
  FarPtr id = pc.dos()->processes().rootScratch();
  pc.mem.write(id.linear(), kernel::kId, 8);
  Regs r = IntCall(pc, vec::kMultiplex,
                   {.ax = kernel::kServiceAx, .bx = 0, .cx = 0, .si = id.off, .ds = id.seg});
  instance = uint16_t(r.cx & 0x00FF);
  return r.ax == 0xFFFF;
}

void CallKernel(Pc& pc, uint16_t function, uint16_t instance, uint16_t di) {
  IntCall(pc, vec::kMultiplex,
          {.ax = kernel::kServiceAx, .bx = function, .cx = instance, .di = di});
}

bool UnsavedChanges(Pc& pc, uint16_t instance) {
  // Sixteen bytes in, clear of the 8-byte id that FindKernel writes at the start of the same
  // scratch area.
  FarPtr request = pc.dos()->processes().rootScratch().advanced(16);
  pc.mem.ww(request.linear(), kUnsavedChangesCode);
  // Cleared first, so a call that nobody answers reads as no unsaved changes.
  pc.mem.ww(request.linear() + 2, 0);
  IntCall(pc, vec::kMultiplex, {.ax = kernel::kServiceAx, .bx = kGetInfo, .cx = instance,
                                .di = request.off, .es = request.seg});
  return pc.mem.rw(request.linear() + 2) == 1;
}

kernel::KernelState& KernelStateOf(Pc& pc, uint16_t instance) {
  Regs r = IntCall(pc, vec::kMultiplex,
                   {.ax = kernel::kServiceAx, .bx = kGetIdentity, .cx = instance});
  FarPtr identity(r.es, r.bx);
  // ES:BX points at the identity member inside the state, so its offset is subtracted to reach the
  // start.
  return *pc.mem.as<kernel::KernelState>(
      FarPtr::fromLinear(identity.linear() - offsetof(kernel::KernelState, identity)));
}

void AnswerAsResidentKernel(Pc& pc) {
  FarPtr previous = pc.vector(vec::kMultiplex);
  pc.setVector(vec::kMultiplex, pc.defineRoutine(pc.dos()->codeArea(), kIretCode, [&pc, previous](Regs& r) {
    char id[sizeof kernel::kId - 1];
    pc.mem.read(FarPtr(r.ds, r.si).linear(), id, sizeof id);
    if (r.ax == kernel::kServiceAx && r.bx == 0 && std::memcmp(id, kernel::kId, sizeof id) == 0) {
      r.ax = 0xFFFF;
      return;
    }
    // Calls that are not the kernel's installation check go on to the handler that was there
    // before.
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
  // The kernel is looked up anew after each idle moment, since it may have left memory by then.
  if (sessionEnded && sessionEnded() && FindKernel(pc, instance)) KeepUnsavedText(pc, instance);
  if (FindKernel(pc, instance)) {
    CallKernel(pc, kRequestUninstall, instance);
    IdleAtPrompt(pc);
  }
}

void IdleAtPrompt(Pc& pc) {
  uint32_t inDos = pc.dos()->inDosAddress();
  // Raised and lowered by one rather than set and cleared, so a count already above zero survives.
  pc.mem.wb(inDos, uint8_t(pc.mem.rb(inDos) + 1));
  IntCall(pc, vec::kDosIdle, {});
  pc.mem.wb(inDos, uint8_t(pc.mem.rb(inDos) - 1));
}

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
