#include "editor/commands/shell/shell_plan.h"

#include <cstring>

#include "editor/base/editor.h"
#include "editor/commands/command_parts.h"
#include "editor/commands/shell/child_notices.h"
#include "editor/model/recovery.h"
#include "kernel/service.h"
#include "platform/int_call.h"

namespace ed {
ShellState& Shell() { return seg::Command().shell; }
}  // namespace ed

namespace {

constexpr uint16_t kMcbBytes = 16;
// Left above the save block: the remainder (255 paragraphs with its header).
constexpr uint16_t kRemainder = 256;

const rt::Program& P() { return ed::prog(); }
ShellPlan& Plan() { return ed::Shell().plan; }

uint32_t Linear(uint16_t seg) { return uint32_t(seg) * 16; }

Regs Dos(Regs in) { return IntCall(ed::pc(), vec::kDos, in); }

// Allocate as many paragraphs as can be had: function 48h with FFFFh fails and tells.
uint16_t LargestFree() { return Dos({.ax = 0x4800, .bx = 0xFFFF}).bx; }

void ReadHeader(uint16_t seg, uint8_t* out) { ed::mem().read(Linear(seg), out, kMcbBytes); }
void WriteHeader(uint16_t seg, const uint8_t* in) { ed::mem().write(Linear(seg), in, kMcbBytes); }

}  // namespace

FarPtr PrepareShellPlan() {
  ShellPlan& plan = Plan();
  Memory& m = ed::mem();
  uint16_t psp = P().psp();
  uint16_t first = uint16_t(psp + m.rw(Linear(uint16_t(psp - 1)) + 3));
  uint16_t largest = LargestFree();
  // The plan needs room for the remainder above a save block.
  if (largest > kRemainder) {
    plan.splitPoint = uint16_t(first + largest - (kRemainder - 1));
    plan.saveSize = uint16_t(largest - kRemainder);
    plan.regionLength = uint16_t(largest - (kRemainder - kMcbBytes));
    plan.regionSeg = first;
    ReadHeader(plan.splitPoint, plan.scratch);
    Regs save = Dos({.ax = 0x4800, .bx = plan.saveSize});
    Regs rest = Dos({.ax = 0x4800, .bx = LargestFree()});
    if (!save.cf) {
      plan.saveSeg = save.ax;
      ReadHeader(first, plan.saveHeader);
    }
    if (!rest.cf) {
      plan.remainderSeg = uint16_t(rest.ax - 1);
      ReadHeader(plan.remainderSeg, plan.remainderHeader);
    }
    ReadHeader(uint16_t(psp - 1), plan.editorHeader);
    if (!rest.cf) Dos({.ax = 0x4900, .es = rest.ax});
    if (!save.cf) Dos({.ax = 0x4900, .es = save.ax});
    LargestFree();  // DOS joins the free blocks again
    WriteHeader(plan.splitPoint, plan.scratch);
    // A layout the plan does not fit: no child can run.
    if (save.cf || rest.cf || plan.saveSeg != first + 1 || plan.remainderSeg != plan.splitPoint) {
      plan.saveSize = 0;
    }
  } else {
    plan.saveSize = 0;
  }
  SetUpCedint();
  return ed::Near(&plan);
}

int RunProgram(const char* path, const uint8_t* tail) {
  ShellState& shell = ed::Shell();
  ShellPlan& plan = shell.plan;
  Memory& m = ed::mem();
  // No room was planned for a child: the memory is not touched.
  if (plan.saveSize == 0) return 1;
  uint16_t psp = P().psp();
  kernel::ChildBuffers buffers = kernel::ChildExecBuffers(P());
  uint32_t block = buffers.parameterBlock.linear();
  m.ww(block, m.rw(FarPtr(psp, 0x2C)));
  m.wfar(block + 2, buffers.tail);
  m.wfar(block + 6, FarPtr(psp, 0x5C));
  m.wfar(block + 10, FarPtr(psp, 0x6C));
  m.fill(buffers.tail.linear(), 0, kernel::kExecTextBytes);
  m.write(buffers.tail.linear(), tail, kTailBytes);
  m.fill(buffers.path.linear(), 0, kernel::kExecTextBytes);
  m.write(buffers.path.linear(), path, strnlen(path, kProgramBytes - 1));
  plan.path = buffers.path;
  plan.parameterBlock = buffers.parameterBlock;
  ReadHeader(uint16_t(psp - 1), plan.scratch);
  if (shell.cedint != kNoCedint) {
    shell.keptCedintStatus = m.rb(shell.cedintStatus);
    m.wb(shell.cedintStatus, 1);
  }
  NotifyChildStart();
  // The text goes to disk first: memory that could not be read back would take it along.
  shell.keptCount = 0;
  KeepUnsavedText(shell.keptCopies, shell.keptPlaces, &shell.keptCount);
  int result = 1;
  if (kernel::SaveMemoryForChild(P(), plan.regionSeg, plan.regionLength)) {
    // The chain as planned: the kernel's block, the save block and the remainder.
    WriteHeader(plan.remainderSeg, plan.remainderHeader);
    WriteHeader(plan.regionSeg, plan.saveHeader);
    WriteHeader(uint16_t(psp - 1), plan.editorHeader);
    // The plan's own bytes are in the saved memory, where the child may write: the kernel
    // takes the request before the child runs.
    uint16_t regionSeg = plan.regionSeg, regionLength = plan.regionLength;
    kernel::RunChildAndRestore(P(), ed::Near(&plan), regionSeg, regionLength);
    WriteHeader(uint16_t(psp - 1), ed::Shell().plan.scratch);
    result = 0;
  }
  ShellState& after = ed::Shell();
  DropRecoveryCopies(after.keptCopies, after.keptPlaces, after.keptCount);
  after.keptCount = 0;
  NotifyChildEnd();
  if (after.cedint != kNoCedint) m.wb(after.cedintStatus, after.keptCedintStatus);
  return result;
}
