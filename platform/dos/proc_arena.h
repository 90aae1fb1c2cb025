#pragma once
// DOS's memory arena: the chain of memory control blocks over conventional memory. Every
// header lives in PC memory, so programs that survey or patch the chain see what DOS uses.
#include <cstdint>
#include <functional>

#include "platform/memory.h"

namespace dos {

// The 16-byte header in the paragraph in front of every block.
namespace mcb {
inline constexpr uint16_t kType = 0;   // 'M', or 'Z' for the last block
inline constexpr uint16_t kOwner = 1;  // PSP segment; 0 = free, 8 = DOS
inline constexpr uint16_t kSize = 3;   // paragraphs behind the header
inline constexpr uint16_t kName = 8;   // 8 bytes: the owner's program name (DOS 4+)
inline constexpr uint8_t kMiddle = 'M';
inline constexpr uint8_t kLast = 'Z';
inline constexpr uint16_t kFree = 0;
inline constexpr uint16_t kDosOwner = 8;
}  // namespace mcb

// Function 58h's strategies (the low bits; the high bits are about upper memory).
enum Strategy : uint8_t { kFirstFit = 0, kBestFit = 1, kLastFit = 2 };

class Arena {
 public:
  // The chain starts with the header at firstMcb and ends below top.
  Arena(Memory& mem, uint16_t firstMcb, uint16_t top) : mem_(mem), first_(firstMcb), top_(top) {}

  // One free block over the whole arena.
  void reset();

  struct Result {
    uint16_t error = 0;    // 0, 7 (chain broken), 8 (not enough memory), 9 (not a block)
    uint16_t seg = 0;      // the block (the paragraph behind its header)
    uint16_t largest = 0;  // on error 8: the largest size that was possible
  };
  // Walks the whole chain, joining free neighbours, and takes a block by the strategy.
  Result allocate(uint16_t paragraphs, uint16_t owner, uint8_t strategy);
  // Marks the block free; neighbours are joined by the next walk.
  uint16_t release(uint16_t seg);
  // Grows or shrinks the block in place; the free blocks behind it are joined first.
  Result resize(uint16_t seg, uint16_t paragraphs);
  // The largest free block after a joining walk, or error 7.
  Result largestFree();

  bool isBlock(uint16_t seg) const;
  // Every header in chain order; false from the visitor stops. Error 7 when the chain is
  // broken before its end.
  uint16_t forEach(const std::function<bool(uint16_t mcbSeg)>& visit) const;

  uint8_t type(uint16_t mcbSeg) const { return mem_.rb(at(mcbSeg, mcb::kType)); }
  uint16_t owner(uint16_t mcbSeg) const { return mem_.rw(at(mcbSeg, mcb::kOwner)); }
  uint16_t size(uint16_t mcbSeg) const { return mem_.rw(at(mcbSeg, mcb::kSize)); }
  void setOwner(uint16_t mcbSeg, uint16_t o) { mem_.ww(at(mcbSeg, mcb::kOwner), o); }
  // The 8 name bytes, zero-padded.
  void setName(uint16_t mcbSeg, const char* name, size_t n);

 private:
  static uint32_t at(uint16_t mcbSeg, uint16_t off) { return uint32_t(mcbSeg) * 16 + off; }
  void write(uint16_t mcbSeg, uint8_t type, uint16_t owner, uint16_t size);
  // The header behind this one, or 0 when it would lie outside the arena.
  uint16_t next(uint16_t mcbSeg) const;
  bool validHeader(uint16_t mcbSeg) const;
  // Joins the free blocks that follow mcbSeg into it; false when the chain is broken.
  bool joinFollowing(uint16_t mcbSeg);
  // Cuts the block down to n paragraphs; the rest becomes a free block behind it.
  void split(uint16_t mcbSeg, uint16_t n);

  Memory& mem_;
  uint16_t first_;
  uint16_t top_;
};

}  // namespace dos
