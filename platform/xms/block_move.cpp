// Function 0Bh: a move between extended memory blocks and real-mode memory, described by
// the structure at DS:SI (length, source handle and offset, destination handle and offset).
// Handle 0 is real-mode memory, its offset a segment:offset pair.
#include <cstring>

#include "platform/xms/driver.h"

namespace xms {

namespace {
struct Side {
  uint16_t handle;
  uint32_t offset;
  Error badHandle;
  Error badOffset;
};
}  // namespace

Error Driver::moveBlock(const Regs& r) {
  uint32_t at = FarPtr(r.ds, r.si).linear();
  Memory& m = pc_.mem;
  uint32_t length = m.rd(at);
  if (length & 1) return kInvalidLength;
  const Side sides[2] = {{m.rw(at + 4), m.rd(at + 6), kInvalidSourceHandle, kInvalidSourceOffset},
                         {m.rw(at + 10), m.rd(at + 12), kInvalidDestHandle, kInvalidDestOffset}};
  uint8_t* bytes[2] = {};
  for (int i = 0; i < 2; ++i) {
    const Side& s = sides[i];
    if (s.handle == 0) {
      uint32_t lin = FarPtr(uint16_t(s.offset >> 16), uint16_t(s.offset)).linear();
      if (!m.inRange(lin, length)) return s.badOffset;
      bytes[i] = m.at(lin, length);
    } else {
      if (!pool_.valid(s.handle)) return s.badHandle;
      uint32_t size = pool_.sizeBytes(s.handle);
      if (s.offset > size || (length > 0 && s.offset == size)) return s.badOffset;
      if (length > size - s.offset) return kInvalidLength;
      bytes[i] = pool_.bytes(s.handle) + s.offset;
    }
  }
  // Overlapping areas of one block (or of real-mode memory) are moved as if through a buffer.
  if (length > 0) std::memmove(bytes[1], bytes[0], length);
  return kNone;
}

}  // namespace xms
