// INT 10h in the text modes, video memory, the CRT controller and the adapters' own ports.
#include <algorithm>
#include <vector>

#include "platform/bios/bios.h"

namespace bios {

namespace {

constexpr uint16_t kSavePointerTable = 0xF0A4;  // in the ROM segment (EGA and VGA)
constexpr uint16_t kParameterTable = 0xF0C0;
constexpr uint16_t kRomFonts = 0xFA6E;
constexpr uint16_t kBlank = 0x0720;

// CRT controller values of the 80x25 text mode of each adapter.
constexpr uint8_t kCrtcMono[0x18] = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19,
                                     0x02, 0x0D, 0x0B, 0x0C, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kCrtcCga[0x18] = {0x71, 0x50, 0x5A, 0x0A, 0x1F, 0x06, 0x19, 0x1C,
                                    0x02, 0x07, 0x06, 0x07, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kCrtcEga[0x18] = {0x5B, 0x4F, 0x53, 0x37, 0x51, 0x5B, 0x6C, 0x1F,
                                    0x00, 0x0D, 0x0B, 0x0C, 0x00, 0x00, 0x00, 0x00,
                                    0x5E, 0x2B, 0x5D, 0x28, 0x0F, 0x5E, 0x0A, 0xA3};
constexpr uint8_t kCrtcVga[0x18] = {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F,
                                    0x00, 0x4F, 0x0D, 0x0E, 0x00, 0x00, 0x00, 0x00,
                                    0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3};

// Rounds the page up to a multiple of 256 bytes: 25 rows of 80 columns take 4000 bytes and give
// 4096 (1000h).
uint16_t pageBytes(uint16_t rows, uint16_t columns) {
  return uint16_t((uint32_t(rows) * columns * 2 + 0xFF) & ~0xFFu);
}

}  // namespace

// Brings a wanted size into what one page can hold. Columns are settled first, within a width that
// still leaves room for the minimum rows; the rows then get what remains. With 16384 cells and 132
// columns, at most 124 rows fit.
ScreenSize FitScreen(int rows, int columns, uint32_t pageCells) {
  const int widest = int(std::min<uint32_t>(kMaxScreenColumns, pageCells / kMinScreenRows));
  const int c = std::clamp(columns, int(kMinScreenColumns), widest);
  // The rows byte holds at most 256 rows.
  const int tallest = int(std::min<uint32_t>(pageCells / uint32_t(c), 256));
  const int r = std::clamp(rows, int(kMinScreenRows), tallest);
  return {uint16_t(r), uint16_t(c)};
}

// Geometry from the data area.

uint16_t Bios::rows() const { return bda::ScreenRows(bda(bda::kRowsMinus1)); }
uint16_t Bios::columns() const { return bdaWord(bda::kColumns); }
uint8_t Bios::mode() const { return bda(bda::kVideoMode); }
uint16_t Bios::videoSegment() const { return pcmap::TextVideoSeg(mode()); }
uint8_t Bios::activePage() const { return bda(bda::kActivePage); }
uint16_t Bios::pageStart() const { return bdaWord(bda::kPageStart); }
uint8_t Bios::cursorRow() const { return bda(uint16_t(bda::kCursorPos + activePage() * 2 + 1)); }
uint8_t Bios::cursorColumn() const { return bda(uint16_t(bda::kCursorPos + activePage() * 2)); }
uint16_t Bios::cursorShape() const { return bdaWord(bda::kCursorShape); }

uint8_t Bios::charHeight() const {
  // Only EGA and VGA keep the cell height in the data area; setMode() stores 0 there for the
  // others, so theirs is fixed by the adapter type.
  if (egaOrVga()) return uint8_t(bdaWord(bda::kCharHeight));
  return colour() ? 8 : 14;
}

uint16_t Bios::scanLines() const {
  switch (config_.adapter) {
    case Adapter::Vga: return 400;
    case Adapter::Cga: return 200;
    default: return 350;
  }
}

uint8_t Bios::pageCount() const {
  if (!colour()) return 1;
  // The floor of 100h keeps the division valid if a program has stored 0 as the page size. A page
  // of 1000h gives 8 pages, one of 2000h gives 4.
  uint16_t size = std::max<uint16_t>(bdaWord(bda::kPageSize), 0x100);
  return uint8_t(std::min(0x8000 / size, 8));
}

uint32_t Bios::cellAddress(uint8_t page, uint8_t row, uint8_t column) const {
  // Page, row and column are not checked here: callers must keep them in range. The result follows
  // the columns and page size in the data area, so it changes meaning as soon as setGeometry() or
  // setFont() runs.
  return (uint32_t(videoSegment()) << 4) + uint32_t(page) * bdaWord(bda::kPageSize) +
         (uint32_t(row) * columns() + column) * 2;
}

// Ports.

uint8_t Bios::readStatus() {
  // The status bits follow the number of reads, not the clock, so a program polling for either
  // state of a bit sees it after a bounded number of reads.
  uint32_t n = statusReads_++;
  if (colour()) {
    // Display enable toggles on every read, vertical retrace shows once in 16.
    return uint8_t((n & 1) | ((n & 15) == 15 ? 0x08 : 0));
  }
  uint8_t v = uint8_t((n & 1) | (lightPenLatch_ ? 0x02 : 0) | (n & 2 ? 0x08 : 0));
  // Only the Hercules card reports vertical sync in bit 7.
  if (config_.adapter == Adapter::Hercules) return uint8_t(v | 0x70 | ((n >> 3) & 1 ? 0x80 : 0));
  return uint8_t(v | 0xF0);
}

void Bios::installVideo() {
  uint16_t base = colour() ? io::kColourCrtc : io::kMonoCrtc;
  pc_.mapPort(base, [this] { return crtcIndex_; }, [this](uint8_t v) { crtcIndex_ = v; });
  pc_.mapPort(
      uint16_t(base + 1),
      [this]() -> uint8_t {
        uint8_t i = crtcIndex_;
        if (!egaOrVga() && (i == 0x10 || i == 0x11)) {
          // The light pen latch holds the address where the display ended: the characters
          // per row times the rows (text modes stay below 0D00h, Hercules graphics not).
          uint16_t address = uint16_t(crtc_[1] * crtc_[6]);
          return i == 0x10 ? uint8_t(address >> 8) : uint8_t(address);
        }
        if (i >= (egaOrVga() ? 0x18 : 0x12)) return 0xFF;
        return crtc_[i];
      },
      [this](uint8_t v) {
        // Writes to registers beyond the adapter's own are ignored. Before the EGA the limit is
        // 10h, because 10h and 11h are the light pen latch, which can only be read.
        if (crtcIndex_ < (egaOrVga() ? 0x18 : 0x10)) crtc_[crtcIndex_] = v;
      });
  pc_.mapPort(uint16_t(base + 6), [this] { return readStatus(); }, [](uint8_t) {});
  if (config_.adapter == Adapter::Cga) {
    pc_.mapPort(0x3D8, [this] { return modeControl_; }, [this](uint8_t v) { modeControl_ = v; });
    pc_.mapPort(0x3D9, [this] { return colourSelect_; }, [this](uint8_t v) { colourSelect_ = v; });
  }
  if (!colour()) {
    bool herc = config_.adapter == Adapter::Hercules;
    pc_.mapPort(
        0x3B8, [this, herc] { return herc ? modeControl_ : uint8_t(0xFF); },
        [this, herc](uint8_t v) {
          // Graphics and the second page only where the configuration switch allows them.
          if (!herc || !(herculesConfig_ & 1)) v &= uint8_t(~bda::kModeGraphics);
          // Bit 7 selects the second page. Without bit 1 of the configuration switch it is
          // dropped, and a program reading the port back sees that it was refused.
          if (!herc || !(herculesConfig_ & 2)) v &= uint8_t(~0x80);
          modeControl_ = v;
        });
    // The write itself sets the latch, whatever the value; readStatus() shows it in bit 1 until a
    // write to 3BBh clears it.
    pc_.mapPort(0x3B9, nullptr, [this](uint8_t) { lightPenLatch_ = true; });
    pc_.mapPort(0x3BB, nullptr, [this](uint8_t) { lightPenLatch_ = false; });
    if (herc) {
      pc_.mapPort(0x3BF, [this] { return herculesConfig_; }, [this](uint8_t v) { herculesConfig_ = v; });
    }
  }

  if (egaOrVga()) {
    // These fields must be set before setMode() below, which keeps the low seven bits of the info
    // byte and, through setCursorShape(), reads the emulation flag from it.
    setBda(bda::kEgaInfo, 0x60);  // 256 KiB, active, cursor emulation on
    setBda(bda::kEgaSwitches, 0x09);
    setBda(bda::kVgaFlags, config_.adapter == Adapter::Vga ? 0x11 : 0x00);
    FarPtr table(pcmap::kBiosSeg, kSavePointerTable);
    // The table is seven far pointers of four bytes. Only the first, to the parameter table, is
    // filled in; the others stay null, meaning no override.
    pc_.mem.fill(table.linear(), 0, 28);
    pc_.mem.wfar(table.linear(), FarPtr(pcmap::kBiosSeg, kParameterTable));
    pc_.mem.wfar(bda::kBase + bda::kSavePointer, table);
  }
  hook(vec::kVideo, [this](Regs& r) { int10(r); });
  setMode(colour() ? 3 : pcmap::kMonoTextMode);
}

// Mode and cursor.

void Bios::setMode(uint8_t al) {
  uint8_t m = al & 0x7F;
  // A mode the adapter has no text screen for is ignored before anything is touched, so the old
  // mode stays fully in force.
  if (colour() ? (m != 2 && m != 3) : m != pcmap::kMonoTextMode) return;  // text modes only
  // Bit 7 of the mode number asks to keep video memory. It is honoured on EGA and VGA only; the
  // other adapters clear the screen regardless.
  bool keepMemory = (al & 0x80) && egaOrVga();
  // The mode is stored first because videoSegment() and the clearing below derive the segment from
  // it.
  setBda(bda::kVideoMode, m);
  setBdaWord(bda::kPageStart, 0);
  for (uint16_t i = 0; i < 16; ++i) setBda(uint16_t(bda::kCursorPos + i), 0);
  setBda(bda::kActivePage, 0);
  setBdaWord(bda::kCrtcBase, colour() ? io::kColourCrtc : io::kMonoCrtc);
  modeControl_ = m == 2 ? 0x2D : 0x29;
  setBda(bda::kModeControl, modeControl_);
  setBda(bda::kPalette, colour() ? 0x30 : 0x00);
  if (!keepMemory) {
    uint32_t lin = uint32_t(videoSegment()) << 4;
    uint32_t bytes = colour() ? 0x8000 : 0x1000;
    for (uint32_t i = 0; i < bytes; i += 2) pc_.mem.ww(lin + i, kBlank);
  }
  switch (config_.adapter) {
    case Adapter::Vga: std::copy(std::begin(kCrtcVga), std::end(kCrtcVga), crtc_.begin()); break;
    case Adapter::Ega: std::copy(std::begin(kCrtcEga), std::end(kCrtcEga), crtc_.begin()); break;
    case Adapter::Cga: std::copy(std::begin(kCrtcCga), std::end(kCrtcCga), crtc_.begin()); break;
    default: std::copy(std::begin(kCrtcMono), std::end(kCrtcMono), crtc_.begin()); break;
  }
  // The text mode fills the display: 80x25 on a monitor, the terminal's screen on a terminal.
  const ScreenSize screen = displayScreen();
  // This must follow the copy of the CRTC defaults, since it overwrites the registers that depend
  // on rows and columns. The cursor calls at the end in turn need its cell height and column
  // count.
  setGeometry(screen.rows, screen.columns);
  if (egaOrVga()) {
    setBda(bda::kEgaInfo, uint8_t((bda(bda::kEgaInfo) & 0x7F) | (al & 0x80)));
  } else {
    setBdaWord(bda::kCharHeight, 0);  // these BIOSes do not know the field
  }
  setCursorShape(colour() ? 0x0607 : 0x0B0C);
  syncCrtcCursor();
}

void Bios::setCursorShape(uint16_t cx) {
  // The data area keeps the shape as the program gave it; only the CRTC registers get the adjusted
  // lines. That lets setDisplaySize() lay out the same shape again for another cell height.
  setBdaWord(bda::kCursorShape, cx);
  uint8_t start = uint8_t(cx >> 8);
  uint8_t end = uint8_t(cx);
  // Cursor emulation: a shape given in 8 lines is moved to the bottom of a taller cell.
  uint8_t h = charHeight();
  bool emulation = !(bda(bda::kEgaInfo) & bda::kNoCursorEmulation);
  if (egaOrVga() && emulation && !(start & 0x20) && h > 8 && start < 8 && end < 8) {
    uint8_t shift = uint8_t(h - 9);
    if (start >= 4) start = uint8_t(start + shift);
    end = uint8_t(end + shift);
  }
  crtc_[0x0A] = start;
  crtc_[0x0B] = end;
}

void Bios::syncCrtcCursor() {
  // The CRTC counts in cells, not bytes, hence half the page start. With a page start of 1000h and
  // 80 columns, row 2, column 5 gives 2048 + 165 = 2213 (08A5h).
  uint16_t location = uint16_t(pageStart() / 2 + cursorRow() * columns() + cursorColumn());
  crtc_[0x0E] = uint8_t(location >> 8);
  crtc_[0x0F] = uint8_t(location);
}

void Bios::setCursorPosition(uint8_t page, uint8_t row, uint8_t column) {
  if (page >= 8) return;
  setBda(uint16_t(bda::kCursorPos + page * 2), column);
  setBda(uint16_t(bda::kCursorPos + page * 2 + 1), row);
  // Each of the eight pages has its own stored position, but the hardware cursor follows only the
  // active one. The position is not limited to the screen.
  if (page == activePage()) syncCrtcCursor();
}

void Bios::setActivePage(uint8_t page) {
  // A page that does not fit in video memory is ignored. For the others the start goes to the data
  // area in bytes and to the CRTC in cells.
  if (page >= pageCount()) return;
  setBda(bda::kActivePage, page);
  uint16_t start = uint16_t(page * bdaWord(bda::kPageSize));
  setBdaWord(bda::kPageStart, start);
  crtc_[0x0C] = uint8_t((start / 2) >> 8);
  crtc_[0x0D] = uint8_t(start / 2);
  syncCrtcCursor();
}

ScreenSize Bios::displayScreen() const { return terminalScreen_.value_or(ScreenSize{25, 80}); }

void Bios::setGeometry(uint16_t rows, uint16_t columns) {
  setBdaWord(bda::kColumns, columns);
  // BIOSes before the EGA keep no rows byte: it stays 0 for their 25 rows.
  setBda(bda::kRowsMinus1, uint8_t(egaOrVga() || rows != 25 ? rows - 1 : 0));
  setBdaWord(bda::kPageSize, pageBytes(rows, columns));
  if (egaOrVga()) {
    crtc_[0x01] = uint8_t(columns - 1);  // horizontal display end
    // The cell height that fits, as a font switch would give it.
    uint8_t standard = config_.adapter == Adapter::Vga ? 16 : 14;
    // On a VGA, 25 rows give 400 / 25 = 16 lines and 50 rows give 8. Beyond that the height stays
    // at 8, though more rows are kept, as a terminal may have them.
    uint8_t height = uint8_t(std::clamp<int>(scanLines() / rows, 8, standard));
    setBdaWord(bda::kCharHeight, height);
    crtc_[0x09] = uint8_t((crtc_[0x09] & 0xE0) | (height - 1));
  } else {
    // Before the EGA this register holds the count itself, not the count minus one.
    crtc_[0x01] = uint8_t(columns);  // characters displayed per row
    crtc_[0x06] = uint8_t(rows);     // character rows displayed
  }
}

void Bios::setDisplaySize(int rows, int columns) {
  const ScreenSize fit = FitScreen(rows, columns, pageCells());
  // Remembered even when the size turns out unchanged, because displayScreen() uses it for every
  // later mode set and setFont() takes its row limit from it.
  terminalScreen_ = fit;
  const uint16_t oldRows = this->rows(), oldColumns = this->columns();
  if (oldRows == fit.rows && oldColumns == fit.columns) return;
  // The page on show keeps what it shows, in its top left, as a terminal that is resized
  // does: a box or menu open meanwhile stays in view until its program lays the screen out.
  const uint8_t shown = activePage();
  // The shown page is copied out before setGeometry(), since afterwards cellAddress() would
  // compute with the new width and page size and read the wrong cells.
  std::vector<uint16_t> cells(size_t(oldRows) * oldColumns);
  for (uint16_t row = 0; row < oldRows; ++row) {
    for (uint16_t col = 0; col < oldColumns; ++col) {
      cells[size_t(row) * oldColumns + col] = pc_.mem.rw(cellAddress(shown, uint8_t(row), uint8_t(col)));
    }
  }
  setGeometry(fit.rows, fit.columns);
  // The program's cursor shape is kept and only laid out again in the new cell.
  if (egaOrVga()) setCursorShape(cursorShape());
  // Cursors of all eight pages are pulled inside the new screen: row 49 becomes 24 when 25 rows
  // remain. Otherwise teletype() could write outside the page.
  for (uint8_t p = 0; p < 8; ++p) {
    uint16_t at = uint16_t(bda::kCursorPos + p * 2);
    if (bda(at) >= fit.columns) setBda(at, uint8_t(fit.columns - 1));
    if (bda(uint16_t(at + 1)) >= fit.rows) setBda(uint16_t(at + 1), uint8_t(fit.rows - 1));
  }
  // Larger pages can mean fewer of them. If the shown page no longer exists, its content moves to
  // page 0.
  uint8_t page = shown < pageCount() ? shown : 0;
  // Needed even when the page number stays the same, because its start address depends on the new
  // page size.
  setActivePage(page);
  if (fit.columns != oldColumns) {
    // Every row lies elsewhere now: the memory is blank but for the page on show.
    uint32_t lin = uint32_t(videoSegment()) << 4;
    for (uint32_t i = 0; i < pageCells() * 2; i += 2) pc_.mem.ww(lin + i, kBlank);
  }
  for (uint16_t row = 0; row < fit.rows; ++row) {
    for (uint16_t col = 0; col < fit.columns; ++col) {
      // Cells beyond the old screen have no saved content and become blank; old cells beyond the
      // new screen are dropped.
      bool kept = row < oldRows && col < oldColumns;
      pc_.mem.ww(cellAddress(page, uint8_t(row), uint8_t(col)), kept ? cells[size_t(row) * oldColumns + col] : kBlank);
    }
  }
}

void Bios::setFont(uint8_t height) {
  // The rows follow from the cell height: on a VGA 400 / 8 = 50, on an EGA 350 / 8 = 43. The
  // height must not be 0; the callers pass 8, 14 or 16.
  uint16_t n = uint16_t(scanLines() / height);
  // A terminal shows no more rows than it has.
  if (terminalScreen_ && n > terminalScreen_->rows) return;
  setBda(bda::kRowsMinus1, uint8_t(n - 1));
  setBdaWord(bda::kCharHeight, height);
  setBdaWord(bda::kPageSize, pageBytes(n, columns()));
  crtc_[0x09] = uint8_t((crtc_[0x09] & 0xE0) | (height - 1));
  for (uint8_t p = 0; p < 8; ++p) {
    uint16_t at = uint16_t(bda::kCursorPos + p * 2 + 1);
    if (bda(at) >= n) setBda(at, uint8_t(n - 1));
  }
  // Comes after the new cell height is stored, because the cursor lines are placed by it.
  setCursorShape(0x0607);
  syncCrtcCursor();
}

// Text output.

void Bios::scroll(bool up, uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
                  uint8_t right) {
  // The window is clipped to the screen, so callers may pass 255 for the last row or column. One
  // that is empty after clipping does nothing.
  bottom = uint8_t(std::min<int>(bottom, rows() - 1));
  right = uint8_t(std::min<int>(right, columns() - 1));
  if (top > bottom || left > right) return;
  uint8_t page = activePage();
  int height = bottom - top + 1;
  size_t width = size_t(right - left + 1) * 2;
  // Zero lines, or at least as many as the window has, clear it: the move loop then runs no times
  // and the blanking covers each row.
  if (lines == 0 || lines >= height) lines = uint8_t(height);
  for (int i = 0; i < height - lines; ++i) {
    // Rows are copied starting at the edge the text moves towards, so a source row is read before
    // it is overwritten. Up by one: row 0 takes row 1, then row 1 takes row 2, and so on; down
    // starts at the bottom instead.
    int dst = up ? top + i : bottom - i;
    int src = up ? dst + lines : dst - lines;
    pc_.mem.move(cellAddress(page, uint8_t(dst), left), cellAddress(page, uint8_t(src), left), width);
  }
  uint16_t blank = uint16_t(attr << 8 | ' ');
  for (int i = 0; i < lines; ++i) {
    int row = up ? bottom - i : top + i;
    for (int col = left; col <= right; ++col) pc_.mem.ww(cellAddress(page, uint8_t(row), uint8_t(col)), blank);
  }
}

void Bios::teletype(uint8_t ch) {
  uint8_t page = activePage();
  int row = cursorRow();
  int col = cursorColumn();
  switch (ch) {
    case 0x07:
      pc_.host().speaker(true, 896);
      // After the bell the speaker goes back to the state updateSpeaker() last reported, so a tone
      // the program is playing goes on. The cursor does not move.
      pc_.host().speaker(speakerOn_, speakerHz_);
      return;
    case 0x08:
      if (col > 0) --col;
      break;
    case 0x0D:
      col = 0;
      break;
    case 0x0A:
      ++row;
      break;
    default:
      // Only the character byte is written, so the cell keeps its attribute.
      pc_.mem.wb(cellAddress(page, uint8_t(row), uint8_t(col)), ch);
      if (++col >= columns()) {
        col = 0;
        ++row;
      }
      break;
  }
  // Reached by a line feed on the last row or by a character in its last column. At row 24, column
  // 79 of 80x25, a letter is written, the screen scrolls by one and the cursor ends at row 24,
  // column 0.
  if (row >= rows()) {
    // The new line takes the attribute of the cell the cursor is on.
    row = rows() - 1;
    uint8_t attr = pc_.mem.rb(cellAddress(page, uint8_t(row), uint8_t(col)) + 1);
    scroll(true, 1, attr, 0, 0, uint8_t(row), uint8_t(columns() - 1));
  }
  setCursorPosition(page, uint8_t(row), uint8_t(col));
}

void Bios::characterGenerator(Regs& r) {
  switch (r.al()) {
    case 0x30: {
      FarPtr font;
      // These two fonts are looked up through their interrupt vectors, so a program that has
      // installed its own gets that one back.
      if (r.bh() == 0) font = pc_.vector(vec::kGraphicsFont);
      else if (r.bh() == 1) font = pc_.vector(vec::kVideoFont);
      else font = FarPtr(pcmap::kBiosSeg, kRomFonts);
      r.es = font.seg;
      r.bp = font.off;
      r.cx = charHeight();
      r.dl() = bda(bda::kRowsMinus1);
      return;
    }
    case 0x11:  // ROM fonts into block 0, rows recalculated
      if (r.bl() == 0) setFont(14);
      return;
    case 0x12:
      if (r.bl() == 0) setFont(8);
      return;
    case 0x14:
      if (r.bl() == 0 && config_.adapter == Adapter::Vga) setFont(16);
      return;
    default:
      return;
  }
}

void Bios::int10(Regs& r) {
  switch (r.ah()) {
    case 0x00:
      setMode(r.al());
      return;
    case 0x01:
      setCursorShape(r.cx);
      return;
    case 0x02:
      setCursorPosition(r.bh(), r.dh(), r.dl());
      return;
    case 0x03: {
      // A page number beyond the eight stored cursors reads page 0, whereas functions 08h to 0Ah
      // fall back to the active page.
      uint8_t page = r.bh() < 8 ? r.bh() : 0;
      r.dl() = bda(uint16_t(bda::kCursorPos + page * 2));
      r.dh() = bda(uint16_t(bda::kCursorPos + page * 2 + 1));
      r.cx = cursorShape();
      return;
    }
    case 0x05:
      setActivePage(r.al());
      return;
    case 0x06:
    case 0x07:
      scroll(r.ah() == 0x06, r.al(), r.bh(), r.ch(), r.cl(), r.dh(), r.dl());
      return;
    case 0x08: {
      uint8_t page = r.bh() < pageCount() ? r.bh() : activePage();
      uint32_t at = cellAddress(page, bda(uint16_t(bda::kCursorPos + page * 2 + 1)),
                                bda(uint16_t(bda::kCursorPos + page * 2)));
      // A cell is read as one word: the character lands in AL, the attribute in AH.
      r.ax = pc_.mem.rw(at);
      return;
    }
    case 0x09:
    case 0x0A: {
      uint8_t page = r.bh() < pageCount() ? r.bh() : activePage();
      uint8_t row = bda(uint16_t(bda::kCursorPos + page * 2 + 1));
      uint8_t col = bda(uint16_t(bda::kCursorPos + page * 2));
      uint32_t cells = uint32_t(rows()) * columns();
      uint32_t first = uint32_t(row) * columns() + col;
      uint32_t at = cellAddress(page, 0, 0);
      // The run may cross row ends but stops at the end of the page, and the cursor stays put.
      // From row 24, column 70 of 80x25 with CX = 20, first is 1990 of 2000 cells, so 10 are
      // written.
      for (uint32_t i = first; i < cells && i - first < r.cx; ++i) {
        pc_.mem.wb(at + i * 2, r.al());
        if (r.ah() == 0x09) pc_.mem.wb(at + i * 2 + 1, r.bl());
      }
      return;
    }
    case 0x0E:
      teletype(r.al());
      return;
    case 0x0F:
      // Bit 7 reports whether the last mode set asked to keep memory, as setMode() stored it in
      // the info byte.
      r.al() = uint8_t(mode() | (egaOrVga() ? bda(bda::kEgaInfo) & 0x80 : 0));
      r.ah() = uint8_t(columns());
      r.bh() = activePage();
      return;
    case 0x11:
      if (egaOrVga()) characterGenerator(r);
      return;
    case 0x12:
      // Leaving the registers alone is itself an answer: a program sees from BL still holding 10h
      // that there is no EGA or VGA.
      if (!egaOrVga()) return;
      if (r.bl() == 0x10) {
        r.bh() = colour() ? 0 : 1;
        r.bl() = 3;  // 256 KiB
        r.ch() = 0;
        r.cl() = bda(bda::kEgaSwitches) & 0x0F;
      } else if (r.bl() == 0x34 && config_.adapter == Adapter::Vga && r.al() <= 1) {
        setBda(bda::kEgaInfo, uint8_t((bda(bda::kEgaInfo) & ~0x01) | r.al()));
        r.al() = 0x12;
      }
      return;
    case 0x1A:
      // AL comes back as 1Ah only on a VGA, which is how programs tell it from an EGA.
      if (config_.adapter == Adapter::Vga && r.al() == 0x00) {
        r.al() = 0x1A;
        r.bl() = 0x08;  // VGA with a colour display
        r.bh() = 0x00;
      }
      return;
    default:
      // FEh (a multitasker's screen buffer) and everything else: registers unchanged.
      return;
  }
}

}  // namespace bios
