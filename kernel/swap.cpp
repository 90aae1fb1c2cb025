// Swapping through swap files, EMS and XMS, the vector file and the banner.
#include "kernel/swap.h"

#include <algorithm>
#include <cstring>

namespace kernel {

namespace {

// Exchanges one region of conventional memory between the interrupted program and the editor,
// keeping the copy that is out in files, EMS or XMS. The order of calls matters: BuildSwapName
// sets the file name, PrepareSwapFiles decides where vector tables are kept, and
// ChooseMediumAndWrite relies on both when it picks a medium and stores the first image. SwapIn
// and SwapOut then work as a pair until ReleaseMedium gives the medium back. The interrupt vector
// table changes along with the region: slot 1 holds the program's table, slot 2 the editor's, and
// slot 0 is live while a medium transfers. All state lives in the resident KernelState, outside
// the region being replaced.
constexpr char kDefaultSwapName[] = "C:\\PELMATSR.SW1";
constexpr char kSwapFileName[] = "PelmaTSR.SW1";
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
  // The result is an int so that -1 can mean failure beside the whole 16-bit range of handles.
  FarPtr name = SwapFile(k, digit);
  Regs r;
  r.ax = uint16_t(0x3D00 | mode);
  r.ds = name.seg;
  r.dx = name.off;
  r = k.dos(r);
  return r.cf ? -1 : r.ax;
}

// Function 3Ch truncates a file that already exists, so each swap rewrites its file from the
// start.
int CreateFile(Kernel& k, char digit) {
  FarPtr name = SwapFile(k, digit);
  Regs r;
  r.ax = 0x3C00;
  r.cx = 0;
  r.ds = name.seg;
  r.dx = name.off;
  r = k.dos(r);
  return r.cf ? -1 : r.ax;
}

bool CloseFile(Kernel& k, uint16_t handle) {
  Regs r;
  r.ax = 0x3E00;
  r.bx = handle;
  return !k.dos(r).cf;
}

void DeleteFile(Kernel& k, char digit) {
  FarPtr name = SwapFile(k, digit);
  Regs r;
  r.ax = 0x4100;
  r.ds = name.seg;
  r.dx = name.off;
  k.dos(r);
}

bool Seek(Kernel& k, uint16_t handle, uint32_t offset) {
  Regs r;
  r.ax = 0x4200;
  r.bx = handle;
  r.cx = uint16_t(offset >> 16);
  r.dx = uint16_t(offset);
  return !k.dos(r).cf;
}

// Whole transfers only: a short write is a full disk.
bool Transfer(Kernel& k, uint8_t ah, uint16_t handle, FarPtr at, uint16_t bytes) {
  Regs r;
  r.ax = uint16_t(ah << 8);
  r.bx = handle;
  r.cx = bytes;
  r.ds = at.seg;
  r.dx = at.off;
  r = k.dos(r);
  return !r.cf && r.ax == bytes;
}

// ---- The vector file ----

uint8_t* Stretch(Kernel& k) { return k.area().stretch; }

// The slot transfer of both directions: the stretch is parked in the scratch slot while it
// carries the table.
void SlotTransfer(Kernel& k, int slot, bool save) {
  // When the table is kept in a file, vectorHandle serves as the status of the last transfer: -1
  // for failure, otherwise the number of a handle that is closed again on return.
  KernelState& s = k.s();
  Memory& m = k.mem();
  uint8_t* table = m.at(0, kVectorTableBytes);
  if (s.vectorsInMemory) {
    uint8_t* kept = k.area().memorySlots + size_t(slot) * kVectorTableBytes;
    // The table must not be seen half copied by an interrupt. Interrupts stay off on return;
    // turning them on is left to the caller.
    k.pc().cli();
    if (save) {
      std::memcpy(kept, table, kVectorTableBytes);
    } else {
      std::memcpy(table, kept, kVectorTableBytes);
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
  // The stretch holds live handler code, so it is parked before the table may overwrite it. If
  // parking fails, the stretch is still intact and the rest is skipped.
  bool ok = Seek(k, handle, kScratchSlot * kVectorTableBytes) &&
            Transfer(k, 0x40, handle, stretch, kVectorTableBytes);
  if (ok) {
    if (save) {
      k.pc().cli();
      std::memcpy(Stretch(k), table, kVectorTableBytes);
      ok = Seek(k, handle, uint32_t(slot) * kVectorTableBytes) &&
           Transfer(k, 0x40, handle, stretch, kVectorTableBytes);
    } else {
      // The table is read completely into the stretch before the live one is touched, so a failed
      // read leaves the current vectors in force.
      ok = Seek(k, handle, uint32_t(slot) * kVectorTableBytes) &&
           Transfer(k, 0x3F, handle, stretch, kVectorTableBytes);
      if (ok) {
        k.pc().cli();
        std::memcpy(table, Stretch(k), kVectorTableBytes);
      }
    }
    // The code comes back whether or not the table's transfer worked; otherwise INT 28h would run
    // into vector data.
    bool back = Seek(k, handle, kScratchSlot * kVectorTableBytes) &&
                Transfer(k, 0x3F, handle, stretch, kVectorTableBytes);
    if (!back) RestoreStretchCode(k);
    ok = ok && back;
  }
  // CloseFile stands first so that the handle is given back after a failure too.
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
  // Leftover swap files go first, so that their space counts as free below.
  DeleteFile(k, kEditorImageFile);
  DeleteFile(k, kProgramFile);
  Regs r;
  r.ax = 0x3600;
  // Function 36h numbers drives from 1 for A. Clearing bit 20h folds lower case, so both 'c' and
  // 'C' give 3. This needs the drive letter that BuildSwapName checks for.
  r.dx = uint8_t((s.swapName[0] & ~0x20) - 'A' + 1);
  r = k.dos(r);
  if (r.ax == 0xFFFF) return false;
  // Sectors per cluster times bytes per sector, in paragraphs, times free clusters: 4 * 512 / 16 =
  // 128, and 1000 free clusters give 128000 paragraphs.
  uint32_t free = uint32_t(r.ax) * r.cx / 16 * r.bx;
  // Two files of the region's size must fit, hence the half. For a region of 12000 paragraphs,
  // 24000 free are refused and 24002 accepted.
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

bool EmsCall(Kernel& k, Regs& r) {
  k.pc().Int(0x67, r);
  return r.ah() == 0;
}

bool TryEms(Kernel& k) {
  KernelState& s = k.s();
  if (s.emsFrame == 0) return false;
  Regs r;
  r.ax = 0x4300;
  r.bx = s.emsPages;
  if (!EmsCall(k, r)) return false;
  s.emsHandle = r.dx;
  // Handle names exist from EMS 4.0 on. The name is a convenience, so the result of the call is
  // ignored.
  if (s.emsMajor >= 4) {
    FarPtr name = k.far(s.identity.id);
    Regs n;
    n.ax = 0x5301;
    n.dx = s.emsHandle;
    n.ds = name.seg;
    n.si = name.off;
    EmsCall(k, n);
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
    // Rounds up to whole pages. A region of 20000 paragraphs takes four chunks of 4096, then one
    // of 3616, which needs (3616 + 1023) / 1024 = 4 pages.
    uint16_t pages = uint16_t((chunk + kEmsPageParagraphs - 1) / kEmsPageParagraphs);
    for (uint16_t i = 0; i < pages; ++i) {
      Regs r;
      r.ax = uint16_t(0x4400 | i);
      // The logical page follows from what is done: after 16384 paragraphs the next chunk starts
      // at page 16. Chunks before the last are full, so the division is exact.
      r.bx = uint16_t(done / kEmsPageParagraphs + i);
      r.dx = s.emsHandle;
      if (!EmsCall(k, r)) return false;
    }
    uint32_t region = uint32_t(s.regionSeg + done) * 16;
    uint32_t frame = uint32_t(s.emsFrame) * 16;
    size_t bytes = size_t(chunk) * 16;
    k.pc().cli();
    uint8_t* a = m.at(region, bytes);
    uint8_t* b = m.at(frame, bytes);
    if (!a || !b) return false;
    // An exchange needs just one set of pages, which holds whichever side is out of memory. XMS
    // and disk keep a separate copy for each side.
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

// Saves or restores the page frame's mapping under the kernel's handle. The interrupted program
// may have its own pages mapped there, so SwapIn saves before EmsTransfer remaps the frame and
// SwapOut restores after it.
bool EmsPageMap(Kernel& k, bool save) {
  Regs r;
  r.ax = save ? 0x4700 : 0x4800;
  r.dx = k.s().emsHandle;
  return EmsCall(k, r);
}

// ---- XMS ----

bool XmsCall(Kernel& k, Regs& r) {
  k.pc().callFar(k.s().xmsEntry, r);
  return r.ax == 1;
}

// One 16 KB page more than the EMS count: 20 pages give 21 * 16 = 336 KB for each of the two
// blocks.
uint16_t XmsBlockKb(const KernelState& s) { return uint16_t((s.emsPages + 1) * 16); }

bool TryXms(Kernel& k) {
  KernelState& s = k.s();
  Regs p;
  p.ax = 0x4300;
  k.pc().Int(0x2F, p);
  if (p.al() != 0x80) return false;
  Regs e;
  e.ax = 0x4310;
  k.pc().Int(0x2F, e);
  s.xmsEntry = FarPtr(e.es, e.bx);
  Regs q;
  q.ax = 0x0800;
  k.pc().callFar(s.xmsEntry, q);
  // Function 08h returns the largest free block in AX, so both blocks must fit into that single
  // one.
  if (q.ax < 2u * XmsBlockKb(s)) return false;
  for (int i = 0; i < 2; ++i) {
    Regs a;
    a.ax = 0x0900;
    a.dx = XmsBlockKb(s);
    if (!XmsCall(k, a)) {
      // Without the second block the first is of no use and would stay allocated, so it is freed
      // before giving up.
      if (i == 1) {
        Regs f;
        f.ax = 0x0A00;
        f.dx = s.xmsHandles[0];
        XmsCall(k, f);
      }
      return false;
    }
    s.xmsHandles[i] = a.dx;
  }
  return true;
}

// One move between the region (handle 0) and an XMS handle.
bool XmsMoveRegion(Kernel& k, bool toXms, uint16_t handle) {
  KernelState& s = k.s();
  // With handle 0 the driver takes the offset as segment:offset, segment in the high word: segment
  // 2000h becomes 20000000h, not a linear address.
  uint32_t conventional = uint32_t(s.regionSeg) << 16;
  s.move.length = uint32_t(s.regionParagraphs) * 16;
  s.move.sourceHandle = toXms ? 0 : handle;
  s.move.sourceOffset = toXms ? conventional : 0;
  s.move.destHandle = toXms ? handle : 0;
  s.move.destOffset = toXms ? 0 : conventional;
  FarPtr at = k.far(&s.move);
  Regs r;
  r.ax = 0x0B00;
  r.ds = at.seg;
  r.si = at.off;
  return XmsCall(k, r);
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
  // The field may be filled to its last byte without a terminator. Even then 64 + 1 + 12
  // characters and the closing zero make 78 bytes, within the 80 of swapName.
  size_t n = strnlen(dir, sizeof s.options.swapDirectory);
  std::memset(s.swapName, 0, sizeof s.swapName);
  if (n == 0) {
    std::memcpy(s.swapName, kDefaultSwapName, sizeof kDefaultSwapName);
  } else {
    std::memcpy(s.swapName, dir, n);
    if (dir[n - 1] != '\\') s.swapName[n++] = '\\';
    std::memcpy(s.swapName + n, kSwapFileName, sizeof kSwapFileName);
  }
  // The name's last character is the file digit: index 14 for the default name.
  s.digitAt = uint8_t(std::strlen(s.swapName) - 1);
  // Only a name with a drive and a path from the root is accepted; it stays valid when the current
  // drive or directory changes.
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
  // vectorsInMemory means that PrepareSwapFiles could not write its files, so disk is ruled out as
  // a medium too.
  bool diskPossible = !s.vectorsInMemory;
  auto tryDisk = [&] { return diskPossible && DiskUsable(k); };
  uint8_t want = s.options.swapMethod;
  s.medium = kMediumNone;
  // An explicit wish for disk has no fallback, whereas EMS, XMS and automatic go on to the other
  // media, ending with disk.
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
  // Having no medium is a valid outcome: the region stays in place and swaps exchange only vector
  // tables.
  if (s.medium == kMediumNone) return true;

  ShowBanner(k);
  bool ok = true;
  // A failed copy into EMS gives the pages back and falls through to the disk branch if the disk
  // has room.
  if (s.medium == kMediumEms && !EmsTransfer(k, false)) {
    Regs r;
    r.ax = 0x4500;
    r.dx = s.emsHandle;
    EmsCall(k, r);
    s.medium = tryDisk() ? kMediumDisk : kMediumNone;
  }
  if (s.medium == kMediumDisk) {
    // Both files are written in full, so a disk that cannot hold two copies shows up here rather
    // than at the first swap.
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

void SaveSlot(Kernel& k, int slot) { SlotTransfer(k, slot, true); }
void LoadSlot(Kernel& k, int slot) { SlotTransfer(k, slot, false); }

void ReleaseMedium(Kernel& k) {
  KernelState& s = k.s();
  switch (s.medium) {
    case kMediumDisk:
      DeleteFile(k, kEditorImageFile);
      DeleteFile(k, kProgramFile);
      break;
    case kMediumEms: {
      Regs r;
      r.ax = 0x4500;
      r.dx = s.emsHandle;
      EmsCall(k, r);
      break;
    }
    case kMediumXms:
      // Both blocks are freed, as TryXms succeeds only with both allocated.
      for (uint16_t h : s.xmsHandles) {
        Regs r;
        r.ax = 0x0A00;
        r.dx = h;
        XmsCall(k, r);
      }
      break;
  }
  // Done for every medium, even none, because the vector file exists independently of it. Slots
  // kept in the file are gone afterwards.
  if (!s.vectorsInMemory) DeleteFile(k, kVectorFile);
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

bool ReadRegion(Kernel& k, uint16_t handle, uint16_t seg, uint16_t paragraphs) {
  bool ok = true;
  while (paragraphs > 0) {
    uint16_t chunk = std::min(paragraphs, kMaxFileChunk);
    Regs r;
    r.ax = 0x3F00;
    r.bx = handle;
    r.cx = uint16_t(chunk * 16);
    r.ds = seg;
    r.dx = 0;
    r = k.dos(r);
    if (r.cf) {
      ok = false;
      break;
    }
    // Unlike Transfer, a short read is no error here: the end of the file ends the loop and the
    // result stays true.
    if (r.ax == 0) break;
    seg = uint16_t(seg + r.ax / 16);
    paragraphs = uint16_t(paragraphs - std::min<uint16_t>(paragraphs, uint16_t(r.ax / 16)));
    if (r.ax < 16) break;
  }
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
