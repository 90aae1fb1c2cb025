#include "editor/display/painter.h"

#include <algorithm>
#include <cstring>

#include "editor/display/display_parts.h"
#include "editor/text/block.h"
#include "editor/base/config_area.h"
#include "editor/base/editor.h"
#include "editor/base/key_state.h"
#include "editor/display/video.h"
#include "editor/display/windows.h"
#include "editor/text/file_record.h"
#include "editor/text/line_cursor.h"
#include "editor/text/line_store.h"
#include "editor/text/text_events.h"
#include "runtime/far_heap.h"
#include "runtime/strings.h"

namespace {

PaintState& P() { return ed::Paint(); }
const WindowRecord& Win() { return ed::Windows().current; }
FileRecord& Cur() { return ed::CurrentFile(); }
const ConfigArea& C() { return ed::Cfg(); }

constexpr int kStatusWidth = 80;
constexpr int kColumnField = 12, kColumnEnd = 15;
constexpr int kLineField = 2, kLineEnd = 9;
constexpr int kFillFrom = 15, kFillTo = 78;
constexpr int kFreeField = 25, kChangedAt = 33, kNameAt = 34, kNameMax = 46;

// A number left-aligned into a blank field of the status text.
void PutNumber(int at, int width, uint16_t value) {
  char* t = P().statusText + at;
  std::memset(t, ' ', size_t(width));
  char digits[6];
  uint16_t n = rt::UIntToDecimal(value, digits);
  std::memcpy(t, digits, std::min<size_t>(n, size_t(width)));
}

// The status text before its first use: blanks with the two labels.
void PrepareStatusText() {
  PaintState& p = P();
  if (p.shownValid) return;
  std::memset(p.statusText, ' ', sizeof p.statusText);
  p.statusText[0] = 'L';
  p.statusText[10] = 'C';
  p.shownLine = p.shownColumn = p.shownFree = 0xFFFF;
  p.shownValid = 1;
}

void Rebuild() {
  PaintState& p = P();
  const ConfigArea& c = C();
  char* t = p.statusText;
  std::memset(t + kFillFrom, c.StatusFillChar, kFillTo - kFillFrom + 1);
  if (c.InsertMode) t[18] = 'I';
  if (c.AutoIndent) t[19] = 'A';
  if (c.WordWrap) t[20] = 'W';
  const MacroState& m = ed::Keys().macro;
  if (m.paused) {
    t[21] = 'P';
  } else if (m.recording) {
    t[21] = 'R';
  }
  if (p.boxDrawing) t[22] = 'B';
  char free[6];
  uint16_t n = rt::UIntToDecimal(p.shownFree, free);
  std::memcpy(t + kFreeField, free, n);
  t[kFreeField + n] = 'k';
  t[kChangedAt] = Cur().modified ? '*' : ' ';
  size_t name = strnlen(Cur().name, kNameMax);
  std::memcpy(t + kNameAt, Cur().name, name);
  // The last cell lies beyond the fill: a shorter name must not leave a longer one's end.
  if (name < size_t(kNameMax)) t[kStatusWidth - 1] = ' ';
}

// Cells of the display buffer from a running text position, padded to the field.
void Field(int16_t& position, int16_t cells, uint8_t attribute) {
  if (cells <= 0) return;
  const PaintState& p = P();
  int16_t length = int16_t(p.displayLength);
  int16_t from = std::min(position, length);
  SetAttribute(attribute);
  WriteField(p.display + from, int16_t(length - from), cells);
  position = int16_t(position + cells);
}

void PaintBlankRow(int16_t row, uint8_t attribute, const char* text) {
  GotoXY(Win().left, row);
  SetAttribute(attribute);
  int16_t length = text ? int16_t(std::strlen(text)) : 0;
  WriteField(reinterpret_cast<const uint8_t*>(text), length, Win().width);
}

}  // namespace

void PaintFollowText(const TextEvent& event) {
  if (event.change == TextChange::LeftVirtualLine) RequestRepaint(Repaint::Window);
}

void ClampCursorRow() {
  FileRecord& f = Cur();
  int16_t row = f.rowInWindow;
  row = std::min<int16_t>(row, Win().height);
  row = std::min<int16_t>(row, f.lineNumber);
  f.rowInWindow = std::max<int16_t>(row, 1);
}

void PaintStatusLine() {
  PaintState& p = P();
  RepaintState& r = ed::Repaints();
  const FileRecord& f = Cur();
  PrepareStatusText();
  char changed = f.modified ? '*' : ' ';
  if (r.keepMessage) {
    r.keepMessage = 0;
    return;
  }
  if (p.statusText[kChangedAt] != changed) r.statusRepaint = 1;
  uint16_t free = uint16_t(rt::FarTotal(ed::prog()) / 1024);
  if (free != p.shownFree) {
    r.statusRepaint = 1;
    p.shownFree = free;
  }
  int start = -1, end = -1;
  if (uint16_t(f.columnInLine) != p.shownColumn) {
    PutNumber(kColumnField, 3, uint16_t(f.columnInLine));
    p.shownColumn = uint16_t(f.columnInLine);
    start = kColumnField;
    end = kColumnEnd;
  }
  if (uint16_t(f.lineNumber) != p.shownLine) {
    PutNumber(kLineField, 7, uint16_t(f.lineNumber));
    p.shownLine = uint16_t(f.lineNumber);
    start = kLineField;
    if (end < 0) end = kLineEnd;
  }
  const WindowRecord& w = Win();
  bool full = false;
  if (r.statusRepaint) {
    r.statusRepaint = 0;
    Rebuild();
    start = 0;
    end = std::min<int>(w.width, kStatusWidth);
    full = true;
  }
  if (start < 0 || w.statusRow == 0) return;
  end = std::min<int>(end, w.width);
  if (start >= end) return;
  uint8_t kept = Attribute();
  GotoXY(int16_t(w.left + start), w.statusRow);
  SetAttribute(uint8_t(C().StatusColour));
  const uint8_t* text = reinterpret_cast<const uint8_t*>(p.statusText) + start;
  WriteField(text, int16_t(end - start), full ? int16_t(w.width) : int16_t(end - start));
  SetAttribute(kept);
}

int16_t PaintTextLine(int16_t row, uint8_t attribute, const uint8_t* text, uint16_t length,
                      int16_t line) {
  PaintState& p = P();
  const WindowRecord& w = Win();
  const FileRecord& f = Cur();
  const BlockState& k = ed::Block();
  const ConfigArea& c = C();
  p.displayLength = ExpandTabs(text, uint16_t(length & 0x7FFF), f.physicalTabWidth, p.display);
  GotoXY(w.left, row);
  SetAttribute(attribute);
  int16_t position = f.horizontalScroll;
  int16_t width = w.width;
  uint8_t textColour = uint8_t(c.TextColour), blockColour = uint8_t(c.BlockColour);
  bool inFile = BlockInCurrentFile();
  if (inFile && k.beginLine <= line && line <= k.endLine) {
    bool column = k.type == kColumnBlock;
    bool whole = k.type == kLineBlock || (!column && line > k.beginLine && line < k.endLine);
    if (whole) {
      Field(position, width, blockColour);
      return int16_t(row + 1);
    }
    int16_t first = 1, last = width;
    if (column || line == k.beginLine) first = int16_t(k.beginColumn - f.horizontalScroll);
    if (column || line == k.endLine) last = int16_t(k.endColumn - 1 - f.horizontalScroll);
    first = std::max<int16_t>(first, 1);
    last = std::min(last, width);
    if (first > width || last < first) {
      Field(position, width, textColour);
    } else {
      Field(position, int16_t(first - 1), textColour);
      Field(position, int16_t(last - first + 1), blockColour);
      Field(position, int16_t(width - last), textColour);
    }
    return int16_t(row + 1);
  }
  // With a block in the file the cursor line is not highlighted.
  Field(position, width, inFile ? textColour : attribute);
  return int16_t(row + 1);
}

void PaintWindow() {
  if (ed::Windows().count == 0 || ed::CurrentFileRecord().isNull()) return;
  PaintState& p = ed::Paint();
  FileRecord& f = ed::CurrentFile();
  const ConfigArea& c = C();
  uint8_t kept = Attribute();
  PaintStatusLine();
  const WindowRecord& w = Win();
  int16_t firstRow = w.top;
  if (ed::Repaints().windowRepaint) {
    const int16_t cursorLine = f.lineNumber;
    LineCursor at(f);
    at.seek(int16_t(cursorLine - f.rowInWindow + 1));
    int16_t row = firstRow, lastRow = int16_t(firstRow + w.height - 1);
    bool onLine = at.number() == cursorLine || at.inFile();
    while (onLine && row <= lastRow) {
      if (at.number() == cursorLine) {
        row = PaintTextLine(row, uint8_t(c.CursorLineColour), ed::Line().text, ed::Line().length,
                            cursorLine);
      } else {
        row = PaintTextLine(row, uint8_t(c.TextColour), at.text(), at.length(), at.number());
      }
      if (row > lastRow || !at.next()) break;
    }
    for (bool marker = c.ShowEofMarker != 0; row <= lastRow; ++row, marker = false) {
      if (marker) {
        PaintBlankRow(row, uint8_t(c.EofColour), kEndOfFileMarker);
      } else {
        PaintBlankRow(row, uint8_t(c.TextColour), nullptr);
      }
    }
  } else if (ed::Repaints().lineRepaint) {
    PaintTextLine(int16_t(firstRow + f.rowInWindow - 1), uint8_t(c.CursorLineColour), ed::Line().text,
                  ed::Line().length, f.lineNumber);
  } else if (!BlockInCurrentFile() && p.prevCursorRow != 0 &&
             p.prevCursorRow != uint16_t(f.rowInWindow)) {
    GotoXY(w.left, int16_t(firstRow + p.prevCursorRow - 1));
    PaintAttribute(uint8_t(c.TextColour), w.width);
    GotoXY(w.left, int16_t(firstRow + f.rowInWindow - 1));
    PaintAttribute(uint8_t(c.CursorLineColour), w.width);
  }
  ed::Repaints().windowRepaint = 0;
  ed::Repaints().lineRepaint = 0;
  PlaceCursor(int16_t(w.left + f.columnOnScreen - 1), int16_t(firstRow + f.rowInWindow - 1));
  p.prevCursorRow = uint16_t(f.rowInWindow);
  SetAttribute(kept);
}

namespace ed {
PaintState& Paint() { return seg::Display().paint; }
}  // namespace ed
