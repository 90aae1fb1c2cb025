/*
 * Keeps the frame's bytes in PC memory and the pool's pages in step while mappings change. map_
 * records what each physical page shows, and the copies in both directions look up their pool page
 * through it. Code that reads the pool directly must call flush() first, and reload() after
 * changing it.
 */
#include "platform/ems/page_frame.h"

#include <cstring>

namespace ems {

PageFrame::PageFrame(Memory& mem, PagePool& pool, uint16_t frameSeg)
    : mem_(mem), pool_(pool), seg_(frameSeg) {
  for (uint16_t p = 0; p < kPhysicalPages; ++p) mem_.fill(frameAt(p), 0xFF, kPageBytes);
}

// Matches only the first segment of a page: D400h is page 1 in a frame at D000h, D401h is -1.
int PageFrame::physicalAt(uint16_t segment) const {
  for (uint16_t p = 0; p < kPhysicalPages; ++p) {
    if (this->segment(p) == segment) return p;
  }
  return -1;
}

bool PageFrame::valid(const Mapping& m) const {
  if (m == Mapping{}) return true;
  return pool_.page(m.handle, m.logical) != nullptr;
}

void PageFrame::flushPage(uint16_t physical) {
  const Mapping& m = map_[physical];
  // An unmapped page finds no pool page, so nothing is copied.
  if (uint8_t* page = pool_.page(m.handle, m.logical)) {
    std::memcpy(page, mem_.at(frameAt(physical), kPageBytes), kPageBytes);
  }
}

void PageFrame::flush() {
  for (uint16_t p = 0; p < kPhysicalPages; ++p) flushPage(p);
}

void PageFrame::reload() {
  for (uint16_t p = 0; p < kPhysicalPages; ++p) {
    if (const uint8_t* page = pool_.page(map_[p].handle, map_[p].logical)) {
      std::memcpy(mem_.at(frameAt(p), kPageBytes), page, kPageBytes);
    }
  }
}

bool PageFrame::touchesMapped(uint32_t lin, uint32_t n) const {
  for (uint16_t p = 0; p < kPhysicalPages; ++p) {
    if (map_[p] == Mapping{}) continue;
    uint32_t start = frameAt(p);
    if (lin < start + kPageBytes && start < lin + n) return true;
  }
  return false;
}

void PageFrame::map(uint16_t physical, Mapping m) {
  if (map_[physical] == m) return;
  // Must run while map_ still names the outgoing page, which is where the bytes belong.
  flushPage(physical);
  // Another physical page showing the same logical page may hold newer data.
  for (uint16_t p = 0; p < kPhysicalPages; ++p) {
    if (p != physical && map_[p] == m) flushPage(p);
  }
  map_[physical] = m;
  if (const uint8_t* page = pool_.page(m.handle, m.logical)) {
    std::memcpy(mem_.at(frameAt(physical), kPageBytes), page, kPageBytes);
  } else {
    map_[physical] = Mapping{};
  }
}

void PageFrame::setPageMap(const PageMap& m) {
  for (uint16_t p = 0; p < kPhysicalPages; ++p) map(p, m[p]);
}

void PageFrame::dropGone() {
  // Copies nothing back. A mapping left behind would let a later flush write old frame bytes into
  // a new owner of the same handle number.
  for (Mapping& m : map_) {
    if (!valid(m)) m = Mapping{};
  }
}

}  // namespace ems
