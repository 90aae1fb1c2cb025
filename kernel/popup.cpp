// The permanent hooks, the pop-up sequence and its core, the pop-up handlers.
#include "kernel/popup.h"

#include <cstring>
#include <optional>

#include "kernel/service_internal.h"
#include "kernel/swap.h"
#include "kernel/typing.h"
#include "runtime/beep.h"

namespace kernel {

namespace {

// Places of the hooks' code bytes in the kernel's code area.
enum CodeSlot { kCode2FStub = 8, kCodePopupIret, kCodePopup24 };
constexpr uint16_t kRefusalHz[] = {1056, 1008, 960, 912, 864, 816, 768};
constexpr uint8_t kRefusalLimit = 8;
constexpr uint8_t kIdleTicksForPoll = 8;
constexpr uint8_t kGraphicsTicks = 32;
namespace bda = bios::bda;

// DOS functions in 0Dh..63h that are not marked as unsafe.
constexpr uint8_t kUnmarked[] = {0x26, 0x2F, 0x31, 0x32, 0x33, 0x34, 0x35, 0x48, 0x49, 0x4A, 0x4B,
                                 0x4C, 0x4D, 0x50, 0x51, 0x52, 0x53, 0x55, 0x58, 0x5E, 0x5F};

void Chain(Kernel& k, int hook, Regs& r) { k.pc().callFar(k.s().previous[hook], r); }

StateBlock& B(Kernel& k) { return k.s().block; }

uint8_t CriticalErrorFlag(const Kernel& k) { return k.mem().rb(k.s().block.criticalError); }
uint8_t InDos(const Kernel& k) { return k.mem().rb(k.s().block.inDos); }

void RequestPopup(Kernel& k) {
  k.setFlags(kPopupRequested);
  // INT 28h wants a tick count above 3, so 4 lets the very next idle call start the pop-up.
  B(k).tick = 4;
  UpdateTickWants(k);
}

// The key the switch protocol types, a key word at the timer's next tick.
void TypeSwitchKey(Kernel& k) { AcceptTypingJob(k, 1, k.far(&k.s().switchKey), 0, 0); }

// ---- INT 08h, 13h, 1Ch ----

void Int08(Kernel& k, Regs& r) {
  StateBlock& b = B(k);
  b.tick = uint8_t(b.tick == 255 ? 1 : b.tick + 1);
  b.idleTick = uint8_t(b.idleTick + 1);
  if (!k.flag(kHooksActive) || (b.handlers & kRunning08)) {
    Chain(k, kHook08, r);
    return;
  }
  b.handlers |= kRunning08;
  Pc& pc = k.pc();
  uint16_t ss = pc.ss, sp = pc.sp;
  pc.ss = k.cs();
  pc.sp = k.far(k.area().timerStack + kTimerStackBytes).off;
  Chain(k, kHook08, r);
  pc.sti();
  KernelState& s = k.s();
  if (s.graphicsCountdown != 0 && --s.graphicsCountdown == 0) RequestPopup(k);
  FeedTypedKeys(k);
  pc.ss = ss;
  pc.sp = sp;
  b.handlers &= uint8_t(~kRunning08);
}

void Int13(Kernel& k, Regs& r) {
  StateBlock& b = B(k);
  // The busy bit makes DosSafe refuse, so no pop-up starts in the middle of a disk operation.
  b.busy |= kBusyDisk;
  b.diskAccess = 1;
  Chain(k, kHook13, r);
  B(k).busy &= uint8_t(~kBusyDisk);
}

void Int1C(Kernel& k, Regs& r) {
  Chain(k, kHook1C, r);
  StateBlock& b = B(k);
  if (!k.flag(kBackgroundOnTick) || (b.handlers & kRunning1C)) return;
  b.handlers |= kRunning1C;
  // The background hook has no work in this system.
  b.handlers &= uint8_t(~kRunning1C);
}

// ---- INT 09h: the hotkey ----

bool MatchHotkey(Kernel& k, uint8_t scan, uint8_t shift) {
  std::optional<HotkeyTriple> hit = MatchingHotkey(k.mem(), k.s(), scan, shift);
  if (!hit) return false;
  k.s().popupCode = hit->code;
  // This is the scan code from the hotkey entry, not the key pressed: 0 marks an entry that any
  // key satisfies.
  k.s().triggerScan = hit->scan;
  return true;
}

void Int09(Kernel& k, Regs& r) {
  Pc& pc = k.pc();
  uint8_t scan = pc.in(io::kKeyboardData);
  uint8_t shift = uint8_t(k.mem().rb(bda::At(bda::kShiftFlags)) & bda::kShiftKeys);
  if (!k.flag(kHooksActive) || k.flag(kPoppedUp | kPopupRequested) || !MatchHotkey(k, scan, shift)) {
    Chain(k, kHook09, r);
    return;
  }
  if (TypingInProgress(k.s())) CancelTyping(k);
  RequestPopup(k);
  if (k.s().triggerScan == 0) {
    Chain(k, kHook09, r);
    return;
  }
  // Swallowed: acknowledge the key to the controller and end the interrupt.
  uint8_t port = pc.in(io::kSystemControl);
  pc.out(io::kSystemControl, uint8_t(port | io::kKeyboardAcknowledge));
  pc.out(io::kSystemControl, port);
  pc.out(io::kPicCommand, io::kEndOfInterrupt);
}

// ---- INT 16h ----

// The previous handler's check; an idle moment gives INT 28h its turn every few ticks.
Regs Poll(Kernel& k) {
  Regs c{.ax = HighLow(uint8_t(0x01 | k.s().extendedKeyboard), 0)};
  Chain(k, kHook16, c);
  StateBlock& b = B(k);
  if (c.zf && k.flag(kHooksActive) && !(b.handlers & (kRunning28 | kRunning08 | kRunning1C)) &&
      CriticalErrorFlag(k) == 0 && b.busy == 0 &&
      (InDos(k) == 0 || (InDos(k) == 1 && k.flag(kPoppedUp))) && b.idleTick >= kIdleTicksForPoll) {
    IntCall(k.pc(), vec::kDosIdle, {});
  }
  return c;
}

void Int16(Kernel& k, Regs& r) {
  KernelState& s = k.s();
  if (r.ax == 0x55FF) {
    if (r.bx >= 4) s.graphicsAllowed = r.cx == 0 ? 1 : 0;
    Chain(k, kHook16, r);
    return;
  }
  uint8_t fn = uint8_t(r.ah() & ~0x10);
  if (fn > 1) {
    Chain(k, kHook16, r);
    return;
  }
  StateBlock& b = B(k);
  b.handlers |= kRunning16;
  s.extendedKeyboard = uint8_t(r.ah() & 0x10);
  if (fn == 0) {
    for (;;) {
      if (s.singleSlotKey != 0xFFFF) {
        r.ax = s.singleSlotKey;
        s.singleSlotKey = 0xFFFF;
        break;
      }
      Regs c = Poll(k);
      // Input that has ended: the BIOS gives its answer.
      if (!c.zf || !k.pc().idle()) {
        Regs read{.ax = HighLow(k.s().extendedKeyboard, 0)};
        Chain(k, kHook16, read);
        r.ax = read.ax;
        r.zf = read.zf;
        break;
      }
    }
  } else if (s.singleSlotKey != 0xFFFF) {
    r.ax = s.singleSlotKey;
    r.zf = s.singleSlotKey == 0;
  } else {
    Regs c = Poll(k);
    r.ax = c.ax;
    r.zf = c.zf;
  }
  B(k).handlers &= uint8_t(~kRunning16);
  k.s().extendedKeyboard = 0;
  r.iflag = true;
}

// ---- INT 21h ----

void Int21(Kernel& k, Regs& r) {
  // A child of the editor's: its calls are its own business.
  if (k.s().execState == kExecRunning) {
    Chain(k, kHook21, r);
    return;
  }
  StateBlock& b = B(k);
  uint8_t ah = r.ah();
  bool nested = false;
  if (b.busy & kBusyDos) {
    if (ah == 0x08 || ah == 0x0A) {
      // A marked call that never came back through the hook.
      b.busy &= uint8_t(~kBusyDos);
      b.handlers = 0;
    } else {
      nested = true;
    }
  }
  bool marked = false;
  bool overrideFlag = false;
  if (ah >= 0x0D && ah <= 0x63) {
    marked = !nested && std::memchr(kUnmarked, ah, sizeof kUnmarked) == nullptr;
  } else if (ah <= 0x0C && ah != 0 && b.inDosAtPopup == 1) {
    // The editor runs on top of an interrupted DOS call: DOS must take its other stack.
    overrideFlag = true;
    marked = true;
  }
  if (!marked) {
    Chain(k, kHook21, r);
    return;
  }
  uint32_t flagAt = k.s().block.criticalError.linear();
  bool raised = overrideFlag && k.mem().rb(flagAt) != 0xFF;
  if (raised) k.mem().wb(flagAt, 0xFF);
  b.busy |= kBusyDos;
  Chain(k, kHook21, r);
  KernelState& s = k.s();
  s.block.busy &= uint8_t(~kBusyDos);
  if (raised) k.mem().wb(s.block.criticalError.linear(), 0);
  r.iflag = true;
}

// ---- The pop-up ----

bool HerculesGraphics(Kernel& k) {
  KernelState& s = k.s();
  Pc& pc = k.pc();
  if (s.hercules == 0) {
    // A Hercules card shows its retrace in bit 7 of the status port.
    uint8_t first = uint8_t(pc.in(io::kMonoStatus) & 0x80);
    int changes = 0;
    for (int i = 0; i < 32768 && changes < 10; ++i) {
      if ((pc.in(io::kMonoStatus) & 0x80) != first) ++changes;
    }
    s.hercules = changes >= 10 ? 1 : 2;
  }
  if (s.hercules != 1) return false;
  return (k.mem().rb(bda::At(bda::kModeControl)) & bda::kModeGraphics) != 0;
}

void SavePointerIn(Kernel& k) {
  KernelState& s = k.s();
  Memory& m = k.mem();
  FarPtr ours = k.far(s.savePointerTable);
  FarPtr now = m.rfar(bda::At(bda::kSavePointer));
  s.rememberedSavePointer = FarPtr();
  if (now == ours || now.isNull()) return;
  s.rememberedSavePointer = now;
  m.wfar(bda::At(bda::kSavePointer), ours);
  FarPtr area = m.rfar(now.linear() + 4);
  if (!area.isNull()) m.read(area.linear(), s.saveArea, sizeof s.saveArea);
}

void SavePointerOut(Kernel& k) {
  KernelState& s = k.s();
  Memory& m = k.mem();
  if (s.rememberedSavePointer.isNull()) return;
  m.wfar(bda::At(bda::kSavePointer), s.rememberedSavePointer);
  FarPtr area = m.rfar(s.rememberedSavePointer.linear() + 4);
  if (!area.isNull()) m.write(area.linear(), s.saveArea, sizeof s.saveArea);
  s.rememberedSavePointer = FarPtr();
}

void MouseCall(Kernel& k, uint16_t ax) {
  FarPtr buffer = k.far(k.area().mouseState);
  IntCall(k.pc(), vec::kMouse, {.ax = ax, .dx = buffer.off, .es = buffer.seg});
}

void RunEditingLoop(Kernel& k) {
  KernelState& s = k.s();
  Pc& pc = k.pc();
  uint16_t ss = pc.ss, sp = pc.sp;
  pc.ss = s.editorSS;
  pc.sp = s.editorSP;
  FarCall(pc, FarPtr(k.cs(), kEditingLoopEntry),
          {.ax = HighLow(0, s.popupCode), .ds = s.editorDS});
  pc.ss = ss;
  pc.sp = sp;
}

void PopupCore(Kernel& k) {
  KernelState& s = k.s();
  Pc& pc = k.pc();
  // Typing cancelled by the hotkey ends the copy file's typing too; the pop-up of a typing
  // hotkey that cancelled it types nothing more.
  bool cancelled = TakeTypingCancel(k);
  // Any other code types the copy file. Only a program asks for the text to be kept, or
  // tells that its shell has ended.
  bool byProgram = k.flag(kRequestedByProgram);
  bool keepText = s.popupCode == kPopupKeepText && byProgram;
  bool shellEnded = s.popupCode == kPopupShellEnded && byProgram;
  if (s.popupCode != kPopupEditor && !keepText && !shellEnded) {
    if (!cancelled) TypeCopyFileChunk(k);
    return;
  }
  s.programMask = pc.in(io::kPicMask);
  pc.out(io::kPicMask, s.editorMask);
  SavePointerIn(k);
  if (s.mouseSaving) {
    MouseCall(k, 0x16);
    MouseCall(k, 0x00);
  }
  if (!SwapIn(k)) {
    RefusalBeep(k);
  } else {
    // The image was written before the plan for child programs was made for the memory of
    // the resident kernel: the editor gets that plan at its first pop-up.
    if (k.s().shellPlanPending) {
      k.mem().write(k.s().shellPlanAt.linear(), k.s().shellPlan, kShellPlanBytes);
      k.s().shellPlanPending = 0;
    }
    // A session that ends needs no copy of the editor on disk while it is in: on a full disk
    // the room goes to the recovery copies.
    if (keepText) FreeEditorImage(k);
    if (k.s().vectorHandle == -1 && !k.s().vectorsInMemory) {
      RefusalBeep(k);
      if (keepText) RunEditingLoop(k);  // the text is in memory: it is kept all the same
    } else {
      RunEditingLoop(k);
    }
    // An editor image that cannot be written back stays in: the editor comes up again while
    // that can save something (not for a session that is ending: its text has been kept).
    // With no keys to come, the editor keeps its text now, once, and the kernel gives up.
    while (!SwapOut(k) && !keepText) {
      RefusalBeep(k);
      if (k.s().statusWord & kStatusNoInput) {
        if (k.s().statusWord & kStatusUnsaved) {
          k.s().popupCode = kPopupKeepText;
          RunEditingLoop(k);
        }
        break;
      }
      RunEditingLoop(k);
    }
  }
  if (k.s().mouseSaving) MouseCall(k, 0x17);
  SavePointerOut(k);
  k.s().editorMask = pc.in(io::kPicMask);
  pc.out(io::kPicMask, k.s().programMask);
  // A chunk whose pop-up was refused, or that came due while the editor was up.
  if (CopyFileTyping(k.s()) && !keepText) TypeCopyFileChunk(k);
}

void SetDta(Kernel& k, FarPtr dta) {
  IntCall(k.pc(), vec::kDos, {.ax = 0x1A00, .dx = dta.off, .ds = dta.seg});
}

void SetPsp(Kernel& k, uint16_t psp) { IntCall(k.pc(), vec::kDos, {.ax = 0x5000, .bx = psp}); }

void PopupSequence(Kernel& k) {
  Pc& pc = k.pc();
  k.setFlags(kPoppedUp);
  pc.wantTicks = false;
  KernelState& s0 = k.s();
  s0.programSS = pc.ss;
  s0.programSP = pc.sp;
  pc.ss = s0.popupSS;
  pc.sp = s0.popupSP;
  bool removal = k.flag(kRemovalRequested);
  bool refused = false;
  if (!removal) {
    uint8_t mode = uint8_t(IntCall(pc, vec::kVideo, {.ax = 0x0F00}).al() & 0x7F);
    if (mode == pcmap::kMonoTextMode && HerculesGraphics(k)) mode = 0xFF;
    KernelState& s = k.s();
    if (k.flag(kGraphicsProtocol) && mode > 3 && mode != pcmap::kMonoTextMode) {
      refused = true;
      if (!s.graphicsAllowed) {
        RefusalBeep(k);
      } else if (s.switchPending) {
        s.switchPending = 0;
        RefusalBeep(k);
      } else {
        TypeSwitchKey(k);
        s.graphicsCountdown = kGraphicsTicks;
        s.switchPending = 1;
      }
    }
    if (!refused && k.flag(kRefuseInDos) && k.s().block.inDosAtPopup != 0) {
      refused = true;
      RefusalBeep(k);
    }
  }
  if (!refused) {
    KernelState& s = k.s();
    Regs r = IntCall(pc, vec::kDos, {.ax = 0x2F00});
    s.programDta = FarPtr(r.es, r.bx);
    s.programPsp = IntCall(pc, vec::kDos, {.ax = 0x5100}).bx;
    SetPsp(k, s.kernelPsp);
    SetDta(k, s.kernelDta);
    if (s.block.dosMajor >= 3) {
      Regs e = IntCall(pc, vec::kDos, {.ax = 0x5900});
      s.programError[0] = e.ax;
      s.programError[1] = e.bx;
      s.programError[2] = e.cx;
    }
    s.programBreak = IntCall(pc, vec::kDos, {.ax = 0x3302, .dx = 0}).dl();
    s.programVerify = IntCall(pc, vec::kDos, {.ax = 0x5400}).al();

    if (removal) {
      RemoveFromMemory(k);
    } else {
      KernelState& st = k.s();
      for (int i = 0; i < 3; ++i) st.programVectors[i] = pc.vector(kPopupVectors[i]);
      InstallPopupHandlers(k);
      PopupCore(k);
      KernelState& after = k.s();
      for (int i = 0; i < 3; ++i) pc.setVector(kPopupVectors[i], after.programVectors[i]);
    }
    KernelState& t = k.s();
    if (t.switchPending) {
      TypeSwitchKey(k);
      t.switchPending = 0;
    }
    IntCall(pc, vec::kDos, {.ax = HighLow(0x2E, t.programVerify)});
    IntCall(pc, vec::kDos, {.ax = 0x3301, .dx = t.programBreak});
    if (t.block.dosMajor >= 3) {
      // Function 5D0Ah takes a list that begins with AX, BX and CX.
      std::memset(t.errorList, 0, sizeof t.errorList);
      std::memcpy(t.errorList, t.programError, sizeof t.programError);
      FarPtr at = k.far(t.errorList);
      IntCall(pc, vec::kDos, {.ax = 0x5D0A, .dx = at.off, .ds = at.seg});
    }
    SetDta(k, t.programDta);
    SetPsp(k, t.programPsp);
  }
  KernelState& s = k.s();
  pc.ss = s.programSS;
  pc.sp = s.programSP;
  k.clearFlags(kPopupRequested | kRequestedByProgram | kPoppedUp);
  if (k.flag(kRemovalRequested)) {
    k.setFlags(kPopupRequested | kPopupsEnabled);
    k.clearFlags(kHooksActive);
    s.block.tick = 4;
  }
  UpdateTickWants(k);
}

// ---- INT 28h: where a pop-up starts ----

void Int28(Kernel& k, Regs& r) {
  StateBlock& b = B(k);
  // A pending removal still gets through with the hooks inactive, since this is where it is
  // carried out.
  if ((!k.flag(kHooksActive) && !k.flag(kRemovalRequested)) || (b.handlers & kRunning28)) {
    Chain(k, kHook28, r);
    return;
  }
  {
    bool was = k.pc().interruptsEnabled();
    k.pc().cli();
    // The previous handler works on a copy, so its register changes do not reach the caller.
    Regs p = r;
    Chain(k, kHook28, p);
    if (was) k.pc().sti();
  }
  B(k).handlers |= kRunning28;
  // The background hook (bit 0020h) has no work in this system.
  KernelState& s = k.s();
  if (s.graphicsCountdown == 0 && !k.flag(kBusy) && k.flag(kPopupsEnabled) &&
      k.flag(kPopupRequested) && !k.flag(kPoppedUp) && s.block.tick > 3) {
    uint8_t inDos = InDos(k);
    // Int21 uses this value during the pop-up to decide whether DOS needs its other stack, so it
    // must be set before the sequence starts.
    s.block.inDosAtPopup = inDos;
    if (DosSafe(k)) {
      // Cleared early because Poll issues no INT 28h while it is set, and background programs
      // would get no turn during the pop-up.
      s.block.handlers &= uint8_t(~kRunning28);
      PopupSequence(k);
      KernelState& after = k.s();
      after.block.inDosAtPopup = 0;
      after.refusals = kRefusalLimit;
    } else {
      s.block.inDosAtPopup = 0;
      // After eight refusals a hotkey request is dropped with a beep; a removal keeps waiting.
      if (--s.refusals == 0) {
        s.refusals = kRefusalLimit;
        if (!k.flag(kRemovalRequested)) {
          k.clearFlags(kPopupRequested);
          UpdateTickWants(k);
          RefusalBeep(k);
        }
      }
    }
  }
  KernelState& s2 = k.s();
  s2.block.handlers &= uint8_t(~kRunning28);
  // Poll counts its eight ticks anew from here.
  s2.block.idleTick = 0;
}

// ---- INT 24h during a pop-up ----

void Int24(Kernel& k, Regs& r) {
  KernelState& s = k.s();
  if (k.flag(kCriticalRedirect)) {
    k.pc().callFar(s.criticalRedirect, r);
    return;
  }
  // Fail the call (DOS 2 knows no fail and takes it as ignore).
  r.al() = 3;
}

// The routine captures the PC and the code segment and builds a fresh Kernel at each call, because
// the object passed in may be gone by the time an interrupt arrives.
template <void (*Hook)(Kernel&, Regs&)>
NativeRoutine Routine(Kernel& k) {
  Pc* pc = &k.pc();
  uint16_t cs = k.cs();
  return [pc, cs](Regs& r) {
    Kernel kk(*pc, cs);
    Hook(kk, r);
  };
}

FarPtr CodeAt(Kernel& k, int slot) { return k.far(k.area().hookCode + slot); }

void KernelServiceHook(Kernel& k, Regs& r) { KernelService(k, r); }

}  // namespace

std::optional<HotkeyTriple> MatchingHotkey(const Memory& m, const KernelState& s, uint8_t scan, uint8_t shift) {
  auto matches = [&](uint8_t hotScan, uint8_t hotShift) {
    return shift == hotShift && (hotScan == 0 || hotScan == scan);
  };
  // The primary key goes first and has code 0. FFh as its shift value switches it off, since Int09
  // passes no more than 0Fh.
  if (matches(s.primaryScan, s.primaryShift)) return HotkeyTriple{s.primaryScan, s.primaryShift, 0};
  if (!(s.flags & kHotkeyTableRegistered)) return std::nullopt;
  for (uint8_t i = 0; i < s.hotkeyCount; ++i) {
    uint32_t at = s.hotkeyTable.linear() + uint32_t(i) * sizeof(HotkeyTriple);
    HotkeyTriple t{m.rb(at), m.rb(at + 1), m.rb(at + 2)};
    // The first fitting entry wins: {10h, 08h, 1} answers scan 10h with Alt alone held and gives
    // code 1, while the release code 90h does not match.
    if (matches(t.scan, t.shift)) return t;
  }
  return std::nullopt;
}

void InstallHooks(Kernel& k) {
  Pc& pc = k.pc();
  // The order must agree with the hook numbers and with kHookedVectors, because one index serves
  // all three.
  NativeRoutine routines[8] = {Routine<Int08>(k), Routine<Int09>(k), Routine<Int13>(k),
                               Routine<Int16>(k), Routine<Int1C>(k), Routine<Int21>(k),
                               Routine<Int28>(k), Routine<KernelServiceHook>(k)};
  RestoreStretchCode(k);
  for (int i = 0; i < 8; ++i) {
    FarPtr at = i == kHook28 ? k.far(k.area().stretch) : CodeAt(k, i);
    if (i == kHook28) {
      pc.defineRoutineAt(at, std::span<const uint8_t>(k.area().stretch, kStretchBytes),
                         std::move(routines[i]));
    } else {
      pc.defineRoutineAt(at, kIretCode, std::move(routines[i]));
    }
    // Interrupts stay off until both the old vector is kept and the new one set; a hook entered in
    // between would chain through an unset pointer.
    k.pc().cli();
    k.s().previous[i] = pc.vector(kHookedVectors[i]);
    pc.setVector(kHookedVectors[i], at);
    k.pc().sti();
  }
  // These two get code but no vector yet; InstallPopupHandlers points the vectors at them for the
  // length of a pop-up.
  pc.defineRoutineAt(CodeAt(k, kCodePopupIret), kIretCode, [](Regs&) {});
  pc.defineRoutineAt(CodeAt(k, kCodePopup24), kIretCode, Routine<Int24>(k));
}

bool HooksStillOurs(const Kernel& k) {
  for (uint8_t v : kHookedVectors) {
    // The segment alone is compared, so a program that hooked one of the vectors later makes this
    // false.
    if (k.pc().vector(v).seg != k.cs()) return false;
  }
  return true;
}

void RestoreHookedVectors(Kernel& k) {
  Pc& pc = k.pc();
  pc.cli();
  for (int i = 0; i < 8; ++i) pc.setVector(kHookedVectors[i], k.s().previous[i]);
  pc.sti();
}

FarPtr IretStub(Kernel& k) {
  FarPtr at = CodeAt(k, kCode2FStub);
  k.pc().defineRoutineAt(at, kIretCode, [](Regs&) {});
  return at;
}

void InstallPopupHandlers(Kernel& k) {
  Pc& pc = k.pc();
  pc.setVector(vec::kCtrlBreak, CodeAt(k, kCodePopupIret));
  pc.setVector(vec::kCtrlC, CodeAt(k, kCodePopupIret));
  pc.setVector(vec::kCriticalError, CodeAt(k, kCodePopup24));
}

QuietCriticalErrors::QuietCriticalErrors(Kernel& k) : k_(k), previous_(k.pc().vector(vec::kCriticalError)) {
  k.pc().defineRoutineAt(CodeAt(k, kCodePopup24), kIretCode, Routine<Int24>(k));
  k.pc().setVector(vec::kCriticalError, CodeAt(k, kCodePopup24));
}

QuietCriticalErrors::~QuietCriticalErrors() { k_.pc().setVector(vec::kCriticalError, previous_); }

void RefusalBeep(Kernel& k) {
  Pc& pc = k.pc();
  uint8_t port = pc.in(io::kSystemControl);
  for (uint16_t hz : kRefusalHz) {
    uint16_t divisor = uint16_t(io::kPitClockHz / hz);
    pc.out(io::kPitControl, io::kPitSpeakerSquareWave);
    pc.out(io::kPitSpeaker, uint8_t(divisor));
    pc.out(io::kPitSpeaker, uint8_t(divisor >> 8));
    pc.out(io::kSystemControl, uint8_t(port | io::kSpeakerOn));
    rt::UntilNextTick(pc);
  }
  pc.out(io::kSystemControl, uint8_t(port & ~io::kSpeakerOn));
}

void UpdateTickWants(Kernel& k) {
  const KernelState& s = k.s();
  k.pc().wantTicks = (k.flag(kPopupRequested) && !k.flag(kPoppedUp)) || s.graphicsCountdown != 0 ||
                     s.typing.count != 0 || s.typing.countdown != 0;
}

bool DosSafe(const Kernel& k) {
  uint8_t inDos = InDos(k);
  // InDOS 1 is acceptable because DOS itself issues INT 28h from inside a call while it waits for
  // input.
  return CriticalErrorFlag(k) == 0 && k.s().block.busy == 0 && inDos <= 1;
}

}  // namespace kernel
