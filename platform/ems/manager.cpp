/*
 * Answers INT 67h calls: call() passes the registers to dispatch(), which picks a handler by AH,
 * and the handler's status goes back in AH. Handlers take their other arguments from registers and
 * from tables in PC memory, then work on two shared parts: the pool, which owns the pages, and the
 * frame, which shows some of them. Calls that take a handle test open() first, because the pool's
 * pages() and name() index their array unchecked. When a call shrinks or closes a handle, the
 * frame must then drop mappings to pages that are gone.
 */
#include "platform/ems/manager.h"

#include "platform/ems/ems.h"

namespace ems {

namespace {
// Each physical page takes a handle word and a logical page word, so four pages make a 16-byte
// map.
constexpr uint8_t kPageMapBytes = kPhysicalPages * 4;
}  // namespace

// pool_ must stay declared before frame_ in the class, since members are built in declaration
// order and the frame is handed a reference to the pool.
Manager::Manager(Pc& pc, uint16_t pages, uint16_t frameSeg)
    : pc_(pc), pool_(pages), frame_(pc.mem, pool_, frameSeg) {}

// dispatch() still needs the function number in AH, so the status may replace it only after the
// handler returns. Handlers put byte results in AL and leave AH alone.
void Manager::call(Regs& r) { r.ah() = dispatch(r); }

Status Manager::dispatch(Regs& r) {
  switch (r.ah()) {
    case 0x40:  // status
      return kOk;
    case 0x41:  // page frame segment
      r.bx = frame_.segment(0);
      return kOk;
    case 0x42:  // unallocated and total pages
      r.bx = pool_.freePages();
      r.dx = pool_.totalPages();
      return kOk;
    case 0x43:
      return allocate(r, false);
    case 0x44:
      return mapPage(r.dx, r.al(), r.bx);
    case 0x45:
      return deallocate(r.dx);
    case 0x46:
      r.al() = kVersion;
      return kOk;
    case 0x47:
      return savePageMap(r.dx);
    case 0x48:
      return restorePageMap(r.dx);
    case 0x4B:  // open handles
      r.bx = pool_.openCount();
      return kOk;
    case 0x4C:  // pages of a handle
      if (!open(r.dx)) return kInvalidHandle;
      r.bx = pool_.pages(r.dx);
      return kOk;
    case 0x4D: {  // pages of every handle: (handle, pages) words at ES:DI
      uint32_t at = FarPtr(r.es, r.di).linear();
      uint16_t n = 0;
      for (uint16_t h = 0; h < kHandleCount; ++h) {
        if (!open(h)) continue;
        // Entries are packed by the running count, not placed by handle number: with handles 0 and
        // 3 open, handle 3's pair lies at offset 4 and BX returns 2.
        pc_.mem.ww(at + n * 4u, h);
        pc_.mem.ww(at + n * 4u + 2, pool_.pages(h));
        ++n;
      }
      r.bx = n;
      return kOk;
    }
    case 0x4E:
      return pageMapArray(r);
    case 0x4F:
      return partialPageMap(r);
    case 0x50:
      return mapMultiple(r);
    case 0x51:
      return reallocate(r);
    case 0x52:
      return attributes(r);
    case 0x53:
      return handleName(r);
    case 0x54:
      return handleDirectory(r);
    case 0x57:
      return moveRegion(r);
    case 0x58:
      return mappableArray(r);
    case 0x59:  // hardware configuration is the operating system's; raw pages are pages
      if (r.al() == 0x00) return kAccessDenied;
      if (r.al() != 0x01) return kUndefinedSubfunction;
      r.bx = pool_.freePages();
      r.dx = pool_.totalPages();
      return kOk;
    case 0x5A:  // standard or raw pages, zero allowed
      if (r.al() > 0x01) return kUndefinedSubfunction;
      return allocate(r, true);
    default:
      return kUndefinedFunction;
  }
}

// Serves 43h and 5Ah, which differ in whether BX may be 0; with allowZero such a call opens a
// handle that owns no pages. DX is written only on success, so a failed call leaves the caller's
// value there.
Status Manager::allocate(Regs& r, bool allowZero) {
  if (r.bx == 0 && !allowZero) return kZeroPages;
  uint16_t handle = 0;
  Status s = pool_.allocate(r.bx, handle);
  if (s == kOk) r.dx = handle;
  return s;
}

Status Manager::deallocate(uint16_t handle) {
  if (!open(handle)) return kInvalidHandle;
  // A handle with a saved map can't be closed until 48h has consumed that map. This keeps the slot
  // in saved_ empty for whichever later allocation reuses the number.
  if (saved_[handle]) return kContextError;
  pool_.release(handle);
  // Has to follow release(): the frame asks the pool which mappings still name a page, and before
  // the release these would all pass.
  frame_.dropGone();
  return kOk;
}

Status Manager::reallocate(Regs& r) {
  if (!open(r.dx)) return kInvalidHandle;
  // The kept pages' newest data may still be in the frame only.
  frame_.flush();
  Status s = pool_.reallocate(r.dx, r.bx);
  frame_.dropGone();
  // BX reports the pages the handle really has, also on failure. A handle of 4 pages that asks for
  // too many gets its status and BX = 4; one shrunk to 2 loses any mapping of logical pages 2 and
  // 3.
  r.bx = pool_.pages(r.dx);
  return s;
}

Status Manager::mapPage(uint16_t handle, uint16_t physical, uint16_t logical) {
  if (!open(handle)) return kInvalidHandle;
  if (physical >= kPhysicalPages) return kPhysicalPageOutOfRange;
  // Tested ahead of the range check, which would refuse FFFFh. No real page has that number, as a
  // handle holds at most 65535 pages, numbered up to FFFEh.
  if (logical == kUnmapped) {
    frame_.map(physical, Mapping{});
    return kOk;
  }
  if (logical >= pool_.pages(handle)) return kLogicalPageOutOfRange;
  frame_.map(physical, Mapping{handle, logical});
  return kOk;
}

Status Manager::mapMultiple(Regs& r) {
  if (r.al() > 0x01) return kUndefinedSubfunction;
  if (!open(r.dx)) return kInvalidHandle;
  // (logical page, physical page or its segment) pairs at DS:SI; all checked before any maps.
  uint32_t at = FarPtr(r.ds, r.si).linear();
  // Pass 0 only checks and pass 1 goes through the table again and maps. If the third pair is bad,
  // the call returns during pass 0 with the first two still unmapped. CX = 0 succeeds without
  // doing anything.
  for (uint16_t pass = 0; pass < 2; ++pass) {
    for (uint16_t i = 0; i < r.cx; ++i) {
      uint16_t logical = pc_.mem.rw(at + i * 4u);
      uint16_t where = pc_.mem.rw(at + i * 4u + 2);
      // With AL = 1 the second word is a segment, so in a frame at D000h the word D400h means
      // physical page 1. With AL = 0 it is the page number itself, and -1 marks either kind as out
      // of range.
      int physical = r.al() == 0x01 ? frame_.physicalAt(where) : where < kPhysicalPages ? where : -1;
      if (physical < 0) return kPhysicalPageOutOfRange;
      if (logical != kUnmapped && logical >= pool_.pages(r.dx)) return kLogicalPageOutOfRange;
      if (pass == 1) mapPage(r.dx, uint16_t(physical), logical);
    }
  }
  return kOk;
}

Status Manager::savePageMap(uint16_t handle) {
  if (!open(handle)) return kInvalidHandle;
  if (saved_[handle]) return kContextAlreadySaved;
  // The handle only selects the slot. The map of the whole frame is stored, whichever handles own
  // the pages in it, and page data isn't copied.
  saved_[handle] = frame_.pageMap();
  return kOk;
}

Status Manager::restorePageMap(uint16_t handle) {
  if (!open(handle)) return kInvalidHandle;
  if (!saved_[handle]) return kNoContextSaved;
  // Other handles in the saved map may have been closed or shrunk since the save; the frame leaves
  // a physical page unmapped when the pool no longer has its logical page.
  frame_.setPageMap(*saved_[handle]);
  // Emptying the slot lets the handle be saved again or deallocated.
  saved_[handle].reset();
  return kOk;
}

void Manager::writePageMap(FarPtr at, const PageMap& m) {
  for (uint16_t p = 0; p < kPhysicalPages; ++p) {
    pc_.mem.ww(at.linear() + p * 4u, m[p].handle);
    pc_.mem.ww(at.linear() + p * 4u + 2, m[p].logical);
  }
}

// Gives a map only if all its entries are valid, so callers can refuse a bad array before changing
// the frame. An unmapped page, written by writePageMap() as two FFFFh words, is accepted.
std::optional<PageMap> Manager::readPageMap(FarPtr at) const {
  PageMap m;
  for (uint16_t p = 0; p < kPhysicalPages; ++p) {
    m[p] = Mapping{pc_.mem.rw(at.linear() + p * 4u), pc_.mem.rw(at.linear() + p * 4u + 2)};
    if (!frame_.valid(m[p])) return std::nullopt;
  }
  return m;
}

Status Manager::pageMapArray(Regs& r) {
  switch (r.al()) {
    case 0x00:
      writePageMap(FarPtr(r.es, r.di), frame_.pageMap());
      return kOk;
    case 0x01:
    case 0x02: {
      std::optional<PageMap> m = readPageMap(FarPtr(r.ds, r.si));
      if (!m) return kSourceArrayCorrupt;
      // The source is already read and checked here, so a corrupt one leaves ES:DI unwritten and
      // overlapping arrays do no harm to the new map. The write must come before setPageMap(), or
      // the outgoing map would be lost.
      if (r.al() == 0x02) writePageMap(FarPtr(r.es, r.di), frame_.pageMap());
      frame_.setPageMap(*m);
      return kOk;
    }
    case 0x03:
      r.al() = kPageMapBytes;
      return kOk;
    default:
      return kUndefinedSubfunction;
  }
}

// A partial map: a count word, then (segment, handle, logical page) for each segment asked.
Status Manager::partialPageMap(Regs& r) {
  switch (r.al()) {
    case 0x00: {  // the segments listed at DS:SI (a count word, then segments) to ES:DI
      uint32_t list = FarPtr(r.ds, r.si).linear();
      uint32_t out = FarPtr(r.es, r.di).linear();
      uint16_t n = pc_.mem.rw(list);
      if (n > kPhysicalPages) return kPhysicalPageOutOfRange;
      // Checks the whole list before the first output word is written, so a bad segment leaves the
      // buffer at ES:DI as it was.
      for (uint16_t i = 0; i < n; ++i) {
        if (frame_.physicalAt(pc_.mem.rw(list + 2 + i * 2u)) < 0) return kPhysicalPageOutOfRange;
      }
      pc_.mem.ww(out, n);
      for (uint16_t i = 0; i < n; ++i) {
        uint16_t seg = pc_.mem.rw(list + 2 + i * 2u);
        const Mapping& m = frame_.pageMap()[frame_.physicalAt(seg)];
        pc_.mem.ww(out + 2 + i * 6u, seg);
        pc_.mem.ww(out + 4 + i * 6u, m.handle);
        pc_.mem.ww(out + 6 + i * 6u, m.logical);
      }
      return kOk;
    }
    case 0x01: {  // back from such a save at DS:SI
      uint32_t in = FarPtr(r.ds, r.si).linear();
      uint16_t n = pc_.mem.rw(in);
      if (n > kPhysicalPages) return kSourceArrayCorrupt;
      // Starts from the current map so that pages not listed keep their mapping. Entries change
      // only this copy, which reaches the frame once all have passed; if a segment is listed
      // twice, the later entry counts.
      PageMap m = frame_.pageMap();
      for (uint16_t i = 0; i < n; ++i) {
        int physical = frame_.physicalAt(pc_.mem.rw(in + 2 + i * 6u));
        Mapping entry{pc_.mem.rw(in + 4 + i * 6u), pc_.mem.rw(in + 6 + i * 6u)};
        if (physical < 0 || !frame_.valid(entry)) return kSourceArrayCorrupt;
        m[physical] = entry;
      }
      frame_.setPageMap(m);
      return kOk;
    }
    case 0x02:
      if (r.bx > kPhysicalPages) return kPhysicalPageOutOfRange;
      // A count word plus 6 bytes per segment: BX = 2 gives 14, and the largest allowed, 4, gives
      // 26.
      r.al() = uint8_t(2 + r.bx * 6);
      return kOk;
    default:
      return kUndefinedSubfunction;
  }
}

Status Manager::attributes(Regs& r) {
  switch (r.al()) {
    case 0x00:  // every handle is volatile
      if (!open(r.dx)) return kInvalidHandle;
      r.al() = 0;
      return kOk;
    case 0x01:
      if (!open(r.dx)) return kInvalidHandle;
      if (r.bl() > 1) return kUndefinedAttribute;
      // Volatile (0) is what each handle already is, so setting it succeeds with nothing to store;
      // non-volatile (1) is a defined value that is refused.
      return r.bl() == 0 ? kOk : kFeatureNotSupported;
    case 0x02:  // volatile handles only
      r.al() = 0;
      return kOk;
    default:
      return kUndefinedSubfunction;
  }
}

HandleName Manager::readName(FarPtr at) const {
  HandleName n;
  for (size_t i = 0; i < n.size(); ++i) n[i] = pc_.mem.rb(at.linear() + uint32_t(i));
  return n;
}

Status Manager::handleName(Regs& r) {
  if (r.al() > 0x01) return kUndefinedSubfunction;
  if (!open(r.dx)) return kInvalidHandle;
  if (r.al() == 0x00) {
    const HandleName& n = pool_.name(r.dx);
    pc_.mem.write(FarPtr(r.es, r.di).linear(), n.data(), n.size());
    return kOk;
  }
  HandleName n = readName(FarPtr(r.ds, r.si));
  int holder = pool_.findName(n);
  // Names are unique among open handles, except the null name, which any number of them may share.
  // The holder test lets a handle be given its own name again.
  if (n != HandleName{} && holder >= 0 && holder != r.dx) return kNameExists;
  pool_.setName(r.dx, n);
  return kOk;
}

Status Manager::handleDirectory(Regs& r) {
  switch (r.al()) {
    case 0x00: {  // (handle, name) entries of 10 bytes at ES:DI
      uint32_t at = FarPtr(r.es, r.di).linear();
      // A byte is enough, as at most 255 handles can be open.
      uint8_t n = 0;
      for (uint16_t h = 0; h < kHandleCount; ++h) {
        if (!open(h)) continue;
        pc_.mem.ww(at + n * 10u, h);
        pc_.mem.write(at + n * 10u + 2, pool_.name(h).data(), sizeof(HandleName));
        ++n;
      }
      r.al() = n;
      return kOk;
    }
    case 0x01: {
      HandleName n = readName(FarPtr(r.ds, r.si));
      // Unnamed handles hold the null name, so a search for it would just find the lowest of them.
      if (n == HandleName{}) return kNameExists;
      int holder = pool_.findName(n);
      if (holder < 0) return kNameNotFound;
      r.dx = uint16_t(holder);
      return kOk;
    }
    case 0x02:
      r.bx = kHandleCount;
      return kOk;
    default:
      return kUndefinedSubfunction;
  }
}

Status Manager::mappableArray(Regs& r) {
  if (r.al() > 0x01) return kUndefinedSubfunction;
  if (r.al() == 0x00) {  // (segment, physical page) pairs at ES:DI
    uint32_t at = FarPtr(r.es, r.di).linear();
    for (uint16_t p = 0; p < kPhysicalPages; ++p) {
      pc_.mem.ww(at + p * 4u, frame_.segment(p));
      pc_.mem.ww(at + p * 4u + 2, p);
    }
  }
  // Set for both subfunctions: AL = 1 asks for the count alone, while AL = 0 has also written four
  // pairs, from (D000h, 0) to (DC00h, 3) with the frame at D000h.
  r.cx = kPhysicalPages;
  return kOk;
}

}  // namespace ems
