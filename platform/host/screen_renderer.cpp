#include "platform/host/screen_renderer.h"

#include <algorithm>
#include <vector>

#include "platform/host/cp437.h"

namespace {

// PC colour numbers (blue = 1, red = 4) to ANSI ones (red = 1, blue = 4).
constexpr uint8_t kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr uint32_t kBda = 0x400;

void appendNumber(std::string& out, int n) {
  char buf[12];
  int len = 0;
  do {
    buf[len++] = char('0' + n % 10);
    n /= 10;
  } while (n);
  while (len) out.push_back(buf[--len]);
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

void ScreenRenderer::setPen(const Pen& p, std::string& out) {
  if (penKnown_ && p == pen_) return;
  std::string codes;
  auto add = [&](int code) {
    if (!codes.empty()) codes.push_back(';');
    appendNumber(codes, code);
  };
  bool reset = !penKnown_ || (p.plain && !pen_.plain) || (pen_.bold && !p.bold) ||
               (pen_.underline && !p.underline) || (pen_.reverse && !p.reverse);
  // A reset costs one code; switching attributes off one by one costs one each.
  if (reset) {
    add(0);
  }
  const Pen& was = reset ? Pen{} : pen_;
  if (p.bold && !was.bold) add(1);
  if (p.underline && !was.underline) add(4);
  if (p.reverse && !was.reverse) add(7);
  if (!p.plain) {
    if (was.plain || p.fg != was.fg) add((p.fg & 8 ? 90 : 30) + kAnsi[p.fg & 7]);
    if (was.plain || p.bg != was.bg) add((p.bg & 8 ? 100 : 40) + kAnsi[p.bg & 7]);
  }
  if (codes == "0") codes.clear();  // CSI m is a reset too
  out += "\x1b[";
  out += codes;
  out.push_back('m');
  pen_ = p;
  penKnown_ = true;
}

void ScreenRenderer::moveTo(int row, int col, std::string& out) {
  if (row == curRow_ && col == curCol_ && col >= 0) return;
  std::string best = "\x1b[";
  if (row > 0 || col > 0) appendNumber(best, row + 1);
  if (col > 0) {
    best.push_back(';');
    appendNumber(best, col + 1);
  }
  best.push_back('H');
  auto horizontal = [&](int from, std::string s) {
    if (col == from) return s;
    if (col == 0) return s + "\r";
    if (col == from - 1) return s + "\b";
    s += "\x1b[";
    int n = col > from ? col - from : from - col;
    if (n > 1) appendNumber(s, n);
    s.push_back(col > from ? 'C' : 'D');
    return s;
  };
  auto consider = [&](std::string s) {
    if (s.size() < best.size()) best = std::move(s);
  };
  // At the right margin only the row is known; CR leaves it from anywhere.
  if (curRow_ >= 0) {
    if (row == curRow_) {
      if (curCol_ >= 0) consider(horizontal(curCol_, ""));
      consider(horizontal(0, "\r"));
    } else if (row == curRow_ + 1) {
      // LF only goes down a line: output post-processing is off.
      if (curCol_ >= 0) consider(horizontal(curCol_, "\n"));
      consider(horizontal(0, "\r\n"));
    }
  }
  out += best;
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

void ScreenRenderer::render(const Memory& mem, std::string& out) {
  uint8_t mode = mem.rb(kBda + 0x49) & 0x7F;
  int cols = mem.rw(kBda + 0x4A);
  if (cols <= 0 || cols > 255) cols = 80;
  int rows = std::max(mem.rb(kBda + 0x84) + 1, 25);
  bool blink = (mem.rb(kBda + 0x65) & 0x20) != 0;
  uint8_t page = mem.rb(kBda + 0x62) & 7;
  uint32_t base = uint32_t(mode == 7 ? 0xB000 : 0xB800) * 16 + mem.rw(kBda + 0x4E);

  if (mode != mode_ || rows != rows_ || cols != cols_ || blink != blink_) {
    mode_ = mode;
    rows_ = rows;
    cols_ = cols;
    blink_ = blink;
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
      if (mode == 7 && (at & 0x77) == 0) {
        ch = ' ';  // invisible: looks like any blank
        at = 0x07;
      }
      screen[size_t(r) * size_t(visCols) + size_t(c)] = uint32_t(ch) | uint32_t(at) << 8;
    }
  }
  // The terminal moves the rows when a line came or went above a long run of them.
  if (visCols == termCols_ && visRows == termRows_) shiftRows(screen.data(), out);
  for (int r = 0; r < visRows; ++r) {
    uint32_t* shadowRow = &shadow_[size_t(r) * size_t(termCols_)];
    const uint32_t* keys = &screen[size_t(r) * size_t(visCols)];
    // The terminal shifts the row when a character came or went in front of a long run.
    if (visCols == termCols_) shiftRow(r, keys, shadowRow, out);
    for (int c = 0; c < visCols; ++c) {
      uint32_t key = keys[c];
      uint8_t ch = uint8_t(key), at = uint8_t(key >> 8);
      if (shadowRow[c] == key) continue;
      // A blank shows only what lies behind it: a new foreground there is not worth sending.
      uint32_t old = shadowRow[c];
      if (ch == ' ' && old != kBlank && old != kUnknown && uint8_t(old) == ' ' &&
          SameBlank(penFor(at), penFor(uint8_t(old >> 8)))) {
        shadowRow[c] = key;
        continue;
      }
      Pen p = penFor(at);
      int fromRow = curRow_, fromCol = curCol_;
      std::string move;
      moveTo(r, c, move);
      if (fromRow == r && fromCol >= 0 && fromCol < c && c - fromCol <= 8 && penKnown_) {
        // Rewriting a short run of unchanged cells can be cheaper than moving over it.
        std::string gap;
        bool same = true;
        for (int g = fromCol; g < c && same; ++g) {
          uint32_t k = shadowRow[g];
          same = k != kBlank && k != kUnknown && penFor(uint8_t(k >> 8)) == pen_;
          gap += cp437::toUtf8(uint8_t(k));
        }
        if (same && gap.size() <= move.size()) move = gap;
      }
      out += move;
      setPen(p, out);
      // Blanks to the end of the row: the terminal erases them in the pen's background, to
      // its margin or, when the PC's row ends before it, as many as there are.
      if (ch == ' ' && !p.reverse && !p.underline && visCols - c > kEraseWorth &&
          std::all_of(keys + c, keys + visCols, [key](uint32_t k) { return k == key; })) {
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

  // The cursor.
  uint16_t pos = mem.rw(kBda + 0x50 + page * 2);
  int crow = pos >> 8, ccol = pos & 0xFF;
  uint8_t start = mem.rb(kBda + 0x61), end = mem.rb(kBda + 0x60) & 0x1F;
  bool visible = !(start & 0x20) && (start & 0x1F) <= end && crow < visRows && ccol < visCols;
  if (visible) {
    moveTo(crow, ccol, out);
    int height = mode == 7 ? 14 : 8;
    if (end >= height) height = std::max<int>(end + 1, mem.rw(kBda + 0x85));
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
