/*
 * Keeps a chain of 16-byte headers in emulated memory, each giving its block's type, owner and
 * size, so the address of the next header follows from the current one. The walks check a header
 * before following it and report error 7 when the chain does not hold together. Freeing only
 * clears the owner; allocation and resizing later merge adjacent free blocks and split off what is
 * not needed. reset must lay down the first header before anything else runs.
 */
#include "platform/dos/proc_arena.h"

#include <algorithm>

namespace dos {

void Arena::write(uint16_t mcbSeg, uint8_t type, uint16_t owner, uint16_t size) {
  mem_.fill(at(mcbSeg, 0), 0, 16);
  mem_.wb(at(mcbSeg, mcb::kType), type);
  mem_.ww(at(mcbSeg, mcb::kOwner), owner);
  mem_.ww(at(mcbSeg, mcb::kSize), size);
}

void Arena::reset() { write(first_, mcb::kLast, mcb::kFree, uint16_t(top_ - first_ - 1)); }

void Arena::setName(uint16_t mcbSeg, const char* name, size_t n) {
  mem_.fill(at(mcbSeg, mcb::kName), 0, 8);
  mem_.write(at(mcbSeg, mcb::kName), name, std::min<size_t>(n, 8));
}

uint16_t Arena::next(uint16_t mcbSeg) const {
  // The sum is 32 bits wide, so a huge size cannot wrap round to a segment inside the arena.
  uint32_t n = uint32_t(mcbSeg) + 1 + size(mcbSeg);
  return n < top_ ? uint16_t(n) : 0;
}

bool Arena::validHeader(uint16_t mcbSeg) const {
  if (mcbSeg < first_ || mcbSeg >= top_) return false;
  uint8_t t = type(mcbSeg);
  // The last block may end exactly at top_, while a middle block must leave room for another
  // header.
  if (t == mcb::kLast) return uint32_t(mcbSeg) + 1 + size(mcbSeg) <= top_;
  return t == mcb::kMiddle && next(mcbSeg) != 0;
}

bool Arena::isBlock(uint16_t seg) const {
  if (seg <= first_ || seg > top_) return false;
  uint8_t t = type(uint16_t(seg - 1));
  return t == mcb::kMiddle || t == mcb::kLast;
}

uint16_t Arena::forEach(const std::function<bool(uint16_t)>& visit) const {
  for (uint16_t s = first_;;) {
    if (!validHeader(s)) return 7;
    if (!visit(s) || type(s) == mcb::kLast) return 0;
    s = next(s);
  }
}

bool Arena::joinFollowing(uint16_t mcbSeg) {
  while (type(mcbSeg) == mcb::kMiddle) {
    uint16_t n = next(mcbSeg);
    if (!validHeader(n)) return false;
    if (owner(n) != mcb::kFree) return true;
    uint8_t t = type(n);
    // The absorbed header's paragraph becomes usable too: sizes 3 and 5 join to 9.
    uint16_t joined = uint16_t(size(mcbSeg) + 1 + size(n));
    mem_.wb(at(mcbSeg, mcb::kType), t);
    mem_.ww(at(mcbSeg, mcb::kSize), joined);
  }
  return true;
}

void Arena::split(uint16_t mcbSeg, uint16_t n) {
  uint16_t sz = size(mcbSeg);
  if (n >= sz) return;
  uint16_t rest = uint16_t(mcbSeg + 1 + n);
  // Written before the type below changes, so the remainder inherits 'Z' when the block was last.
  // Cutting size 10 to 4 leaves 5 free, one paragraph going to the new header.
  write(rest, type(mcbSeg), mcb::kFree, uint16_t(sz - n - 1));
  mem_.wb(at(mcbSeg, mcb::kType), mcb::kMiddle);
  mem_.ww(at(mcbSeg, mcb::kSize), n);
}

Arena::Result Arena::allocate(uint16_t paragraphs, uint16_t owner, uint8_t strategy) {
  uint16_t chosen = 0, chosenSize = 0, largest = 0;
  for (uint16_t s = first_;;) {
    if (!validHeader(s)) return {7, 0, 0};
    if (this->owner(s) == mcb::kFree) {
      if (!joinFollowing(s)) return {7, 0, 0};
      uint16_t sz = size(s);
      largest = std::max(largest, sz);
      if (sz >= paragraphs) {
        // The strict comparison makes best fit keep the lowest of equally small blocks.
        bool take = chosen == 0 || (strategy == kBestFit && sz < chosenSize) ||
                    strategy == kLastFit;
        if (take) chosen = s, chosenSize = sz;
      }
    }
    if (type(s) == mcb::kLast) break;
    s = next(s);
  }
  if (chosen == 0) return {8, 0, largest};
  if (strategy == kLastFit && chosenSize > paragraphs) {
    // The top of the block is handed out; its bottom stays free.
    split(chosen, uint16_t(chosenSize - paragraphs - 1));
    // With 10 paragraphs free and 4 wanted, the split keeps 5 below and this steps to the header
    // of the upper 4.
    chosen = uint16_t(chosen + 1 + size(chosen));
  } else {
    split(chosen, paragraphs);
  }
  setOwner(chosen, owner);
  setName(chosen, "", 0);
  return {0, uint16_t(chosen + 1), 0};
}

Arena::Result Arena::largestFree() {
  Result r = allocate(0xFFFF, 0, kFirstFit);
  // A block of FFFFh paragraphs cannot fit under the top of conventional memory.
  return r.error == 8 ? Result{0, 0, r.largest} : r;
}

uint16_t Arena::release(uint16_t seg) {
  if (!isBlock(seg)) return 9;
  setOwner(uint16_t(seg - 1), mcb::kFree);
  return 0;
}

Arena::Result Arena::resize(uint16_t seg, uint16_t paragraphs) {
  if (!isBlock(seg)) return {9, 0, 0};
  uint16_t s = uint16_t(seg - 1);
  if (!validHeader(s)) return {7, 0, 0};
  uint16_t room = size(s);
  uint16_t n = 0;
  if (type(s) == mcb::kMiddle) {
    n = next(s);
    if (!validHeader(n)) return {7, 0, 0};
    if (owner(n) == mcb::kFree) {
      if (!joinFollowing(n)) return {7, 0, 0};
      room = uint16_t(room + 1 + size(n));
    } else {
      n = 0;
    }
  }
  // Nothing has been done to the block itself yet, so a refusal leaves its size unchanged.
  if (paragraphs > room) return {8, seg, room};
  if (n != 0) {
    // Take the free block behind in, then give back what is not wanted.
    // The absorbed header stays in memory, as DOS leaves it.
    mem_.wb(at(s, mcb::kType), type(n));
    mem_.ww(at(s, mcb::kSize), room);
  }
  // Shrinking passes here as well, so the part given back already includes any free neighbour.
  split(s, paragraphs);
  return {0, seg, 0};
}

}  // namespace dos
