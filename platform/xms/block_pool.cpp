/*
 * Hands out extended memory by handle and keeps no list of free space. gaps() derives the free
 * stretches from the used blocks on each call, and the queries and the first-fit placement are
 * built on it. Start and size are bookkeeping for addresses only, as each block's bytes sit in a
 * vector of its own. A lock count above zero bars a block from release and reallocation, so its
 * address stays fixed.
 */
#include "platform/xms/block_pool.h"

#include <algorithm>
#include <utility>

namespace xms {

// Sorts the used ranges by start and visits the space between them. In a pool of 100 KB with
// blocks at 0..10 and 30..50 it visits (10, 20) and (50, 50). Handles begin at 1, so ignore = 0
// leaves no block out.
template <class Visit>
void BlockPool::gaps(uint16_t ignore, Visit visit) const {
  std::vector<std::pair<uint32_t, uint32_t>> taken;  // start, end
  for (uint16_t h = 1; h <= kHandleCount; ++h) {
    const Block& b = blocks_[h];
    if (b.used && b.sizeKb > 0 && h != ignore) taken.emplace_back(b.startKb, b.startKb + b.sizeKb);
  }
  std::sort(taken.begin(), taken.end());
  uint32_t at = 0;
  for (const auto& [start, end] : taken) {
    if (start > at) visit(at, start - at);
    at = end;
  }
  if (sizeKb_ > at) visit(at, sizeKb_ - at);
}

uint32_t BlockPool::largestGap(uint16_t ignore) const {
  uint32_t best = 0;
  gaps(ignore, [&](uint32_t, uint32_t size) { best = std::max(best, size); });
  return best;
}

bool BlockPool::findGap(uint32_t kb, uint16_t ignore, uint32_t& startKb) const {
  bool found = false;
  gaps(ignore, [&](uint32_t start, uint32_t size) {
    // The walk cannot be stopped early, so the flag keeps the first fit, which is the lowest.
    // Without a fit startKb stays as it was.
    if (!found && size >= kb) {
      found = true;
      startKb = start;
    }
  });
  return found;
}

uint32_t BlockPool::freeKb() const {
  uint32_t total = 0;
  gaps(0, [&](uint32_t, uint32_t size) { total += size; });
  return total;
}

uint16_t BlockPool::freeHandles() const {
  uint16_t n = 0;
  for (uint16_t h = 1; h <= kHandleCount; ++h) n = uint16_t(n + (blocks_[h].used ? 0 : 1));
  return n;
}

Error BlockPool::allocate(uint32_t kb, uint16_t& handle) {
  uint16_t slot = 0;
  for (uint16_t h = 1; h <= kHandleCount && slot == 0; ++h) {
    if (!blocks_[h].used) slot = h;
  }
  if (slot == 0) return kOutOfHandles;
  uint32_t start = 0;
  // Nothing is changed until both a slot and a gap are found. A block of 0 KB takes a handle but
  // no space.
  if (kb > 0 && !findGap(kb, 0, start)) return kOutOfMemory;
  Block& b = blocks_[slot];
  b.used = true;
  b.startKb = start;
  b.sizeKb = kb;
  b.locks = 0;
  b.bytes.assign(size_t(kb) * 1024, 0);
  handle = slot;
  return kNone;
}

Error BlockPool::release(uint16_t handle) {
  if (!valid(handle)) return kInvalidHandle;
  Block& b = blocks_[handle];
  if (b.locks > 0) return kLocked;
  b = Block{};
  return kNone;
}

Error BlockPool::reallocate(uint16_t handle, uint32_t kb) {
  if (!valid(handle)) return kInvalidHandle;
  Block& b = blocks_[handle];
  if (b.locks > 0) return kLocked;
  uint32_t start = b.startKb;
  // In place when the gap it stands in holds the new size; else the lowest gap that does.
  bool inPlace = false;
  // With its own block ignored, the space it occupies and the free space on both sides form one
  // gap. A block at 10 in an otherwise empty pool of 50 KB can grow to 40 in place; 41 would end
  // at 51, so it moves to 0.
  gaps(handle, [&](uint32_t gapStart, uint32_t size) {
    if (gapStart <= b.startKb && b.startKb + kb <= gapStart + size) inPlace = true;
  });
  if (kb > 0 && !inPlace && !findGap(kb, handle, start)) return kOutOfMemory;
  b.startKb = kb > 0 ? start : 0;
  b.sizeKb = kb;
  // A move needs no copying: only startKb changes, while resize keeps the leading bytes and zeroes
  // the added ones.
  b.bytes.resize(size_t(kb) * 1024, 0);
  return kNone;
}

Error BlockPool::lock(uint16_t handle) {
  if (!valid(handle)) return kInvalidHandle;
  Block& b = blocks_[handle];
  // One more lock would wrap the 8-bit count to 0 and make the block look unlocked.
  if (b.locks == kMaxLocks) return kLockOverflow;
  ++b.locks;
  return kNone;
}

Error BlockPool::unlock(uint16_t handle) {
  if (!valid(handle)) return kInvalidHandle;
  Block& b = blocks_[handle];
  if (b.locks == 0) return kNotLocked;
  --b.locks;
  return kNone;
}

}  // namespace xms
