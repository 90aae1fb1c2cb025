/*
 * Stores each handle's pages as one contiguous byte vector, whose size gives the page count. used_
 * must equal the sum of those counts, so allocating, resizing and releasing each adjust it.
 */
#include "platform/ems/page_pool.h"

namespace ems {

PagePool::PagePool(uint16_t totalPages) : total_(totalPages) { handles_[0].open = true; }

uint16_t PagePool::openCount() const {
  uint16_t n = 0;
  for (const Handle& h : handles_) n = uint16_t(n + (h.open ? 1 : 0));
  return n;
}

Status PagePool::checkCount(uint16_t count, uint16_t heldNow) const {
  if (count > total_) return kMoreThanTotal;
  // Pages already held count as available: with 2 free and 3 held, a handle may grow to 5.
  if (count > freePages() + heldNow) return kMoreThanFree;
  return kOk;
}

Status PagePool::allocate(uint16_t count, uint16_t& handle) {
  int slot = -1;
  for (uint16_t i = 1; i < kHandleCount && slot < 0; ++i) {
    if (!handles_[i].open) slot = i;
  }
  if (slot < 0) return kNoMoreHandles;
  // Checked before the slot is touched, so a refusal changes nothing.
  if (Status s = checkCount(count, 0); s != kOk) return s;
  Handle& h = handles_[slot];
  h.open = true;
  h.bytes.assign(size_t(count) * kPageBytes, 0);
  h.name = HandleName{};
  used_ = uint16_t(used_ + count);
  handle = uint16_t(slot);
  return kOk;
}

Status PagePool::reallocate(uint16_t handle, uint16_t count) {
  uint16_t held = pages(handle);
  if (Status s = checkCount(count, held); s != kOk) return s;
  handles_[handle].bytes.resize(size_t(count) * kPageBytes, 0);
  used_ = uint16_t(used_ - held + count);
  return kOk;
}

void PagePool::release(uint16_t handle) {
  Handle& h = handles_[handle];
  // Read before the clear, after which pages() would give 0.
  used_ = uint16_t(used_ - pages(handle));
  h.bytes.clear();
  h.bytes.shrink_to_fit();
  h.name = HandleName{};
  h.open = handle == 0;
}

uint8_t* PagePool::page(uint16_t handle, uint16_t logical) {
  if (!isOpen(handle) || logical >= pages(handle)) return nullptr;
  // The pointer holds only until the handle is resized or released, since the vector may move its
  // bytes.
  return handles_[handle].bytes.data() + size_t(logical) * kPageBytes;
}

int PagePool::findName(const HandleName& name) const {
  for (uint16_t i = 0; i < kHandleCount; ++i) {
    if (handles_[i].open && handles_[i].name == name) return i;
  }
  return -1;
}

}  // namespace ems
