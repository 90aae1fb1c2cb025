#pragma once
// A full-screen program's output for comparing a screen kept two ways, and a screen as text
// that shows where two differ.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/host/screen_cell.h"

// What a screen shows, as text for a comparison that names the first difference.
inline std::string describe(const ScreenSnapshot& s) {
  std::string d = std::to_string(s.rows) + "x" + std::to_string(s.columns) + " cursor " +
                  std::to_string(s.cursorRow) + "," + std::to_string(s.cursorColumn) +
                  (s.pendingWrap ? " wrap" : "") + " pen " + std::to_string(s.pen.fg) + "/" +
                  std::to_string(s.pen.bg) + (s.pen.bold ? " bold" : "") + "\n";
  for (int r = 0; r < s.rows; ++r) {
    for (int c = 0; c < s.columns; ++c) {
      const ScreenCell& cell = s.cells[size_t(r) * size_t(s.columns) + size_t(c)];
      d += cell.chars[0] == ScreenCell::kWideRight ? '>' : cell.chars[0] ? char(cell.chars[0] & 0x7F) : ' ';
    }
    d += '\n';
  }
  for (size_t i = 0; i < s.cells.size(); ++i) {
    const ScreenCell& c = s.cells[i];
    d += std::to_string(c.fg) + "/" + std::to_string(c.bg) + (c.bold ? "b" : "") + (c.reverse ? "r" : "") + " ";
  }
  return d;
}

// A full-screen program's output in the pieces it writes: frames of the whole screen in
// colours, on the main or the alternate screen, within scroll regions, ending anywhere
// (mid-sequence too), and the terminal's size changing between pieces.
struct Piece {
  std::string bytes;
  int rows = 0, columns = 0;  // a resize, when not 0
};
inline std::vector<Piece> fullScreenOutput(unsigned seed, int frames) {
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  int rows = 25, columns = 80;
  std::vector<Piece> out;
  std::string carry;
  for (int f = 0; f < frames; ++f) {
    std::string s = carry;
    carry.clear();
    switch (pick(12)) {
      case 0: s += "\x1b[?1049h"; break;
      case 1: s += "\x1b[?1049l"; break;
      case 2: s += "\x1b[" + std::to_string(1 + pick(rows)) + ";" + std::to_string(1 + pick(rows)) + "r"; break;
      case 3: s += "\x1b[2J"; break;
      case 4: s += "\x1b" "7"; break;
      case 5: s += "\x1b" "8"; break;
      default: break;
    }
    s += "\x1b[H";
    for (int r = 0; r < rows; ++r) {
      s += "\x1b[" + std::to_string(r + 1) + ";1H";
      for (int c = 0; c < columns;) {
        s += "\x1b[" + std::to_string(pick(2)) + ";" + std::to_string(30 + pick(8)) + ";" + std::to_string(40 + pick(8)) + "m";
        int word = std::min(columns - c, 1 + pick(12));
        for (int i = 0; i < word; ++i) s += char('a' + (f + r + c + i) % 26);
        c += word;
      }
    }
    if (pick(4) == 0) s += "\r\n\x1b[Kscrolled " + std::to_string(f) + "\x1b[0m";  // scrolls the region
    if (pick(5) == 0) s += "\xe4\xb8\xad";                                   // a wide character
    // A piece may end inside a sequence; the next one goes on with it.
    size_t cut = s.size() - size_t(pick(4));
    carry = s.substr(cut);
    out.push_back({s.substr(0, cut)});
    if (pick(8) == 0) {
      rows = 10 + pick(30);
      columns = 20 + pick(100);
      out.push_back({"", rows, columns});
    }
  }
  out.push_back({carry});
  return out;
}
