// Child programs: swap file 4 around the child, and the EXEC from the resident kernel.
#include "kernel/child.h"

#include <cstring>

#include "kernel/popup.h"
#include "kernel/swap.h"

namespace kernel {

namespace {

Kernel Of(const rt::Program& p) { return Kernel(p.pc(), p.codeSeg()); }

// DOS's own data that a child may change under the interrupted program: 1280 bytes from
// offset 600h of the segment that holds the InDOS flag.
constexpr uint16_t kDosDataOffset = 0x600;
constexpr uint16_t kDosDataBytes = 1280;
constexpr uint16_t kDosDataParagraphs = kDosDataBytes / 16;
constexpr uint16_t kExecFailed = 0xFF00;
constexpr uint16_t kErrNotEnoughMemory = 8;
constexpr uint8_t kOpenReadNoInherit = 0x80;

constexpr char kLostImage[] =
    "the editor's memory could not be read back from its swap file after a DOS command; "
    "pt stops here. The unsaved text was kept before the command ran: the next start of pt "
    "says where.";

bool ResizeBlock(Kernel& k, uint16_t seg, uint16_t paragraphs) {
  return !IntCall(k.pc(), vec::kDos, {.ax = 0x4A00, .bx = paragraphs, .es = seg}).cf;
}

uint16_t McbOwner(const Memory& m, uint16_t mcbSeg) { return m.rw(uint32_t(mcbSeg) * 16 + 1); }
uint16_t McbSize(const Memory& m, uint16_t mcbSeg) { return m.rw(uint32_t(mcbSeg) * 16 + 3); }
uint8_t McbType(const Memory& m, uint16_t mcbSeg) { return m.rb(uint32_t(mcbSeg) * 16); }

// The parent's memory: its block and those behind it while they are free or its own.
uint16_t ParentParagraphs(const Kernel& k, uint16_t parent) {
  const Memory& m = k.mem();
  uint32_t total = 0;
  uint16_t mcb = uint16_t(parent - 1);
  for (;;) {
    total += uint32_t(McbSize(m, mcb)) + 1;
    if (McbType(m, mcb) != 'M') break;
    uint16_t next = uint16_t(mcb + McbSize(m, mcb) + 1);
    uint16_t owner = McbOwner(m, next);
    if (owner != 0 && owner != parent) break;
    mcb = next;
  }
  // Counted from the PSP, not its header.
  return total - 1 > 0xFFFF ? 0xFFFF : uint16_t(total - 1);
}

void SetDta(Kernel& k, FarPtr dta) {
  IntCall(k.pc(), vec::kDos, {.ax = 0x1A00, .dx = dta.off, .ds = dta.seg});
}

// The EXEC itself, with the interrupted program's Ctrl-Break, Ctrl-C and critical-error
// handlers in place for the child.
uint16_t RunChild(Kernel& k, FarPtr path, FarPtr parameterBlock) {
  Pc& pc = k.pc();
  Memory& m = k.mem();
  FarPtr kept[3];
  for (int i = 0; i < 3; ++i) {
    kept[i] = k.s().programVectors[i];
    pc.setVector(kPopupVectors[i], kept[i]);
  }
  // The name goes where the kernel's own command tail was.
  FarPtr name(k.s().psp, 0x80);
  char text[kExecTextBytes];
  m.read(path.linear(), text, sizeof text);
  text[sizeof text - 1] = 0;
  m.write(name.linear(), text, std::strlen(text) + 1);
  Regs dta = IntCall(pc, vec::kDos, {.ax = 0x2F00});
  KernelState& s = k.s();
  s.execState = kExecRunning;
  s.execSS = pc.ss;
  s.execSP = pc.sp;
  Regs r = IntCall(pc, vec::kDos, {.ax = 0x4B00, .bx = parameterBlock.off, .dx = name.off,
                                   .ds = name.seg, .es = parameterBlock.seg});
  KernelState& after = k.s();
  pc.ss = after.execSS;
  pc.sp = after.execSP;
  uint16_t result = r.cf ? uint16_t(kExecFailed | (r.ax & 0xFF)) : IntCall(pc, vec::kDos, {.ax = 0x4D00}).ax;
  SetDta(k, FarPtr(dta.es, dta.bx));
  InstallPopupHandlers(k);
  for (int i = 0; i < 3; ++i) after.programVectors[i] = kept[i];
  return result;
}

}  // namespace

// The parent command processor (the one that started the program) keeps its memory and DOS's
// data whatever the child does to them: both wait in the save block, whose rest is given to
// the child for its run. The whole of the parent's blocks is kept, and nothing behind them,
// where the kernel itself lies.
void ExecProgram(Kernel& k, Regs& r) {
  Memory& m = k.mem();
  FarPtr request(r.es, r.si);
  uint16_t saveSeg = m.rw(request);
  uint16_t planned = m.rw(request.advanced(2));
  FarPtr path = m.rfar(request.advanced(4).linear());
  FarPtr parameterBlock = m.rfar(request.advanced(8).linear());
  KernelState& s = k.s();
  s.saveSeg = saveSeg;
  s.savePlanned = planned;
  s.parentSeg = m.rw(FarPtr(s.psp, 0x16));
  s.parentParagraphs = ParentParagraphs(k, s.parentSeg);
  uint32_t keep = uint32_t(s.parentParagraphs) + kDosDataParagraphs;
  if (keep > planned || !ResizeBlock(k, saveSeg, uint16_t(keep))) {
    r.ax = uint16_t(kExecFailed | kErrNotEnoughMemory);
    return;
  }
  uint32_t save = uint32_t(saveSeg) * 16;
  uint32_t parent = uint32_t(s.parentSeg) * 16;
  uint32_t dosData = uint32_t(s.block.inDos.seg) * 16 + kDosDataOffset;
  uint32_t parentBytes = uint32_t(s.parentParagraphs) * 16;
  m.move(save, parent, parentBytes);
  m.move(save + parentBytes, dosData, kDosDataBytes);

  uint16_t result = RunChild(k, path, parameterBlock);

  KernelState& after = k.s();
  parentBytes = uint32_t(after.parentParagraphs) * 16;
  m.move(uint32_t(after.parentSeg) * 16, save, parentBytes);
  m.move(dosData, save + parentBytes, kDosDataBytes);
  ResizeBlock(k, saveSeg, planned);
  after.execState = kExecNone;
  r.ax = result;
}

ChildBuffers ChildExecBuffers(const rt::Program& p) {
  Kernel k = Of(p);
  KernelState& s = k.s();
  return {k.far(s.execBlock), k.far(s.execTail), k.far(s.execPath)};
}

bool SaveMemoryForChild(const rt::Program& p, uint16_t seg, uint16_t paragraphs) {
  Kernel k = Of(p);
  QuietCriticalErrors quiet(k);
  ShowBanner(k);
  k.s().childFile = -1;
  // A file of that name left behind (or put there) is not written through.
  DeleteSwapFile(k, kChildFile);
  int h = CreateNewSwapFile(k, kChildFile);
  bool ok = h >= 0 && WriteRegion(k, uint16_t(h), seg, paragraphs);
  if (ok) {
    // Held open while the child runs, and not handed to it: a file removed meanwhile (the
    // user's shell may reach the swap directory) still reads.
    h = OpenSwapFile(k, kChildFile, kOpenReadNoInherit);
    ok = h >= 0;
    k.s().childFile = int16_t(h);
  }
  if (!ok) DeleteSwapFile(k, kChildFile);
  RemoveBanner(k);
  return ok;
}

bool RunChildAndRestore(const rt::Program& p, FarPtr request, uint16_t seg, uint16_t paragraphs) {
  Kernel k = Of(p);
  Regs r = IntCall(k.pc(), vec::kMultiplex, {.ax = kServiceAx, .bx = kExecProgram,
                                              .cx = k.s().identity.instance, .si = request.off,
                                              .es = request.seg});
  (void)r;
  QuietCriticalErrors quiet(k);
  ShowBanner(k);
  bool restored = false;
  int16_t h = k.s().childFile;
  if (h >= 0) {
    Regs seek = IntCall(k.pc(), vec::kDos, {.ax = 0x4200, .bx = uint16_t(h), .cx = 0, .dx = 0});
    restored = !seek.cf && ReadRegion(k, uint16_t(h), seg, paragraphs, true);
    k.s().childFile = -1;
  }
  if (!restored) {
    // Once more by name, for a handle that failed.
    int again = OpenSwapFile(k, kChildFile, 0);
    restored = again >= 0 && ReadRegion(k, uint16_t(again), seg, paragraphs, true);
  }
  bool deleted = DeleteSwapFile(k, kChildFile);
  RemoveBanner(k);
  // The editor's image is only partly there: it must not run again.
  if (!restored) k.pc().halt(kLostImage);
  return deleted;
}

}  // namespace kernel
