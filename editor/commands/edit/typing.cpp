#include "editor/commands/edit/typing.h"

#include <cstdio>
#include <cstring>

#include "editor/base/config_area.h"
#include "editor/base/editor.h"
#include "editor/commands/edit/char_edit.h"
#include "editor/commands/edit/cursor_moves.h"
#include "editor/commands/edit/edit_context.h"
#include "editor/commands/edit/line_edit.h"
#include "editor/commands/edit/position.h"
#include "editor/commands/edit/tabs.h"
#include "editor/commands/edit/word_wrap.h"
#include "editor/text/file_ring_state.h"
#include "editor/text/text_encoding.h"
#include "runtime/beep.h"
#include "runtime/dos_console.h"

using namespace edit;

namespace {

constexpr uint16_t kPairCount = 4;  // opening characters, then their partners
constexpr uint16_t kMaxTypedName = 100;
constexpr char kDayNames[] = "SunMonTueWedThuFriSat";

void InsertText(const char* text) {
  InsertString(reinterpret_cast<const uint8_t*>(text), int16_t(std::strlen(text)));
}

// The character typed at the cursor: inserted or overwriting, with its partner when pairs are
// entered, the line wrapped when it runs past the margin.
void Type(uint8_t ch) {
  MaterializeLine();
  FileRecord& f = Cur();
  if (f.cLike && ch == '}' && IsBlankLine()) TabLeft(kInnerCall);
  if (InsertOn()) {
    InsertChar(ch);
  } else {
    OverwriteChar(ch);
  }
  const ConfigArea& c = Cfg();
  if (c.EnterMatching) {
    const uint8_t* opening = static_cast<const uint8_t*>(std::memchr(c.Pairs, ch, kPairCount));
    if (opening && !(f.cLike && ch == '{')) {
      InsertChar(opening[kPairCount]);
      StepLeft();
    }
  }
  if (c.WordWrap && ch != ' ' && X() > c.RightMargin + 1) {
    WrapLine(c.AutoIndent ? FirstNonBlank() : int16_t(1));
  }
}

// A pasted line end: the line breaks at the cursor and the text goes on in column 1 of the
// next, keeping the trailing blanks of the pasted line.
uint16_t BreakPastedLine() {
  ConfigArea& c = Cfg();
  uint8_t strip = c.StripTrailingBlanks;
  c.StripTrailingBlanks = 0;
  SplitLine(kInnerCall);
  bool down = StepDown();
  c.StripTrailingBlanks = strip;
  if (!down) return 0;
  BegLine(kInnerCall);
  return 1;
}

// A character of pasted text, typed as it is: inserted whatever the insert mode, with no
// wrap, pairs or brace indentation; a line end (CR) breaks the line, the indentation of the
// next being the text's own. A line end at the end of the file's last line is made when the
// paste goes on, so that a paste ending in one adds no empty line.
uint16_t TypePasted(uint8_t ch, KeyOrigin origin) {
  EditState& s = State();
  if (origin == KeyOrigin::kPasteStart) s.pastedLineEnd = 0;
  if (!MaterializeLine()) return 0;
  if (s.pastedLineEnd) {
    s.pastedLineEnd = 0;
    if (!BreakPastedLine()) return 0;
  }
  if (ch != '\r') {
    InsertChar(ch);
    return 1;
  }
  const FileRecord& f = Cur();
  if (f.lineNumber == f.lineCount && X() > L()) {
    s.pastedLineEnd = 1;
    return 1;
  }
  return BreakPastedLine();
}

}  // namespace

uint16_t TypeChar(const CommandCall& call) {
  uint8_t ch = uint8_t(call.key.keyWord & 0xFF);
  // In a UTF-8 file a stand-in byte means a character the PC lacks. Typed as a PC glyph (a
  // character on no key) it would be saved as a control: refused, as is the stand-in of a
  // character. A control typed with Ctrl stays that control for good.
  int standIn = (Cur().loaded & kUtf8Flag) ? StandInIndex(ch) : -1;
  if (standIn >= 0) {
    StandIns& t = ed::StandInTable();
    if (IsStandIn(t, ch) || (call.key.keyWord >> 8) == 0) {
      if (ed::Cfg().ErrorBeep) rt::Beep(ed::prog());
      return 0;
    }
    t.literal = uint32_t(t.literal) | (1u << standIn);
  }
  if (call.origin != KeyOrigin::kTyped) return TypePasted(ch, call.origin);
  Type(ch);
  return 1;
}

uint16_t CopyCharAbove(const CommandCall&) {
  const FileRecord& f = Cur();
  if (f.lineNumber <= 1) return 0;
  FarPtr above = OnVirtualLine() ? ed::Far<LineRecord>(f.head).prev
                                 : ed::Far<LineRecord>(f.currentLine).prev;
  uint16_t n = ed::Far<LineRecord>(above).length & ~kFragmentBit;
  EditState& s = State();
  s.scratchLength = ExpandTabs(ed::mem().at(LineTextOf(above).linear(), n), n,
                               f.physicalTabWidth, s.scratch);
  if (s.scratchLength < X()) return 0;
  Type(s.scratch[X() - 1]);
  return 1;
}

uint16_t InsertDate(const CommandCall&) {
  rt::DosDate d = rt::DosGetDate(ed::prog());
  char text[24];
  std::snprintf(text, sizeof text, "%.3s  %02u-%02u-%04u  ", kDayNames + 3 * (d.weekday % 7),
                unsigned(d.month), unsigned(d.day), unsigned(d.year));
  InsertText(text);
  return 1;
}

uint16_t InsertTime(const CommandCall&) {
  rt::DosTime t = rt::DosGetTime(ed::prog());
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u ", unsigned(t.hour), unsigned(t.minute),
                unsigned(t.second));
  InsertText(text);
  return 1;
}

uint16_t InsertFilename(const CommandCall&) {
  const char* name = Cur().name;
  const size_t n = strnlen(name, kMaxTypedName);
  for (size_t i = 0; i < n; ++i) Type(uint8_t(name[i]));
  return 1;
}
