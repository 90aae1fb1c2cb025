/*
 * Reduces a terminal cell to the 16-bit cell of PC text mode. pcCell counts the cell's code
 * points, gets the glyph byte from pcCharacter and both colours from pcColour, then folds bold,
 * reverse and blink into the attribute. Whatever has no exact counterpart is replaced through
 * constant tables, so nothing here keeps state between calls.
 */
#include "platform/host/pc_cell.h"

#include "platform/cp437.h"

namespace {

// Letters with a mark that code page 437 has precomposed, as base, mark, result.
struct Composed {
  char32_t base, mark, result;
};
// The results are Unicode code points, not code page bytes, so a match still has to pass through
// cp437::fromUnicode.
constexpr Composed kComposed[] = {
    {'C', 0x327, 0xC7}, {'u', 0x308, 0xFC}, {'e', 0x301, 0xE9}, {'a', 0x302, 0xE2},
    {'a', 0x308, 0xE4}, {'a', 0x300, 0xE0}, {'a', 0x30A, 0xE5}, {'c', 0x327, 0xE7},
    {'e', 0x302, 0xEA}, {'e', 0x308, 0xEB}, {'e', 0x300, 0xE8}, {'i', 0x308, 0xEF},
    {'i', 0x302, 0xEE}, {'i', 0x300, 0xEC}, {'A', 0x308, 0xC4}, {'A', 0x30A, 0xC5},
    {'E', 0x301, 0xC9}, {'o', 0x302, 0xF4}, {'o', 0x308, 0xF6}, {'o', 0x300, 0xF2},
    {'u', 0x302, 0xFB}, {'u', 0x300, 0xF9}, {'y', 0x308, 0xFF}, {'O', 0x308, 0xD6},
    {'U', 0x308, 0xDC}, {'a', 0x301, 0xE1}, {'i', 0x301, 0xED}, {'o', 0x301, 0xF3},
    {'u', 0x301, 0xFA}, {'n', 0x303, 0xF1}, {'N', 0x303, 0xD1},
};

// Characters code page 437 lacks, and what stands for them.
struct Nearest {
  // from is Unicode, but to is already a code page 437 byte and is returned as it stands: 0xDA as
  // a target is a box corner, not the letter U+00DA.
  char32_t from;
  uint8_t to;
};
constexpr Nearest kNearest[] = {
    {0xC0, 'A'}, {0xC1, 'A'}, {0xC2, 'A'}, {0xC3, 'A'}, {0xC8, 'E'}, {0xCA, 'E'}, {0xCB, 'E'},
    {0xCC, 'I'}, {0xCD, 'I'}, {0xCE, 'I'}, {0xCF, 'I'}, {0xD2, 'O'}, {0xD3, 'O'}, {0xD4, 'O'},
    {0xD5, 'O'}, {0xD8, 'O'}, {0xD9, 'U'}, {0xDA, 'U'}, {0xDB, 'U'}, {0xDD, 'Y'}, {0xE3, 'a'},
    {0xF5, 'o'}, {0xF8, 'o'}, {0xFD, 'y'}, {0xD7, 'x'}, {0xA9, 'c'}, {0xAE, 'R'},
    {0x2010, '-'}, {0x2011, '-'}, {0x2012, '-'}, {0x2013, '-'}, {0x2014, '-'}, {0x2212, '-'},
    {0x2018, '\''}, {0x2019, '\''}, {0x201A, ','}, {0x201C, '"'}, {0x201D, '"'}, {0x201E, '"'},
    {0x2026, '.'}, {0x2039, '<'}, {0x203A, '>'}, {0x2122, 'T'}, {0x20AC, 'E'},
    {0x256D, 0xDA}, {0x256E, 0xBF}, {0x256F, 0xD9}, {0x2570, 0xC0},
    {0x2501, 0xC4}, {0x2503, 0xB3}, {0x250F, 0xDA}, {0x2513, 0xBF}, {0x2517, 0xC0}, {0x251B, 0xD9},
    {0x2714, 0xFB}, {0x2713, 0xFB}, {0x2717, 'x'}, {0x2718, 'x'}, {0x25CF, 0x07}, {0x25B6, 0x10},
    {0x25C0, 0x11}, {0x2191, 0x18}, {0x2193, 0x19},
};

// The VGA text palette, in PC colour order.
constexpr uint32_t kPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
// Terminal colours 0-7 are black, red, green, yellow, blue, magenta, cyan, white.
constexpr uint8_t kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Takes indexes 16 to 255 only; pcColour handles the first sixteen itself. Up to 231 the index
// less 16 is a three-digit base-6 number: 208 gives 192, digits 5, 2, 0, so RGB 255, 135, 0.
uint32_t xtermRgb(int index) {
  if (index < 232) {
    static constexpr int kLevel[6] = {0, 95, 135, 175, 215, 255};
    int i = index - 16;
    return uint32_t(kLevel[i / 36] << 16 | kLevel[(i / 6) % 6] << 8 | kLevel[i % 6]);
  }
  int grey = 8 + 10 * (index - 232);
  return uint32_t(grey << 16 | grey << 8 | grey);
}

}  // namespace

uint8_t pcColour(int colour) {
  if (colour < 0) return 7;
  // The table swaps the red and blue bits and bit 3 stays as brightness: 9 becomes 4 | 8 = 12.
  if (colour < 16) return uint8_t(kAnsiToPc[colour & 7] | (colour & 8));
  uint32_t rgb = colour < 256 ? xtermRgb(colour) : uint32_t(colour) & 0xFFFFFF;
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    long dr = long(rgb >> 16 & 0xFF) - long(kPalette[i] >> 16 & 0xFF);
    long dg = long(rgb >> 8 & 0xFF) - long(kPalette[i] >> 8 & 0xFF);
    long db = long(rgb & 0xFF) - long(kPalette[i] & 0xFF);
    long d = dr * dr + dg * dg + db * db;
    // The strict comparison lets the lower index win a tie: 255, 135, 0 is 9725 away from both
    // entry 6 and entry 12, and gives 6.
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return uint8_t(best);
}

uint8_t pcCharacter(const char32_t* chars, int count) {
  if (count <= 0 || chars[0] == 0 || chars[0] == ScreenShadow::kWideRight) return ' ';
  char32_t u = chars[0];
  // Only the first mark is tried. Further marks, or one without a table entry, are dropped and the
  // base character is shown alone.
  if (count > 1) {
    for (const Composed& c : kComposed) {
      if (c.base == u && c.mark == chars[1]) {
        u = c.result;
        break;
      }
    }
  }
  if (auto b = cp437::fromUnicode(u)) return *b;
  for (const Nearest& n : kNearest) {
    if (n.from == u) return n.to;
  }
  return '?';
}

uint16_t pcCell(const ScreenShadow::Cell& cell) {
  int count = 0;
  while (count < 6 && cell.chars[count]) ++count;
  uint8_t ch = pcCharacter(cell.chars, count);
  // The defaults differ by role, grey on black; pcColour alone would answer 7 for a default
  // background too.
  uint8_t fg = cell.fg < 0 ? 7 : pcColour(cell.fg);
  uint8_t bg = cell.bg < 0 ? 0 : pcColour(cell.bg);
  if (cell.bold) fg |= 8;
  // Swapping after bold moves the bright bit into the background, where the mask below drops it:
  // bold reversed default colours are 15 on 0, then 0 on 15, and the attribute is 0x70.
  if (cell.reverse) {
    uint8_t t = fg;
    fg = bg;
    bg = t;
  }
  uint8_t attr = uint8_t((bg & 7) << 4 | (fg & 15) | (cell.blink ? 0x80 : 0));
  return uint16_t(attr << 8 | ch);
}
