#include "editor/commands/edit/box_drawing.h"

#include <array>
#include <cstring>

#include "editor/commands/command_parts.h"
#include "editor/commands/edit/char_edit.h"
#include "editor/commands/edit/edit_context.h"
#include "editor/commands/edit/line_edit.h"
#include "editor/commands/edit/position.h"

using namespace edit;

namespace {

// The arms of a cell, one bit each: where its line leaves it and in which weight.
enum Arm : uint8_t {
  kLeft1 = 0x01, kUp1 = 0x02, kDown1 = 0x04, kRight1 = 0x08,
  kLeft2 = 0x10, kUp2 = 0x20, kDown2 = 0x40, kRight2 = 0x80,
};

// Left exchanged with right and up with down: a neighbour's arm that points at the cell
// becomes the cell's own arm towards that neighbour.
constexpr uint8_t Mirrored(uint8_t arms) {
  uint8_t m = 0;
  if (arms & kLeft1) m |= kRight1;
  if (arms & kRight1) m |= kLeft1;
  if (arms & kUp1) m |= kDown1;
  if (arms & kDown1) m |= kUp1;
  if (arms & kLeft2) m |= kRight2;
  if (arms & kRight2) m |= kLeft2;
  if (arms & kUp2) m |= kDown2;
  if (arms & kDown2) m |= kUp2;
  return m;
}

struct BoxChar {
  uint8_t ch;
  uint8_t arms;
  uint8_t mirrored;
};

constexpr BoxChar Box(uint8_t ch, uint8_t arms) { return {ch, arms, Mirrored(arms)}; }

// In the order lookups search them: the single set, double sideways, double up and down,
// double. A few characters belong to two sets.
constexpr std::array<BoxChar, 44> kBoxChars = {
    Box(0xB3, kUp1 | kDown1), Box(0xC4, kLeft1 | kRight1), Box(0xDA, kRight1 | kDown1),
    Box(0xBF, kLeft1 | kDown1), Box(0xC0, kRight1 | kUp1), Box(0xD9, kLeft1 | kUp1),
    Box(0xC5, kLeft1 | kUp1 | kDown1 | kRight1), Box(0xC2, kLeft1 | kDown1 | kRight1),
    Box(0xC1, kLeft1 | kUp1 | kRight1), Box(0xB4, kLeft1 | kUp1 | kDown1),
    Box(0xC3, kUp1 | kDown1 | kRight1), Box(0xB3, kUp1 | kDown1),

    Box(0xCD, kLeft2 | kRight2), Box(0xD5, kRight2 | kDown1), Box(0xB8, kLeft2 | kDown1),
    Box(0xD4, kRight2 | kUp1), Box(0xBE, kLeft2 | kUp1), Box(0xD8, kLeft2 | kUp1 | kDown1 | kRight2),
    Box(0xD1, kLeft2 | kDown1 | kRight2), Box(0xCF, kLeft2 | kUp1 | kRight2),
    Box(0xB5, kLeft2 | kUp1 | kDown1), Box(0xC6, kUp1 | kDown1 | kRight2),

    Box(0xBA, kUp2 | kDown2), Box(0xC4, kLeft1 | kRight1), Box(0xD6, kRight1 | kDown2),
    Box(0xB7, kLeft1 | kDown2), Box(0xD3, kRight1 | kUp2), Box(0xBD, kLeft1 | kUp2),
    Box(0xD7, kLeft1 | kUp2 | kDown2 | kRight1), Box(0xD2, kLeft1 | kDown2 | kRight1),
    Box(0xD0, kLeft1 | kUp2 | kRight1), Box(0xB6, kLeft1 | kUp2 | kDown2),
    Box(0xC7, kUp2 | kDown2 | kRight1),

    Box(0xBA, kUp2 | kDown2), Box(0xCD, kLeft2 | kRight2), Box(0xC9, kRight2 | kDown2),
    Box(0xBB, kLeft2 | kDown2), Box(0xC8, kRight2 | kUp2), Box(0xBC, kLeft2 | kUp2),
    Box(0xCE, kLeft2 | kUp2 | kDown2 | kRight2), Box(0xCB, kLeft2 | kDown2 | kRight2),
    Box(0xCA, kLeft2 | kUp2 | kRight2), Box(0xB9, kLeft2 | kUp2 | kDown2),
    Box(0xCC, kUp2 | kDown2 | kRight2),
};

// The crossing each line type draws where its arms fit no character.
constexpr uint8_t kPens[] = {0xC5, 0xD8, 0xD7, 0xCE};

// Both weights of the arm towards a direction, the single one in the low nibble.
constexpr uint8_t ArmsTowards(BoxDirection d) {
  switch (d) {
    case BoxDirection::Left: return kLeft1 | kLeft2;
    case BoxDirection::Up: return kUp1 | kUp2;
    case BoxDirection::Down: return kDown1 | kDown2;
    case BoxDirection::Right: return kRight1 | kRight2;
  }
  return 0;
}

constexpr bool Sideways(BoxDirection d) { return d == BoxDirection::Left || d == BoxDirection::Right; }

const BoxChar* Find(uint8_t ch) {
  for (const BoxChar& b : kBoxChars) {
    if (b.ch == ch) return &b;
  }
  return nullptr;
}

uint8_t CharWithArms(uint8_t arms) {
  for (const BoxChar& b : kBoxChars) {
    if (b.arms == arms) return b.ch;
  }
  return 0;
}

uint8_t PenArms(uint16_t type) {
  const BoxChar* pen = Find(kPens[type - 1]);
  return pen ? pen->arms : 0;
}

// The character of the neighbouring cell; a missing neighbour and the space behind a line's
// text are blanks. The cursor and the view stay where they are.
uint8_t NeighbourChar(BoxDirection d) {
  uint8_t ch = ' ';
  switch (d) {
    case BoxDirection::Left:
      if (X() > 1 && X() - 1 <= L()) ch = Buf().text[X() - 2];
      break;
    case BoxDirection::Right:
      if (X() < L()) ch = Buf().text[X()];
      break;
    case BoxDirection::Up:
      if (LineUp()) {
        ch = CharAtCursor();
        LineDown();
      }
      break;
    case BoxDirection::Down:
      if (LineDown()) {
        ch = CharAtCursor();
        LineUp();
      }
      break;
  }
  return ch;
}

// The neighbour's arms that point back at the cursor's cell, as the cell's own arms.
uint8_t ArmsPointingHere(BoxDirection d) {
  const BoxChar* b = Find(NeighbourChar(d));
  return b ? uint8_t(b->mirrored & ArmsTowards(d)) : 0;
}

// Where a single and a double line meet head on, the line goes on in one weight: the pen's
// where the pen has it.
uint8_t StraightenMixed(uint8_t arms, uint8_t penArms) {
  static constexpr std::array<std::array<uint8_t, 2>, 4> kMixed = {{
      {kLeft1, kRight2}, {kUp1, kDown2}, {kDown1, kUp2}, {kRight1, kLeft2},
  }};
  for (const auto& pair : kMixed) {
    if ((arms & pair[0]) && (arms & pair[1])) return (penArms & pair[0]) ? pair[0] : pair[1];
  }
  return arms;
}

// A lone arm is drawn as the straight line through the cell.
uint8_t Straight(uint8_t arms) {
  switch (arms) {
    case kLeft1: case kRight1: return kLeft1 | kRight1;
    case kUp1: case kDown1: return kUp1 | kDown1;
    case kLeft2: case kRight2: return kLeft2 | kRight2;
    case kUp2: case kDown2: return kUp2 | kDown2;
  }
  return arms;
}

uint8_t CharToDraw(BoxDirection d) {
  uint16_t type = ed::BoxDraw().boxType;
  if (type < kBoxSingle || type >= kBoxEraser) return ' ';
  bool doubled = type == kBoxDouble || (type == kBoxDoubleTop && Sideways(d)) ||
                 (type == kBoxDoubleSide && !Sideways(d));
  uint8_t toward = ArmsTowards(d);
  uint8_t arms = doubled ? uint8_t(toward & 0xF0) : uint8_t(toward & 0x0F);
  for (BoxDirection other : {BoxDirection::Left, BoxDirection::Up, BoxDirection::Down, BoxDirection::Right}) {
    if (other != d) arms |= ArmsPointingHere(other);
  }
  uint8_t penArms = PenArms(type);
  arms = Straight(StraightenMixed(arms, penArms));
  uint8_t ch = CharWithArms(arms);
  return ch ? ch : kPens[type - 1];
}

void MoveCursor(BoxDirection d) {
  switch (d) {
    case BoxDirection::Left: StepLeft(); break;
    case BoxDirection::Up: StepUp(); break;
    case BoxDirection::Right: StepRight(); break;
    case BoxDirection::Down:
      if (!StepDown()) AddLine(kInnerCall);
      break;
  }
}

}  // namespace

void InitBoxDrawing() {
  static constexpr uint8_t kItems[] =
      "\x06Single\x0a" "double Top\x0b" "douBle side\x06" "Double\x06" "Eraser";
  static_assert(sizeof kItems <= sizeof BoxDrawState::styleItems);
  BoxDrawState& s = ed::BoxDraw();
  s.boxType = kBoxSingle;
  std::memcpy(s.stylesTitle, "Box Style", 10);
  std::memcpy(s.styleItems, kItems, sizeof kItems);
  std::memcpy(s.styleHot, "STBDE", 6);
  ChoiceList& list = s.styles;
  list = ChoiceList{};
  list.title = ed::Near(s.stylesTitle).off;
  list.left = 10;
  list.width = 11;
  list.items = ed::Near(s.styleItems);
  list.count = 5;
  list.itemLength = 0;
  list.hotLetters = ed::Near(s.styleHot).off;
  list.lastCommand = 128;
  list.selection = 1;
  list.wrap = 1;
}

bool BoxDrawingOn() { return ed::Paint().boxDrawing != 0; }

uint16_t ToggleBoxDraw(const CommandCall&) {
  ed::Paint().boxDrawing = !ed::Paint().boxDrawing;
  RepaintStatus();
  return 1;
}

uint16_t ToggleBoxType(const CommandCall&) {
  BoxDrawState& s = ed::BoxDraw();
  s.styles.top = PromptBoxTop(5);
  uint16_t chosen = ChooseFromList(s.styles);
  if (chosen < kBoxSingle || chosen > kBoxEraser) return 0;
  s.boxType = chosen;
  return 1;
}

uint16_t DrawBoxStep(BoxDirection d) {
  if (!MaterializeLine()) return 0;
  uint8_t ch = CharToDraw(d);
  // The cursor stays on the cell, and the view with it (overwriting steps right).
  SavedView view;
  SaveView(view);
  OverwriteChar(ch);
  RestoreView(view);
  RepaintWindow();
  RefreshWindow();
  MoveCursor(d);
  return 1;
}

namespace ed {
BoxDrawState& BoxDraw() { return seg::Command().boxDraw; }
}  // namespace ed
