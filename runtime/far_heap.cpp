#include "runtime/far_heap.h"

#include "platform/int_call.h"

namespace rt {

namespace {

// Requests grow to the next multiple of 8 (an empty request takes 8 too, so that the block
// handed out is never the free block itself).
uint32_t rounded(uint32_t bytes) { return bytes == 0 ? 8 : (bytes + 7) & ~uint32_t(7); }

// A view of a header in the machine's memory: setters write there at once. Sizes are split, so 40
// bytes are stored as 2 paragraphs and 8 bytes.
struct FreeBlock {
  Memory& m;
  uint32_t at;  // linear address of the header
  FarPtr next() const { return m.rfar(at + kFreeNext); }
  void setNext(FarPtr p) { m.wfar(at + kFreeNext, p); }
  uint32_t size() const {
    return uint32_t(m.rw(at + kFreeParagraphs)) * 16 + m.rw(at + kFreeBytes);
  }
  void setSize(uint32_t bytes) {
    m.ww(at + kFreeBytes, uint16_t(bytes & 15));
    m.ww(at + kFreeParagraphs, uint16_t(bytes >> 4));
  }
};

// The list head is a far pointer like a header's next field. As kFreeNext is 0, a block's own
// address serves as a link in the same way, and the first block needs no special case.
uint32_t headAddress(const Program& p) {
  return p.data(uint16_t(offsetof(RuntimeData, heapHead))).linear();
}

}  // namespace

void FarHeapFormat(const Program& p, uint16_t start, uint16_t paragraphs) {
  RuntimeData& rd = p.rt();
  rd.heapStart = start;
  rd.heapSize = paragraphs;
  rd.heapEnd = uint16_t(start + paragraphs);
  rd.heapHead = FarPtr(start, 0);
  rd.statsStale = 1;
  Memory& m = p.mem();
  uint32_t at = FarPtr(start, 0).linear();
  m.wfar(at + kFreeNext, FarPtr());
  m.ww(at + kFreeBytes, 0);
  m.ww(at + kFreeParagraphs, paragraphs);
}

namespace {

void refreshStatistics(const Program& p) {
  RuntimeData& rd = p.rt();
  if (!rd.statsStale) return;
  Memory& m = p.mem();
  uint16_t largest = 0;
  uint32_t paragraphs = 0, bytes = 0;
  for (FarPtr b = rd.heapHead; !b.isNull(); b = m.rfar(b.linear() + kFreeNext)) {
    uint16_t n = m.rw(b.linear() + kFreeParagraphs);
    if (n > largest) largest = n;
    paragraphs += n;
    bytes += m.rw(b.linear() + kFreeBytes);
  }
  rd.largestFree = largest;
  // Remainders count together: two blocks of 24 bytes give 2 paragraphs plus 16/16, so 3.
  rd.totalFree = uint16_t(paragraphs + bytes / 16);
  rd.statsStale = 0;
}

}  // namespace

uint16_t FarHeapInit(const Program& p, uint16_t heapLimit, uint8_t swapMethod) {
  RuntimeData& rd = p.rt();
  Regs r = IntCall(p.pc(), vec::kDos, {.ax = 0x4A00, .bx = 0xFFFF, .es = rd.psp});
  uint16_t largest = r.cf ? r.bx : uint16_t(0xFFFF);
  if (r.cf && r.ax != dos::kErrInsufficientMemory) return r.ax;
  int32_t available = int32_t(largest) - rd.programSize;
  if (swapMethod == 4) available -= 0x1000;
  if (available < kMinHeapParagraphs) return dos::kErrInsufficientMemory;
  uint16_t heap = uint16_t(available);
  if (heapLimit != 0) {
    if (heapLimit < kMinHeapParagraphs) heapLimit = kMinHeapParagraphs;
    if (heapLimit <= heap) heap = heapLimit;
  }
  r = IntCall(p.pc(), vec::kDos,
              {.ax = 0x4A00, .bx = uint16_t(rd.programSize + heap), .es = rd.psp});
  if (r.cf) return r.ax ? r.ax : uint16_t(dos::kErrInsufficientMemory);
  FarHeapFormat(p, uint16_t(rd.psp + rd.programSize), heap);
  return 0;
}

uint16_t FarHeapInit(const Program& p, uint16_t reserve) {
  Regs r = IntCall(p.pc(), vec::kDos, {.ax = 0x4800, .bx = 0xFFFF});
  if (!r.cf) {
    // A block of FFFFh paragraphs cannot exist; take it as it came.
    FarHeapFormat(p, r.ax, 0xFFFF);
    return 0;
  }
  if (r.ax != dos::kErrInsufficientMemory) return r.ax;
  uint16_t size = r.bx;
  // An empty block has no room for the free-block header.
  if (size == 0) return dos::kErrInsufficientMemory;
  if (size > reserve && size - reserve > 0x1000) size = uint16_t(size - reserve);
  r = IntCall(p.pc(), vec::kDos, {.ax = 0x4800, .bx = size});
  if (r.cf) return r.ax;
  FarHeapFormat(p, r.ax, size);
  return 0;
}

FarPtr FarAlloc(const Program& p, uint32_t bytes) {
  RuntimeData& rd = p.rt();
  Memory& m = p.mem();
  rd.statsStale = 1;
  // No block is larger than FFFFh paragraphs and 8 bytes; beyond that the rounding would wrap.
  if (bytes > 0xFFFF8) return FarPtr();
  uint32_t want = rounded(bytes);
  uint16_t wantParagraphs = uint16_t(want >> 4), wantBytes = uint16_t(want & 15);
  uint32_t link = headAddress(p);  // the far pointer that leads to the block
  for (FarPtr b = m.rfar(link); !b.isNull(); link = b.linear(), b = m.rfar(link)) {
    FreeBlock block{m, b.linear()};
    uint16_t paragraphs = m.rw(block.at + kFreeParagraphs);
    uint16_t remainder = m.rw(block.at + kFreeBytes);
    // Paragraphs decide first, the remainder only on a tie: 24 bytes (1 and 8) do not fit a block
    // of 16 (1 and 0).
    bool fits = paragraphs > wantParagraphs || (paragraphs == wantParagraphs && remainder >= wantBytes);
    if (!fits) continue;
    if (paragraphs == wantParagraphs && remainder == wantBytes) {
      m.wfar(link, block.next());
      return b;
    }
    // The caller gets the low end, and the rest takes the block's place in the list. Sizes are
    // multiples of 8, so the rest has room for its 8-byte header, which cannot overlap the old
    // one.
    FarPtr restPtr = b.advanced(want);
    FreeBlock rest{m, restPtr.linear()};
    uint32_t restSize = block.size() - want;
    rest.setNext(block.next());
    rest.setSize(restSize);
    m.wfar(link, restPtr);
    return b;
  }
  return FarPtr();
}

void FarFree(const Program& p, FarPtr blockPtr, uint32_t bytes) {
  RuntimeData& rd = p.rt();
  Memory& m = p.mem();
  rd.statsStale = 1;
  blockPtr = blockPtr.normalised();
  FreeBlock block{m, blockPtr.linear()};
  // The same rounding as in FarAlloc: 10 bytes give back 16. A wrong size would lose memory or
  // free a neighbour's.
  block.setSize(rounded(bytes));

  uint32_t head = headAddress(p);
  uint32_t link = head;
  FarPtr next = m.rfar(link);
  // Finds the first free block above this one; merging relies on the address order.
  while (!next.isNull() && next.linear() < block.at) {
    link = next.linear();
    next = m.rfar(link);
  }
  block.setNext(next);
  m.wfar(link, blockPtr);

  // The upper neighbour is merged first, so that the lower one then absorbs both. With 16 bytes
  // free at 1000h and 8 at 1020h, freeing 16 at 1010h makes 24 there, then 40 at 1000h.
  if (!next.isNull() && block.at + block.size() == next.linear()) {
    FreeBlock following{m, next.linear()};
    block.setSize(block.size() + following.size());
    block.setNext(following.next());
  }
  // When link is still the head, no free block lies below, and the address is not that of a
  // header.
  if (link != head) {
    FreeBlock previous{m, link};
    if (previous.at + previous.size() == block.at) {
      previous.setSize(previous.size() + block.size());
      previous.setNext(block.next());
    }
  }
}

uint32_t FarLargest(const Program& p) {
  refreshStatistics(p);
  return uint32_t(p.rt().largestFree) * 16;
}

uint32_t FarTotal(const Program& p) {
  refreshStatistics(p);
  return uint32_t(p.rt().totalFree) * 16;
}

}  // namespace rt
