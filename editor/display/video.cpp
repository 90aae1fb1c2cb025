/*
 * Drives the text screen by writing character and attribute words straight into video memory, with
 * BIOS calls for detection, modes and the cursor. DetectDisplay fills ScreenState, SetArea picks a
 * rectangle, and GotoXY turns a position in it into outAddress, where the write functions begin.
 * Detection therefore has to come before any area or output. Pop-up boxes form a stack in the same
 * state: each entry holds the covered cells and the previous area, and closing works backwards
 * from the newest.
 */
#include "editor/display/video.h"

#include <algorithm>
#include <cstring>

#include "editor/display/display_parts.h"
#include "editor/base/config_area.h"
#include "editor/base/editor.h"
#include "platform/int_call.h"
#include "runtime/dos_call.h"
#include "runtime/far_heap.h"

namespace {

ScreenState& S() { return ed::Screen(); }
const ConfigArea& C() { return ed::Cfg(); }

constexpr uint8_t kDisplayEnable = 0x01;
constexpr uint8_t kVerticalRetrace = 0x08;
namespace bda = bios::bda;

// top-left, top line, bottom line, top-right, bottom-left, bottom-right, left side, right side
constexpr uint8_t kFrames[6][8] = {
    {0xDA, 0xC4, 0xC4, 0xBF, 0xC0, 0xD9, 0xB3, 0xB3},
    {0xC9, 0xCD, 0xCD, 0xBB, 0xC8, 0xBC, 0xBA, 0xBA},
    {0xD5, 0xCD, 0xCD, 0xB8, 0xD4, 0xBE, 0xB3, 0xB3},
    {0xD6, 0xC4, 0xC4, 0xB7, 0xD3, 0xBD, 0xBA, 0xBA},
    {0xDC, 0xDC, 0xDF, 0xDC, 0xDF, 0xDF, 0xDD, 0xDE},
    {0xC2, 0xC4, 0xC4, 0xC2, 0xC0, 0xD9, 0xB3, 0xB3},
};
// One past the last row of kFrames: OpenBox takes it as a box without a frame, and DrawFrame's
// range check draws nothing for it.
constexpr int kNoFrame = 6;

uint8_t Bda(uint16_t off) { return ed::mem().rb(bda::At(off)); }
uint16_t BdaWord(uint16_t off) { return ed::mem().rw(bda::At(off)); }

// The snow protocol of a CGA for one call: every cell access waits for the display to be
// off, unless vertical retrace has been seen, after which the rest goes at once.
class SnowGuard {
 public:
  SnowGuard() : waiting_(S().snow != 0) {}
  void restart() { waiting_ = S().snow != 0; }

  template <class Access>
  void cell(Access access) {
    // Without snow checking, or once vertical retrace was seen, the access runs at once and the
    // status port is not read.
    if (!waiting_) {
      access();
      return;
    }
    Pc& pc = ed::pc();
    uint8_t status = pc.in(io::kColourStatus);
    if (status & kVerticalRetrace) {
      waiting_ = false;
      access();
      return;
    }
    while (status & kDisplayEnable) status = pc.in(io::kColourStatus);
    // A blanking interval already under way may be nearly over, so the loop above waits for its
    // end and the one below catches the next from its start. Interrupts are off until the access
    // is done, because a handler running in between could use up the short interval.
    pc.cli();
    do {
      status = pc.in(io::kColourStatus);
    } while (!(status & (kDisplayEnable | kVerticalRetrace)));
    access();
    pc.sti();
  }

 private:
  bool waiting_;
};

// The video address of a cell of the area.
FarPtr CellAddress(int16_t column, int16_t row) {
  const ScreenState& s = S();
  // Area and position both count from 1, hence the 2 taken off. With 80 columns, an area at left
  // 10, top 5 and position column 3, row 2, the cell is 5 * 80 + 11 = 411, at byte offset 822.
  int32_t cell = int32_t(s.top + row - 2) * s.columns + (s.left + column - 2);
  return FarPtr(s.videoBase.seg, uint16_t(s.videoBase.off + cell * 2));
}

// Words to the output address, the position moving on.
template <class Source>
void PutCells(int16_t count, Source next) {
  // A zero or negative count writes nothing and leaves the position alone, so callers may pass a
  // computed remainder unchecked.
  if (count <= 0) return;
  ScreenState& s = S();
  Memory& m = ed::mem();
  SnowGuard guard;
  // The attribute is the high byte of a cell: attribute 07h with 'A' (41h) gives the word 0741h.
  uint16_t attr = uint16_t(s.attribute) << 8;
  for (int16_t i = 0; i < count; ++i) {
    uint16_t word = uint16_t(attr | next());
    FarPtr at(s.outAddress.seg, uint16_t(s.outAddress.off + i * 2));
    guard.cell([&] { m.ww(at, word); });
  }
  // Address and column move together, so the next write continues without a GotoXY. Nothing stops
  // at the area's right edge; the caller keeps the count within the row.
  s.outAddress.off = uint16_t(s.outAddress.off + count * 2);
  s.column = uint16_t(s.column + count);
}

int16_t AtLeast1(int16_t v) { return v < 1 ? 1 : v; }

}  // namespace

// Only compares the BIOS data area with the stored size. ScreenState keeps the old size until
// DetectDisplay runs again.
bool ScreenSizeChanged() {
  const ScreenState& s = S();
  return bda::ScreenRows(Bda(bda::kRowsMinus1)) != s.rows || Bda(bda::kColumns) != s.columns;
}

void DetectDisplay() {
  ScreenState& s = S();
  Pc& pc = ed::pc();
  s.rows = bda::ScreenRows(Bda(bda::kRowsMinus1));
  s.snow = s.ega = s.vga = s.egaOrVga = 0;
  if (C().DetectEgaVga) {
    Regs r = IntCall(pc, vec::kVideo, {.ax = 0x1A00});
    // AL echoes 1Ah only where the BIOS knows this call; display codes from 7 up count as VGA
    // here.
    if (r.al() == 0x1A && r.bl() >= 7) {
      s.vga = 1;
    } else {
      r = IntCall(pc, vec::kVideo, {.ax = 0x1200, .bx = HighLow(0, 0x10)});
      // BL goes in as 10h and comes back unchanged from a BIOS without this call. An EGA that is
      // present but not the active display does not count either.
      if (r.bl() != 0x10 && !(Bda(bda::kEgaInfo) & bda::kEgaInactive)) s.ega = 1;
    }
    if (s.vga || s.ega) {
      s.egaOrVga = 1;
      r = IntCall(pc, vec::kVideo, {.ax = 0x1130, .bx = 0});
      // The font call gives the last row's number in DL, which replaces the row count taken from
      // the BIOS data area.
      s.rows = uint16_t(r.dl() + 1);
    }
  }
  Regs r = IntCall(pc, vec::kVideo, {.ax = 0x0F00});
  s.mode = r.al() & 0x7F;
  s.columns = r.ah();
  s.page = r.bh();
  // Only the first detection records the size; later ones leave it as it was.
  if (s.recordedRows == 0) {
    s.recordedRows = s.rows;
    s.recordedColumns = s.columns;
  }
  // Text pages lie 4096 bytes apart, so page 1 starts at offset 1000h.
  s.videoBase = FarPtr(pcmap::TextVideoSeg(s.mode), uint16_t(s.page * 4096));
  // With DetectEgaVga off both flags are 0, and SnowCheck alone decides.
  if (!s.ega && !s.vga) s.snow = C().SnowCheck ? 1 : 0;
  s.attribute = 0x07;
  // A set-date call with impossible values: a multitasker answers it, DOS refuses (AL = FFh).
  r = rt::DosCall(ed::prog(), {.ax = 0x2B01, .cx = 0x4445, .dx = 0x5351});
  // Has to follow the SnowCheck line, since an answering multitasker overrides that option.
  if (r.al() != 0xFF) s.snow = 0;
  // An environment that keeps a screen buffer for the program gives its address.
  r = IntCall(pc, vec::kVideo, {.ax = 0xFE00, .di = s.videoBase.off, .es = s.videoBase.seg});
  // The computed base goes in as ES:DI, so when nothing answers and the registers come back
  // unchanged, the base stays the same.
  s.videoBase = FarPtr(r.es, r.di);
}

void SetArea(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  ScreenState& s = S();
  s.left = uint16_t(AtLeast1(left));
  s.top = uint16_t(AtLeast1(top));
  s.right = uint16_t(AtLeast1(right));
  s.bottom = uint16_t(AtLeast1(bottom));
  // Both edges belong to the area: left 1 and right 80 make a width of 80.
  s.width = uint16_t(s.right - s.left + 1);
  s.height = uint16_t(s.bottom - s.top + 1);
  // The output address depends on left and top, so it has to be worked out again once they change.
  GotoXY(1, 1);
}

void FullScreenArea() { SetArea(1, 1, int16_t(S().columns), int16_t(S().rows)); }

// Moves only the output position; the hardware cursor stays where it is. Values below 1 are raised
// to 1, but nothing limits them to the area's width or height.
void GotoXY(int16_t column, int16_t row) {
  ScreenState& s = S();
  s.column = uint16_t(AtLeast1(column));
  s.row = uint16_t(AtLeast1(row));
  s.outAddress = CellAddress(int16_t(s.column), int16_t(s.row));
}

void PlaceCursor(int16_t column, int16_t row) {
  GotoXY(column, row);
  const ScreenState& s = S();
  // The BIOS counts rows and columns from 0 on the whole screen: row 1 of an area whose top is 2
  // becomes BIOS row 1.
  IntCall(ed::pc(), vec::kVideo,
          {.ax = 0x0200, .bx = HighLow(s.page, 0),
           .dx = HighLow(uint8_t(s.top + s.row - 2), uint8_t(s.left + s.column - 2))});
}

// Asks the BIOS, so the answer is independent of the output position that GotoXY and the write
// functions move.
uint16_t CursorRow() {
  Regs r = IntCall(ed::pc(), vec::kVideo, {.ax = 0x0300, .bx = HighLow(S().page, 0)});
  return uint16_t(r.dh() + 1);
}

uint16_t CursorColumn() {
  Regs r = IntCall(ed::pc(), vec::kVideo, {.ax = 0x0300, .bx = HighLow(S().page, 0)});
  return uint16_t(r.dl() + 1);
}

void SetAttribute(uint8_t attribute) { S().attribute = attribute; }
uint8_t Attribute() { return S().attribute; }

void WriteField(const uint8_t* text, int16_t length, int16_t width) {
  // Length 3 in width 5 gives three characters and two blanks. With a length of 0 or less the text
  // is never read.
  int16_t n = length <= 0 ? 0 : std::min(length, width);
  int16_t i = 0;
  PutCells(width, [&]() -> uint8_t { return i < n ? text[i++] : ' '; });
}

void WriteRepeat(uint8_t ch, int16_t count) {
  PutCells(count, [ch] { return ch; });
}

void WriteColumn(uint8_t ch, int16_t count) {
  ScreenState& s = S();
  Memory& m = ed::mem();
  SnowGuard guard;
  uint16_t word = uint16_t(s.attribute << 8 | ch);
  for (int16_t i = 0; i < count; ++i) {
    // One row down is a full screen row of cells, whatever the area's width: 160 bytes at 80
    // columns.
    FarPtr at(s.outAddress.seg, uint16_t(s.outAddress.off + i * s.columns * 2));
    guard.cell([&] { m.ww(at, word); });
  }
}

void PaintAttribute(uint8_t attribute, int16_t count) {
  ScreenState& s = S();
  Memory& m = ed::mem();
  SnowGuard guard;
  for (int16_t i = 0; i < count; ++i) {
    // The extra 1 addresses the attribute byte of the cell, so the character below it is kept.
    FarPtr at(s.outAddress.seg, uint16_t(s.outAddress.off + i * 2 + 1));
    guard.cell([&] { m.wb(at, attribute); });
  }
}

void WriteString(const char* text) {
  const uint8_t* t = reinterpret_cast<const uint8_t*>(text);
  int16_t n = int16_t(std::strlen(text));
  WriteField(t, n, n);
}

void WriteChar(uint8_t ch) { WriteRepeat(ch, 1); }

void ClearToEndOfRow() {
  const ScreenState& s = S();
  // Includes the current cell: width 80 and column 78 leave 3 blanks. A position past the right
  // edge gives a count of 0 or less, and nothing is written.
  WriteRepeat(' ', int16_t(s.width - s.column + 1));
}

void ClearArea() {
  int16_t rows = int16_t(S().height);
  for (int16_t row = 1; row <= rows; ++row) {
    // Each row needs its own GotoXY, because after a full row the output address points at the
    // cell right of the area, not at its next row.
    GotoXY(1, row);
    WriteRepeat(' ', int16_t(S().width));
  }
  GotoXY(1, 1);
}

namespace {

// CopyArea with an image whose rows are stride cells long (at least the area's width).
void CopyCells(int direction, FarPtr buffer, uint16_t stride) {
  const ScreenState& s = S();
  Memory& m = ed::mem();
  SnowGuard guard;
  for (int16_t row = 1; row <= int16_t(s.height); ++row) {
    // Retrace seen during an earlier row may be over by now, so each row begins by checking the
    // display again.
    guard.restart();
    FarPtr line = CellAddress(1, row);
    // Image rows are stride cells apart even when the area is narrower, so cells beyond the area's
    // width are skipped.
    uint32_t image = buffer.linear() + uint32_t(row - 1) * stride * 2;
    for (uint16_t c = 0; c < s.width; ++c, image += 2) {
      FarPtr at(line.seg, uint16_t(line.off + c * 2));
      if (direction == 0) {
        guard.cell([&] { m.ww(image, m.rw(at)); });
      } else {
        guard.cell([&] { m.ww(at, m.rw(image)); });
      }
    }
  }
}

}  // namespace

// The image is packed to the area's width, so the buffer holds width * height * 2 bytes and must
// be copied back with an area of the same width.
void CopyArea(int direction, FarPtr buffer) { CopyCells(direction, buffer, S().width); }

void SetCursorShape(int kind) {
  ScreenState& s = S();
  int lines = s.mode == pcmap::kMonoTextMode ? 14 : 8;
  s.egaCursorPath = 0;
  if (s.rows > 25 && s.ega) {
    uint16_t height = BdaWord(bda::kCharHeight);
    if (height <= 8) lines = height;
    s.egaCursorPath = 1;
  }
  // The cursor stays as it is when the option is off, but egaCursorPath has been brought up to
  // date already.
  if (!C().CursorShapeControl) return;
  // Bit 5 of the start line hides the cursor, which is what kind 0 gets.
  uint16_t shape = 0x2000;
  if (kind != 0) {
    int end = lines - 1;
    int start = end;
    if (kind == 2) {
      start = end - 1;
    } else if (C().BlockCursor) {
      start = 0;
    } else {
      // With 8 lines the end is 7: insert mode starts at 3 (shape 0307h), overwrite at 6 (0607h).
      start = C().InsertMode ? end - 4 : end - 1;
    }
    if (s.egaCursorPath) --start;
    // A block cursor starts at 0 and becomes -1 on the EGA path, which would spoil the shape word
    // without this limit.
    if (start < 0) start = 0;
    shape = uint16_t(start << 8 | end);
  }
  Regs r{.ax = 0x0100, .cx = shape};
  if (s.egaCursorPath) {
    // Cursor emulation off while the shape is set: the 8x8 cell takes the lines as they are.
    Memory& m = ed::mem();
    uint32_t info = bda::At(bda::kEgaInfo);
    uint8_t was = m.rb(info);
    m.wb(info, uint8_t(was | bda::kNoCursorEmulation));
    IntCall(ed::pc(), vec::kVideo, r);
    // The whole byte goes back after the call, so an emulation setting that was already there
    // survives.
    m.wb(info, was);
  } else {
    IntCall(ed::pc(), vec::kVideo, r);
  }
}

void SaveUserCursor() {
  ScreenState& s = S();
  Pc& pc = ed::pc();
  Regs r = IntCall(pc, vec::kVideo, {.ax = 0x0300, .bx = 0});
  s.userShape = r.cx;
  if (s.mode == pcmap::kMonoTextMode && s.userShape == 0x0607) s.userShape = 0x0C0D;
  // The controller knows where the cursor really is, whatever the BIOS was last told.
  uint16_t port = BdaWord(bda::kCrtcBase);
  // Registers 0Eh and 0Fh hold the high and low byte of the cursor location. The index goes to the
  // port before each value is read from the next one.
  pc.out(port, 0x0E);
  uint8_t high = pc.in(uint16_t(port + 1));
  pc.out(port, 0x0F);
  uint8_t low = pc.in(uint16_t(port + 1));
  // The controller counts cells and the page start is in bytes, hence the halving. At 80 columns
  // location 170 is row 2, column 10, both from 0, as RestoreUserCursor hands them back to the
  // BIOS.
  uint16_t location = uint16_t((high << 8 | low) - BdaWord(bda::kPageStart) / 2);
  uint16_t columns = Bda(bda::kColumns);
  // Keeps the division below from failing on a column count of 0.
  if (columns == 0) columns = 80;
  s.userRow = uint16_t(location / columns);
  s.userColumn = uint16_t(location % columns);
}

void RestoreUserCursor() {
  const ScreenState& s = S();
  IntCall(ed::pc(), vec::kVideo,
          {.ax = 0x0200, .bx = HighLow(s.page, 0),
           .dx = HighLow(uint8_t(s.userRow), uint8_t(s.userColumn))});
  IntCall(ed::pc(), vec::kVideo, {.ax = 0x0100, .cx = s.userShape});
}

int OpenBox(int16_t left, int16_t top, int16_t right, int16_t bottom, int style,
            const char* title) {
  ScreenState& s = S();
  if (s.depth >= kMaxBoxes) return 0;
  left = AtLeast1(left);
  top = AtLeast1(top);
  right = AtLeast1(right);
  bottom = AtLeast1(bottom);
  uint32_t bytes = uint32_t(right - left + 1) * uint32_t(bottom - top + 1) * 2;
  FarPtr image = rt::FarAlloc(ed::prog(), bytes);
  // Neither the area nor the box stack has been touched yet, so a failed allocation leaves the
  // screen state as it was.
  if (image.isNull()) return 0;
  BoxEntry& e = s.boxes[s.depth];
  e.imageBytes = uint16_t(bytes);
  e.width = uint16_t(right - left + 1);
  e.height = uint16_t(bottom - top + 1);
  e.left = s.left;
  e.top = s.top;
  e.right = s.right;
  e.bottom = s.bottom;
  e.column = s.column;
  e.row = s.row;
  e.image = image;
  // CopyArea works on the current area, so the box rectangle is set first. The copy has to come
  // before the frame is drawn, or the image would hold the frame instead of what it covers.
  SetArea(left, top, right, bottom);
  CopyArea(0, image);
  e.framed = style != kNoFrame;
  if (e.framed) {
    DrawFrame(style, false, uint8_t(C().FrameColour), title);
    SetArea(int16_t(left + 1), int16_t(top + 1), int16_t(right - 1), int16_t(bottom - 1));
  }
  ++s.depth;
  return 1;
}

void CloseBox() {
  ScreenState& s = S();
  if (s.depth == 0) return;
  // The entry stays readable after the depth drops, and the code below still uses it.
  const BoxEntry& e = s.boxes[--s.depth];
  if (e.framed) {
    // Grows the inside by one cell on each side to reach the box rectangle again. This relies on
    // the current area being the one OpenBox left, so code that changes the area has to put it
    // back before closing.
    SetArea(int16_t(s.left - 1), int16_t(s.top - 1), int16_t(s.right + 1), int16_t(s.bottom + 1));
  }
  // FitUserScreen leaves a null image when memory is short; then only the area and position are
  // restored.
  if (!e.image.isNull()) {
    if (s.width == e.width && s.height == e.height) {
      CopyArea(1, e.image);
    } else {
      // The screen changed its size under the box: what of the image still fits goes back.
      SetArea(int16_t(s.left), int16_t(s.top), int16_t(s.left + std::min<uint16_t>(s.width, e.width) - 1),
              int16_t(s.top + std::min<uint16_t>(s.height, e.height) - 1));
      // The image keeps its own row length, so its saved width is the stride even when fewer
      // columns go back.
      CopyCells(1, e.image, e.width);
    }
    rt::FarFree(ed::prog(), e.image, e.imageBytes);
  }
  // The area comes first, since PlaceCursor counts its position from it.
  SetArea(int16_t(e.left), int16_t(e.top), int16_t(e.right), int16_t(e.bottom));
  PlaceCursor(int16_t(e.column), int16_t(e.row));
}

void DrawFrame(int style, bool clear, uint8_t attribute, const char* title) {
  if (style < 0 || style >= kNoFrame) return;
  const uint8_t* f = kFrames[style];
  ScreenState& s = S();
  uint8_t kept = s.attribute;
  s.attribute = attribute;
  if (clear) ClearArea();
  int16_t w = int16_t(s.width), h = int16_t(s.height);
  GotoXY(1, 1);
  WriteChar(f[0]);
  WriteRepeat(f[1], int16_t(w - 2));
  WriteChar(f[3]);
  int16_t length = title ? int16_t(std::strlen(title)) : 0;
  // The title needs a blank on each side; one that does not fit is left out, not cut.
  if (length > 0 && length + 2 <= w) {
    // Width 20 and length 5 start at 10 - 3 = 7: blank at 7, title in 8 to 12, blank at 13. Width
    // 7 with the same title gives 0, which GotoXY raises to 1.
    GotoXY(int16_t(w / 2 - (length + 1) / 2), 1);
    WriteChar(' ');
    WriteString(title);
    WriteChar(' ');
  }
  GotoXY(1, h);
  WriteChar(f[4]);
  WriteRepeat(f[2], int16_t(w - 2));
  WriteChar(f[5]);
  GotoXY(1, 2);
  WriteColumn(f[6], int16_t(h - 2));
  GotoXY(w, 2);
  WriteColumn(f[7], int16_t(h - 2));
  s.attribute = kept;
}

// Detection has to come first, as the cursor, the area and the box depend on its mode, page and
// size. The full area is set before OpenBox so that the box records it as the area to return to.
// The result is 0 when the screen could not be saved.
int PopUpScreen() {
  int style = C().ScreenFrame ? 0 : kNoFrame;
  DetectDisplay();
  SaveUserCursor();
  FullScreenArea();
  S().shellAttribute = 0x07;
  return OpenBox(1, 1, int16_t(S().columns), int16_t(S().rows), style, nullptr);
}

void LeaveScreen() {
  CloseBox();
  // Comes last because CloseBox moves the hardware cursor itself.
  RestoreUserCursor();
}

// Takes the new size from ScreenState, so DetectDisplay has to run first.
bool FitUserScreen() {
  ScreenState& s = S();
  if (s.depth == 0) return true;
  BoxEntry& e = s.boxes[0];
  const uint16_t rows = s.rows, columns = s.columns;
  const uint16_t savedRows = e.height, savedColumns = e.width;
  const uint32_t bytes = uint32_t(rows) * columns * 2;
  if (e.image.isNull() || (savedRows == rows && savedColumns == columns)) return true;
  Memory& m = ed::mem();
  FarPtr image = rt::FarAlloc(ed::prog(), bytes);
  if (!image.isNull()) {
    for (uint16_t y = 0; y < rows; ++y) {
      for (uint16_t x = 0; x < columns; ++x) {
        // Going from 25 to 43 rows at 80 columns, rows 0 to 24 are copied and rows 25 to 42 become
        // blanks with attribute 07h.
        uint16_t cell = y < savedRows && x < savedColumns
                            ? m.rw(e.image.advanced(uint32_t(y * savedColumns + x) * 2))
                            : uint16_t(0x0720);
        m.ww(image.advanced(uint32_t(y * columns + x) * 2), cell);
      }
    }
  }
  // The old image is freed only after the copy, so both are held at once for a while. It is freed
  // on a failed allocation too, as its size no longer matches the screen.
  rt::FarFree(ed::prog(), e.image, e.imageBytes);
  e.image = image;
  e.imageBytes = image.isNull() ? 0 : uint16_t(bytes);
  e.width = columns;
  e.height = rows;
  // The box closes back to the whole screen of the new size.
  e.right = columns;
  e.bottom = rows;
  e.column = std::min<uint16_t>(e.column, columns);
  e.row = std::min<uint16_t>(e.row, rows);
  return !image.isNull();
}

void FrameScreen() {
  if (!C().ScreenFrame) return;
  FullScreenArea();
  DrawFrame(0, false, uint8_t(C().FrameColour), nullptr);
  // The area becomes the inside of the frame: columns 2 to 79 and rows 2 to 24 on an 80 by 25
  // screen.
  SetArea(2, 2, int16_t(S().columns - 1), int16_t(S().rows - 1));
}

// Moves the edge on the status line's side by one row onto the frame, or back again. Each widening
// needs its matching narrowing, and both reset the position to 1, 1 through SetArea.
void WidenForStatus(bool widen) {
  if (!C().ScreenFrame) return;
  ScreenState& s = S();
  int16_t top = int16_t(s.top), bottom = int16_t(s.bottom);
  switch (C().StatusLinePosition) {
    case 0:
      top = int16_t(top + (widen ? -1 : 1));
      break;
    case 1:
      bottom = int16_t(bottom + (widen ? 1 : -1));
      break;
    default:
      return;
  }
  SetArea(int16_t(s.left), top, int16_t(s.right), bottom);
}

uint16_t LineMode43Rows() {
  const ScreenState& s = S();
  if (!s.egaOrVga) return 0;
  return s.vga ? 50 : 43;
}

// ScreenState is not updated here, so DetectDisplay has to run before the new rows are used. The
// adapter flags come from an earlier detection.
int SetBiosLineMode(const void* lineMode) {
  const LineMode mode = *static_cast<const LineMode*>(lineMode);
  IntCall(ed::pc(), vec::kVideo, {.ax = 0x0003});
  if (mode == kLines43 && S().egaOrVga) {
    IntCall(ed::pc(), vec::kVideo, {.ax = 0x1112, .bx = 0});
    // The font call gives no result to test, so the row count is read back and compared with the
    // 50 or 43 expected.
    if (bda::ScreenRows(Bda(bda::kRowsMinus1)) != LineMode43Rows()) return 0;
  }
  return 1;
}

namespace ed {
ScreenState& Screen() { return seg::Display().screen; }
}  // namespace ed
