#pragma once
// All screen output: the display, the output area and position, direct writes to video
// memory, the interrupted program's cursor, pop-up boxes, frames, cursor shapes, line modes.
#include <cstdint>

#include "platform/far_ptr.h"

struct BoxEntry {
  Le16 imageBytes;
  Le16 width, height;                 // of the saved image, in cells
  Le16 left, top, right, bottom;      // the output area before the box
  Le16 column, row;                   // the output position before the box
  uint8_t framed;
  FarPtr image;
};

inline constexpr int kMaxBoxes = 4;

struct ScreenState {
  // Display.
  Le16 rows, columns;
  uint8_t mode, page;
  uint8_t ega, vga, egaOrVga;
  uint8_t snow;
  FarPtr videoBase;
  Le16 recordedRows, recordedColumns;      // 0 until the first detection
  uint8_t egaCursorPath;
  // Output.
  Le16 left, top, right, bottom, width, height;
  Le16 column, row;
  FarPtr outAddress;
  uint8_t attribute;
  uint8_t shellAttribute;
  // The interrupted program's cursor.
  Le16 userShape;
  Le16 userRow, userColumn;
  // Boxes.
  BoxEntry boxes[kMaxBoxes];
  Le16 depth;
};

namespace ed {
ScreenState& Screen();  // in the data segment
}  // namespace ed

// Display: rows, columns, mode, page, adapter flags, video base and snow flag from the BIOS.
void DetectDisplay();
// Whether the BIOS's screen has now another size than DetectDisplay found (the host changed
// its rows, as a terminal resized while the editor is up makes it).
bool ScreenSizeChanged();
// The output area (1-based screen coordinates, values below 1 count as 1); position 1, 1.
void SetArea(int16_t left, int16_t top, int16_t right, int16_t bottom);
void FullScreenArea();
// The output position inside the area; PlaceCursor also moves the hardware cursor there.
void GotoXY(int16_t column, int16_t row);
void PlaceCursor(int16_t column, int16_t row);
// The hardware cursor's screen row and column, 1-based.
uint16_t CursorRow();
uint16_t CursorColumn();
void SetAttribute(uint8_t attribute);  // the current attribute
uint8_t Attribute();

// Direct writes with the current attribute from the output position, which moves on by the
// cells written (WriteColumn and PaintAttribute leave it).
void WriteField(const uint8_t* text, int16_t length, int16_t width);  // text cut or padded
void WriteRepeat(uint8_t ch, int16_t count);
void WriteColumn(uint8_t ch, int16_t count);  // downwards in the current column
void PaintAttribute(uint8_t attribute, int16_t count);  // attributes only
void WriteString(const char* text);
void WriteChar(uint8_t ch);
void ClearToEndOfRow();
void ClearArea();  // blanks, then the position back to 1, 1
void CopyArea(int direction, FarPtr buffer);  // 0 screen to buffer, else buffer to screen

void SetCursorShape(int kind);  // 0 hidden, 1 insert-mode shape, 2 two-line underline
// The interrupted program's cursor: shape from the BIOS, position from the CRT controller.
void SaveUserCursor();
void RestoreUserCursor();

// A box over the rectangle whose screen image is kept in far memory: 0 when 4 are open or
// memory is short (nothing changes then). Style 6 has no frame; a framed box's area is its
// inside. CloseBox puts the image back and the area and position as they were.
int OpenBox(int16_t left, int16_t top, int16_t right, int16_t bottom, int style, const char* title);
void CloseBox();
// A frame on the edge of the current area; the title is centred on the top row when it fits.
void DrawFrame(int style, bool clear, uint8_t attribute, const char* title);

// The pop-up's begin (the whole screen saved as the bottom box) and end.
int PopUpScreen();
void LeaveScreen();
// The screen took a new size while the editor is up (the terminal was resized): the bottom
// box, the screen saved at the pop-up, is laid into the new screen's size, its rows and
// columns in the top left and blanks where it had none, so that showing, pasting and
// restoring it find the whole screen in it. False when far memory is short: the saved screen
// is then dropped, and the box restores nothing.
bool FitUserScreen();
// The ScreenFrame option: the frame around the screen, and the status row on it.
void FrameScreen();
void WidenForStatus(bool widen);

enum LineMode { kLines25 = 0, kLines43 = 1 };
// The rows the 8x8 font gives: 43 on an EGA, 50 on a VGA, 0 on other displays.
uint16_t LineMode43Rows();
// The BIOS mode call of a line mode (the argument points at a LineMode): the mode set (25
// lines on a monitor, the terminal's rows on a terminal), or then the 8x8 font on an EGA or
// VGA. 1; 0 when the display could not show the font's rows (a terminal too short for them:
// the screen stays as the mode set left it).
int SetBiosLineMode(const void* lineMode);
