#pragma once
// Turns the bytes a terminal sends for keys into the key events of a PC keyboard: the make
// code of the key, the character byte of the key word an enhanced BIOS stores for it (E0h
// for a grey key), the shift state of 0040:0017/0018 and the E0h prefix of the grey keys.
// Characters that are on no key (code page 437 letters) come with make code 0, as the BIOS
// gives a character typed with Alt and the keypad.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace keyshift {
inline constexpr uint16_t kRightShift = 0x0001;
inline constexpr uint16_t kLeftShift = 0x0002;
inline constexpr uint16_t kCtrl = 0x0004;
inline constexpr uint16_t kAlt = 0x0008;
inline constexpr uint16_t kLeftCtrlDown = 0x0100;  // 0040:0018 bit 0
inline constexpr uint16_t kLeftAltDown = 0x0200;   // 0040:0018 bit 1
}  // namespace keyshift

class KeyDecoder {
 public:
  // How long an Esc waits for the rest of a sequence.
  static constexpr uint64_t kEscTimeoutMicros = 25000;

  // Decodes every key the bytes complete; an unfinished sequence waits for more bytes or
  // for flush().
  void feed(std::string_view bytes, uint64_t nowMicros);
  // Once the timeout has passed since the last bytes: a pending Esc is the Esc key (ESC [
  // and ESC O are Alt+[ and Alt+O), anything else unfinished is dropped.
  void flush(uint64_t nowMicros);
  // When flush() has work to do, or nullopt.
  std::optional<uint64_t> deadline() const;

  bool hasKey() const { return !keys_.empty(); }
  std::optional<KeyEvent> next();

  // Replies to the terminal's queries: CSI ? flags u (kitty keyboard protocol) and the
  // device attributes CSI ? ... c.
  std::optional<int> kittyFlags() const { return kittyFlags_; }
  bool deviceAttributesSeen() const { return deviceAttributes_; }

 private:
  size_t decode(std::string_view s, bool timedOut);
  size_t decodeText(std::string_view s, uint16_t mods, bool timedOut);
  size_t decodeSequence(std::string_view s, uint16_t mods, bool timedOut);
  void interpret(char intro, std::string_view params, char final, uint16_t mods);
  void emit(uint8_t make, uint8_t ch, uint16_t shifts, bool extended);

  std::string pending_;
  uint64_t since_ = 0;
  std::deque<KeyEvent> keys_;
  std::optional<int> kittyFlags_;
  bool deviceAttributes_ = false;

  friend struct KeyEmitter;
};
