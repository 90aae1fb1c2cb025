#pragma once
// The modes a program sets on its terminal, followed from its control sequences, so that
// the real terminal can be given them back after something else (the editor) used it:
// cursor keys and keypad, the keyboard protocols, bracketed paste, mouse reporting, the
// alternate screen, the scroll region, the cursor's shape and the character sets.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TerminalModes {
 public:
  // One complete control sequence as written, from its ESC on (ESC x, CSI ... final), on
  // a screen of the given rows.
  void sequence(const uint8_t* bytes, size_t n, int rows);
  // A C0 control byte (SO and SI shift the character sets).
  void control(uint8_t c);

  bool alternateScreen() const { return alternate_; }
  // The private mode that switched it (1049, 1047 or 47).
  int alternateMode() const { return alternateMode_; }
  bool applicationKeypad() const { return keypad_; }
  bool originMode() const { return privateMode(6) == 1; }
  bool leftRightMargins() const { return privateMode(69) == 1; }
  // 1 set, 0 reset, -1 never set since the start (the terminal's default holds).
  int privateMode(int mode) const;
  int ansiMode(int mode) const;
  // The kitty keyboard flags stack of the screen in use, oldest first.
  const std::vector<int>& kittyStack() const { return kitty_[alternate_ ? 1 : 0]; }
  const std::vector<int>& kittyStack(bool alternate) const { return kitty_[alternate ? 1 : 0]; }
  int modifyOtherKeys() const { return modifyOtherKeys_; }  // -1 never set
  int cursorStyle() const { return cursorStyle_; }          // DECSCUSR value, 0 default

  // The scroll region (1-based rows, as the terminal bounded it); not set when it covers
  // every row of the screen.
  bool regionSet(int rows) const;
  int regionTop() const { return regionTop_; }
  int regionBottom() const { return regionBottom_; }

  // Bytes that give a terminal in its default state these modes, for the screen in use;
  // the alternate screen switch itself and the cursor are the caller's. restoreMainScreen
  // writes the part that belongs to the main screen (its keyboard stack) before a switch;
  // restore leaves the alternate screen's keyboard stack out where the terminal kept it.
  void restoreMainScreen(std::string& out) const;
  void restore(std::string& out, bool keyboardStack = true) const;

 private:
  void csi(const uint8_t* p, size_t n, int rows);
  void esc(const uint8_t* p, size_t n);
  void setPrivate(int mode, bool on);
  void reset();

  struct ModeValue {
    int mode;
    int8_t value;
  };
  std::vector<ModeValue> private_;  // the modes put back, in the order first seen
  std::vector<ModeValue> ansi_;
  bool alternate_ = false;
  int alternateMode_ = 1049;
  bool keypad_ = false;
  std::vector<int> kitty_[2];
  int modifyOtherKeys_ = -1;
  int cursorStyle_ = 0;
  bool region_ = false;
  int regionTop_ = 0, regionBottom_ = 0;
  char charsets_[2] = {'B', 'B'};  // G0 and G1
  bool shiftOut_ = false;
};
