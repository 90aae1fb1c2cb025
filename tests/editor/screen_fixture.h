#pragma once
// The editor on a PC with a chosen display adapter, with files made of host strings, the
// pop-up screen set up and video memory read back cell by cell.
#include <cstring>
#include <string>
#include <vector>

#include "editor/commands/screens/line_mode_commands.h"
#include "editor/commands/windows/window_commands.h"
#include "editor/model/window_ring.h"
#include "editor_fixture.h"
#include "runtime/far_heap.h"

class ScreenFixture : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    ClearBlockMarks();
  }

  // A native routine on a vector, in the test's code area.
  void hook(uint8_t n, NativeRoutine fn) {
    pc.setVector(n, pc.defineRoutine(area, kIretCode, std::move(fn)));
  }

  // Cells through the editor's own view of the display (its video base and columns).
  uint16_t cell(int column, int row) {
    const ScreenState& s = D().display.screen;
    return pc.mem.rw(s.videoBase.advanced(uint32_t(((row - 1) * s.columns + column - 1) * 2)));
  }
  uint8_t ch(int column, int row) { return uint8_t(cell(column, row)); }
  uint8_t attr(int column, int row) { return uint8_t(cell(column, row) >> 8); }
  std::string text(int row, int from = 1, int count = 80) {
    std::string out;
    for (int c = from; c < from + count; ++c) out.push_back(char(ch(c, row)));
    return out;
  }
  // Every cell of the screen, for comparisons before and after.
  std::vector<uint16_t> snapshot() {
    const ScreenState& s = D().display.screen;
    std::vector<uint16_t> v;
    for (int row = 1; row <= s.rows; ++row) {
      for (int c = 1; c <= s.columns; ++c) v.push_back(cell(c, row));
    }
    return v;
  }
  // Sets every attribute to a value no paint uses, so that written cells show.
  void markAttributes(uint8_t sentinel) {
    const ScreenState& s = D().display.screen;
    for (int row = 1; row <= s.rows; ++row) {
      for (int c = 1; c <= s.columns; ++c) {
        pc.mem.wb(s.videoBase.advanced(uint32_t(((row - 1) * s.columns + c - 1) * 2 + 1)),
                  sentinel);
      }
    }
  }

  // A loaded file of these lines, current, on line 1.
  uint16_t addFile(const std::string& name, const std::vector<std::string>& lines) {
    if (scratch.isNull()) scratch = rt::FarAlloc(ed::prog(), 512);
    if (!D().text.files.currentRecord.isNull()) SaveCurrentFile();
    uint16_t n = AddRecord(name.c_str(), kFileKind);
    EXPECT_NE(n, 0);
    file().loaded = 1;
    for (const std::string& l : lines) {
      pc.mem.write(scratch.linear(), l.data(), l.size());
      EXPECT_TRUE(InsertLineAfter(scratch, uint16_t(l.size())));
      NextLine();
    }
    file().modified = 0;
    if (!lines.empty()) MoveToLine(1);
    return n;
  }
  FileRecord& file() { return D().text.files.current; }
  WindowRecord& window() { return D().display.windows.current; }
  static WindowRecord& windowAt(FarPtr p) { return ed::Far<WindowRecord>(p); }

  // The pop-up screen and one window over it.
  void popUpWithWindow() {
    ASSERT_EQ(PopUpScreen(), 1);
    ASSERT_EQ(CreateWindow(1, 1, int16_t(D().display.screen.width), int16_t(D().display.screen.height)), 1);
  }

  // The window ring from the current window on, as (first text row, last text row, status row).
 public:
  struct Band {
    int top, bottom, status;
    bool operator==(const Band&) const = default;
  };

 protected:
  std::vector<Band> bands() {
    std::vector<Band> out;
    const WindowState& ws = D().display.windows;
    FarPtr p = ws.currentRecord;
    for (uint16_t i = 0; i < ws.count; ++i) {
      const WindowRecord& w = p == ws.currentRecord ? ws.current : windowAt(p);
      out.push_back({w.top, w.bottom, w.statusRow});
      p = w.next;
    }
    return out;
  }

  void fullPaint() {
    RequestRepaint(Repaint::Window);
    RequestRepaint(Repaint::Status);
    RefreshWindow();
  }

  FarPtr scratch;
};

inline std::ostream& operator<<(std::ostream& o, const ScreenFixture::Band& b) {
  return o << "{" << b.top << ".." << b.bottom << " status " << b.status << "}";
}
