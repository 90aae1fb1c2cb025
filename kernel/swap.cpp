// Swapping through swap files, EMS and XMS, the vector file and the banner.
#include "kernel/swap.h"

#include <algorithm>
#include <cstring>

namespace kernel {

namespace {

constexpr char kDefaultDirectory[] = "C:\\";
constexpr char kDefaultSession[] = "PelmaTSR";
constexpr char kSwapExtension[] = ".SW1";
constexpr char kBanner[] = "PELMATSR v1.0 Swapping ...";
static_assert(sizeof kBanner - 1 == kBannerCells);
constexpr uint8_t kBannerAttribute = 0x70;
// With 1024 bytes a slot, this one begins at byte 3072 of the vector file, behind slots 0 to 2.
constexpr uint16_t kScratchSlot = 3;
// 4095 * 16 = 65520 still fits the 16-bit byte count in CX; 4096 paragraphs would wrap to 0.
constexpr uint16_t kMaxFileChunk = 4095;   // paragraphs DOS moves in one call
constexpr uint16_t kEmsChunk = 4096;       // paragraphs of the four pages of the frame
constexpr uint16_t kEmsPageParagraphs = 1024;
constexpr uint32_t kEnoughDisk = 65536;    // free paragraphs that are always enough

// ---- DOS files ----

int OpenFile(Kernel& k, char digit, uint8_t mode) {
  FarPtr name = SwapFile(k, digit);
  Regs r = IntCall(k.pc(), vec::kDos, {.ax = HighLow(0x3D, mode), .dx = name.off, .ds = name.seg});
  return r.cf ? -1 : r.ax;
}

int CreateFile(Kernel& k, char digit) {
  FarPtr name = SwapFile(k, digit);
  Regs r = IntCall(k.pc(), vec::kDos, {.ax = 0x3C00, .cx = 0, .dx = name.off, .ds = name.seg});
  return r.cf ? -1 : r.ax;
}

bool CloseFile(Kernel& k, uint16_t handle) {
  return !IntCall(k.pc(), vec::kDos, {.ax = 0x3E00, .bx = handle}).cf;
}

bool DeleteFile(Kernel& k, char digit) {
  FarPtr name = SwapFile(k, digit);
  return !IntCall(k.pc(), vec::kDos, {.ax = 0x4100, .dx = name.off, .ds = name.seg}).cf;
}

bool Seek(Kernel& k, uint16_t handle, uint32_t offset) {
  Regs in{.ax = 0x4200, .bx = handle, .cx = uint16_t(offset >> 16), .dx = uint16_t(offset)};
  return !IntCall(k.pc(), vec::kDos, in).cf;
}

// Whole transfers only: a short write is a full disk.
bool Transfer(Kernel& k, uint8_t ah, uint16_t handle, FarPtr at, uint16_t bytes) {
  Regs r = IntCall(k.pc(), vec::kDos,
                   {.ax = HighLow(ah, 0), .bx = handle, .cx = bytes, .dx = at.off, .ds = at.seg});
  return !r.cf && r.ax == bytes;
}

// ---- The vector file ----

uint8_t* Stretch(Kernel& k) { return k.area().stretch; }

// The slot transfer of both directions: the stretch is parked in the scratch slot while it
// carries the table.
void SlotTransfer(Kernel& k, int slot, bool save) {
  KernelState& s = k.s();
  Memory& m = k.mem();
  uint8_t* table = m.at(pcmap::kVectorTable, pcmap::kVectorTableBytes);
  if (s.vectorsInMemory) {
    uint8_t* kept = k.area().memorySlots + size_t(slot) * pcmap::kVectorTableBytes;
    k.pc().cli();
    if (save) {
      std::memcpy(kept, table, pcmap::kVectorTableBytes);
    } else {
      std::memcpy(table, kept, pcmap::kVectorTableBytes);
    }
    return;
  }
  FarPtr stretch = k.far(Stretch(k));
  int h = OpenFile(k, kVectorFile, 2);
  if (h < 0) {
    s.vectorHandle = -1;
    return;
  }
  s.vectorHandle = int16_t(h);
  uint16_t handle = uint16_t(h);
  bool ok = Seek(k, handle, kScratchSlot * pcmap::kVectorTableBytes) &&
            Transfer(k, 0x40, handle, stretch, pcmap::kVectorTableBytes);
  if (ok) {
    if (save) {
      k.pc().cli();
      std::memcpy(Stretch(k), table, pcmap::kVectorTableBytes);
      ok = Seek(k, handle, uint32_t(slot) * pcmap::kVectorTableBytes) &&
           Transfer(k, 0x40, handle, stretch, pcmap::kVectorTableBytes);
    } else {
      ok = Seek(k, handle, uint32_t(slot) * pcmap::kVectorTableBytes) &&
           Transfer(k, 0x3F, handle, stretch, pcmap::kVectorTableBytes);
      if (ok) {
        k.pc().cli();
        std::memcpy(table, Stretch(k), pcmap::kVectorTableBytes);
      }
    }
    bool back = Seek(k, handle, kScratchSlot * pcmap::kVectorTableBytes) &&
                Transfer(k, 0x3F, handle, stretch, pcmap::kVectorTableBytes);
    if (!back) RestoreStretchCode(k);
    ok = ok && back;
  }
  if (!CloseFile(k, handle) || !ok) s.vectorHandle = -1;
}

// ---- The block header ----

void ExchangeMcb(Kernel& k) {
  KernelState& s = k.s();
  // The memory control block is the paragraph just below the PSP. Since this is an exchange, a
  // second call undoes the first, which SwapIn uses when it has to back out.
  uint8_t* live = k.mem().at(uint32_t(s.psp - 1) * 16, 16);
  uint8_t held[16];
  std::memcpy(held, live, 16);
  std::memcpy(live, s.mcbImage, 16);
  std::memcpy(s.mcbImage, held, 16);
}

// ---- Disk ----

bool DiskUsable(Kernel& k) {
  KernelState& s = k.s();
  DeleteFile(k, kEditorImageFile);
  DeleteFile(k, kProgramFile);
  uint8_t drive = uint8_t((s.swapName[0] & ~0x20) - 'A' + 1);
  Regs r = IntCall(k.pc(), vec::kDos, {.ax = 0x3600, .dx = drive});
  if (r.ax == 0xFFFF) return false;
  uint32_t free = uint32_t(r.ax) * r.cx / 16 * r.bx;
  return free >= kEnoughDisk || free / 2 > s.regionParagraphs;
}

// Writes the region into a new swap file.
bool WriteRegionFile(Kernel& k, char digit) {
  int h = CreateFile(k, digit);
  // WriteRegion takes over the handle and closes it on success and failure alike.
  return h >= 0 && WriteRegion(k, uint16_t(h), k.s().regionSeg, k.s().regionParagraphs);
}

bool ReadRegionFile(Kernel& k, char digit) {
  int h = OpenFile(k, digit, 0);
  return h >= 0 && ReadRegion(k, uint16_t(h), k.s().regionSeg, k.s().regionParagraphs);
}

// ---- EMS ----

// An EMS call: false when it failed (AH other than 0); *out gets the registers it returned.
bool EmsCall(Kernel& k, Regs in, Regs* out = nullptr) {
  Regs r = IntCall(k.pc(), vec::kEms, in);
  if (out) *out = r;
  return r.ah() == 0;
}

bool TryEms(Kernel& k) {
  KernelState& s = k.s();
  if (s.emsFrame == 0) return false;
  Regs r;
  if (!EmsCall(k, {.ax = 0x4300, .bx = s.emsPages}, &r)) return false;
  s.emsHandle = r.dx;
  if (s.emsMajor >= 4) {
    FarPtr name = k.far(s.identity.id);
    EmsCall(k, {.ax = 0x5301, .dx = s.emsHandle, .si = name.off, .ds = name.seg});
  }
  return true;
}

// Moves the region through the page frame, 64 KB at a time: exchanged with the pages, or
// copied into them.
bool EmsTransfer(Kernel& k, bool exchange) {
  KernelState& s = k.s();
  Memory& m = k.mem();
  uint16_t done = 0;
  while (done < s.regionParagraphs) {
    uint16_t chunk = uint16_t(std::min<uint32_t>(kEmsChunk, s.regionParagraphs - done));
    uint16_t pages = uint16_t((chunk + kEmsPageParagraphs - 1) / kEmsPageParagraphs);
    for (uint16_t i = 0; i < pages; ++i) {
      Regs map{.ax = HighLow(0x44, uint8_t(i)), .bx = uint16_t(done / kEmsPageParagraphs + i),
               .dx = s.emsHandle};
      if (!EmsCall(k, map)) return false;
    }
    uint32_t region = uint32_t(s.regionSeg + done) * 16;
    uint32_t frame = uint32_t(s.emsFrame) * 16;
    size_t bytes = size_t(chunk) * 16;
    k.pc().cli();
    uint8_t* a = m.at(region, bytes);
    uint8_t* b = m.at(frame, bytes);
    if (!a || !b) return false;
    if (exchange) {
      std::swap_ranges(a, a + bytes, b);
    } else {
      std::memcpy(b, a, bytes);
    }
    k.pc().sti();
    done = uint16_t(done + chunk);
  }
  return true;
}

bool EmsPageMap(Kernel& k, bool save) {
  return EmsCall(k, {.ax = uint16_t(save ? 0x4700 : 0x4800), .dx = k.s().emsHandle});
}

// ---- XMS ----

// An XMS call: false when it failed (AX other than 1); *out gets the registers it returned.
bool XmsCall(Kernel& k, Regs in, Regs* out = nullptr) {
  Regs r = FarCall(k.pc(), k.s().xmsEntry, in);
  if (out) *out = r;
  return r.ax == 1;
}

// One 16 KB page more than the EMS count: 20 pages give 21 * 16 = 336 KB for each of the two
// blocks.
uint16_t XmsBlockKb(const KernelState& s) { return uint16_t((s.emsPages + 1) * 16); }

bool TryXms(Kernel& k) {
  KernelState& s = k.s();
  if (IntCall(k.pc(), vec::kMultiplex, {.ax = 0x4300}).al() != 0x80) return false;
  Regs e = IntCall(k.pc(), vec::kMultiplex, {.ax = 0x4310});
  s.xmsEntry = FarPtr(e.es, e.bx);
  if (FarCall(k.pc(), s.xmsEntry, {.ax = 0x0800}).ax < 2u * XmsBlockKb(s)) return false;
  for (int i = 0; i < 2; ++i) {
    Regs a;
    if (!XmsCall(k, {.ax = 0x0900, .dx = XmsBlockKb(s)}, &a)) {
      if (i == 1) XmsCall(k, {.ax = 0x0A00, .dx = s.xmsHandles[0]});
      return false;
    }
    s.xmsHandles[i] = a.dx;
  }
  return true;
}

// One move between the region (handle 0) and an XMS handle.
bool XmsMoveRegion(Kernel& k, bool toXms, uint16_t handle) {
  KernelState& s = k.s();
  uint32_t conventional = uint32_t(s.regionSeg) << 16;
  s.move.length = uint32_t(s.regionParagraphs) * 16;
  s.move.sourceHandle = toXms ? 0 : handle;
  s.move.sourceOffset = toXms ? conventional : 0;
  s.move.destHandle = toXms ? handle : 0;
  s.move.destOffset = toXms ? 0 : conventional;
  FarPtr at = k.far(&s.move);
  return XmsCall(k, {.ax = 0x0B00, .si = at.off, .ds = at.seg});
}

}  // namespace

// Fallback when the parked code cannot be read back: the first byte is an IRET, so an interrupt
// that enters here returns at once instead of executing table data.
void RestoreStretchCode(Kernel& k) {
  uint8_t* code = Stretch(k);
  code[0] = 0xCF;
  std::memset(code + 1, 0x90, kStretchBytes - 1);
}

bool BuildSwapName(Kernel& k) {
  KernelState& s = k.s();
  const char* dir = s.options.swapDirectory;
  size_t n = strnlen(dir, sizeof s.options.swapDirectory);
  if (n == 0) {
    dir = kDefaultDirectory;
    n = sizeof kDefaultDirectory - 1;
  }
  const char* session = s.options.sessionName;
  size_t m = strnlen(session, sizeof s.options.sessionName);
  if (m == 0) {
    session = kDefaultSession;
    m = sizeof kDefaultSession - 1;
  }
  std::memset(s.swapName, 0, sizeof s.swapName);
  std::memcpy(s.swapName, dir, n);
  if (dir[n - 1] != '\\') s.swapName[n++] = '\\';
  std::memcpy(s.swapName + n, session, m);
  std::memcpy(s.swapName + n + m, kSwapExtension, sizeof kSwapExtension);
  s.digitAt = uint8_t(std::strlen(s.swapName) - 1);
  return s.swapName[1] == ':' && s.swapName[2] == '\\';
}

// All swap files share one buffer. The pointer names the requested file only until the next call
// with another digit, so use it at once.
FarPtr SwapFile(Kernel& k, char digit) {
  KernelState& s = k.s();
  s.swapName[s.digitAt] = digit;
  return k.far(s.swapName);
}

bool PrepareSwapFiles(Kernel& k) {
  KernelState& s = k.s();
  // Creating a file tests whether the directory can be written at all; the file itself is deleted
  // again.
  int h = CreateFile(k, kEditorImageFile);
  if (h < 0) {
    s.vectorHandle = -1;
    s.vectorsInMemory = 1;
    return false;
  }
  CloseFile(k, uint16_t(h));
  DeleteFile(k, kEditorImageFile);
  DeleteFile(k, kProgramFile);
  h = CreateFile(k, kVectorFile);
  bool ok = h >= 0;
  if (ok) {
    // Any 4096 bytes: the slots are written before they are read.
    ok = Transfer(k, 0x40, uint16_t(h), FarPtr(k.cs(), 0), kVectorFileBytes);
    ok = CloseFile(k, uint16_t(h)) && ok;
  }
  // The handle is closed already; its number only marks success. On failure the slots move into
  // the resident area through vectorsInMemory.
  s.vectorHandle = int16_t(ok ? h : -1);
  if (!ok) {
    DeleteFile(k, kVectorFile);
    s.vectorsInMemory = 1;
  }
  return ok;
}

bool ChooseMediumAndWrite(Kernel& k) {
  KernelState& s = k.s();
  bool diskPossible = !s.vectorsInMemory;
  auto tryDisk = [&] { return diskPossible && DiskUsable(k); };
  uint8_t want = s.options.swapMethod;
  s.medium = kMediumNone;
  if (want == kMediumDisk) {
    if (tryDisk()) s.medium = kMediumDisk;
  } else if (want != kMediumNone) {
    if (want == kMediumEms && TryEms(k)) {
      s.medium = kMediumEms;
    } else if (want == kMediumXms && TryXms(k)) {
      s.medium = kMediumXms;
    } else if (TryEms(k)) {
      s.medium = kMediumEms;
    } else if (TryXms(k)) {
      s.medium = kMediumXms;
    } else if (tryDisk()) {
      s.medium = kMediumDisk;
    }
  }
  if (s.medium == kMediumNone) return true;

  ShowBanner(k);
  bool ok = true;
  if (s.medium == kMediumEms && !EmsTransfer(k, false)) {
    EmsCall(k, {.ax = 0x4500, .dx = s.emsHandle});
    s.medium = tryDisk() ? kMediumDisk : kMediumNone;
  }
  if (s.medium == kMediumDisk) {
    ok = WriteRegionFile(k, kProgramFile) && WriteRegionFile(k, kEditorImageFile);
    if (!ok) {
      DeleteFile(k, kProgramFile);
      DeleteFile(k, kEditorImageFile);
    }
  } else if (s.medium == kMediumXms) {
    ok = XmsMoveRegion(k, true, s.xmsHandles[1]) && XmsMoveRegion(k, true, s.xmsHandles[0]);
  }
  RemoveBanner(k);
  return ok;
}

bool SwapIn(Kernel& k) {
  KernelState& s = k.s();
  // Nothing moves without a medium, so the header block and the banner are left alone.
  if (s.medium == kMediumNone) {
    SaveSlot(k, 1);
    LoadSlot(k, 2);
    return s.vectorHandle != -1 || s.vectorsInMemory;
  }
  ShowBanner(k);
  k.pc().cli();
  SaveSlot(k, 1);
  LoadSlot(k, 0);
  // The header is exchanged before the region; each failure below must therefore exchange it back.
  ExchangeMcb(k);
  bool ok = true;
  switch (s.medium) {
    case kMediumDisk:
      // The program's memory is saved before the editor's image overwrites it, which is what makes
      // the way back after a failed read possible.
      ok = WriteRegionFile(k, kProgramFile);
      if (ok && !ReadRegionFile(k, kEditorImageFile)) {
        ReadRegionFile(k, kProgramFile);  // the program's memory as it was
        ok = false;
      }
      break;
    case kMediumEms:
      ok = EmsPageMap(k, true) && EmsTransfer(k, true);
      break;
    case kMediumXms:
      ok = XmsMoveRegion(k, true, s.xmsHandles[1]);
      if (ok && !XmsMoveRegion(k, false, s.xmsHandles[0])) {
        XmsMoveRegion(k, false, s.xmsHandles[1]);
        ok = false;
      }
      break;
  }
  if (!ok) {
    ExchangeMcb(k);
    LoadSlot(k, 1);
    RemoveBanner(k);
    return false;
  }
  LoadSlot(k, 2);
  RemoveBanner(k);
  return true;
}

bool SwapOut(Kernel& k) {
  KernelState& s = k.s();
  if (s.medium == kMediumNone) {
    SaveSlot(k, 2);
    LoadSlot(k, 1);
    return true;
  }
  ShowBanner(k);
  SaveSlot(k, 2);
  LoadSlot(k, 0);
  bool ok = true;
  switch (s.medium) {
    case kMediumDisk:
      ok = WriteRegionFile(k, kEditorImageFile);
      // The mirror image of SwapIn: the editor is stored first, and read back if the program
      // cannot be loaded.
      if (ok && !ReadRegionFile(k, kProgramFile)) {
        ReadRegionFile(k, kEditorImageFile);  // the editor stays in
        ok = false;
      }
      break;
    case kMediumEms:
      ok = EmsTransfer(k, true) && EmsPageMap(k, false);
      break;
    case kMediumXms:
      ok = XmsMoveRegion(k, true, s.xmsHandles[0]);
      if (ok && !XmsMoveRegion(k, false, s.xmsHandles[1])) {
        XmsMoveRegion(k, false, s.xmsHandles[0]);
        ok = false;
      }
      break;
  }
  if (!ok) {
    // The header has not been exchanged yet at this point, so restoring the editor's vectors is
    // enough.
    LoadSlot(k, 2);
    RemoveBanner(k);
    return false;
  }
  ExchangeMcb(k);
  LoadSlot(k, 1);
  k.pc().cli();
  RemoveBanner(k);
  return true;
}

int CreateNewSwapFile(Kernel& k, char digit) {
  FarPtr name = SwapFile(k, digit);
  Regs r = IntCall(k.pc(), vec::kDos, {.ax = 0x5B00, .cx = 0, .dx = name.off, .ds = name.seg});
  return r.cf ? -1 : r.ax;
}
int OpenSwapFile(Kernel& k, char digit, uint8_t mode) { return OpenFile(k, digit, mode); }
bool DeleteSwapFile(Kernel& k, char digit) { return DeleteFile(k, digit); }

void SaveSlot(Kernel& k, int slot) { SlotTransfer(k, slot, true); }
void LoadSlot(Kernel& k, int slot) { SlotTransfer(k, slot, false); }

void FreeEditorImage(Kernel& k) { DeleteFile(k, kEditorImageFile); }

uint16_t WriteCheckpoint(Kernel& k) {
  KernelState& s = k.s();
  int h = CreateNewSwapFile(k, kCheckpointFile);
  if (h < 0) {
    // One left behind by a checkpoint that could not finish goes first.
    DeleteFile(k, kCheckpointFile);
    h = CreateNewSwapFile(k, kCheckpointFile);
  }
  if (h < 0) return kCheckpointNoPlace;
  uint16_t handle = uint16_t(h);
  uint16_t result = kCheckpointDone;
  uint16_t seg = s.regionSeg;
  for (uint16_t left = s.regionParagraphs; left > 0 && result == kCheckpointDone;) {
    uint16_t chunk = std::min(left, kMaxFileChunk);
    if (!Transfer(k, 0x40, handle, FarPtr(seg, 0), uint16_t(chunk * 16))) result = kCheckpointDiskFull;
    seg = uint16_t(seg + chunk);
    left = uint16_t(left - chunk);
  }
  if (result == kCheckpointDone && IntCall(k.pc(), vec::kDos, {.ax = 0x6800, .bx = handle}).cf) {
    result = kCheckpointWriteError;
  }
  if (!CloseFile(k, handle) && result == kCheckpointDone) result = kCheckpointWriteError;
  if (result == kCheckpointDone) {
    FarPtr image = k.far(s.checkpointName);
    std::memcpy(s.checkpointName, s.swapName, sizeof s.checkpointName);
    s.checkpointName[s.digitAt] = kEditorImageFile;
    FarPtr written = SwapFile(k, kCheckpointFile);
    Regs r = IntCall(k.pc(), vec::kDos, {.ax = 0x7F04, .dx = written.off, .di = image.off,
                                         .ds = written.seg, .es = image.seg});
    // Another DOS has no replace: the old image goes just before the new one takes its name.
    if (r.cf && r.ax == 1) {
      DeleteFile(k, kEditorImageFile);
      written = SwapFile(k, kCheckpointFile);
      r = IntCall(k.pc(), vec::kDos, {.ax = 0x5600, .dx = written.off, .di = image.off,
                                      .ds = written.seg, .es = image.seg});
    }
    if (r.cf) result = kCheckpointWriteError;
  }
  if (result != kCheckpointDone) DeleteFile(k, kCheckpointFile);
  return result;
}

void ReleaseMedium(Kernel& k) {
  KernelState& s = k.s();
  switch (s.medium) {
    case kMediumDisk:
      DeleteFile(k, kProgramFile);
      break;
    case kMediumEms:
      EmsCall(k, {.ax = 0x4500, .dx = s.emsHandle});
      break;
    case kMediumXms:
      for (uint16_t h : s.xmsHandles) XmsCall(k, {.ax = 0x0A00, .dx = h});
      break;
  }
  // The image, or with EMS and XMS the checkpoint.
  DeleteFile(k, kEditorImageFile);
  DeleteFile(k, kCheckpointFile);
  if (!s.vectorsInMemory) DeleteFile(k, kVectorFile);
  // The session's lock goes last: until then its files are known to be in use.
  if (s.options.sessionName[0]) DeleteFile(k, kSessionLock);
  s.medium = kMediumNone;
}

// Writes in chunks, moving the segment and keeping offset 0: 10000 paragraphs go out as 4095, 4095
// and 1810. The handle is closed in every case, and a failed close counts as a failed write.
bool WriteRegion(Kernel& k, uint16_t handle, uint16_t seg, uint16_t paragraphs) {
  bool ok = true;
  while (ok && paragraphs > 0) {
    uint16_t chunk = std::min(paragraphs, kMaxFileChunk);
    ok = Transfer(k, 0x40, handle, FarPtr(seg, 0), uint16_t(chunk * 16));
    seg = uint16_t(seg + chunk);
    paragraphs = uint16_t(paragraphs - chunk);
  }
  return CloseFile(k, handle) && ok;
}

bool ReadRegion(Kernel& k, uint16_t handle, uint16_t seg, uint16_t paragraphs, bool whole) {
  bool ok = true;
  while (paragraphs > 0) {
    uint16_t chunk = std::min(paragraphs, kMaxFileChunk);
    Regs r = IntCall(k.pc(), vec::kDos,
                     {.ax = 0x3F00, .bx = handle, .cx = uint16_t(chunk * 16), .dx = 0, .ds = seg});
    if (r.cf) {
      ok = false;
      break;
    }
    if (r.ax == 0) break;
    seg = uint16_t(seg + r.ax / 16);
    paragraphs = uint16_t(paragraphs - std::min<uint16_t>(paragraphs, uint16_t(r.ax / 16)));
    if (r.ax < 16) break;
  }
  if (whole && paragraphs != 0) ok = false;
  return CloseFile(k, handle) && ok;
}

// Must be paired with RemoveBanner: a second call in between would save the banner's own cells as
// the screen's content.
void ShowBanner(Kernel& k) {
  KernelState& s = k.s();
  uint32_t at = uint32_t(s.videoSeg) * 16;
  for (size_t i = 0; i < kBannerCells; ++i) {
    s.bannerSaved[i] = k.mem().rw(uint32_t(at + i * 2));
    // A text cell has its character in the low byte and its attribute in the high one, so 'P' is
    // written as 7050h.
    k.mem().ww(uint32_t(at + i * 2), uint16_t(kBannerAttribute << 8 | uint8_t(kBanner[i])));
  }
  s.bannerUp = 1;
}

void RemoveBanner(Kernel& k) {
  KernelState& s = k.s();
  // Makes the call harmless when no banner is up, so stale cells are not written to the screen.
  if (!s.bannerUp) return;
  uint32_t at = uint32_t(s.videoSeg) * 16;
  for (size_t i = 0; i < kBannerCells; ++i) k.mem().ww(uint32_t(at + i * 2), s.bannerSaved[i]);
  s.bannerUp = 0;
}

}  // namespace kernel
