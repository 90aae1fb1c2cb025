#include "platform/host/screen_shadow.h"

#include <cstring>

#include "platform/cp437.h"
#include "platform/host/pc_cell.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr uint8_t kEsc = 0x1B, kCan = 0x18, kSub = 0x1A, kBel = 0x07;
// Held-back text beyond this is settled even while it goes on.
constexpr size_t kHoldLimit = 1 << 20;

// Bytes that only draw text or move within the line: printable characters, UTF-8, CR,
// LF, tab and backspace.
struct PlainTable {
  bool plain[256] = {};
  PlainTable() {
    for (int c = 0x20; c < 256; ++c) plain[c] = c != 0x7F;
    for (int c : {'\r', '\n', '\t', '\b'}) plain[c] = true;
  }
};
const PlainTable kPlain;

// The end of the run of printable bytes (no C0 control, no DEL) from p.
const uint8_t* printableRun(const uint8_t* p, const uint8_t* end) {
#ifdef __SSE2__
  const __m128i low = _mm_set1_epi8(0x1F), del = _mm_set1_epi8(0x7F);
  while (end - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(v, low), low);
    int mask = _mm_movemask_epi8(_mm_or_si128(control, _mm_cmpeq_epi8(v, del)));
    if (mask) return p + __builtin_ctz(unsigned(mask));
    p += 16;
  }
#endif
  while (p < end && *p >= 0x20 && *p != 0x7F) ++p;
  return p;
}

// libvterm cannot place a wide character on a screen one column wide; a screen of some
// thousand rows or columns is no terminal.
int boundedRows(int rows) { return rows < 1 ? 1 : rows > 1000 ? 1000 : rows; }
int boundedColumns(int columns) { return columns < 2 ? 2 : columns > 1000 ? 1000 : columns; }

// An SGR that starts from the default pen: no parameters, or a first parameter of 0.
bool resetsPen(const char* p, size_t n) {
  // p: ESC [ params m
  size_t i = 2;
  if (i + 1 == n) return true;
  size_t digits = 0;
  while (i < n && p[i] == '0') {
    ++i;
    ++digits;
  }
  return digits > 0 && (p[i] == ';' || p[i] == 'm');
}

void appendSgr(std::string& out, const ScreenShadow::Cell& c) {
  out += "\x1b[0";
  if (c.bold) out += ";1";
  if (c.italic) out += ";3";
  if (c.underline == 1) out += ";4";
  if (c.underline == 2) out += ";21";
  if (c.underline == 3) out += ";4:3";
  if (c.blink) out += ";5";
  if (c.reverse) out += ";7";
  if (c.strike) out += ";9";
  auto colour = [&](int v, int base) {
    if (v < 0) return;
    if (v < 8) {
      out += ';' + std::to_string(base + v);
    } else if (v < 16) {
      out += ';' + std::to_string(base + 60 + v - 8);
    } else if (v < 256) {
      out += ';' + std::to_string(base + 8) + ";5;" + std::to_string(v);
    } else {
      out += ';' + std::to_string(base + 8) + ";2;" + std::to_string((v >> 16) & 0xFF) + ';' +
             std::to_string((v >> 8) & 0xFF) + ';' + std::to_string(v & 0xFF);
    }
  };
  colour(c.fg, 30);
  colour(c.bg, 40);
  out += 'm';
}

// A blank for a place off the snapshot's screen.
ScreenCell cellAt(const ScreenSnapshot& s, int row, int column) {
  if (row < 0 || row >= s.rows || column < 0 || column >= s.columns) return ScreenCell();
  return s.cells[size_t(row) * size_t(s.columns) + size_t(column)];
}

void appendCup(std::string& out, int row, int col) {
  out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(col + 1) + 'H';
}

}  // namespace

ScreenShadow::ScreenShadow(int rows, int columns)
    : rows_(boundedRows(rows)), columns_(boundedColumns(columns)), keeper_(rows_, columns_) {}

ScreenShadow::~ScreenShadow() = default;

void ScreenShadow::feed(const uint8_t* p, size_t n) {
  const uint8_t* end = p + n;
  while (p < end) {
    switch (scan_) {
      case Scan::Ground: {
        const uint8_t* q = p;
        for (;;) {
          q = printableRun(q, end);
          if (q == end) break;
          if (kPlain.plain[*q]) {
            ++q;
            continue;
          }
          // A colour change or line erase whole in this piece stays in the run.
          if (*q == kEsc && end - q > 2 && q[1] == '[') {
            const uint8_t* f = q + 2;
            while (f < end && ((*f >= '0' && *f <= '9') || *f == ';' || *f == ':')) ++f;
            if (f < end && (*f == 'm' || *f == 'K')) {
              q = f + 1;
              continue;
            }
          }
          break;
        }
        pending_.append(reinterpret_cast<const char*>(p), size_t(q - p));
        p = q;
        if (p == end) break;
        uint8_t c = *p++;
        if (c == kEsc) {
          sequence_.assign(1, char(kEsc));
          scan_ = Scan::Escape;
        } else {
          direct(&c, 1);
          modes_.control(c);
        }
        break;
      }
      case Scan::Escape:
      case Scan::EscapeIntermediate: {
        uint8_t c = *p++;
        if (scan_ == Scan::Escape && c == '[') {
          sequence_ += char(c);
          sequencePlain_ = true;
          scan_ = Scan::Csi;
        } else if (scan_ == Scan::Escape && (c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_')) {
          sequence_ += char(c);
          direct(reinterpret_cast<const uint8_t*>(sequence_.data()), sequence_.size());
          sequence_.clear();
          scan_ = Scan::String;
        } else if (c >= 0x20 && c <= 0x2F) {
          sequence_ += char(c);
          scan_ = Scan::EscapeIntermediate;
        } else if (c >= 0x30 && c <= 0x7E) {
          sequence_ += char(c);
          finishSequence();
        } else if (c == kEsc) {
          direct(reinterpret_cast<const uint8_t*>(sequence_.data()), sequence_.size());
          sequence_.assign(1, char(kEsc));
          scan_ = Scan::Escape;
        } else if (c < 0x20 && c != kCan && c != kSub) {
          sequence_ += char(c);  // executed in the middle of the sequence
        } else {
          sequence_ += char(c);  // cancelled, or a byte no sequence holds
          direct(reinterpret_cast<const uint8_t*>(sequence_.data()), sequence_.size());
          sequence_.clear();
          scan_ = Scan::Ground;
        }
        break;
      }
      case Scan::Csi: {
        uint8_t c = *p++;
        if (c >= 0x40 && c <= 0x7E) {
          sequence_ += char(c);
          if (sequencePlain_ && (c == 'm' || c == 'K') && sequence_[0] == char(kEsc)) {
            pending_ += sequence_;
            sequence_.clear();
            scan_ = Scan::Ground;
          } else {
            finishSequence();
          }
        } else if (c >= 0x20 && c <= 0x3F) {
          if (!((c >= '0' && c <= '9') || c == ';' || c == ':')) sequencePlain_ = false;
          sequence_ += char(c);
          if (sequence_.size() > 256) {  // no sequence of interest is this long
            direct(reinterpret_cast<const uint8_t*>(sequence_.data()), sequence_.size());
            sequence_.clear();
            sequencePlain_ = false;
          }
        } else if (c == kEsc) {
          direct(reinterpret_cast<const uint8_t*>(sequence_.data()), sequence_.size());
          sequence_.assign(1, char(kEsc));
          scan_ = Scan::Escape;
        } else if ((c < 0x20 || c == 0x7F) && c != kCan && c != kSub) {
          sequence_ += char(c);
          sequencePlain_ = false;
        } else {
          sequence_ += char(c);
          direct(reinterpret_cast<const uint8_t*>(sequence_.data()), sequence_.size());
          sequence_.clear();
          scan_ = Scan::Ground;
        }
        break;
      }
      case Scan::String: {
        const uint8_t* q = p;
        while (q < end && *q != kBel && *q != kEsc && *q != kCan && *q != kSub) ++q;
        if (q > p) direct(p, size_t(q - p));
        p = q;
        if (p == end) break;
        uint8_t c = *p++;
        if (c == kEsc) {
          scan_ = Scan::StringEscape;
        } else {
          direct(&c, 1);
          scan_ = Scan::Ground;
        }
        break;
      }
      case Scan::StringEscape: {
        if (*p == '\\') {
          ++p;
          direct(reinterpret_cast<const uint8_t*>("\x1b\\"), 2);
          scan_ = Scan::Ground;
        } else {
          sequence_.assign(1, char(kEsc));  // the string ends; this ESC starts a sequence
          scan_ = Scan::Escape;
        }
        break;
      }
    }
  }
  if (pending_.size() > kHoldLimit) {
    settle(true);
    if (pending_.size() > kHoldLimit) settle(false);
  }
  flush();
}

void ScreenShadow::flush() {
  if (outbound_.empty()) return;
  keeper_.write(outbound_.data(), outbound_.size());
  outbound_.clear();
  snapshotValid_ = false;
}

const ScreenSnapshot& ScreenShadow::snapshot() {
  settle(false);
  flush();
  if (!snapshotValid_) {
    keeper_.snapshot(snapshot_);
    snapshotValid_ = true;
  }
  return snapshot_;
}

void ScreenShadow::direct(const uint8_t* bytes, size_t n) {
  settle(false);
  outbound_.append(reinterpret_cast<const char*>(bytes), n);
}

void ScreenShadow::finishSequence() {
  direct(reinterpret_cast<const uint8_t*>(sequence_.data()), sequence_.size());
  modes_.sequence(reinterpret_cast<const uint8_t*>(sequence_.data()), sequence_.size(), rows_);
  sequence_.clear();
  scan_ = Scan::Ground;
}

bool ScreenShadow::canDrop() const { return !modes_.regionSet(rows_) && !modes_.leftRightMargins(); }

// Text followed by 2 x rows line feeds from the start of a line has scrolled off: from
// wherever the cursor stood, the first rows of them bring it to the bottom line and the
// rest push every line out that existed before. What the skipped text leaves behind is
// the pen (replayed from its colour changes) and a cursor at the start of a line (a CR).
void ScreenShadow::settle(bool keepTail) {
  if (pending_.empty()) return;
  const char* data = pending_.data();
  size_t cut = 0;
  if (canDrop()) {
    size_t pos = pending_.size();
    int need = 2 * rows_;
    bool enough = true;
    for (int i = 0; i < need; ++i) {
      const void* lf = pos ? memrchr(data, '\n', pos) : nullptr;
      if (!lf) {
        enough = false;
        break;
      }
      pos = size_t(static_cast<const char*>(lf) - data);
    }
    if (enough && pos > 0) {
      const void* cr = memrchr(data, '\r', pos);
      if (cr) cut = size_t(static_cast<const char*>(cr) - data) + 1;
    }
  }
  if (cut > 0) {
    replayPen(cut);
    pending_.erase(0, cut);
  }
  if (!keepTail) {
    outbound_ += pending_;
    pending_.clear();
  }
}

void ScreenShadow::replayPen(size_t end) {
  const char* data = pending_.data();
  std::vector<std::pair<size_t, size_t>> sgr;  // from the last reset on, latest first
  size_t i = end;
  while (i > 0) {
    const void* e = memrchr(data, kEsc, i);
    if (!e) break;
    size_t at = size_t(static_cast<const char*>(e) - data);
    size_t f = at + 2;
    while (f < end && !(data[f] >= 0x40 && data[f] <= 0x7E)) ++f;
    if (f < end && data[f] == 'm') {
      sgr.emplace_back(at, f + 1 - at);
      if (resetsPen(data + at, f + 1 - at)) break;
    }
    i = at;
  }
  std::string replay = "\r";
  for (auto it = sgr.rbegin(); it != sgr.rend(); ++it) replay.append(data + it->first, it->second);
  outbound_ += replay;
}

void ScreenShadow::resize(int rows, int columns) {
  rows = boundedRows(rows);
  columns = boundedColumns(columns);
  if (rows == rows_ && columns == columns_) return;
  settle(false);
  flush();
  rows_ = rows;
  columns_ = columns;
  keeper_.resize(rows, columns);
  modes_.sequence(reinterpret_cast<const uint8_t*>("\x1b[r"), 3, rows);  // as the keeper does
  snapshotValid_ = false;
}

ScreenShadow::Cell ScreenShadow::cell(int row, int column) { return cellAt(snapshot(), row, column); }

ScreenShadow::Cursor ScreenShadow::cursor() {
  const ScreenSnapshot& s = snapshot();
  Cursor out;
  out.row = s.cursorRow;
  out.column = s.cursorColumn;
  out.pendingWrap = s.pendingWrap;
  out.visible = modes_.privateMode(25) != 0;
  out.blink = modes_.privateMode(12) != 0;
  int style = modes_.cursorStyle();
  if (style > 0) {
    out.shape = style <= 2 ? 1 : style <= 4 ? 2 : 3;
    out.blink = style % 2 == 1;
  }
  return out;
}

const TerminalModes& ScreenShadow::modes() {
  settle(false);
  return modes_;
}

void ScreenShadow::pcCells(std::vector<uint16_t>& out) {
  const ScreenSnapshot& s = snapshot();
  out.assign(size_t(rows_) * size_t(columns_), 0x0720);
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < columns_; ++c) out[size_t(r) * size_t(columns_) + size_t(c)] = pcCell(cellAt(s, r, c));
  }
}

// What a screen's drawing assumes of the terminal: the default pen, no scroll region, no
// origin mode, no left and right margins.
constexpr char kDrawingState[] = "\x1b[0m\x1b[r\x1b[?6l\x1b[?69l";

void ScreenShadow::repaint(std::string& out) {
  out += kDrawingState;
  modes_.restoreMainScreen(out);
  if (modes_.alternateScreen()) out += "\x1b[?" + std::to_string(modes_.alternateMode()) + 'h';
  draw(out, true);
}

void ScreenShadow::giveBack(std::string& out) {
  if (modes_.alternateScreen()) {
    out += kDrawingState;
    draw(out, false);
    return;
  }
  modes_.restore(out);
  // Setting the scroll region or origin mode homes the cursor.
  if (modes_.regionSet(rows_) || modes_.privateMode(6) >= 0) placeCursor(snapshot(), out);
}

// The screen, its modes, the pen and the cursor, on the screen in use; keyboardStack: its
// keyboard flags are pushed again too.
void ScreenShadow::draw(std::string& out, bool keyboardStack) {
  const ScreenSnapshot& snap = snapshot();
  out += "\x1b[?7l\x1b[?25l";  // no wrap and no scroll at the last cell, no cursor flicker
  bool first = true;
  Cell pen;
  auto usePen = [&](const Cell& c) {
    Cell attrs = c;
    std::memset(attrs.chars, 0, sizeof attrs.chars);
    attrs.width = 1;
    if (first || !(attrs == pen)) {
      appendSgr(out, attrs);
      pen = attrs;
      first = false;
    }
  };
  for (int r = 0; r < rows_; ++r) {
    appendCup(out, r, 0);
    for (int c = 0; c < columns_;) {
      Cell cl = cellAt(snap, r, c);
      if (cl.chars[0] == kWideRight) {
        ++c;
        continue;
      }
      usePen(cl);
      if (cl.chars[0] != 0) {
        for (char32_t u : cl.chars) {
          if (!u) break;
          cp437::appendUtf8(out, u);
        }
        c += cl.width > 1 ? cl.width : 1;
        continue;
      }
      // A run of cells never written (or erased) is erased again, not filled with blanks.
      int run = 1;
      while (c + run < columns_ && cellAt(snap, r, c + run) == cl) ++run;
      if (c + run == columns_) {
        out += "\x1b[K";
      } else {
        out += "\x1b[" + std::to_string(run) + "X\x1b[" + std::to_string(run) + 'C';
      }
      c += run;
    }
  }
  modes_.restore(out, keyboardStack);
  if (modes_.privateMode(7) != 0) out += "\x1b[?7h";
  placeCursor(snap, out);
}

// The cursor where the program left it (behind the last column too), then its pen and
// visibility; the modes are set already.
void ScreenShadow::placeCursor(const ScreenSnapshot& snap, std::string& out) {
  int row = snap.cursorRow;
  if (modes_.originMode() && modes_.regionSet(rows_)) row -= modes_.regionTop() - 1;
  if (row < 0) row = 0;
  if (snap.pendingWrap && modes_.ansiMode(4) != 1) {
    // The cursor waits behind the last column: the last character written again leaves
    // it there.
    int col = snap.cursorColumn;
    Cell last = cellAt(snap, snap.cursorRow, col);
    if (last.chars[0] == kWideRight && col > 0) last = cellAt(snap, snap.cursorRow, --col);
    appendCup(out, row, col);
    Cell attrs = last;
    std::memset(attrs.chars, 0, sizeof attrs.chars);
    appendSgr(out, attrs);
    if (last.chars[0] == 0 || last.chars[0] == kWideRight) {
      out += ' ';
    } else {
      for (char32_t u : last.chars) {
        if (!u) break;
        cp437::appendUtf8(out, u);
      }
    }
  } else {
    appendCup(out, row, snap.cursorColumn);
  }
  appendSgr(out, snap.pen);  // the pen the program writes with next
  out += modes_.privateMode(25) == 0 ? "\x1b[?25l" : "\x1b[?25h";
}
