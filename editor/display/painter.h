#pragma once
// Painting of the current window: its status line, text rows, the cursor line, the block and
// the end-of-file marker, driven by the repaints that commands request.
#include <cstdint>

#include "editor/base/repaint.h"
#include "editor/text/line_store.h"
#include "editor/text/text_events.h"

struct PaintState {
  char statusText[80];
  Le16 shownLine, shownColumn, shownFree;
  uint8_t shownValid;        // the shown values have been written once
  Le16 prevCursorRow;        // window row of the last cursor-line highlight, 0 = none
  uint8_t display[kLineBufferSize];
  Le16 displayLength;
  uint8_t boxDrawing;        // box drawing mode is on: "B" on the status line
};

namespace ed {
PaintState& Paint();  // in the data segment
}  // namespace ed

inline constexpr char kEndOfFileMarker[] = "<*** End of File ***>";

// The window is repainted when the cursor leaves the virtual line: a text listener.
void PaintFollowText(const TextEvent& event);

// Brings the current window up to date: its status line, then what the repaint flags name
// (every text row, or the cursor line, or only the cursor-line highlight), then the cursor.
// It reads the text and changes nothing: the cursor is settled first (RefreshWindow).
void PaintWindow();
// The status line of the current window: only the changed fields unless a rebuild is due.
void PaintStatusLine();
// One text row (an area row) of the current window showing the file's line of that number:
// tabs expanded, scrolled, the block shown. Returns row + 1.
int16_t PaintTextLine(int16_t row, uint8_t attribute, const uint8_t* text, uint16_t length,
                      int16_t line);
// The cursor row at most the window's text rows and the current line number (at least 1).
void ClampCursorRow();
