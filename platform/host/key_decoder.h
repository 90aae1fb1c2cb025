#pragma once
// Turns the bytes a terminal sends for keys into the key events of a PC keyboard, as the
// BIOS's keyboard table knows them: the make code of the key, the character byte of the key
// word an enhanced BIOS stores for it (E0h for a grey key), the shift state of
// 0040:0017/0018 and the E0h prefix of the grey keys. Characters that are on no key (code
// page 437 letters) come with make code 0, as the BIOS gives a character typed with Alt and
// the keypad. A pure function of the bytes and the times they came: no terminal needed.
//
// A bracketed paste (ESC [200~ text ESC [201~) is text, not keys: each of its characters
// comes as the key that types it, marked pasted (the first one as the start of a paste),
// control characters as themselves (tab, Esc, Ctrl-A...; NUL is dropped), and each line end
// (CR LF, LF or CR) as one Enter. A start marker inside a paste is dropped; the paste goes on
// until its end marker, however long, and its keys come out as its bytes arrive.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host.h"

// One piece of terminal input: the bytes as the terminal sent them, and the PC key they
// stand for. A reply to a query, a key the PC lacks or a broken sequence has no key.
struct TerminalKey {
  std::string raw;
  std::optional<KeyEvent> key;
  bool reply = false;  // the terminal's answer to a query, not typed
  bool lacking = false;  // a character typed that the PC's character set lacks
};

class KeyDecoder {
 public:
  // How long an Esc waits for the rest of a sequence.
  static constexpr uint64_t kEscTimeoutMicros = 25000;

  // erase is the terminal's erase character (termios VERASE): byte 08h is Backspace only
  // when it is the erase character, else Ctrl-H.
  explicit KeyDecoder(uint8_t erase = 0x7F) : erase_(erase) {}

  // Decodes every key the bytes complete; an unfinished sequence waits for more bytes or
  // for flush().
  void feed(std::string_view bytes, uint64_t nowMicros);
  // Once the timeout has passed since the last bytes: a pending Esc is the Esc key (ESC [
  // and ESC O are Alt+[ and Alt+O), anything else unfinished is given up.
  void flush(uint64_t nowMicros);
  // When flush() has work to do, or nullopt.
  std::optional<uint64_t> deadline() const;

  bool hasInput() const { return !input_.empty(); }
  // The next piece of input, a key or not.
  std::optional<TerminalKey> next();
  // The next key, passing over the pieces that are none.
  std::optional<KeyEvent> nextKey();

  // Replies to the terminal's queries: CSI ? flags u (kitty keyboard protocol) and the
  // device attributes CSI ? ... c.
  std::optional<int> kittyFlags() const { return kittyFlags_; }
  bool deviceAttributesSeen() const { return deviceAttributes_; }

 private:
  size_t decode(std::string_view s, bool timedOut);
  size_t decodeText(std::string_view s, uint16_t mods, bool timedOut);
  size_t decodeSequence(std::string_view s, uint16_t mods, bool timedOut);
  void interpret(char intro, std::string_view params, char final, uint16_t mods);
  void kittyKey(int code, int shiftedCode, uint16_t mods);
  void control(uint8_t b, uint16_t mods);
  void character(char32_t c, uint16_t mods);
  void named(std::string_view name, uint16_t mods);
  size_t decodePasted(std::string_view s, bool timedOut);
  // Decodes what pending_ holds from its start; with timedOut, to its end.
  void decodePending(bool timedOut);

  uint8_t erase_;
  std::string pending_;
  uint64_t since_ = 0;
  std::deque<TerminalKey> input_;
  // What the piece being decoded stands for.
  std::optional<KeyEvent> key_;
  bool reply_ = false;
  bool lacking_ = false;
  std::optional<int> kittyFlags_;
  bool deviceAttributes_ = false;
  // Inside a paste; its first key is still to come; the byte before was a pasted CR (an LF
  // right behind it ends no second line).
  bool inPaste_ = false;
  bool pasteStarting_ = false;
  bool afterPastedCr_ = false;
};
