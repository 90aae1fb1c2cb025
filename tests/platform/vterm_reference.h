#pragma once
// libvterm fed every byte, as a terminal would be: the reference for the screen shadow,
// which holds text back and skips what scrolls off.
#include <string>

#include "platform/host/screen_cell.h"
#include "platform/host/vterm_keeper.h"

// On a loaded machine (a sanitizer build, two cores running the suite in parallel) libvterm
// can take longer than pt waits for it; a reference replaced by a blank screen would fail a
// comparison for nothing. Tests of hung keepers set a short patience themselves.
inline const bool kPatientKeepers = (VtermKeeper::setPatience(120000), true);

// The characters of a cell: its base character and combining marks.
inline std::u32string cellText(const ScreenCell& c) {
  std::u32string s;
  for (char32_t u : c.chars) {
    if (!u) break;
    s += u;
  }
  return s;
}

struct VtermReference {
  VtermKeeper keeper;
  int rows, cols;
  ScreenSnapshot snap;
  bool valid = false;

  VtermReference(int r, int c) : keeper(r, c), rows(r), cols(c) {}
  void feed(const std::string& s) {
    keeper.write(s.data(), s.size());
    valid = false;
  }
  void resize(int r, int c) {
    rows = r;
    cols = c;
    keeper.resize(r, c);
    valid = false;
  }
  const ScreenSnapshot& screen() {
    if (!valid) keeper.snapshot(snap);
    valid = true;
    return snap;
  }
  const ScreenCell& cell(int row, int col) { return screen().cells[size_t(row) * size_t(cols) + size_t(col)]; }
  std::u32string text(int row, int col) { return cellText(cell(row, col)); }
};
