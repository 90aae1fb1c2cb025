#include "editor/commands/search/run_search.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "editor/base/commands.h"
#include "editor/commands/edit/edit_context.h"
#include "editor/commands/edit/position.h"
#include "editor/display/painter.h"
#include "editor/display/video.h"
#include "editor/commands/search/candidate_lines.h"
#include "editor/model/search_state.h"
#include "editor/commands/search/stored_columns.h"
#include "editor/ui/messages.h"
#include "runtime/beep.h"
#include "runtime/keyboard.h"
#include "runtime/search.h"

using namespace edit;

namespace {

constexpr char kSearching[] = "Searching for: ";
constexpr char kNotFound[] = " Not found.";
constexpr char kBreakPressed[] = "<Break> pressed";
constexpr uint16_t kEscapeCheckLines = 4096;  // attempts between looks for an Escape key
constexpr uint16_t kEscapeKey = 0x011B;

struct Finder {
  const SearchState& s;
  uint16_t length;
  const uint8_t* wordChars;
  rt::PreparedPattern pattern;
  const volatile uint8_t* breakFlag;  // set by the Ctrl-Break handler
  uint16_t linesToEscapeCheck = kEscapeCheckLines;

  // The 1-based place of the first occurrence in text[from, end), 0 for none.
  uint16_t find(const uint8_t* text, uint16_t from, uint16_t end) const {
    if (end < from + length) return 0;
    uint16_t p = rt::FindPrepared(pattern, text + from, uint16_t(end - from));
    return p == 0 ? 0 : uint16_t(from + p);
  }

  bool isWordChar(uint8_t c) const { return InCharSet(wordChars, c); }

  // An occurrence at the 0-based place p of a range ending at end.
  bool accepted(const uint8_t* text, uint16_t textLength, uint16_t p, uint16_t end) const {
    if (s.options.wholeWords) {
      if (p > 0 && isWordChar(text[p - 1])) return false;
      if (p + length < end && isWordChar(text[p + length])) return false;
    }
    if (s.options.local) {
      int16_t first, last;
      if (!BlockSpanInLine(Cur().lineNumber, &first, &last)) return false;
      if (ScreenColumnOf(text, textLength, p) < first) return false;
      if (ScreenColumnOf(text, textLength, uint16_t(p + length - 1)) > last) return false;
    }
    return true;
  }

  // Ctrl-Break, or an Escape key waiting now and then on a long way.
  bool stopRequested() {
    if (*breakFlag) return true;
    if (--linesToEscapeCheck != 0) return false;
    linesToEscapeCheck = kEscapeCheckLines;
    if (rt::PeekKey(ed::prog()) != kEscapeKey) return false;
    rt::ReadKey(ed::prog());
    return true;
  }

  // Lines stepped over without a look count as attempts, so an Escape is still seen in time.
  void countAttempts(uint32_t n) {
    linesToEscapeCheck = n >= linesToEscapeCheck ? 1 : uint16_t(linesToEscapeCheck - n);
  }

  // The anchor character in both its forms (twice the same without the pair table).
  AnchorForms anchor() const {
    const uint8_t* b = pattern.bytes;
    uint16_t k = pattern.anchor;
    return pattern.pairs ? AnchorForms{b[2 * k], b[2 * k + 1]} : AnchorForms{b[k], b[k]};
  }
};

// The current line's stored text (none on the head or the virtual line) in host memory.
const uint8_t* StoredText(const FileRecord& f, uint16_t* length) {
  static const uint8_t kNothing = 0;
  if (f.lineNumber < 1 || f.lineNumber > f.lineCount || f.currentLine.isNull()) {
    *length = 0;
    return &kNothing;
  }
  uint32_t record = f.currentLine.linear();
  *length = uint16_t(ed::mem().rw(record + offsetof(LineRecord, length)) & 0x7FFF);
  return ed::mem().at(record + sizeof(LineRecord), std::max<uint16_t>(*length, 1));
}

struct Range {
  uint16_t from, end;
};

}  // namespace

void PaintFoundText() {
  const SearchState& s = ed::Search();
  const FileRecord& f = Cur();
  const WindowRecord& w = Win();
  int16_t room = int16_t(w.width - f.columnOnScreen + 1);
  // As wide as the occurrence is shown: a tab in it covers the columns to the next tab stop.
  uint16_t length;
  const uint8_t* bytes = StoredText(f, &length);
  uint16_t at = StoredIndexOf(bytes, length, f.columnInLine);
  uint16_t patternLength = uint16_t(strnlen(s.searchText, kSearchTextSize));
  int16_t shown = int16_t(ScreenColumnOf(bytes, length, uint16_t(at + patternLength)) - f.columnInLine);
  int16_t n = std::min(shown, room);
  if (n <= 0) return;
  uint8_t kept = Attribute();
  GotoXY(int16_t(w.left + f.columnOnScreen - 1), int16_t(w.top + f.rowInWindow - 1));
  PaintAttribute(uint8_t(Cfg().FoundColour), n);
  SetAttribute(kept);
}

uint16_t RunSearch(int16_t start, bool repeating) {
  SearchState& s = ed::Search();
  const SearchOptions& o = s.options;
  uint16_t patternLength = uint16_t(strnlen(s.searchText, kSearchTextSize - 1));
  if (patternLength == 0) return 0;
  const uint8_t* pattern = o.ignoreCase ? s.pairs : reinterpret_cast<const uint8_t*>(s.searchText);
  Finder finder{s, patternLength, State().wordChars,
                rt::PreparePattern(pattern, patternLength, o.ignoreCase != 0),
                &ed::prog().rt().breakFlag};
  FileRecord& f = Cur();
  const BlockState& k = ed::Block();
  int16_t stopLine = o.back ? 1 : int16_t(f.lineCount);
  int16_t startLine = f.lineNumber;
  bool fromTop = o.global && !repeating;
  if (o.local) {
    if (!BlockInCurrentFile()) return 0;
    stopLine = o.back ? k.beginLine : k.endLine;
    if (!CursorInBlock() || fromTop) startLine = o.back ? k.endLine : k.beginLine;
  } else if (fromTop) {
    startLine = o.back ? int16_t(f.lineCount) : 1;
  }
  bool replacing = s.lastCommand == cmd::Replace;
  if (!replacing) ShowMessage(ComposeMessage({kSearching, s.searchText}));
  if (!CommitLine()) return 0;  // the search reloads the line: the edit would be lost
  const LinePlace here = CurrentLinePlace();
  const int16_t savedColumn = f.columnInLine;
  const int16_t topLine = int16_t(here.number - f.rowInWindow + 1);  // shown on the first row
  bool onCursorLine = startLine == f.lineNumber;
  if (!onCursorLine) GotoLineNumber(startLine);

  const AnchorForms anchor = finder.anchor();
  s.stopped = s.stoppedByBreak = 0;
  uint16_t found = 0;  // 1-based place of the accepted occurrence
  for (;;) {
    uint16_t length;
    const uint8_t* bytes = StoredText(f, &length);
    Range r{0, length};
    if (onCursorLine) {
      uint16_t cursor = StoredIndexOf(bytes, length, savedColumn);
      if (o.back) {
        r.end = std::min(cursor, length);
      } else {
        r.from = uint16_t(std::min<int>(cursor + start, length));
      }
      onCursorLine = false;
    }
    uint16_t from = r.from;
    auto stop = [&] {
      if (!finder.stopRequested()) return false;
      s.stopped = 1;
      s.stoppedByBreak = ed::prog().rt().breakFlag != 0;
      return true;
    };
    for (;;) {
      if (stop()) break;
      uint16_t p = finder.find(bytes, from, r.end);
      if (p == 0) break;
      if (finder.accepted(bytes, length, uint16_t(p - 1), r.end)) {
        found = p;
        if (!o.back) break;
      }
      from = p;
    }
    if (found != 0 || s.stopped) break;
    if (f.lineNumber == stopLine) break;
    uint32_t passed;
    bool more = StepToCandidate(anchor, o.back, stopLine, &passed);
    finder.countAttempts(passed);
    if (!more) {
      stop();
      break;
    }
  }

  if (found != 0) {
    LoadLine();
    uint16_t length;
    const uint8_t* bytes = StoredText(f, &length);
    int16_t column = ScreenColumnOf(bytes, length, uint16_t(found - 1));
    int16_t span = int16_t(ScreenColumnOf(bytes, length, uint16_t(found - 1 + finder.length)) - column);
    f.columnInLine = column;
    // A line already on the screen is shown where it stands; others on the cursor's row.
    if (f.lineNumber >= topLine && f.lineNumber < topLine + Win().height)
      f.rowInWindow = int16_t(f.lineNumber - topLine + 1);
    ShowSpan(span);
    RepaintWindow();
    // The row as the window's refresh clamps it: a replace's next search takes the window's top
    // line from it before any paint.
    ClampCursorRow();
    // Find shows the occurrence now; a replace paints when it asks, else once at its end.
    if (!replacing) {
      RefreshWindow();
      PaintFoundText();
    }
    return 1;
  }
  if (s.stoppedByBreak) {
    ShowError(kBreakPressed);
  } else if (!s.stopped && !replacing) {
    ShowMessage(ComposeMessage({s.searchText, kNotFound}));
    if (Cfg().ErrorBeep) rt::Beep(ed::prog());
    RequestRepaint(Repaint::KeepMessage);
  }
  // Nothing changed on the way: the cursor's line and record are as they were.
  ReturnToLine(here);
  f.columnInLine = savedColumn;
  return 0;
}
