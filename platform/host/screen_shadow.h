#pragma once
// What the terminal shows of the program in the pseudo-terminal: its output is fed here
// as it is passed to the real terminal, and at a pop-up the shadow hands out the screen
// as PC text cells and the bytes that repaint the real terminal exactly as it was.
//
// The screen is kept by libvterm (in a process of its own, see vterm_keeper.h), which
// parses far slower than a pseudo-terminal carries text. So plain text (printable characters, CR, LF, tab, backspace, colour changes and
// line erases) is held back, and what of it will have scrolled off the screen entirely is
// never drawn: only its colour changes are replayed. Everything else reaches libvterm in
// order.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/screen_cell.h"
#include "platform/host/terminal_modes.h"
#include "platform/host/vterm_keeper.h"

class ScreenShadow {
 public:
  // The size is kept within 1..1000 rows and 2..1000 columns.
  ScreenShadow(int rows, int columns);
  ~ScreenShadow();
  ScreenShadow(const ScreenShadow&) = delete;
  ScreenShadow& operator=(const ScreenShadow&) = delete;

  // Output of the program, in the order it went to the terminal.
  void feed(const uint8_t* bytes, size_t n);
  void feed(const std::string& s) { feed(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }
  void resize(int rows, int columns);
  int rows() const { return rows_; }
  int columns() const { return columns_; }

  // One cell as the terminal shows it. A wide character fills its cell and the next one,
  // whose chars[0] is kWideRight.
  using Cell = ScreenCell;
  static constexpr char32_t kWideRight = ScreenCell::kWideRight;
  Cell cell(int row, int column);

  struct Cursor {
    int row = 0, column = 0;  // 0-based, on the screen
    bool pendingWrap = false;  // at the last column, the next character goes on the next line
    bool visible = true;
    bool blink = true;
    int shape = 0;  // 0 the terminal's default, 1 block, 2 underline, 3 bar
    bool operator==(const Cursor&) const = default;
  };
  Cursor cursor();
  const TerminalModes& modes();

  // The screen as PC text cells, character (code page 437) in the low byte and attribute
  // in the high byte, row by row: rows() x columns() words.
  void pcCells(std::vector<uint16_t>& out);

  // Appends the bytes that make a terminal in its default state (main screen, no scroll
  // region) show what the shadow holds: the screen, its modes, the pen and the cursor.
  void repaint(std::string& out);
  // Appends the bytes that give the program the terminal back after the editor used it,
  // where the terminal kept the rest: on the alternate screen, which the editor drew over
  // with no switch of screens, the screen is drawn again; on the main screen, which the
  // terminal kept behind its own alternate one, the modes are set again and the cursor is
  // put back where setting them moved it. Either way the other screen and what the
  // program's switch saved (its cursor) stay as the terminal holds them.
  void giveBack(std::string& out);

 private:
  void settle(bool keepTail);
  void flush();
  const ScreenSnapshot& snapshot();
  void direct(const uint8_t* bytes, size_t n);
  void finishSequence();
  bool canDrop() const;
  void replayPen(size_t end);
  void draw(std::string& out, bool keyboardStack);
  void placeCursor(const ScreenSnapshot& snap, std::string& out);

  int rows_, columns_;
  VtermKeeper keeper_;
  TerminalModes modes_;
  std::string outbound_;  // for libvterm, sent once per feed
  ScreenSnapshot snapshot_;
  bool snapshotValid_ = false;

  // Plain text not yet given to libvterm.
  std::string pending_;
  // The control sequence being read, from its ESC on; strings (OSC, DCS...) go to libvterm
  // as they come.
  enum class Scan : uint8_t { Ground, Escape, EscapeIntermediate, Csi, String, StringEscape };
  Scan scan_ = Scan::Ground;
  bool sequencePlain_ = false;  // the CSI so far can only be a colour change or line erase
  std::string sequence_;
};
