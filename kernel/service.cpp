// The kernel's entries, its INT 2Fh service, going resident and removal.
#include "kernel/service.h"

#include <cstddef>
#include <cstring>

#include "kernel/child.h"
#include "kernel/popup.h"
#include "kernel/service_internal.h"
#include "kernel/swap.h"
#include "kernel/typing.h"

namespace kernel {

namespace {

constexpr uint16_t kVersion = 0x010A;
constexpr uint8_t kLastFunction = 47;
namespace bda = bios::bda;
constexpr uint8_t kSkbi[] = {0x53, 0x4B, 0x42, 0x49};
constexpr int kPatchSearchBytes = 100;
constexpr uint16_t kSwitchKey = 0x7000;
// In the current directory of the current drive.
constexpr char kCopyFileName[] = "PELMA.CPY";
static_assert(sizeof kCopyFileName <= kCopyFileNameBytes);

Kernel Of(const rt::Program& p) { return Kernel(p.pc(), p.codeSeg()); }

void Chain(Kernel& k, Regs& r) { k.pc().callFar(k.s().previous[kHook2F], r); }

// Service 32: the version, or whether files hold unsaved changes.
void GetInfo(Kernel& k, const Regs& r) {
  KernelState& s = k.s();
  Pc& pc = k.pc();
  k.setFlags(kBusy);
  uint16_t ss = pc.ss, sp = pc.sp;
  pc.ss = s.serviceSS;
  pc.sp = s.serviceSP;
  FarPtr request(r.es, r.di);
  uint16_t code = k.mem().rw(request);
  if (code == kInfoVersion) k.mem().ww(request.advanced(2), kVersion);
  if (code == kInfoUnsavedChanges) k.mem().ww(request.advanced(2), uint16_t(s.statusWord & kStatusUnsaved));
  pc.ss = ss;
  pc.sp = sp;
  k.clearFlags(kBusy);
}

// Going resident: DOS's critical-error flag, found by the instruction that tests
// it ahead of a stack switch (cmp byte [flag],0 ... mov sp,...).
bool LocateCriticalErrorFlag(Kernel& k) {
  KernelState& s = k.s();
  if (s.block.dosMajor > 4) {
    // From DOS 5 on nothing is searched; the pointer goes to a byte inside the kernel.
    s.block.criticalError = k.far(&s.alwaysZero);
    return true;
  }
  Memory& m = k.mem();
  uint16_t seg = s.block.inDos.seg;
  uint32_t base = uint32_t(seg) * 16;
  // Even offsets are searched first, then odd ones.
  for (uint32_t start : {0u, 1u}) {
    for (uint32_t off = start; off + 8 <= 0x10000; off += 2) {
      // 80h 3Eh, the two-byte address and the compared value fill five bytes and a short jump two
      // more, so the stack load BCh is expected at offset 7.
      if (m.rb(base + off) == 0x80 && m.rb(base + off + 1) == 0x3E && m.rb(base + off + 7) == 0xBC) {
        // The operand (lo, hi) addresses the flag in DOS's segment.
        s.block.criticalError = FarPtr(seg, m.rw(base + off + 2));
        return true;
      }
    }
  }
  return false;
}

// Going resident: a timer handler of a known kind gets its jump made unconditional.
void PatchTimerHandler(Kernel& k) {
  Memory& m = k.mem();
  uint32_t entry = k.pc().vector(vec::kTimerIrq).linear();
  if (entry < 4) return;
  for (size_t i = 0; i < sizeof kSkbi; ++i) {
    if (m.rb(uint32_t(entry - 4 + i)) != kSkbi[i]) return;
  }
  for (int i = 0; i < kPatchSearchBytes; ++i) {
    if (m.rb(uint32_t(entry + i)) == 0x1F && m.rb(uint32_t(entry + i + 5)) == 0x74) {
      m.wb(uint32_t(entry + i + 5), 0xEB);
      return;
    }
  }
}

// Going resident: the standard handles go back to DOS; 0 and 1 keep pointing where 2 did.
void ReleaseHandles(Kernel& k) {
  Memory& m = k.mem();
  uint32_t jft = FarPtr(k.s().psp, 0x18).linear();
  uint8_t kept[6];
  m.read(jft, kept, sizeof kept);
  for (int h = 4; h >= 0; --h) IntCall(k.pc(), vec::kDos, {.ax = 0x3E00, .bx = uint16_t(h)});
  kept[0] = kept[1] = kept[2];
  m.write(jft, kept, sizeof kept);
}

bool Resize(Kernel& k, uint16_t paragraphs) {
  return !IntCall(k.pc(), vec::kDos, {.ax = 0x4A00, .bx = paragraphs, .es = k.s().psp}).cf;
}

void RegisterHotkeyTable(Kernel& k) {
  KernelState& s = k.s();
  FarPtr table = k.far(s.hotkeys);
  IntCall(k.pc(), vec::kMultiplex,
          {.ax = kServiceAx, .bx = kSetHotkeyTable, .cx = s.identity.instance, .dx = HighLow(0, 1),
           .si = table.off, .ds = table.seg});
}

bool FreeBlock(Kernel& k, uint16_t seg) {
  return !IntCall(k.pc(), vec::kDos, {.ax = 0x4900, .es = seg}).cf;
}

void PointAt(Regs& r, FarPtr at) {
  r.es = at.seg;
  r.bx = at.off;
}

// Puts the removal off: the hooks go quiet, and the flags with tick 4 let the next INT 28h try
// again.
void RemovalBlocked(Kernel& k) {
  k.setFlags(kRemovalRequested | kPopupsEnabled | kPopupRequested);
  k.clearFlags(kHooksActive);
  k.s().block.tick = 4;
}

}  // namespace

void LoadKernelImage(Memory& m, uint16_t codeSeg) {
  FarPtr at(codeSeg, kKernelOffset);
  m.fill(at.linear(), 0, sizeof(ResidentArea));
  KernelState& s = *m.as<KernelState>(at);
  s.options.typingPace = 2;
  s.options.hotkeyShiftMask = bda::kAlt;
  s.options.hotkeyScanCode = 0x10;  // Q
  s.hotkeys[0] = {0x10, bda::kAlt, kPopupEditor};
  s.block.one = 1;
  std::memcpy(s.identity.id, kId, sizeof s.identity.id);
  s.refusals = 8;
  s.singleSlotKey = 0xFFFF;
  s.switchKey = kSwitchKey;
  std::memcpy(s.copyFileName, kCopyFileName, sizeof kCopyFileName);
  s.vectorHandle = -1;
  s.childFile = -1;
}

void SetEditorStack(const rt::Program& p, uint16_t ss, uint16_t sp) {
  KernelState& s = Of(p).s();
  s.editorSS = ss;
  s.editorSP = sp;
}

uint16_t CheckResident(const rt::Program& p) {
  Kernel k = Of(p);
  Pc& pc = k.pc();
  if (pc.vector(vec::kMultiplex).isNull()) {
    pc.setVector(vec::kMultiplex, IretStub(k));
    k.s().int2fWasNull = 1;
  }
  FarPtr id = k.far(k.s().identity.id);
  Regs r = IntCall(pc, vec::kMultiplex,
                   {.ax = kServiceAx, .bx = 0, .cx = 0, .si = id.off, .ds = id.seg});
  KernelState& s = k.s();
  s.identity.instance = r.cx;
  return r.ax == 0xFFFF ? 0xFFFF : 0;
}

void SetKernelOption(const rt::Program& p, int index, FarPtr value) {
  KernelState& s = Of(p).s();
  Memory& m = p.mem();
  switch (index) {
    case 0: s.options.swapMethod = m.rb(value); break;
    case 1: s.options.typingPace = m.rb(value); break;
    case 2: s.options.hotkeyShiftMask = m.rb(value); break;
    case 3: s.options.hotkeyScanCode = m.rb(value); break;
    case 4:
      m.read(value.linear(), s.options.swapDirectory, sizeof s.options.swapDirectory);
      s.options.swapDirectory[sizeof s.options.swapDirectory - 1] = 0;
      break;
    case 5: m.read(value.linear(), s.options.sessionName, sizeof s.options.sessionName); break;
    default: return;
  }
  s.hotkeys[0] = {s.options.hotkeyScanCode, s.options.hotkeyShiftMask, kPopupEditor};
}

void GoResident(const rt::Program& p, uint16_t total) {
  Kernel k = Of(p);
  Pc& pc = k.pc();
  Memory& m = k.mem();
  {
    KernelState& s = k.s();
    s.editorDS = p.dataSeg();
    s.psp = p.psp();
    s.totalParagraphs = total;
    s.popupSS = s.serviceSS = k.cs();
    s.popupSP = k.far(k.area().popupStack + kStackBytes).off;
    s.serviceSP = k.far(k.area().serviceStack + kStackBytes).off;
  }
  if (!Resize(k, total)) return;
  m.read(uint32_t(k.s().psp - 1) * 16, k.s().mcbImage, 16);

  // The swap files' directory.
  if (!BuildSwapName(k)) return;
  {
    QuietCriticalErrors quiet(k);
    PrepareSwapFiles(k);
  }

  // EMS.
  {
    KernelState& s = k.s();
    FarPtr ems = pc.vector(vec::kEms);
    char name[8];
    m.read(FarPtr(ems.seg, 10).linear(), name, sizeof name);
    if (!ems.isNull() && std::memcmp(name, "EMMXXXX0", 8) == 0) {
      Regs frame = IntCall(pc, vec::kEms, {.ax = 0x4100});
      if (frame.ah() == 0) s.emsFrame = frame.bx;
      s.emsOpenHandles = IntCall(pc, vec::kEms, {.ax = 0x4B00}).bx;
      s.emsMajor = uint8_t(IntCall(pc, vec::kEms, {.ax = 0x4600}).al() >> 4);
    }
  }
  // Mouse.
  {
    FarPtr mouse = pc.vector(vec::kMouse);
    if (!mouse.isNull() && m.rb(mouse) != kIretCode[0]) {
      Regs r = IntCall(pc, vec::kMouse, {.ax = 0x0015});
      if (r.bx <= kMouseStateBytes) {
        k.s().mouseSaving = 1;
        k.s().mouseBytes = r.bx;
      }
    }
  }
  // Sizes.
  {
    KernelState& s = k.s();
    s.residentParagraphs = kResidentParagraphs;
    s.regionSeg = uint16_t(s.psp + kResidentParagraphs);
    s.regionParagraphs = uint16_t(total - kResidentParagraphs);
    s.emsPages = uint16_t(s.regionParagraphs / 1024 + 1);
  }
  // The kernel's copy of the video save-pointer table.
  {
    KernelState& s = k.s();
    s.biosSavePointer = m.rfar(bda::At(bda::kSavePointer));
    if (!s.biosSavePointer.isNull()) {
      m.read(s.biosSavePointer.linear(), s.savePointerTable, sizeof s.savePointerTable);
      FarPtr area = m.rfar(s.biosSavePointer.linear() + 4);
      if (!area.isNull()) m.read(area.linear(), s.saveArea, sizeof s.saveArea);
      m.wfar(k.far(s.savePointerTable).linear() + 4, k.far(s.saveArea));
      m.wfar(bda::At(bda::kSavePointer), k.far(s.savePointerTable));
    }
    s.videoSeg = pcmap::TextVideoSeg(m.rb(bda::At(bda::kVideoMode)));
  }
  // The medium and the editor's first image.
  bool written;
  {
    QuietCriticalErrors quiet(k);
    written = ChooseMediumAndWrite(k);
  }
  if (!written) {
    ReleaseMedium(k);
    if (!k.s().biosSavePointer.isNull()) m.wfar(bda::At(bda::kSavePointer), k.s().biosSavePointer);
    return;
  }
  if (k.s().medium == kMediumNone) k.s().residentParagraphs = total;

  // DOS.
  {
    Regs v = IntCall(pc, vec::kDos, {.ax = 0x3000});
    KernelState& s = k.s();
    s.block.dosMajor = v.al() == 3 && v.ah() == 0 ? 2 : v.al();
    Regs d = IntCall(pc, vec::kDos, {.ax = 0x3400});
    s.block.inDos = FarPtr(d.es, d.bx);
  }
  if (!LocateCriticalErrorFlag(k)) {
    ReleaseMedium(k);
    if (!k.s().biosSavePointer.isNull()) m.wfar(bda::At(bda::kSavePointer), k.s().biosSavePointer);
    return;
  }
  {
    KernelState& s = k.s();
    s.primaryScan = s.primaryShift = 0xFF;
    s.flags = 0;
    Regs dta = IntCall(pc, vec::kDos, {.ax = 0x2F00});
    s.kernelDta = FarPtr(dta.es, dta.bx);
    s.kernelPsp = IntCall(pc, vec::kDos, {.ax = 0x5100}).bx;
    s.flags = kGraphicsProtocol | kPopupsEnabled;
  }
  ReleaseHandles(k);
  PatchTimerHandler(k);
  if (m.rw(bda::At(bda::kKeyStart)) == 0) {
    pc.cli();
    m.ww(bda::At(bda::kKeyStart), bda::kKeyRing);
    m.ww(bda::At(bda::kKeyEnd), bda::kKeyRingEnd);
    m.ww(bda::At(bda::kKeyHead), bda::kKeyRing);
    m.ww(bda::At(bda::kKeyTail), bda::kKeyRing);
    pc.sti();
  }
  InstallHooks(k);
  IntCall(pc, vec::kMultiplex, {.ax = kServiceAx, .bx = 16, .cx = k.s().identity.instance});
  Resize(k, k.s().residentParagraphs);
  // The editor's plan for child programs, kept until the first pop-up.
  FarPtr planEntry(k.cs(), kShellPlanEntry);
  if (pc.hasRoutine(planEntry)) {
    Regs r = FarCall(pc, planEntry, {.ds = k.s().editorDS});
    k.s().shellPlanAt = FarPtr(r.dx, r.ax);
    m.read(k.s().shellPlanAt.linear(), k.s().shellPlan, kShellPlanBytes);
    k.s().shellPlanPending = 1;
  }
  {
    KernelState& s = k.s();
    s.programMask = s.editorMask = pc.in(io::kPicMask);
    FarPtr saved[3];
    for (int i = 0; i < 3; ++i) saved[i] = pc.vector(kPopupVectors[i]);
    InstallPopupHandlers(k);
    SaveSlot(k, 0);
    SaveSlot(k, 2);
    for (int i = 0; i < 3; ++i) pc.setVector(kPopupVectors[i], saved[i]);
  }
  RegisterHotkeyTable(k);
  IntCall(pc, vec::kDos, {.ax = 0x3100, .dx = k.s().residentParagraphs});
  pc.fault("the program went on after INT 21h AH=31h");
}

void RequestPurge(const rt::Program& p) {
  Kernel k = Of(p);
  IntCall(p.pc(), vec::kMultiplex,
          {.ax = kServiceAx, .bx = kRequestUninstall, .cx = k.s().identity.instance});
}

void SetStatusWord(const rt::Program& p, uint16_t word) { Of(p).s().statusWord = word; }

uint16_t CheckpointEditor(const rt::Program& p, bool leaving) {
  Kernel k = Of(p);
  return IntCall(p.pc(), vec::kMultiplex, {.ax = kServiceAx, .bx = kCheckpoint, .cx = k.s().identity.instance,
                                           .dx = uint16_t(leaving ? 1 : 0)}).ax;
}

void KernelService(Kernel& k, Regs& r) {
  if (r.ax != kServiceAx || r.bx > kLastFunction) {
    Chain(k, r);
    return;
  }
  KernelState& s = k.s();
  uint16_t fn = r.bx;
  if (fn != kInstallationCheck && fn != 2 && r.cx != s.identity.instance) {
    Chain(k, r);
    return;
  }
  switch (fn) {
    case kInstallationCheck: {
      char id[8];
      k.mem().read(FarPtr(r.ds, r.si).linear(), id, sizeof id);
      if (std::memcmp(id, s.identity.id, sizeof id) != 0) {
        r.cx = uint16_t(r.cx + 1);
        Chain(k, r);
        return;
      }
      r.ax = 0xFFFF;
      r.cx = k.flag(kRemovalRequested) ? uint16_t(s.identity.instance | 0xFF00)
                                        : uint16_t(s.identity.instance);
      return;
    }
    case kGetIdentity:
      PointAt(r, k.far(&s.identity));
      break;
    case 2:
      if (r.cl() != s.primaryScan) {
        Chain(k, r);
        return;
      }
      r.ax = 0xFFFF;
      return;
    case 3:
      s.criticalRedirect = FarPtr(r.ds, r.si);
      k.setFlags(kCriticalRedirect);
      break;
    case 4:
      PointAt(r, k.far(&s.block));
      break;
    case kSetHotkeyTable:
      s.hotkeyTable = FarPtr(r.ds, r.si);
      s.hotkeyCount = r.dl();
      k.setFlags(kHotkeyTableRegistered);
      break;
    case 16:
      k.setFlags(kHooksActive);
      break;
    case 17:
      k.clearFlags(kHooksActive);
      break;
    case kRequestUninstall:
      k.clearFlags(kHooksActive);
      if (!k.flag(kPoppedUp)) {
        k.setFlags(kPopupRequested | kPopupsEnabled);
        s.block.tick = 4;
      }
      k.setFlags(kRemovalRequested);
      UpdateTickWants(k);
      break;
    case 19:
      k.clearFlags(kRemovalRequested | kPopupRequested);
      k.setFlags(kHooksActive);
      UpdateTickWants(k);
      break;
    case 20:
      r.bx = s.flags;
      break;
    case 21:
      s.flags = r.dx;
      UpdateTickWants(k);
      break;
    case 22:
      if (!k.flag(kPoppedUp)) {
        Chain(k, r);
        return;
      }
      r.bx = s.block.inDosAtPopup;
      break;
    case kGetInfo:
      GetInfo(k, r);
      break;
    case kTypeKeys:
      TypeKeys(k, r);
      return;
    case kExecProgram:
      ExecProgram(k, r);
      return;
    case kRequestPopup:
      k.setFlags(kPopupRequested | kRequestedByProgram);
      s.block.tick = 4;
      s.popupCode = uint8_t(r.di);
      UpdateTickWants(k);
      break;
    case kCheckpoint:
      if (!k.flag(kPoppedUp)) {
        r.ax = kCheckpointNotUp;
      } else if (r.dx == 1 && s.medium == kMediumDisk) {
        r.ax = kCheckpointDone;  // the swap-out writes the image
      } else {
        QuietCriticalErrors quiet(k);
        r.ax = WriteCheckpoint(k);
      }
      return;
    case 35:
      // The background hook has no work; it may run when DOS is safe.
      r.ax = DosSafe(k) && !k.flag(kBusy) ? 0 : 0xFFFF;
      return;
    default:
      Chain(k, r);
      return;
  }
  r.ax = 0;
}

void RemoveFromMemory(Kernel& k) {
  Pc& pc = k.pc();
  if (!HooksStillOurs(k)) {
    RemovalBlocked(k);
    return;
  }
  uint16_t psp = k.s().psp;
  uint16_t env = k.mem().rw(FarPtr(psp, 0x2C));
  if ((env != 0 && !FreeBlock(k, env)) || !FreeBlock(k, psp)) {
    RemovalBlocked(k);
    return;
  }
  KernelState& s = k.s();
  pc.ss = s.popupSS;
  pc.sp = s.popupSP;
  if (!s.biosSavePointer.isNull()) k.mem().wfar(bda::At(bda::kSavePointer), s.biosSavePointer);
  ReleaseMedium(k);
  RestoreHookedVectors(k);
  if (pc.vector(vec::kMultiplex).seg == k.cs()) pc.setVector(vec::kMultiplex, FarPtr());
  k.s().flags = 0;
  UpdateTickWants(k);
}

// ---- A resident kernel seen from the host ----

namespace {
const KernelState& StateAt(Pc& pc, FarPtr at) { return *pc.mem.as<KernelState>(at); }
}  // namespace

ResidentKernel::ResidentKernel(Pc& pc, uint16_t instance) : pc_(&pc), instance_(instance) {
  Regs r;
  r.ax = kServiceAx;
  r.bx = kGetIdentity;
  r.cx = instance;
  pc.Int(0x2F, r);
  FarPtr identity(r.es, r.bx);
  state_ = FarPtr::fromLinear(identity.linear() - offsetof(KernelState, identity));
}

bool ResidentKernel::poppedUp() const { return (StateAt(*pc_, state_).flags & kPoppedUp) != 0; }

bool ResidentKernel::popupRequested() const {
  return (StateAt(*pc_, state_).flags & kPopupRequested) != 0;
}

bool ResidentKernel::isHotkey(uint8_t scan, uint8_t shift) const {
  return MatchingHotkey(pc_->mem, StateAt(*pc_, state_), scan, shift).has_value();
}

void ResidentKernel::registerTypingHotkey(uint8_t scan, uint8_t shift) {
  KernelState& s = *pc_->mem.as<KernelState>(state_);
  s.hotkeys[1] = {scan, shift, kPopupTypeCopyFile};
  FarPtr table = FarPtr::fromLinear(state_.linear() + offsetof(KernelState, hotkeys));
  IntCall(*pc_, vec::kMultiplex,
          {.ax = kServiceAx, .bx = kSetHotkeyTable, .cx = instance_, .dx = HighLow(0, kHotkeySlots),
           .si = table.off, .ds = table.seg});
}

}  // namespace kernel
