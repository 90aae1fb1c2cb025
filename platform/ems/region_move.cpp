// Function 57h: moving or exchanging a region between conventional and expanded memory,
// without touching the page map.
#include <algorithm>
#include <cstring>

#include "platform/ems/manager.h"

namespace ems {

namespace {
constexpr uint32_t kOneMeg = 0x100000;

// One side of the request: a type byte, a handle, an offset and a segment or logical page.
struct Side {
  uint8_t type;
  uint16_t handle;
  uint16_t offset;
  uint16_t segOrPage;
};

Side readSide(const Memory& m, uint32_t at) {
  return Side{m.rb(at), m.rw(at + 1), m.rw(at + 3), m.rw(at + 5)};
}

struct Range {
  uint8_t* bytes = nullptr;
  bool conventional = false;
  uint32_t linear = 0;
};
}  // namespace

Status Manager::moveRegion(Regs& r) {
  if (r.al() > 0x01) return kUndefinedSubfunction;
  bool exchange = r.al() == 0x01;
  uint32_t at = FarPtr(r.ds, r.si).linear();
  uint32_t length = pc_.mem.rd(at);
  Side sides[2] = {readSide(pc_.mem, at + 4), readSide(pc_.mem, at + 11)};
  if (length > kOneMeg) return kRegionTooLong;

  frame_.flush();
  Range ranges[2];
  for (int i = 0; i < 2; ++i) {
    const Side& s = sides[i];
    Range& out = ranges[i];
    if (s.type == 0) {
      out.conventional = true;
      out.linear = FarPtr(s.segOrPage, s.offset).linear();
      if (out.linear + length > kOneMeg) return kWrapsPastOneMeg;
      if (frame_.touchesMapped(out.linear, length)) return kConventionalOverlap;
      out.bytes = pc_.mem.at(out.linear, length);
    } else if (s.type == 1) {
      if (!open(s.handle)) return kInvalidHandle;
      if (s.offset >= kPageBytes) return kOffsetBeyondPage;
      if (s.segOrPage >= pool_.pages(s.handle)) return kLogicalPageOutOfRange;
      uint32_t start = s.segOrPage * kPageBytes + s.offset;
      if (start + length > pool_.pages(s.handle) * kPageBytes) return kLengthBeyondHandle;
      out.bytes = pool_.page(s.handle, s.segOrPage) + s.offset;
    } else {
      return kUndefinedMemoryType;
    }
  }
  if (length == 0) return kOk;

  uint8_t* src = ranges[0].bytes;
  uint8_t* dst = ranges[1].bytes;
  // Both sides lie in the same host array when they overlap at all.
  bool overlap = sides[0].type == sides[1].type &&
                 (sides[0].type == 0 || sides[0].handle == sides[1].handle) &&
                 src < dst + length && dst < src + length;
  if (exchange) {
    if (overlap) return kExchangeOverlap;
    std::swap_ranges(src, src + length, dst);
  } else {
    std::memmove(dst, src, length);
  }
  frame_.reload();
  return overlap ? kOverlapMoved : kOk;
}

}  // namespace ems
