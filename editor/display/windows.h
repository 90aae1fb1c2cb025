#pragma once
// The windows: horizontal bands of the editing area in a ring, one current and worked on as
// a copy in the data segment.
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
// The current window takes the current file and its position.
void SavePosition();
// The working copy into the current ring record (after SavePosition), and back.
void StoreWindow();
void LoadWindow();
// A window linked in after the current one, which it becomes; 0 after "Out of memory".
int CreateWindow(int16_t left, int16_t top, int16_t right, int16_t bottom);
// The next (0) or previous (1) window becomes current, and its file with its position; false
// (nothing changes) while the cursor line's edit cannot be written back.
bool SwitchWindow(int direction);
// One window over the whole area.
void ResetWindows();
// Paints every window in turn; the starting one is current again afterwards.
void RepaintAllWindows();
// Every window that shows the file is closed or given the previous normal file; the current
// window stays current while it exists. Called before the file's record goes.
void WindowsLeaveFile(uint16_t fileId);
// The saved positions of the other windows on a file follow its inserted, deleted and
// replaced lines: a text listener.
void WindowsFollowText(const TextEvent& event);
// One step of ResizeWindow: the current window's boundary up (true) or down; false when the
// window that would shrink has 3 rows or fewer. Both windows are repainted.
bool ResizeStep(bool up);

// Commands.
uint16_t CloseWindow();
uint16_t SplitWindow();
uint16_t NextWindow();
uint16_t OneWindow();
uint16_t PrevWindow();
uint16_t ZoomWindow();
uint16_t ResizeWindow();
