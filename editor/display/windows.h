#pragma once
// The windows: horizontal bands of the editing area in a ring, one current and worked on as
// a copy in the data segment; their rectangles and rows. The ring itself is the model's.
#include <cstdint>

#include "editor/text/text_events.h"
#include "platform/far_ptr.h"

struct WindowRecord {
  FarPtr next, prev;
  LeS16 left, top, right, bottom;    // while laid out: the first and last text rows
  LeS16 totalHeight;
  LeS16 textRows;
  LeS16 width;
  LeS16 statusRow;     // area row of the status line, 0 = none
  LeS16 height;        // text rows again: what the painter and cursor commands use
  Le16 id;
  FarPtr file;
  Le16 fileId;
  LeS16 columnOnScreen, rowInWindow, columnInLine, horizontalScroll, lineNumber;
  FarPtr currentLine;
};
static_assert(sizeof(WindowRecord) == 48);

struct WindowState {
  WindowRecord current;
  FarPtr currentRecord;
  Le16 count;
  Le16 lastId;
  uint8_t zoomed;
  LeS16 zoomLeft, zoomTop, zoomRight, zoomBottom;
  Le16 seenRows, seenColumns;      // screen size at the previous pop-up
};

namespace ed {
WindowState& Windows();  // in the data segment
}  // namespace ed

// The status row out of the rectangle (by StatusLinePosition), the sizes from what is left.
void LayoutWindow(WindowRecord& w);
// The status row back into the rectangle.
void UnlayoutWindow(WindowRecord& w);
void MoveEdges(WindowRecord& w, int16_t topChange, int16_t bottomChange);
// The rectangle of the whole editing area.
void WholeArea(WindowRecord& w);
// The saved positions of the other windows on a file follow its inserted, deleted and
// replaced lines: a text listener.
void WindowsFollowText(const TextEvent& event);
