#pragma once
// Painting of the current window: its status line, text rows, the cursor line, the block and
// the end-of-file marker, driven by repaint flags that any command may set.
#include <cstdint>

#include "editor/text/line_store.h"

#pragma pack(push, 1)
struct PaintState {
  uint8_t windowRepaint;
  uint8_t lineRepaint;
  uint8_t statusRepaint;
  uint8_t keepMessage;
  char statusText[80];
  uint16_t shownLine, shownColumn, shownFree;
  uint8_t shownValid;        // the shown values have been written once
  uint8_t reserved;
  uint16_t prevCursorRow;    // window row of the last cursor-line highlight, 0 = none
  uint8_t display[kLineBufferSize];
  uint16_t displayLength;
};
#pragma pack(pop)

void PaintWindow();
void PaintStatusLine();
int16_t PaintTextLine(int16_t row, uint8_t attribute, const uint8_t* text, uint16_t length);
void ClampCursorRow();
