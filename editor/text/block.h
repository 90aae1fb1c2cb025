#pragma once
// The one marked block: which file holds it, its kind and corners. The painter and the
// commands ask it through these; its marks follow the lines the text store inserts and deletes.
#include <cstdint>

#include "editor/base/command_call.h"
#include "editor/text/text_events.h"
#include "platform/far_ptr.h"

struct BlockState {
  Le16 fileId;          // file number of the file holding the block, 0 = none
  uint8_t marked;       // the block is not empty (recomputed by the queries below)
  uint8_t type;         // 0 and 1 character blocks, 2 line block, 3 column block, 4 none
  LeS16 beginLine, beginColumn;
  LeS16 endLine, endColumn;    // the end column is exclusive
  LeS16 anchorLine, anchorColumn;
  uint8_t extending;    // marking in progress: the block follows the cursor
};

namespace ed {
BlockState& Block();  // in the data segment
}  // namespace ed

enum BlockType : uint8_t {
  kCharBlock = 0,    // inclusive: the character under the cursor belongs to the block
  kCharBlock1 = 1,   // exclusive
  kLineBlock = 2,
  kColumnBlock = 3,
  kNoBlock = 4,
};

// The two character kinds: the block runs through the lines from its begin to its end.
inline bool IsCharBlock(uint8_t type) { return type == kCharBlock || type == kCharBlock1; }

// The block file is set and its begin lies before its end.
bool BlockNonEmpty();
// The current file holds a non-empty block (recomputes `marked`).
bool BlockInCurrentFile();
// The cursor (line, column in the line) lies on a column the block covers.
bool CursorInBlock();
// Columns the block covers on a line of the current file, the space behind the text included
// (512 for an open end): what the painter shows. False when the line has no part of it.
bool BlockSpanInLine(int16_t line, int16_t* first, int16_t* last);
// The cursor line's covered part of its existing text (buffer length); first > last: none.
void BlockSpanInLine(int16_t* first, int16_t* last);
// The cursor line's covered part including the virtual space behind the text.
void BlockSpanFull(int16_t* first, int16_t* last);
// The current line's text for block copies: the record's, or with block the block's part.
FarPtr LineText(bool block, uint16_t* length);
// The marks follow lines inserted or deleted in the block's file: a text listener.
void BlockFollowText(const TextEvent& event);
// No block: file 0, corners and anchor 0, kind none, marking off. Repaints nothing.
void ClearBlockMarks();
// ClearBlockMarks and a window repaint: a block that is gone from the screen.
void RemoveBlock();
// The UnmarkBlock command: RemoveBlock, result 1.
uint16_t UnmarkBlock(const CommandCall&);
// Before the current file changes: marking stops; an empty block of this file goes.
void LeaveFileBlock();
// While marking: the block stretches between the anchor and the cursor.
void BlockFollowCursor();
// If another file holds the block, it is dropped and the current file takes it.
void ClaimBlock();
// A corner at the cursor; a line block keeps columns 1 and 513, the inclusive character
// block and the column block take the cursor's column into the block at the end.
void SetBeginAtCursor();
void SetEndAtCursor();
