#include "editor/app/pt_program.h"

#include "editor/base/config_area.h"
#include "editor/app/editing_loop.h"
#include "editor/base/editor.h"
#include "editor/app/editor_data.h"
#include "editor/commands/shell/shell_plan.h"
#include "editor/model/recovery.h"
#include "kernel/service.h"

namespace ed {

namespace {

// The far entries the kernel calls. Their code bytes lie in the code area, which is swapped
// with the rest of the editor; the routines are defined where the program starts.
void DefineEntries(Pc& pc, uint16_t codeSeg) {
  pc.defineRoutineAt(FarPtr(codeSeg, kernel::kEditingLoopEntry), kRetfCode, [&pc](Regs& r) {
    Attach(pc, r.ds);
    // AL: the pop-up code. A session that ends has its unsaved text kept, with no screen.
    if (r.al() == kernel::kPopupKeepText) {
      KeepUnsavedText();
      TellKernelStatus(false);
      return;
    }
    EditingLoop(r.al());
  });
  // DX:AX the plan for child programs, for the memory as it is now.
  pc.defineRoutineAt(FarPtr(codeSeg, kernel::kShellPlanEntry), kRetfCode, [&pc](Regs& r) {
    Attach(pc, r.ds);
    FarPtr plan = PrepareShellPlan();
    r.dx = plan.seg;
    r.ax = plan.off;
  });
}

void LoadData(Memory& m, uint16_t dataSeg) {
  EditorData& d = *m.as<EditorData>(FarPtr(dataSeg, 0));
  LoadConfigArea(d.base.config);
}

int Main(rt::Program& p) {
  Attach(p.pc(), p.dataSeg());
  kernel::LoadKernelImage(p.mem(), p.codeSeg());
  DefineEntries(p.pc(), p.codeSeg());
  return ProgramMain();
}

}  // namespace

rt::ProgramDescriptor ptDescriptor(const std::string& hostFile) {
  rt::ProgramDescriptor d = rt::describeProgram<EditorData>(
      "PT.EXE", kernel::kCodeBytes, kEditorZeroFrom,
      kStackBytes);
  d.loadData = LoadData;
  d.main = Main;
  d.hostFile = hostFile;
  return d;
}

void registerPt(dos::Dos& dos, const std::string& hostFile) {
  dos.registerProgram(rt::nativeProgram(ptDescriptor(hostFile)));
}

}  // namespace ed
