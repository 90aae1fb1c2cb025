#pragma once
// Offsets of the BIOS data area (segment 0040h) that the hosted BIOS keeps.
#include <cstdint>

namespace bios::bda {

inline constexpr uint32_t kBase = 0x400;  // linear address of 0040:0000

inline constexpr uint16_t kEquipment = 0x10;     // word, INT 11h
inline constexpr uint16_t kMemorySize = 0x13;    // word, KiB, INT 12h
inline constexpr uint16_t kShiftFlags = 0x17;    // byte: shifts and toggles
inline constexpr uint16_t kShiftFlags2 = 0x18;   // byte: left Ctrl/Alt, keys held
inline constexpr uint16_t kAltKeypad = 0x19;     // byte: Alt + keypad digits so far
inline constexpr uint16_t kKeyHead = 0x1A;       // word: offset of the next key to read
inline constexpr uint16_t kKeyTail = 0x1C;       // word: offset of the next free slot
inline constexpr uint16_t kKeyRing = 0x1E;       // 16 words up to 003Dh
inline constexpr uint16_t kVideoMode = 0x49;     // byte
inline constexpr uint16_t kColumns = 0x4A;       // word
inline constexpr uint16_t kPageSize = 0x4C;      // word, bytes
inline constexpr uint16_t kPageStart = 0x4E;     // word, byte offset of the active page
inline constexpr uint16_t kCursorPos = 0x50;     // 8 x (column, row)
inline constexpr uint16_t kCursorShape = 0x60;   // word: end line low, start line high
inline constexpr uint16_t kActivePage = 0x62;    // byte
inline constexpr uint16_t kCrtcBase = 0x63;      // word: 3D4h or 3B4h
inline constexpr uint16_t kModeControl = 0x65;   // byte: last value of the mode control port
inline constexpr uint16_t kPalette = 0x66;       // byte
inline constexpr uint16_t kTicks = 0x6C;         // dword, ticks since midnight
inline constexpr uint16_t kMidnight = 0x70;      // byte, set when the count rolled over
inline constexpr uint16_t kBreakFlag = 0x71;     // bit 7: Ctrl-Break was pressed
inline constexpr uint16_t kKeyStart = 0x80;      // word: first offset of the ring
inline constexpr uint16_t kKeyEnd = 0x82;        // word: offset behind the ring
inline constexpr uint16_t kRowsMinus1 = 0x84;    // byte (EGA/VGA)
inline constexpr uint16_t kCharHeight = 0x85;    // word (EGA/VGA)
inline constexpr uint16_t kEgaInfo = 0x87;       // byte: bit 0 no cursor emulation, bit 3 inactive
inline constexpr uint16_t kEgaSwitches = 0x88;   // byte
inline constexpr uint16_t kVgaFlags = 0x89;      // byte
inline constexpr uint16_t kKeyboardFlags3 = 0x96;// byte: bit 2/3 right Ctrl/Alt, bit 4 enhanced
inline constexpr uint16_t kSavePointer = 0xA8;   // far pointer to the video save-pointer table

inline constexpr uint32_t kTicksPerDay = 0x1800B0;

// Shift state bits (0040:0017 low byte, 0040:0018 high byte of KeyEvent::shifts).
inline constexpr uint16_t kRightShift = 0x01;
inline constexpr uint16_t kLeftShift = 0x02;
inline constexpr uint16_t kCtrl = 0x04;
inline constexpr uint16_t kAlt = 0x08;
inline constexpr uint16_t kLeftCtrlHeld = 0x0100;
inline constexpr uint16_t kLeftAltHeld = 0x0200;

}  // namespace bios::bda
