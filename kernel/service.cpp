// The kernel's services, as a stand-in until the kernel proper replaces this file: no hooks,
// no swapping, no INT 2Fh service. Going resident runs the one pop-up at once, on the
// editor's stack as the kernel would, and then ends the program.
#include "kernel/service.h"

#include <cstring>

#include "editor/core/editor.h"

namespace kernel {

namespace {
constexpr char kId[] = "PelmaTSR";
}  // namespace

void LoadKernelImage(Memory& m, uint16_t codeSeg) {
  FarPtr at(codeSeg, kKernelOffset);
  m.fill(at.linear(), 0, sizeof(KernelState));
  KernelState& k = *m.as<KernelState>(at);
  k.options.typingPace = 2;
  k.options.hotkeyShiftMask = 0x08;
  k.options.hotkeyScanCode = 0x10;
  k.hotkey = {0x10, 0x08, 1};
}

KernelState& State() { return ed::Far<KernelState>(ed::prog().code(kKernelOffset)); }

void SetEditorStack(uint16_t ss, uint16_t sp) {
  State().editorSS = ss;
  State().editorSP = sp;
}

uint16_t CheckResident() {
  // No other copy can answer while the kernel has no INT 2Fh service.
  KernelState& k = State();
  std::memcpy(k.id, kId, sizeof k.id);
  k.instance = 0;
  return 0;
}

void SetKernelOption(int index, FarPtr value) {
  KernelState& k = State();
  Memory& m = ed::mem();
  switch (index) {
    case 0: k.options.swapMethod = m.rb(value); break;
    case 1: k.options.typingPace = m.rb(value); break;
    case 2: k.options.hotkeyShiftMask = m.rb(value); break;
    case 3: k.options.hotkeyScanCode = m.rb(value); break;
    case 4:
      m.read(value.linear(), k.options.swapDirectory, sizeof k.options.swapDirectory);
      k.options.swapDirectory[sizeof k.options.swapDirectory - 1] = 0;
      break;
    default: return;
  }
  k.hotkey = {k.options.hotkeyScanCode, k.options.hotkeyShiftMask, 1};
}

uint16_t GoResident(uint16_t paragraphs) {
  KernelState& k = State();
  Pc& pc = ed::pc();
  uint16_t codeSeg = ed::prog().codeSeg();
  k.editorDS = ed::prog().dataSeg();
  k.totalParagraphs = paragraphs;
  k.flags = kGraphicsProtocol | kPopupsEnabled | kHooksActive;

  // The pop-up: the editing loop on the editor's stack, entered by a far call.
  uint16_t ss = pc.ss, sp = pc.sp;
  k.flags |= kPoppedUp;
  pc.ss = k.editorSS;
  pc.sp = k.editorSP;
  Regs r;
  r.ds = k.editorDS;
  pc.callFar(FarPtr(codeSeg, kEditingLoopEntry), r);
  pc.ss = ss;
  pc.sp = sp;
  KernelState& after = State();
  after.flags = uint16_t(after.flags & ~(kPoppedUp | kPopupRequested));

  Regs end;
  end.ax = 0x4C00;
  pc.Int(0x21, end);
  pc.fault("the program went on after INT 21h AH=4Ch");
}

void RequestPurge() {
  KernelState& k = State();
  k.flags = uint16_t((k.flags & ~kHooksActive) | kRemovalRequested);
}

void SetStatusWord(uint16_t word) { State().statusWord = word; }

}  // namespace kernel
