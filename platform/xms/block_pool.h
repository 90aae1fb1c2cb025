#pragma once
// Extended memory behind the XMS driver: blocks in KB units, placed first-fit in the address
// space above the HMA so that lock addresses and fragmentation are as on a real machine.
// Each block's bytes are kept apart, so host memory is used only for what is allocated.
#include <cstdint>
#include <vector>

#include "platform/xms/errors.h"

namespace xms {

inline constexpr uint32_t kExtendedBase = 0x110000;  // linear address of the first KB
inline constexpr uint16_t kHandleCount = 32;
inline constexpr uint8_t kMaxLocks = 255;

class BlockPool {
 public:
  explicit BlockPool(uint32_t sizeKb) : sizeKb_(sizeKb), blocks_(kHandleCount + 1) {}

  uint32_t largestFreeKb() const { return largestGap(0); }
  uint32_t freeKb() const;
  uint16_t freeHandles() const;

  // Handles are 1..kHandleCount.
  bool valid(uint16_t handle) const { return handle >= 1 && handle <= kHandleCount && blocks_[handle].used; }
  uint32_t sizeKb(uint16_t handle) const { return blocks_[handle].sizeKb; }
  uint32_t sizeBytes(uint16_t handle) const { return blocks_[handle].sizeKb * 1024; }
  uint8_t locks(uint16_t handle) const { return blocks_[handle].locks; }
  uint32_t address(uint16_t handle) const { return kExtendedBase + blocks_[handle].startKb * 1024; }
  uint8_t* bytes(uint16_t handle) { return blocks_[handle].bytes.data(); }

  Error allocate(uint32_t kb, uint16_t& handle);
  Error release(uint16_t handle);
  // Grows or shrinks an unlocked block, moving it when it cannot grow where it is.
  Error reallocate(uint16_t handle, uint32_t kb);
  Error lock(uint16_t handle);
  Error unlock(uint16_t handle);

 private:
  struct Block {
    bool used = false;
    uint32_t startKb = 0;
    uint32_t sizeKb = 0;
    uint8_t locks = 0;
    std::vector<uint8_t> bytes;
  };
  // The start of the lowest gap of at least kb, leaving out one handle's block (0: none).
  bool findGap(uint32_t kb, uint16_t ignore, uint32_t& startKb) const;
  uint32_t largestGap(uint16_t ignore) const;
  // Start and size of the free gaps in address order.
  template <class Visit>
  void gaps(uint16_t ignore, Visit visit) const;

  uint32_t sizeKb_;
  std::vector<Block> blocks_;  // indexed by handle; 0 unused
};

}  // namespace xms
