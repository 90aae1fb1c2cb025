#pragma once
#include <cstdint>

// Internal key codes: what the key reader makes of a BIOS key word and what indexes the
// one-key table. 000h..0FFh are extended keys by scan code, 100h..11Eh control characters,
// 120h..12Fh the special keys, 7FFFh a plain character.
namespace key {

inline constexpr uint16_t kPlainChar = 0x7FFF;
inline constexpr uint16_t kOneKeyTableSize = 0x130;

// Control characters 01h..1Fh: character + 0FFh.
constexpr uint16_t CtrlChar(uint8_t c) { return uint16_t(c + 0xFF); }
// Ctrl and a letter 'A'..'Z'.
constexpr uint16_t Ctrl(char letter) { return CtrlChar(uint8_t(letter - 'A' + 1)); }
inline constexpr uint16_t kCtrlRightBracket = CtrlChar(0x1D);  // Ctrl-]
inline constexpr uint16_t kCtrlUnderscore = CtrlChar(0x1F);    // Ctrl-_

// Extended keys (character 0): the scan code.
inline constexpr uint16_t kShiftTab = 0x0F;
inline constexpr uint16_t kHome = 0x47;
inline constexpr uint16_t kUp = 0x48;
inline constexpr uint16_t kPgUp = 0x49;
inline constexpr uint16_t kLeft = 0x4B;
inline constexpr uint16_t kRight = 0x4D;
inline constexpr uint16_t kEnd = 0x4F;
inline constexpr uint16_t kDown = 0x50;
inline constexpr uint16_t kPgDn = 0x51;
inline constexpr uint16_t kIns = 0x52;
inline constexpr uint16_t kDel = 0x53;
inline constexpr uint16_t kCtrlPrtSc = 0x72;
inline constexpr uint16_t kCtrlLeft = 0x73;
inline constexpr uint16_t kCtrlRight = 0x74;
inline constexpr uint16_t kCtrlEnd = 0x75;
inline constexpr uint16_t kCtrlPgDn = 0x76;
inline constexpr uint16_t kCtrlHome = 0x77;
inline constexpr uint16_t kCtrlPgUp = 0x84;
inline constexpr uint16_t kCtrlUp = 0x8D;
inline constexpr uint16_t kCtrlDown = 0x91;

// Function keys F1..F10 plain and with Shift, Ctrl or Alt.
constexpr uint16_t F(int n) { return uint16_t(0x3A + n); }
constexpr uint16_t ShiftF(int n) { return uint16_t(0x53 + n); }
constexpr uint16_t CtrlF(int n) { return uint16_t(0x5D + n); }
constexpr uint16_t AltF(int n) { return uint16_t(0x67 + n); }

// Alt and a letter, a digit, '-' or '=': the scan code of the key.
constexpr uint16_t Alt(char c) {
  constexpr const char* kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  constexpr uint16_t kRowStart[] = {0x10, 0x1E, 0x2C};
  for (int row = 0; row < 3; ++row)
    for (int i = 0; kRows[row][i] != 0; ++i)
      if (kRows[row][i] == c) return uint16_t(kRowStart[row] + i);
  if (c >= '1' && c <= '9') return uint16_t(0x78 + (c - '1'));
  if (c == '0') return 0x81;
  if (c == '-') return 0x82;
  if (c == '=') return 0x83;
  return 0;
}

// The special keys, found by their full key word.
inline constexpr uint16_t kBackspace = 0x120;
inline constexpr uint16_t kTab = 0x121;
inline constexpr uint16_t kCtrlEnter = 0x122;
inline constexpr uint16_t kEnter = 0x123;
inline constexpr uint16_t kEsc = 0x124;
inline constexpr uint16_t kGreyStar = 0x125;
inline constexpr uint16_t kGreyPlus = 0x126;
inline constexpr uint16_t kGreyMinus = 0x127;
inline constexpr uint16_t kKeypadDot = 0x128;
inline constexpr uint16_t kSlash = 0x129;
inline constexpr uint16_t kKeypadZero = 0x12A;
inline constexpr uint16_t kBackquote = 0x12B;
inline constexpr uint16_t kTilde = 0x12C;
inline constexpr uint16_t kCtrlBackspace = 0x12D;
inline constexpr uint16_t kKeypadEnter = 0x12E;
inline constexpr uint16_t kCtrlKeypadEnter = 0x12F;

inline constexpr uint16_t kFirstSpecial = 0x120;
// Key words of the special keys 120h.. in code order.
inline constexpr uint16_t kSpecialKeyWords[16] = {
    0x0E08, 0x0F09, 0x1C0A, 0x1C0D, 0x011B, 0x372A, 0x4E2B, 0x4A2D,
    0x532E, 0x352F, 0x5230, 0x2960, 0x297E, 0x0E7F, 0xE00D, 0xE00A,
};

}  // namespace key
