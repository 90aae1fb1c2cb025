/*
 * Feeds terminal output with escape sequences to a shadow screen, copies that onto an emulated PC
 * and checks the result in video memory and in the BIOS cursor state. The cases vary the shadow's
 * size, the adapter and the cursor sequences.
 */
#include "platform/host/shadow_video.h"

#include <gtest/gtest.h>

#include "platform/host/screen_shadow.h"
#include "platform/pc_facts.h"
#include "tests/platform/bios_fixture.h"

namespace {

uint16_t cellAt(BiosPc& b, int row, int col) {
  uint32_t base = uint32_t(b.bios->videoSegment()) * 16 + b.bios->pageStart();
  // Cells lie row by row, two bytes each, character in the low byte and attribute in the high:
  // with 80 columns, row 1 column 0 is 160 bytes in, and 0x0742 there is B in attribute 07h.
  return b.pc.mem.rw(base + uint32_t(row * b.bios->columns() + col) * 2);
}

TEST(ShadowVideo, TheShadowFillsTheScreenAndSetsTheCursor) {
  struct Case {
    const char* what;
    bios::Adapter adapter;
    uint16_t mode;
    int rows, cols;
    const char* output;
    // Counted from zero, while the escape counts from one: 5;7 gives 4, 6, and 30;100 is held to
    // the PC's last cell, 24, 79.
    int cursorRow, cursorCol;
    uint16_t shape;
  } cases[] = {
      {"colour, a smaller shadow", bios::Adapter::Vga, 3, 10, 40, "\x1b[1;31mA\x1b[0m\r\nB\x1b[5;7H", 4, 6, 0x0607},
      {"colour, a larger shadow", bios::Adapter::Vga, 3, 40, 120, "\x1b[1;31mA\x1b[0m\r\nB\x1b[30;100H\x1b[2 q", 24, 79, 0x0007},
      {"a hidden cursor", bios::Adapter::Vga, 3, 25, 80, "\x1b[1;31mA\x1b[0m\r\nB\x1b[?25l", 1, 1, 0x2007},
      {"monochrome", bios::Adapter::Mda, 7, 25, 80, "\x1b[1;31mA\x1b[0m\r\nB\x1b[4 q", 1, 1, 0x0B0C},
  };
  for (const Case& c : cases) {
    bios::BiosConfig config;
    config.adapter = c.adapter;
    BiosPc b(config);
    b.call(0x10, c.mode);
    ScreenShadow shadow(c.rows, c.cols);
    shadow.feed(c.output);
    showShadowOnPc(shadow, b.pc);
    EXPECT_EQ(cellAt(b, 0, 0), 0x0C41) << c.what;  // bold red: bright red
    EXPECT_EQ(cellAt(b, 1, 0), 0x0742) << c.what;
    EXPECT_EQ(cellAt(b, 1, 1), 0x0720) << c.what;
    EXPECT_EQ(cellAt(b, 24, 79), 0x0720) << c.what;  // beyond a smaller shadow: blank
    EXPECT_EQ(b.bios->cursorRow(), c.cursorRow) << c.what;
    EXPECT_EQ(b.bios->cursorColumn(), c.cursorCol) << c.what;
    EXPECT_EQ(b.bios->cursorShape(), c.shape) << c.what;
  }
}

}  // namespace
