#pragma once
// The two engines of every block transfer: the block taken into a named scrap buffer, and a
// buffer's text put in at the cursor, with the shape of the block it came from.
#include <cstdint>

enum TakeFlags : uint16_t {
  kTakeCut = 1,         // the text leaves its file
  kTakeAppend = 2,      // behind what the buffer holds
  kTakeKeepMarked = 4,  // a copy keeps the block
  kTakeLeaveCursor = 8, // a cut inside a column block leaves the cursor's column (MoveBlock)
};

enum PutFlags : uint16_t {
  kPutConsume = 1,     // the buffer's lines are freed as they go in
  kPutKeepMarked = 4,  // the inserted text is the block
  kPutInsert = 8,      // column text is inserted, not written over the text
};

// What a buffer's last line holds at its end (the record's scrap flag).
enum ScrapEnd : uint8_t {
  kEndsInLine = 0,    // inside the last line
  kEndsBeyond = 1,    // the block's end lay behind its line's text: a line end follows
  kEndsWhole = 2,     // the last line is whole, with its line end
};

// 1 done; 0 without a block, when the buffer cannot be had, or when memory ran out (then
// neither the file nor the buffer has changed).
uint16_t TakeBlock(const char* name, uint16_t flags);
// 1 done; 0 when there is no such buffer with text, it is the current file or no buffer, or
// memory ran out.
uint16_t PutBuffer(const char* name, uint16_t flags);
