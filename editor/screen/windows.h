#pragma once
// The windows: horizontal bands of the editing area in a ring, one current and worked on as
// a copy in the data segment.
#include <cstdint>

#include "platform/far_ptr.h"

#pragma pack(push, 1)
struct WindowRecord {
  FarPtr next, prev;
  int16_t left, top, right, bottom;  // while laid out: the first and last text rows
  int16_t totalHeight;
  int16_t textRows;
  int16_t width;
  int16_t statusRow;   // area row of the status line, 0 = none
  int16_t height;      // text rows again: what the painter and cursor commands use
  uint16_t id;
  FarPtr file;
  uint16_t fileId;
  int16_t columnOnScreen, rowInWindow, columnInLine, horizontalScroll, lineNumber;
  FarPtr currentLine;
};
static_assert(sizeof(WindowRecord) == 48);

struct WindowState {
  WindowRecord current;
  FarPtr currentRecord;
  uint16_t count;
  uint16_t lastId;
  uint8_t zoomed;
  uint8_t reserved;
  int16_t zoomLeft, zoomTop, zoomRight, zoomBottom;
  uint16_t seenRows, seenColumns;  // screen size at the previous pop-up
};
#pragma pack(pop)

void LayoutWindow(WindowRecord& w);
void UnlayoutWindow(WindowRecord& w);
void MoveEdges(WindowRecord& w, int16_t topChange, int16_t bottomChange);
void SavePosition();
void StoreWindow();
void LoadWindow();
int CreateWindow(int16_t left, int16_t top, int16_t right, int16_t bottom);
void SwitchWindow(int direction);  // 0 next, 1 previous
void ResetWindows();
void RepaintAllWindows();
// Every window that shows the file is closed or given the previous normal file.
void WindowsLeaveFile(uint16_t fileId);

// Commands.
uint16_t CloseWindow();
uint16_t SplitWindow();
uint16_t NextWindow();
uint16_t OneWindow();
uint16_t PrevWindow();
uint16_t ZoomWindow();
uint16_t ResizeWindow();
