#include "editor/commands/edit/word_moves.h"

#include <cstring>
#include <initializer_list>
#include <utility>

#include "editor/commands/edit/cursor_moves.h"
#include "editor/commands/edit/edit_context.h"
#include "editor/commands/edit/position.h"

using namespace edit;

namespace {

constexpr CharSet SetOf(std::initializer_list<std::pair<char, char>> ranges) {
  CharSet set{};
  for (auto [from, to] : ranges) {
    for (int c = uint8_t(from); c <= uint8_t(to); ++c) set[size_t(c >> 3)] |= uint8_t(1 << (c & 7));
  }
  return set;
}

// Right over the rest of a word, then over what separates words; false at the text's end.
bool ToNextWordInLine() {
  while (IsWordCharAtCursor()) {
    if (!StepRightInText()) return false;
  }
  while (!IsWordCharAtCursor()) {
    if (!StepRightInText()) return false;
  }
  return true;
}

void UseWordChars(const CharSet& set) { std::memcpy(State().wordChars, set.data(), set.size()); }

}  // namespace

const CharSet kNormalWordChars = SetOf({{'0', '9'}, {'A', 'Z'}, {'_', '_'}, {'a', 'z'}});
const CharSet kFilenameWordChars =
    SetOf({{'!', '!'}, {'#', ')'}, {'-', ':'}, {'@', 'Z'}, {'\\', '\\'}, {'^', '~'}});

void InitEditState() { UseWordChars(kNormalWordChars); }

uint16_t WordRight(const CommandCall&) {
  // Lines without a word are passed over, one after the other.
  for (;;) {
    bool onWord = IsWordCharAtCursor();
    if (ToNextWordInLine()) return 1;
    if (onWord && X() != kLineBufferSize) {
      EndLine(kInnerCall);  // behind the line's last word
      return 1;
    }
    if (!StepDown()) return 1;
    SetColumn(1);
    if (IsWordCharAtCursor()) return 1;
  }
}

uint16_t WordLeft(const CommandCall&) {
  do {
    if (!StepLeft()) {
      // No word left of the cursor: the end of the previous line.
      if (StepUp()) EndLine(kInnerCall);
      return 1;
    }
  } while (!IsWordCharAtCursor());
  while (StepLeft()) {
    if (!IsWordCharAtCursor()) {
      StepRight();
      break;
    }
  }
  return 1;
}

uint16_t NextPara(const CommandCall&) {
  RepaintWindow();
  while (!IsBlankLine()) {
    if (!LineDown()) return 0;
  }
  if (!SkipBlankLinesDown()) return 0;
  MoveToColumn(FirstNonBlank());
  return 1;
}

uint16_t PrevPara(const CommandCall&) {
  RepaintWindow();
  if (!IsBlankLine() && !LineUp()) return 0;
  if (!SkipBlankLinesUp()) return 0;
  while (!IsBlankLine()) {
    if (!LineUp()) return 1;  // the paragraph begins on line 1: the column stays
  }
  LineDown();
  MoveToColumn(FirstNonBlank());
  return 1;
}

uint16_t EndPara(const CommandCall&) {
  RepaintWindow();
  if (!SkipBlankLinesDown()) return 0;
  while (LineDown()) {
    if (IsBlankLine()) {
      LineUp();
      break;
    }
  }
  EndLine(kInnerCall);
  return 1;
}

uint16_t SetFilenameWordChars(const CommandCall&) {
  UseWordChars(kFilenameWordChars);
  return 1;
}

uint16_t SetNormalWordChars(const CommandCall&) {
  UseWordChars(kNormalWordChars);
  return 1;
}
