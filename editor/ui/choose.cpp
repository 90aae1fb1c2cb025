/*
 * Shows a list in a box and lets the user pick an item by arrows, paging or letter, and asks
 * Yes/No questions through the same list. ChooseFromList opens the box, then loops: it applies the
 * pending move, repaints what changed and waits in ReadCommand for the next key. The ChoiceList
 * carries the input and also takes back the final selection and last command. AskYesNo builds its
 * list in the data segment, because title and hot letters are passed as near offsets.
 */
#include <algorithm>
#include <cstring>

#include "editor/base/commands.h"
#include "editor/base/config_area.h"
#include "editor/base/editor.h"
#include "editor/ui/key_reader.h"
#include "editor/display/video.h"
#include "editor/ui/messages.h"

namespace {

// A zero-terminated text of the data segment by its near pointer.
const char* NearText(uint16_t offset) {
  // Offset 0 means the text is absent; a list without a title behaves as a pull-down menu.
  return offset == 0 ? nullptr : reinterpret_cast<const char*>(ed::AtNear(offset));
}

uint8_t Upper(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 0x20) : c; }
uint8_t Lower(uint8_t c) { return c >= 'A' && c <= 'Z' ? uint8_t(c + 0x20) : c; }

struct Item {
  const uint8_t* text;
  int16_t length;
};

// Item i (1-based): fixed-length items lie back to back, the others carry a length byte.
Item ItemAt(const ChoiceList& list, int i) {
  Memory& m = ed::mem();
  uint32_t at = list.items.linear();
  if (list.itemLength != 0) {
    at += uint32_t(i - 1) * list.itemLength;
    const uint8_t* p = m.at(at, list.itemLength);
    if (p == nullptr) return {nullptr, 0};
    return {p, int16_t(strnlen(reinterpret_cast<const char*>(p), list.itemLength))};
  }
  // The length bytes must be walked from the first item: for "Yes", "No" item 2 starts 1 + 3 = 4
  // bytes in.
  for (int k = 1; k < i; ++k) at += 1u + m.rb(at);
  uint8_t n = m.rb(at);
  return {m.at(at + 1, n), n};
}

uint8_t FirstLetter(const ChoiceList& list, int i) {
  Item item = ItemAt(list, i);
  // An item without text gives 0, which sorts before every letter.
  return item.text ? Lower(item.text[0]) : 0;
}

void DrawItem(const ChoiceList& list, int i, int16_t row, uint8_t attribute) {
  Item item = ItemAt(list, i);
  GotoXY(1, row);
  SetAttribute(attribute);
  WriteChar(' ');
  WriteField(item.text, item.text ? item.length : 0, int16_t(ed::Screen().width - 1));
}

}  // namespace

uint16_t ChooseFromList(ChoiceList& list, int16_t rightEdge) {
  const ScreenState& s = ed::Screen();
  const ConfigArea& c = ed::Cfg();
  const char* title = NearText(list.title);
  const char* hot = NearText(list.hotLetters);
  int count = list.count;
  // Geometry: the box moves left to stay inside the area (or left of the edge given).
  int top = list.top;
  // One row per item between the borders: top 5 with 2 items gives bottom 8. A longer list is cut
  // at the screen's rows and scrolls.
  int bottom = std::min(top + count + 1, int(s.rows));
  int w = std::max(int(list.width), title ? int(std::strlen(title)) : 0);
  int left = list.left;
  int right = left + w + 4;
  const int edge = rightEdge > 0 ? rightEdge : int(s.right);
  // Shifts the box without narrowing it: left 10, right 44 and edge 40 become 6 and 40.
  if (right > edge) {
    left -= right - edge;
    right = edge;
  }
  uint8_t kept = Attribute();
  if (!OpenBox(int16_t(left), int16_t(top), int16_t(right), int16_t(bottom), title ? 2 : 5, title)) {
    ReportOutOfMemory();
    return 0;
  }
  if (title) SetCursorShape(0);
  const int rows = s.height;
  const int16_t width = int16_t(s.width);
  const uint8_t listColour = uint8_t(c.ListColour), selectColour = uint8_t(c.ListSelectColour);
  int sel = list.selection, row = sel, move = 0, result = 0;
  bool redraw = true;
  int shownFirst = 0, shownRow = 0;
  uint16_t command = cmd::NoCommand;
  for (;;) {
    // The new selection and its visible row.
    int old = sel;
    sel += move;
    row += move;
    if (sel > count) {
      sel = count;
      if (list.wrap) sel = row = 1;
    }
    if (sel < 1) {
      sel = 1;
      if (list.wrap) {
        sel = count;
        row = rows;
      }
    }
    // The distance really moved after clamping or wrapping; 0 leaves the bar unpainted.
    move = sel - old;
    row = std::clamp(row, 1, std::max(rows, 1));
    // Keeps the first item shown from falling below 1: item 2 cannot stand on row 5, so it takes
    // row 2.
    row = std::min(row, std::max(sel, 1));
    int first = sel - row + 1;
    // A wrap keeps its row but shows other items: the view follows the first item.
    if (first != shownFirst) redraw = true;
    // The items shown, or only the selection bar moved.
    if (redraw) {
      int last = std::min(first + rows - 1, count);
      for (int i = first; i <= last; ++i) {
        DrawItem(list, i, int16_t(i - first + 1), i == sel ? selectColour : listColour);
      }
      shownFirst = first;
      redraw = false;
    } else if (move != 0) {
      GotoXY(1, int16_t(shownRow));
      PaintAttribute(listColour, width);
      GotoXY(1, int16_t(row));
      PaintAttribute(selectColour, width);
    }
    shownRow = row;
    PlaceCursor(1, int16_t(row));
    // The next key.
    move = 0;
    // Box mode drops pasted text and turns the end of input into Escape, so the loop ends then
    // with result 0.
    command = ReadCommand(kBoxMode);
    bool leave = false;
    switch (command) {
      case cmd::BegFile:
      case cmd::BegLine:
      case cmd::BegScreen: move = 1 - sel; break;
      case cmd::CursorDown: move = 1; break;
      case cmd::CursorUp: move = -1; break;
      case cmd::CursorLeft:
      case cmd::CursorRight:
        // A pull-down menu hands these on to its menu bar.
        if (!title) leave = true;
        break;
      case cmd::EndFile:
      case cmd::EndLine:
      case cmd::EndScreen: move = count - sel; break;
      // One item stays in view: with 5 rows, item 5 on the last row moves to item 9 and the view
      // starts at 5.
      case cmd::PageDown: move = rows - 1; break;
      case cmd::PageUp: move = 1 - rows; break;
      case cmd::Return:
        result = count > 0 ? sel : 0;
        leave = true;
        break;
      case cmd::Escape: leave = true; break;
      case cmd::TypeChar: {
        uint8_t ch = Upper(uint8_t(ed::Keys().current.keyWord));
        if (ch == ' ') {
          move = 1;
        } else if (hot) {
          // Letter i belongs to item i + 1 and must be upper case, as ch is; a match chooses at
          // once, without Return.
          for (int i = 0; i < count && hot[i] != 0; ++i) {
            if (uint8_t(hot[i]) == ch) {
              sel = result = i + 1;
              leave = true;
              break;
            }
          }
        } else if (list.itemLength != 0) {
          // Sorted items: the same letter again steps to the next item that begins with it.
          uint8_t lc = Lower(ch);
          // With Alpha, Beta, Bravo, Delta, "b" on Alpha goes to Beta and again to Bravo, but from
          // Delta it goes back to Bravo. "c" has no item and ends on Bravo, the last one before
          // it.
          int i = sel;
          if (i < count && FirstLetter(list, i) == lc && FirstLetter(list, i + 1) == lc) {
            ++i;
          } else {
            while (i < count && FirstLetter(list, i) < lc) ++i;
            while (i > 1 && FirstLetter(list, i) > lc) --i;
          }
          move = i - sel;
        }
        break;
      }
      default: break;
    }
    if (leave) break;
  }
  list.selection = uint16_t(sel);
  // Escape, Left and Right all return 0; this tells the caller which one it was.
  list.lastCommand = command;
  CloseBox();
  SetAttribute(kept);
  if (title) SetCursorShape(1);
  return uint16_t(result);
}

// Returns 0 for Yes, 1 for No and 2 when nothing was chosen or the box could not open. A question
// too long for its buffer is cut.
int AskYesNo(const char* question) {
  UiState& u = ed::Ui();
  ChoiceList& list = u.yesNo;
  static constexpr uint8_t kItems[] = {3, 'Y', 'e', 's', 2, 'N', 'o'};
  if (list.items.isNull()) list.lastCommand = cmd::NoCommand;
  std::memcpy(u.yesNoItems, kItems, sizeof kItems);
  // Three bytes, so that the terminating zero comes along.
  std::memcpy(u.yesNoHot, "YN", 3);
  size_t n = strnlen(question, sizeof u.question - 1);
  // The question may already lie in this buffer, hence memmove.
  std::memmove(u.question, question, n);
  u.question[n] = 0;
  list.left = 10;
  list.items = ed::Near(u.yesNoItems);
  list.count = 2;
  list.itemLength = 0;
  list.hotLetters = ed::Near(u.yesNoHot).off;
  list.wrap = 1;
  list.title = ed::Near(u.question).off;
  list.width = uint16_t(n);
  list.top = PromptBoxTop(2);
  list.selection = 1;
  switch (ChooseFromList(list)) {
    case 1: return 0;
    case 2: return 1;
    default: return 2;
  }
}
