#include "platform/host/screen_renderer.h"

#include <algorithm>
#include <vector>

#include "platform/cp437.h"
#include "platform/pc_facts.h"

namespace {

// PC colour numbers (blue = 1, red = 4) to ANSI ones (red = 1, blue = 4).
constexpr uint8_t kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

namespace bda = bios::bda;

void appendNumber(std::string& out, int n) {
  char buf[12];
  int len = 0;
  do {
    buf[len++] = char('0' + n % 10);
    n /= 10;
  } while (n);
  while (len) out.push_back(buf[--len]);
}

// CSI n final, the parameter left out where it is the default 1.
std::string csi(int n, char final) {
  std::string s = "\x1b[";
  if (n != 1) appendNumber(s, n);
  s.push_back(final);
  return s;
}

}  // namespace

void ScreenRenderer::setTerminalSize(int rows, int columns) {
  rows = std::max(rows, 1);
  columns = std::max(columns, 1);
  if (rows != termRows_ || columns != termCols_) full_ = true;
  termRows_ = rows;
  termCols_ = columns;
}

int ScreenRenderer::shadowCell(int row, int column) const {
  if (row < 0 || column < 0 || row >= termRows_ || column >= termCols_) return -1;
  if (shadow_.size() != size_t(termRows_) * size_t(termCols_)) return -1;
  uint32_t v = shadow_[size_t(row) * size_t(termCols_) + size_t(column)];
  return v == kBlank ? -1 : int(v);
}

ScreenRenderer::Pen ScreenRenderer::penFor(uint8_t attr) const {
  Pen p;
  if (mode_ == 7) {
    // Monochrome: the terminal's own colours, with underline, intensity and reverse.
    if ((attr & 0x77) == 0) return p;  // invisible
    if ((attr & 0x77) == 0x70) {
      p.reverse = true;
    } else if ((attr & 0x07) == 0x01) {
      p.underline = true;
    }
    p.bold = (attr & 0x08) != 0;
    return p;
  }
  p.plain = false;
  p.fg = attr & 0x0F;
  p.bg = blink_ ? (attr >> 4) & 0x07 : attr >> 4;
  return p;
}

bool ScreenRenderer::SameBlank(const Pen& a, const Pen& b) {
  if (a.plain != b.plain || a.reverse != b.reverse || a.underline != b.underline) return false;
  return a.reverse ? a.fg == b.fg : a.bg == b.bg;
}

bool ScreenRenderer::LooksAlike(const Pen& a, const Pen& b) {
  if (a.plain != b.plain) return false;
  if (a.plain) return a == b;
  auto fg = [](const Pen& p) { return p.reverse ? p.bg : p.fg; };
  auto bg = [](const Pen& p) { return p.reverse ? p.fg : p.bg; };
  return a.bold == b.bold && a.underline == b.underline && fg(a) == fg(b) && bg(a) == bg(b);
}

std::string ScreenRenderer::PenChange(const Pen* from, const Pen& to) {
  auto codesFrom = [&](const Pen& was, bool reset) {
    std::string codes;
    auto add = [&](int code) {
      if (!codes.empty()) codes.push_back(';');
      appendNumber(codes, code);
    };
    if (reset) {
      add(0);
    } else {
      if (was.bold && !to.bold) add(22);
      if (was.underline && !to.underline) add(24);
      if (was.reverse && !to.reverse) add(27);
    }
    if (to.bold && !was.bold) add(1);
    if (to.underline && !was.underline) add(4);
    if (to.reverse && !was.reverse) add(7);
    if (!to.plain) {
      if (was.plain || to.fg != was.fg) add((to.fg & 8 ? 90 : 30) + kAnsi[to.fg & 7]);
      if (was.plain || to.bg != was.bg) add((to.bg & 8 ? 100 : 40) + kAnsi[to.bg & 7]);
    }
    if (codes == "0") codes.clear();  // CSI m is a reset too
    return "\x1b[" + codes + "m";
  };
  if (from && *from == to) return "";
  std::string reset = codesFrom(Pen{}, true);
  // Back to the terminal's own colours takes a reset; otherwise whichever is shorter.
  if (!from || (to.plain && !from->plain)) return reset;
  std::string step = codesFrom(*from, false);
  return step.size() < reset.size() ? step : reset;
}

void ScreenRenderer::setPen(const Pen& p, std::string& out, bool erase) {
  if (penKnown_ && LooksAlike(pen_, p) && !(erase && pen_.reverse != p.reverse)) return;
  const Pen* from = penKnown_ ? &pen_ : nullptr;
  Pen chosen = p;
  std::string best = PenChange(from, p);
  // The same colours as a pair swapped in reverse video, when that is shorter to reach (the
  // status line's 70h from text in 07h is one code). While the blink bit holds the
  // background, bright backgrounds are not sent: the swapped pair keeps to a dark one.
  if (!erase && !p.plain && !p.reverse && (p.fg < 8 || !blink_)) {
    Pen swapped = p;
    swapped.fg = p.bg;
    swapped.bg = p.fg;
    swapped.reverse = true;
    std::string s = PenChange(from, swapped);
    if (s.size() < best.size()) best = std::move(s), chosen = swapped;
  }
  out += best;
  pen_ = chosen;
  penKnown_ = true;
}

std::string ScreenRenderer::cheapestMove(int row, int col) const {
  std::string best = "\x1b[";
  if (row > 0) appendNumber(best, row + 1);
  if (col > 0) {
    best.push_back(';');
    appendNumber(best, col + 1);
  }
  best.push_back('H');
  if (curRow_ < 0) return best;
  // A vertical step keeps the column; at the right margin only the row is known, and CR or
  // an absolute column leave it from anywhere.
  std::string vertical[3];
  int verticals = 0;
  if (row == curRow_) {
    vertical[verticals++] = "";
  } else {
    if (row == curRow_ + 1) vertical[verticals++] = "\n";  // output post-processing is off
    vertical[verticals++] = row > curRow_ ? csi(row - curRow_, 'B') : csi(curRow_ - row, 'A');
    vertical[verticals++] = csi(row + 1, 'd');
  }
  auto across = [&](int from) {
    if (col == from) return std::string();
    if (col == from - 1) return std::string("\b");
    return col > from ? csi(col - from, 'C') : csi(from - col, 'D');
  };
  std::string horizontal[3];
  int horizontals = 0;
  if (curCol_ >= 0) horizontal[horizontals++] = across(curCol_);
  horizontal[horizontals++] = "\r" + across(0);
  horizontal[horizontals++] = csi(col + 1, 'G');
  for (int v = 0; v < verticals; ++v) {
    for (int h = 0; h < horizontals; ++h) {
      if (vertical[v].size() + horizontal[h].size() < best.size()) best = vertical[v] + horizontal[h];
    }
  }
  return best;
}

void ScreenRenderer::moveTo(int row, int col, std::string& out) {
  if (row == curRow_ && col == curCol_ && col >= 0) return;
  out += cheapestMove(row, col);
  curRow_ = row;
  curCol_ = col;
}

void ScreenRenderer::shiftRow(int row, const uint32_t* keys, uint32_t* shadow, std::string& out) {
  int last = termCols_ - 1, first = 0;
  while (first <= last && keys[first] == shadow[first]) ++first;
  // Worth it only when more cells would be rewritten than the shift and its move cost.
  if (last - first < kShiftWorth) return;
  int changed = 0;
  for (int c = first + 1; c <= last; ++c) changed += keys[c] != shadow[c];
  if (changed < kShiftWorth / 2) return;  // a few cells are cheaper written
  bool inserted = true, deleted = true;
  for (int c = first; c < last && (inserted || deleted); ++c) {
    inserted = inserted && keys[c + 1] == shadow[c];
    deleted = deleted && keys[c] == shadow[c + 1];
  }
  if (!inserted && !deleted) return;
  moveTo(row, first, out);
  if (inserted) {
    out += "\x1b[@";  // the cell at the cursor is a blank now, the rest moved right
    for (int c = last; c > first; --c) shadow[c] = shadow[c - 1];
    shadow[first] = kUnknown;
  } else {
    out += "\x1b[P";  // the rest moved left, a blank came in at the margin
    for (int c = first; c < last; ++c) shadow[c] = shadow[c + 1];
    shadow[last] = kUnknown;
  }
}

void ScreenRenderer::shiftRows(const uint32_t* screen, std::string& out) {
  const int rows = termRows_, cols = termCols_;
  auto same = [&](int newRow, int shownRow) {
    return std::equal(screen + size_t(newRow) * size_t(cols), screen + size_t(newRow + 1) * size_t(cols),
                      shadow_.begin() + ptrdiff_t(shownRow) * cols);
  };
  // Each pair of rows compared once: a row against what it showed, and against what the
  // row below (up) and above (down) showed; changedBefore[r] counts the changed rows above r.
  std::vector<int> changedBefore(size_t(rows) + 1, 0);
  std::vector<char> up(size_t(rows), 0), down(size_t(rows), 0);
  for (int r = 0; r < rows; ++r) {
    changedBefore[size_t(r) + 1] = changedBefore[size_t(r)] + !same(r, r);
    if (r + 1 < rows) up[size_t(r)] = same(r, r + 1), down[size_t(r)] = same(r + 1, r);
  }
  auto changedIn = [&](int top, int bottom) { return changedBefore[size_t(bottom) + 1] - changedBefore[size_t(top)]; };
  // The longest runs of rows that show what the row below (a line deleted above them) or
  // above them (one inserted) showed; rows that look the same either way do not count.
  int first = 0, bottom = 0, best = kRowShiftWorth;
  bool deleted = false;
  for (int i = 0; i + 1 < rows; ++i) {
    if (up[size_t(i)]) {
      int j = i;
      while (j + 1 < rows && up[size_t(j)]) ++j;
      int n = changedIn(i, j);
      if (n > best) best = n, first = i, bottom = j, deleted = true;
    }
    if (down[size_t(i)]) {
      int j = i + 1;
      while (j + 1 < rows && down[size_t(j)]) ++j;
      int n = changedIn(i, j);
      if (n > best) best = n, first = i, bottom = j, deleted = false;
    }
  }
  if (best == kRowShiftWorth) return;
  bool region = bottom < rows - 1;
  if (region) {
    out += "\x1b[";
    appendNumber(out, first + 1);
    out.push_back(';');
    appendNumber(out, bottom + 1);
    out += "r";  // the scroll region; the cursor goes home
    curRow_ = curCol_ = 0;
  }
  moveTo(first, 0, out);
  out += deleted ? "\x1b[M" : "\x1b[L";
  if (region) {
    out += "\x1b[r";
    curRow_ = curCol_ = 0;
  }
  auto row = [&](int r) { return shadow_.begin() + ptrdiff_t(r) * cols; };
  if (deleted) {
    std::copy(row(first + 1), row(bottom + 1), row(first));
    std::fill(row(bottom), row(bottom + 1), kUnknown);
  } else {
    std::copy_backward(row(first), row(bottom), row(bottom + 1));
    std::fill(row(first), row(first + 1), kUnknown);
  }
}

void ScreenRenderer::paintRow(int r, const uint32_t* keys, int visCols, std::string& out) {
  uint32_t* shadowRow = &shadow_[size_t(r) * size_t(termCols_)];
  // The terminal shifts the row when a character came or went in front of a long run.
  if (visCols == termCols_) shiftRow(r, keys, shadowRow, out);
  for (int c = 0; c < visCols; ++c) {
    uint32_t key = keys[c];
    uint8_t ch = uint8_t(key), at = uint8_t(key >> 8);
    if (shadowRow[c] == key) continue;
    // A blank shows only what lies behind it: a new foreground there is not worth sending.
    uint32_t old = shadowRow[c];
    if (ch == ' ' && old != kBlank && old != kUnknown && uint8_t(old) == ' ' &&
        SameBlank(pens_[at], pens_[uint8_t(old >> 8)])) {
      shadowRow[c] = key;
      continue;
    }
    const Pen& p = pens_[at];
    // Rewriting a short run of unchanged cells can be cheaper than moving over it; no move
    // forward along the row is shorter than CSI C.
    int fromCol = curCol_;
    bool rewrite = curRow_ == r && fromCol >= 0 && fromCol < c && c - fromCol <= 8 && penKnown_;
    std::string gap;
    for (int g = fromCol; rewrite && g < c; ++g) {
      uint32_t k = shadowRow[g];
      rewrite = k != kBlank && k != kUnknown && LooksAlike(pens_[uint8_t(k >> 8)], pen_);
      gap += cp437::toUtf8(uint8_t(k));
    }
    if (rewrite && gap.size() <= 3) {
      out += gap;
      curCol_ = c;
    } else {
      std::string move;
      moveTo(r, c, move);
      out += rewrite && gap.size() <= move.size() ? gap : move;
    }
    // Blanks to the end of the row: the terminal erases them in the pen's background, to
    // its margin or, when the PC's row ends before it, as many as there are.
    bool erase = ch == ' ' && !p.reverse && !p.underline && visCols - c > kEraseWorth &&
                 std::all_of(keys + c, keys + visCols, [key](uint32_t k) { return k == key; });
    setPen(p, out, erase);
    if (erase) {
      if (visCols == termCols_) {
        out += "\x1b[K";
      } else {
        out += "\x1b[";
        appendNumber(out, visCols - c);
        out.push_back('X');
      }
      std::fill(shadowRow + c, shadowRow + visCols, key);
      curCol_ = c;
      break;
    }
    out += cp437::toUtf8(ch);
    shadowRow[c] = key;
    curCol_ = c + 1;
    if (curCol_ >= termCols_) curCol_ = -1;  // at the margin: the column is unclear
  }
}

void ScreenRenderer::render(const Memory& mem, std::string& out) {
  uint8_t mode = mem.rb(bda::At(bda::kVideoMode)) & 0x7F;
  int cols = mem.rw(bda::At(bda::kColumns));
  if (cols <= 0 || cols > 255) cols = 80;
  int rows = bda::ScreenRows(mem.rb(bda::At(bda::kRowsMinus1)));
  bool blink = (mem.rb(bda::At(bda::kModeControl)) & bda::kModeBlink) != 0;
  uint8_t page = mem.rb(bda::At(bda::kActivePage)) & 7;
  uint32_t base = uint32_t(pcmap::TextVideoSeg(mode)) * 16 + mem.rw(bda::At(bda::kPageStart));

  if (mode != mode_ || rows != rows_ || cols != cols_ || blink != blink_) {
    mode_ = mode;
    rows_ = rows;
    cols_ = cols;
    blink_ = blink;
    for (int a = 0; a < 256; ++a) pens_[a] = penFor(uint8_t(a));
    full_ = true;
  }
  size_t cells = size_t(termRows_) * size_t(termCols_);
  if (shadow_.size() != cells) full_ = true;
  if (full_) {
    shadow_.assign(cells, kBlank);
    out += "\x1b[0m\x1b[H\x1b[2J";
    pen_ = Pen{};
    penKnown_ = true;
    curRow_ = curCol_ = 0;
    cursorVisible_ = -1;
    cursorStyle_ = -1;
    full_ = false;
  }

  int visRows = std::min(rows, termRows_), visCols = std::min(cols, termCols_);
  const uint8_t* video = mem.at(base, size_t(rows) * size_t(cols) * 2);
  std::vector<uint32_t> screen(static_cast<size_t>(visRows) * size_t(visCols));
  for (int r = 0; r < visRows; ++r) {
    for (int c = 0; c < visCols; ++c) {
      uint32_t off = uint32_t(r * cols + c) * 2;
      uint8_t ch = video ? video[off] : mem.rb(base + off);
      uint8_t at = video ? video[off + 1] : mem.rb(base + off + 1);
      if (mode == pcmap::kMonoTextMode && (at & 0x77) == 0) {
        ch = ' ';  // invisible: looks like any blank
        at = 0x07;
      }
      screen[size_t(r) * size_t(visCols) + size_t(c)] = uint32_t(ch) | uint32_t(at) << 8;
    }
  }
  // The terminal moves the rows when a line came or went above a long run of them.
  if (visCols == termCols_ && visRows == termRows_) shiftRows(screen.data(), out);
  // The cursor, where the frame leaves it.
  uint16_t pos = mem.rw(bda::At(uint16_t(bda::kCursorPos + page * 2)));
  int crow = pos >> 8, ccol = pos & 0xFF;
  uint8_t start = mem.rb(bda::At(bda::kCursorStartLine)),
          end = mem.rb(bda::At(bda::kCursorEndLine)) & 0x1F;
  bool visible = !(start & 0x20) && (start & 0x1F) <= end && crow < visRows && ccol < visCols;

  auto keysOf = [&](int r) { return &screen[size_t(r) * size_t(visCols)]; };
  std::vector<int> changed;
  for (int r = 0; r < visRows; ++r) {
    if (!std::equal(keysOf(r), keysOf(r) + visCols, shadow_.begin() + ptrdiff_t(r) * termCols_)) changed.push_back(r);
  }
  // A keystroke changes a few rows far apart (the status line, the cursor's rows): they
  // are painted in the order that sends the fewest bytes, the pen and the cursor the frame
  // starts with and the cursor's place at the end counted, each order tried on a copy.
  if (changed.size() > 1 && changed.size() <= kOrderedRows) {
    auto shadowRow = [&](int r) { return shadow_.begin() + ptrdiff_t(r) * termCols_; };
    std::vector<uint32_t> saved;
    for (int r : changed) saved.insert(saved.end(), shadowRow(r), shadowRow(r + 1));
    const int savedRow = curRow_, savedCol = curCol_;
    const Pen savedPen = pen_;
    const bool savedKnown = penKnown_;
    const std::vector<int> rows = changed;  // sorted: the first order tried
    std::vector<int> order = rows;
    size_t fewest = SIZE_MAX;
    std::string trial;
    do {
      trial.clear();
      for (int r : order) paintRow(r, keysOf(r), visCols, trial);
      if (visible) moveTo(crow, ccol, trial);
      if (trial.size() < fewest) fewest = trial.size(), changed = order;
      for (size_t i = 0; i < rows.size(); ++i) {
        auto from = saved.begin() + ptrdiff_t(i) * termCols_;
        std::copy(from, from + termCols_, shadowRow(rows[i]));
      }
      curRow_ = savedRow, curCol_ = savedCol, pen_ = savedPen, penKnown_ = savedKnown;
    } while (std::next_permutation(order.begin(), order.end()));
  }
  for (int r : changed) paintRow(r, keysOf(r), visCols, out);

  if (visible) {
    moveTo(crow, ccol, out);
    int height = mode == pcmap::kMonoTextMode ? 14 : 8;
    if (end >= height) height = std::max<int>(end + 1, mem.rw(bda::At(bda::kCharHeight)));
    int lines = end - (start & 0x1F) + 1;
    int style = lines * 2 >= height ? 1 : 3;  // blinking block or blinking underline
    if (style != cursorStyle_) {
      out += "\x1b[";
      appendNumber(out, style);
      out += " q";
      cursorStyle_ = style;
    }
    if (cursorVisible_ != 1) out += "\x1b[?25h";
    cursorVisible_ = 1;
  } else if (cursorVisible_ != 0) {
    out += "\x1b[?25l";
    cursorVisible_ = 0;
  }
}
