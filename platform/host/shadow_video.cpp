/*
 * Walks the PC's rows and columns, not the shadow's, so that the whole visible page is overwritten
 * whatever size the shadow has; the cursor follows by two video calls.
 */
#include "platform/host/shadow_video.h"

#include <vector>

#include "platform/bios/bios.h"
#include "platform/host/screen_shadow.h"
#include "platform/int_call.h"

void showShadowOnPc(ScreenShadow& shadow, Pc& pc) {
  bios::Bios& bios = *pc.bios();
  int rows = bios.rows(), columns = bios.columns();
  uint32_t page = uint32_t(bios.videoSegment()) * 16 + bios.pageStart();
  std::vector<uint16_t> cells;
  shadow.pcCells(cells);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      // Indexed by the shadow's width: with 100 columns, row 2 column 5 is word 205.
      uint16_t cell = r < shadow.rows() && c < shadow.columns() ? cells[size_t(r) * size_t(shadow.columns()) + size_t(c)]
                                                               : uint16_t(0x0720);
      pc.mem.ww(page + uint32_t(r * columns + c) * 2, cell);
    }
  }
  ScreenShadow::Cursor cursor = shadow.cursor();
  // Held on the PC's screen: row 40 of 25 becomes 24.
  uint8_t row = uint8_t(cursor.row < rows ? cursor.row : rows - 1);
  uint8_t column = uint8_t(cursor.column < columns ? cursor.column : columns - 1);
  IntCall(pc, vec::kVideo,
          {.ax = 0x0200, .bx = HighLow(bios.activePage(), 0), .dx = HighLow(row, column)});
  // The BIOS defaults: lines 6-7 of a colour cell, 11-12 of a monochrome one.
  bool mono = bios.mode() == pcmap::kMonoTextMode;
  uint8_t end = mono ? 12 : 7;
  uint8_t start = cursor.shape == 1 ? 0 : uint8_t(end - 1);
  IntCall(pc, vec::kVideo, {.ax = 0x0100, .cx = HighLow(cursor.visible ? start : 0x20, end)});
}
