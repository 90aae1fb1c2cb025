#include "editor/commands/block/block_sort.h"

#include <algorithm>
#include <vector>

#include "editor/text/block.h"
#include "editor/commands/edit/edit_context.h"
#include "editor/ui/messages.h"

using namespace edit;

namespace {

LineRecord& Rec(FarPtr p) { return ed::Far<LineRecord>(p); }

// The key of a line: its stored text from the begin column, blanks where the line is short.
struct Key {
  const uint8_t* text;
  uint16_t length;  // of the text that lies inside the key
};

Key KeyOf(FarPtr record, int16_t beginColumn, uint16_t width) {
  uint16_t length = Rec(record).length & 0x7FFF;
  uint16_t from = uint16_t(beginColumn - 1);
  uint16_t have = length > from ? uint16_t(std::min<uint16_t>(length - from, width)) : 0;
  return Key{ed::mem().at(LineTextOf(record).linear() + from, have), have};
}

// Byte by byte as unsigned values; a short key goes on in blanks.
bool KeyLess(const Key& a, const Key& b, uint16_t width) {
  for (uint16_t i = 0; i < width; ++i) {
    uint8_t x = i < a.length ? a.text[i] : ' ';
    uint8_t y = i < b.length ? b.text[i] : ' ';
    if (x != y) return x < y;
  }
  return false;
}

}  // namespace

uint16_t Sort(const CommandCall&) {
  const BlockState& k = ed::Block();
  if (ed::Windows().count != 1 || !BlockInCurrentFile() || k.type != kColumnBlock) return 0;
  if (!CommitLine()) return 0;  // the sort goes over the block's lines, away from this one
  ShowMessage("Sorting");
  int16_t cursorLine = Cur().lineNumber;
  int16_t first = k.beginLine, last = std::min(k.endLine, Cur().lineCount);
  ConfigArea& c = Cfg();
  uint8_t tabsOut = c.TabsOut;
  c.TabsOut = 0;
  // Each line stored as the window shows it, so the key columns are the columns on screen.
  for (int16_t n = first; n <= last; ++n) {
    MoveToLine(n);
    Buf().dirty = 1;
    if (!CommitLine()) {
      // No room for the line expanded: its record still holds the same text.
      Buf().dirty = 0;
      c.TabsOut = tabsOut;
      MoveToLine(cursorLine);
      return 0;
    }
  }
  MoveToLine(first);
  uint16_t width = uint16_t(k.endColumn - k.beginColumn);
  std::vector<FarPtr> lines;
  lines.reserve(size_t(last - first + 1));
  FarPtr p = Cur().currentLine;
  FarPtr before = Rec(p).prev;
  for (int16_t n = first; n <= last; ++n, p = Rec(p).next) lines.push_back(p);
  FarPtr after = p;
  // Stable: equal keys keep their order, as the exchanges of neighbours would keep it.
  std::vector<Key> keys;
  keys.reserve(lines.size());
  for (FarPtr line : lines) keys.push_back(KeyOf(line, k.beginColumn, width));
  std::vector<uint32_t> order(lines.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return KeyLess(keys[a], keys[b], width); });
  // Only the links change.
  FarPtr at = before;
  for (uint32_t i : order) {
    Rec(at).next = lines[i];
    Rec(lines[i]).prev = at;
    at = lines[i];
  }
  Rec(at).next = after;
  Rec(after).prev = at;
  Cur().modified = 1;
  Buf().dirty = 0;
  HeadLine();
  GotoLineNumber(cursorLine);
  LoadLine();
  c.TabsOut = tabsOut;
  RepaintWindow();
  return 1;
}
