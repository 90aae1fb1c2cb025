#include "editor/commands/block/block_sort.h"

#include <algorithm>
#include <vector>

#include "editor/text/block.h"
#include "editor/commands/edit/edit_context.h"
#include "editor/ui/messages.h"

using namespace edit;

namespace {

LineRecord& Rec(FarPtr p) { return ed::Far<LineRecord>(p); }

// The key of a line: the columns of the block as the window shows them (tabs expanded as the
// options say), blanks where the line is short. The line's stored text stays as it is.
using Key = std::vector<uint8_t>;

Key KeyOf(FarPtr record, int16_t beginColumn, uint16_t width) {
  uint16_t length = Rec(record).length & 0x7FFF;
  uint8_t shown[kLineBufferSize];
  uint16_t n = ExpandTabs(ed::mem().at(LineTextOf(record).linear(), length), length,
                          Cur().physicalTabWidth, shown);
  uint16_t from = uint16_t(beginColumn - 1);
  Key key(width, ' ');
  for (uint16_t i = 0; i < width && from + i < n; ++i) key[i] = shown[from + i];
  return key;
}

}  // namespace

uint16_t Sort(const CommandCall&) {
  const BlockState& k = ed::Block();
  if (ed::Windows().count != 1 || !BlockInCurrentFile() || k.type != kColumnBlock) return 0;
  if (!CommitLine()) return 0;  // the sort goes over the block's lines, away from this one
  ShowMessage("Sorting");
  int16_t cursorLine = Cur().lineNumber;
  int16_t first = k.beginLine, last = std::min(k.endLine, Cur().lineCount);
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
                   [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
  // Only the links change. A piece of a split line moved elsewhere no longer goes on in the
  // line behind it, nor does the line in front of the block.
  EndPiece(before);
  for (FarPtr line : lines) EndPiece(line);
  FarPtr at = before;
  for (uint32_t i : order) {
    Rec(at).next = lines[i];
    Rec(lines[i]).prev = at;
    at = lines[i];
  }
  Rec(at).next = after;
  Rec(after).prev = at;
  MarkModified(Cur());
  Buf().dirty = 0;
  HeadLine();
  GotoLineNumber(cursorLine);
  LoadLine();
  RepaintWindow();
  return 1;
}
