#pragma once
// The page frame at D000h: four physical pages, each showing a logical page of a handle.
// PC memory holds the frame's bytes, so programs read and write mapped pages directly; the
// frame is copied back to the pool whenever its page is unmapped, remapped or looked at by
// the manager itself. (The same logical page mapped twice shows the data of its last mapping.)
#include <array>
#include <cstdint>

#include "platform/ems/page_pool.h"
#include "platform/memory.h"

namespace ems {

inline constexpr uint16_t kPhysicalPages = 4;
inline constexpr uint16_t kUnmapped = 0xFFFF;

struct Mapping {
  uint16_t handle = kUnmapped;
  uint16_t logical = kUnmapped;
  bool operator==(const Mapping&) const = default;
};
using PageMap = std::array<Mapping, kPhysicalPages>;

class PageFrame {
 public:
  PageFrame(Memory& mem, PagePool& pool, uint16_t frameSeg);

  uint16_t segment(uint16_t physical) const { return uint16_t(seg_ + physical * (kPageBytes / 16)); }
  // Physical page number of a frame segment, or -1.
  int physicalAt(uint16_t segment) const;

  // Shows the logical page in the physical page (kUnmapped unmaps it).
  void map(uint16_t physical, Mapping m);
  const PageMap& pageMap() const { return map_; }
  void setPageMap(const PageMap& m);
  // Copies every mapped page back to the pool, so the pool holds the latest data.
  void flush();
  // Shows the pool's data of every mapped page again (after the pool changed behind it).
  void reload();
  // True when [lin, lin + n) touches a mapped physical page.
  bool touchesMapped(uint32_t lin, uint32_t n) const;
  // Forgets the pages of a handle that are no longer there (closed or shrunk).
  void dropGone();
  // True when the mapping names an open handle's page or is kUnmapped.
  bool valid(const Mapping& m) const;

 private:
  uint32_t frameAt(uint16_t physical) const { return uint32_t(segment(physical)) << 4; }
  void flushPage(uint16_t physical);

  Memory& mem_;
  PagePool& pool_;
  uint16_t seg_;
  PageMap map_{};
};

}  // namespace ems
