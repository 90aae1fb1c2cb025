#pragma once
// The far heap: one block of paragraphs, free blocks in a list in address order, first fit in
// 8-byte units. Allocated blocks carry no header, so FarFree is told the size.
#include <cstdint>

#include "runtime/program.h"

namespace rt {

// Free-block header, at the block's first byte.
inline constexpr uint16_t kFreeNext = 0;        // far pointer, 0:0 at the end
inline constexpr uint16_t kFreeBytes = 4;       // size remainder, 0 or 8
inline constexpr uint16_t kFreeParagraphs = 6;  // size in paragraphs
inline constexpr uint16_t kMinHeapParagraphs = 0x240;

// The editor's heap, inside its own block behind the program: the block is grown by all free
// paragraphs (less 1000h with swap method 4), limited to heapLimit when that is not 0 (a
// limit below 240h counts as 240h). 0 = ready, else failure.
uint16_t FarHeapInit(const Program& p, uint16_t heapLimit, uint8_t swapMethod);
// A heap in a block of its own: the largest free block, less reserve when that leaves more
// than 1000h paragraphs. 0 = ready, else the DOS error.
uint16_t FarHeapInit(const Program& p, uint16_t reserve);

// Makes [start:0, start + paragraphs) the heap, one free block (both FarHeapInits end so).
void FarHeapFormat(const Program& p, uint16_t start, uint16_t paragraphs);

// A normalised far pointer to `bytes` bytes, or 0:0 when no free block is large enough.
FarPtr FarAlloc(const Program& p, uint32_t bytes);
// Gives back a block with the size it was allocated with.
void FarFree(const Program& p, FarPtr block, uint32_t bytes);
// The largest free block and all free memory, in whole paragraphs, as byte counts.
uint32_t FarLargest(const Program& p);
uint32_t FarTotal(const Program& p);

}  // namespace rt
