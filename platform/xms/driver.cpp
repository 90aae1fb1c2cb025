/*
 * Serves XMS calls made through registers. call() hands the registers to dispatch(), which picks
 * the function by AH and works on the block pool, the HMA flag or the A20 count, then turns the
 * returned Error into the AX and BL convention. Handlers write their other result registers
 * themselves, often over the DX that carried the handle.
 */
#include "platform/xms/driver.h"

#include <algorithm>

#include "platform/xms/xms.h"

namespace xms {

namespace {
// A pool of 65536 KB reports as 65535; a plain cast would give 0.
uint16_t clampKb(uint32_t kb) { return uint16_t(std::min<uint32_t>(kb, 0xFFFF)); }
}  // namespace

void Driver::call(Regs& r) {
  // Taken before dispatch(), which overwrites AX for some functions.
  uint8_t function = r.ah();
  Error e = dispatch(r);
  if (e != kNone) {
    r.ax = 0;
    r.bl() = e;
  } else if (function != 0x00 && function != 0x08) {
    // Functions 00h and 08h are left out because their AX already holds the version or the largest
    // free block.
    r.ax = 1;
  }
}

Error Driver::dispatch(Regs& r) {
  switch (r.ah()) {
    case 0x00:  // version, revision, HMA present
      r.ax = kVersion;
      r.bx = kRevision;
      r.dx = 1;
      return kNone;
    case 0x01:  // the whole HMA to one caller, whatever DX asks
      if (hmaTaken_) return kHmaInUse;
      hmaTaken_ = true;
      return kNone;
    case 0x02:
      if (!hmaTaken_) return kHmaNotAllocated;
      hmaTaken_ = false;
      return kNone;
    // This PC's address space does not wrap at 1 MB: A20 is always on and cannot be turned off.
    case 0x03:
      return kNone;
    case 0x04:
      return kA20StillEnabled;
    case 0x05:
      ++localA20_;
      return kNone;
    case 0x06:
      // The count stops at 0 so that an extra disable does not wrap it; the answer is the same
      // either way.
      if (localA20_ > 0) --localA20_;
      return kA20StillEnabled;
    case 0x07:
      r.bl() = kNone;
      return kNone;
    case 0x08:
      return queryFree(r);
    case 0x09: {
      // A separate variable leaves the requested size in DX when the allocation fails.
      uint16_t handle = 0;
      Error e = pool_.allocate(r.dx, handle);
      if (e == kNone) r.dx = handle;
      return e;
    }
    case 0x0A:
      return pool_.release(r.dx);
    case 0x0B:
      return moveBlock(r);
    case 0x0C:
      return lock(r);
    case 0x0D:
      return pool_.unlock(r.dx);
    case 0x0E:
      return handleInfo(r);
    case 0x0F:
      return pool_.reallocate(r.dx, r.bx);
    case 0x10:  // no upper memory blocks on this PC
      r.dx = 0;
      return kNoUmb;
    default:
      return kNotImplemented;
  }
}

Error Driver::queryFree(Regs& r) {
  r.ax = clampKb(pool_.largestFreeKb());
  r.dx = clampKb(pool_.freeKb());
  // No free memory in total also means no free block, so this one test covers both; call() then
  // sets AX to 0.
  if (r.dx == 0) return kOutOfMemory;
  r.bl() = kNone;
  return kNone;
}

Error Driver::lock(Regs& r) {
  Error e = pool_.lock(r.dx);
  if (e != kNone) return e;
  // Read while DX still holds the handle. A block 64 KB into the pool lies at 120000h, returned as
  // DX = 0012h and BX = 0000h.
  uint32_t lin = pool_.address(r.dx);
  r.dx = uint16_t(lin >> 16);
  r.bx = uint16_t(lin);
  return kNone;
}

Error Driver::handleInfo(Regs& r) {
  if (!pool_.valid(r.dx)) return kInvalidHandle;
  r.bh() = pool_.locks(r.dx);
  r.bl() = uint8_t(pool_.freeHandles());
  // DX is replaced last because the lookups above still need it as the handle.
  r.dx = clampKb(pool_.sizeKb(r.dx));
  return kNone;
}

}  // namespace xms
