// The screen shadow fed a program's output: any bytes, in any pieces, with a resize on the
// way. It never crashes, whatever becomes of libvterm; its cursor and cells stay on the
// screen; a wide character fills its cell and the next; the PC gets one cell per position;
// giving the terminal back never switches its screens.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/host/screen_shadow.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  int rows = 1 + data[0] % 60, cols = 1 + data[1] % 200;
  bool resize = data[2] & 1;
  int newRows = 1 + data[3] % 60, newCols = 1 + data[2] / 2 % 100;
  data += 4;
  size -= 4;

  ScreenShadow shadow(rows, cols);
  size_t at = 0;
  while (at < size) {
    size_t piece = std::min<size_t>(size - at, 1 + data[at] % 97);
    shadow.feed(data + at, piece);
    at += piece;
    if (resize && at >= size / 2) {
      shadow.resize(newRows, newCols);
      resize = false;
    }
  }

  int r = shadow.rows(), c = shadow.columns();
  FUZZ_CHECK(r >= 1 && r <= 1000 && c >= 2 && c <= 1000);
  ScreenShadow::Cursor cursor = shadow.cursor();
  FUZZ_CHECK(cursor.row >= 0 && cursor.row < r && cursor.column >= 0 && cursor.column < c);
  for (int row = 0; row < r; ++row) {
    for (int col = 0; col < c; ++col) {
      ScreenShadow::Cell cell = shadow.cell(row, col);
      FUZZ_CHECK(cell.width == 1 || cell.width == 2);
      FUZZ_CHECK(cell.chars[0] <= 0x10FFFF || cell.chars[0] == ScreenShadow::kWideRight);
      if (cell.width == 2) {
        FUZZ_CHECK(col + 1 < c);
        FUZZ_CHECK(shadow.cell(row, col + 1).chars[0] == ScreenShadow::kWideRight);
      }
    }
  }
  std::vector<uint16_t> pc;
  shadow.pcCells(pc);
  FUZZ_CHECK(pc.size() == size_t(r) * size_t(c));
  std::string repaint;
  shadow.repaint(repaint);
  FUZZ_CHECK(!repaint.empty());
  std::string back;
  shadow.giveBack(back);
  FUZZ_CHECK(back.find("\x1b[?1049") == std::string::npos && back.find("\x1b[?47h") == std::string::npos);
  return 0;
}
