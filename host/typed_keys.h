#pragma once
// Keys typed into the PC's keyboard buffer while the shell has the terminal (the copy file,
// a program's TypeKeys): the resident session reads them as DOS's prompt does and hands the
// shell the bytes they stand for. A key is read only once the shell's terminal has taken
// every byte before it, so the keys go at the pace the shell's program reads them, and the
// kernel waits while the keyboard buffer is full: nothing is lost.
//
// A byte above 7Fh is a character of the PC (as UTF-8 where the terminal is UTF-8), unless it
// is part of a UTF-8 sequence, as a copy file saved from a UTF-8 text holds them: the
// sequence goes as it is.
//
// A terminal in canonical mode holds the line being typed in a buffer of 4096 bytes, and
// drops what does not fit. A typed line that reaches 4095 bytes is cut there: the rest of it
// is not sent, its line end is, and the lines after it arrive whole. A program that reads
// its terminal raw takes lines of any length.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class ShellSession;
struct termios;

namespace ed {

// The longest line a canonical terminal takes, with room for its end.
inline constexpr size_t kCanonicalLineBytes = 4095;

class TypedKeys {
 public:
  explicit TypedKeys(ShellSession& shell) : shell_(shell) {}

  // Whether the next key may be read: the shell's terminal took the bytes of the last one.
  bool ready() const;
  // A byte of DOS's console input: a character, or 0 and then the scan code of a key
  // without one.
  void take(uint8_t byte);
  // Bytes dropped so far because a line was too long for the terminal.
  size_t dropped() const { return dropped_; }

 private:
  void character(uint8_t ch);
  void send(std::string bytes, uint8_t ch, uint8_t scan);
  bool fitsLine(const termios& mode, const std::string& bytes);

  ShellSession& shell_;
  bool scanNext_ = false;
  std::string utf8_;  // an unfinished UTF-8 sequence: it waits for the next key
  bool afterCr_ = false;
  size_t lineBytes_ = 0;
  size_t dropped_ = 0;
};

}  // namespace ed
