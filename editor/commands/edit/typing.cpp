#include "editor/commands/edit/typing.h"

#include <cstdio>
#include <cstring>

#include "editor/base/editor.h"
#include "editor/commands/edit/char_edit.h"
#include "editor/commands/edit/edit_context.h"
#include "editor/commands/edit/position.h"
#include "editor/commands/edit/tabs.h"
#include "editor/commands/edit/word_wrap.h"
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

}  // namespace

uint16_t TypeChar(const CommandCall& call) {
  Type(uint8_t(call.key.keyWord & 0xFF));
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
