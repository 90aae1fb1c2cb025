#pragma once
// The one marked block: which file holds it, its kind and corners. Marking commands come
// later; the text store and the painter ask it through these.
#include <cstdint>

#pragma pack(push, 1)
struct BlockState {
  uint16_t fileId;      // file number of the file holding the block, 0 = none
  uint8_t marked;       // a block is marked (both ends set)
  uint8_t type;         // 0 and 1 character blocks, 2 line block, 3 column block
  int16_t beginLine, beginColumn;
  int16_t endLine, endColumn;
  int16_t anchorLine, anchorColumn;
  uint8_t extending;    // the block follows the cursor
  uint8_t reserved;
};
#pragma pack(pop)

enum BlockType : uint8_t { kCharBlock = 0, kCharBlock1 = 1, kLineBlock = 2, kColumnBlock = 3 };

bool BlockInCurrentFile();  // the current file holds a marked block
bool CursorInBlock();
// First and last text column of the block on a line of the current file; false when the
// line has no part of it.
bool BlockSpanInLine(int16_t line, int16_t* first, int16_t* last);
void ClearBlockMarks();
void RemoveBlock();
void LeaveFileBlock();  // drops an unfinished mark of the file being left
void BlockFollowCursor();
