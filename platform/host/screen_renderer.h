#pragma once
// Renders the PC's text screen (video memory, geometry and cursor from the BIOS data area)
// onto a terminal. It keeps a shadow of what the terminal shows and sends only the cells
// that differ, with short cursor moves and only the attribute changes needed.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/memory.h"

class ScreenRenderer {
 public:
  // The terminal's size; a change repaints everything on the next frame.
  void setTerminalSize(int rows, int columns);
  int terminalRows() const { return termRows_; }
  int terminalColumns() const { return termCols_; }

  // The next frame repaints the whole terminal (after a resize, SIGCONT, or when something
  // else wrote to it).
  void invalidate() { full_ = true; }

  // Appends the bytes that bring the terminal up to date with the PC's screen to out.
  void render(const Memory& mem, std::string& out);

  // What the terminal looks like to the renderer, as PC cells (character, attribute) or -1
  // for a blank in the terminal's own colours: for tests.
  int shadowCell(int row, int column) const;

 private:
  struct Pen {
    uint8_t fg = 0, bg = 0;
    bool bold = false, underline = false, reverse = false, plain = true;
    bool operator==(const Pen&) const = default;
  };
  static constexpr uint32_t kBlank = 0xFFFFFFFFu;  // a cell in the terminal's own colours
  static constexpr uint32_t kUnknown = 0xFFFFFFFEu;  // a cell whose look is not known
  static constexpr int kShiftWorth = 12;  // cells from the change to the margin
  static constexpr int kRowShiftWorth = 3;  // rows that move
  static constexpr int kEraseWorth = 3;     // blanks up to the margin
  static constexpr size_t kOrderedRows = 3;  // changed rows painted in their cheapest order

  Pen penFor(uint8_t attr) const;
  // A blank looks the same in both pens: the same background, reverse and underline.
  static bool SameBlank(const Pen& a, const Pen& b);
  // Both pens show text alike: a colour pair in reverse video shows as the pair swapped.
  static bool LooksAlike(const Pen& a, const Pen& b);
  // The SGR sequence that turns pen `from` (unknown: nullptr) into `to`.
  static std::string PenChange(const Pen* from, const Pen& to);
  // Sets a pen that shows like p; `erase` asks for p itself, since what the terminal erases
  // with a reversed pen is not the same everywhere.
  void setPen(const Pen& p, std::string& out, bool erase = false);
  void moveTo(int row, int col, std::string& out);
  // The shortest sequence that takes the cursor from where it is to (row, col).
  std::string cheapestMove(int row, int col) const;
  // A row whose cells from the first change on moved one column right (a character inserted)
  // or left (one deleted) is shifted by the terminal: the shadow follows, the cell that came
  // in is left to be written.
  void shiftRow(int row, const uint32_t* keys, uint32_t* shadow, std::string& out);
  // Rows that moved one up (a line deleted) or down (one inserted) below the first changed
  // row are moved by the terminal, in a scroll region when rows below them stay; the row
  // that came in is left to be written.
  void shiftRows(const uint32_t* screen, std::string& out);
  // Brings row r of the terminal to the keys (char | attr << 8) of its visCols cells.
  void paintRow(int r, const uint32_t* keys, int visCols, std::string& out);

  int termRows_ = 25, termCols_ = 80;
  bool full_ = true;

  // The PC's screen geometry the shadow was made for.
  uint8_t mode_ = 0xFF;
  int rows_ = 0, cols_ = 0;
  bool blink_ = true;
  Pen pens_[256];  // penFor each attribute in this mode

  std::vector<uint32_t> shadow_;  // termRows_ x termCols_: char | attr << 8, or kBlank

  // Terminal state.
  bool penKnown_ = false;
  Pen pen_;
  int curRow_ = -1, curCol_ = -1;  // -1: unknown
  int cursorVisible_ = -1;         // -1 unknown, 0 hidden, 1 shown
  int cursorStyle_ = -1;           // DECSCUSR value last sent
};
