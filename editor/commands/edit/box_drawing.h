#pragma once
// Drawing lines and boxes with the line-drawing characters of code page 437: while box
// drawing mode is on, the cursor keys draw a line behind the cursor that joins the lines it
// meets. The mode flag itself is the painter's (it shows "B" on the status line).
#include <cstdint>

#include "editor/base/command_call.h"
#include "editor/ui/messages.h"
#include "platform/little_endian.h"

enum BoxType : uint16_t {
  kBoxSingle = 1,
  kBoxDoubleTop = 2,   // double lines sideways, single up and down
  kBoxDoubleSide = 3,  // double lines up and down, single sideways
  kBoxDouble = 4,
  kBoxEraser = 5,
};

enum class BoxDirection : uint8_t { Left = 1, Up = 2, Down = 3, Right = 4 };

struct BoxDrawState {
  Le16 boxType;
  ChoiceList styles;    // the "Box Style" list; its selection is kept between uses
  char stylesTitle[10];
  uint8_t styleItems[48];  // length-prefixed items
  char styleHot[6];
};

namespace ed {
BoxDrawState& BoxDraw();  // in the data segment
}  // namespace ed

// What a fresh editor starts with: single lines, the list on its first item.
void InitBoxDrawing();
bool BoxDrawingOn();

uint16_t ToggleBoxDraw(const CommandCall&);
uint16_t ToggleBoxType(const CommandCall&);
// One step of drawing: the cell under the cursor gets the line that leaves it towards the
// direction and joins the lines its neighbours point at it, then the cursor moves that way
// (down past the last line a line is added). 1.
uint16_t DrawBoxStep(BoxDirection direction);
