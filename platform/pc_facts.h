#pragma once
// The fixed facts of the PC that every layer names: the memory map, the interrupt vector
// table, the interrupt numbers, the devices' ports, and the BIOS data area's offsets and bits.
#include <cstdint>

// Fixed places of the hosted PC's memory map.
namespace pcmap {
inline constexpr uint32_t kVectorTable = 0;          // linear address of vector 0
inline constexpr uint32_t kVectorBytes = 4;          // a far pointer: offset, segment
inline constexpr uint32_t kVectorTableBytes = 256 * kVectorBytes;
constexpr uint32_t VectorAt(uint8_t n) { return kVectorTable + n * kVectorBytes; }
inline constexpr uint16_t kBiosDataSeg = 0x0040;
inline constexpr uint16_t kDosSeg = 0x0070;          // DOS's data and code, up to kFirstMcbSeg
inline constexpr uint16_t kFirstMcbSeg = 0x0200;
inline constexpr uint16_t kConventionalTop = 0xA000; // 640 KiB
inline constexpr uint16_t kMonoVideoSeg = 0xB000;
inline constexpr uint16_t kColourVideoSeg = 0xB800;
inline constexpr uint16_t kEmsDriverSeg = 0xC800;
inline constexpr uint16_t kEmsFrameSeg = 0xD000;
inline constexpr uint16_t kXmsDriverSeg = 0xC900;
inline constexpr uint16_t kBiosSeg = 0xF000;

// The monochrome text mode; every other text mode shows the colour adapter's memory.
inline constexpr uint8_t kMonoTextMode = 7;
constexpr uint16_t TextVideoSeg(uint8_t mode) {
  return mode == kMonoTextMode ? kMonoVideoSeg : kColourVideoSeg;
}
}  // namespace pcmap

// Interrupt numbers.
namespace vec {
inline constexpr uint8_t kPrintScreen = 0x05;
inline constexpr uint8_t kFirstIrq = 0x08;        // IRQ 0..7 on INT 08h..0Fh
inline constexpr uint8_t kTimerIrq = 0x08;        // IRQ 0
inline constexpr uint8_t kKeyboardIrq = 0x09;     // IRQ 1
inline constexpr uint8_t kVideo = 0x10;
inline constexpr uint8_t kEquipment = 0x11;
inline constexpr uint8_t kMemorySize = 0x12;
inline constexpr uint8_t kDisk = 0x13;
inline constexpr uint8_t kSystem = 0x15;
inline constexpr uint8_t kKeyboard = 0x16;        // the BIOS's keyboard services
inline constexpr uint8_t kTimeOfDay = 0x1A;
inline constexpr uint8_t kCtrlBreak = 0x1B;
inline constexpr uint8_t kUserTick = 0x1C;        // called by the timer interrupt
inline constexpr uint8_t kGraphicsFont = 0x1F;    // pointer: characters 80h-FFh, 8x8
inline constexpr uint8_t kDosTerminate = 0x20;
inline constexpr uint8_t kDos = 0x21;
inline constexpr uint8_t kTerminateAddress = 0x22;
inline constexpr uint8_t kCtrlC = 0x23;
inline constexpr uint8_t kCriticalError = 0x24;
inline constexpr uint8_t kDosIdle = 0x28;
inline constexpr uint8_t kMultiplex = 0x2F;
inline constexpr uint8_t kMouse = 0x33;
inline constexpr uint8_t kVideoFont = 0x43;       // pointer: the EGA/VGA character font
inline constexpr uint8_t kEms = 0x67;
}  // namespace vec

// The I/O ports of the PC's devices, and what is written to them.
namespace io {
inline constexpr uint16_t kPicCommand = 0x20;      // the 8259 interrupt controller
inline constexpr uint16_t kPicMask = 0x21;
inline constexpr uint8_t kEndOfInterrupt = 0x20;   // non-specific EOI, to kPicCommand
inline constexpr uint16_t kPitCounter0 = 0x40;     // the 8253 timer: counters 0..2 at 40h..42h
inline constexpr uint16_t kPitSpeaker = 0x42;      // counter 2, the speaker's tone
inline constexpr uint16_t kPitControl = 0x43;
inline constexpr uint8_t kPitSpeakerSquareWave = 0xB6;  // counter 2, low then high byte, mode 3
inline constexpr uint32_t kPitClockHz = 1193182;
inline constexpr uint16_t kKeyboardData = 0x60;
inline constexpr uint16_t kSystemControl = 0x61;   // the 8255's port B
inline constexpr uint8_t kSpeakerOn = 0x03;        // kSystemControl: timer gate and speaker data
inline constexpr uint8_t kKeyboardAcknowledge = 0x80;  // kSystemControl: pulsed after a key
inline constexpr uint16_t kKeyboardStatus = 0x64;
inline constexpr uint16_t kMonoCrtc = 0x3B4;       // index; data at +1
inline constexpr uint16_t kMonoStatus = 0x3BA;     // bit 7: Hercules vertical sync
inline constexpr uint16_t kColourCrtc = 0x3D4;
inline constexpr uint16_t kColourStatus = 0x3DA;   // bit 0 display enable, bit 3 vertical retrace
}  // namespace io

// The hosted BIOS's own keyboard service, INT 16h AH=7Fh (another BIOS leaves AX as it
// was): AL=00h gives in AX where the key function 00h or 10h read last came from, 0 typed,
// 1 pasted, 2 the first key of a paste (KeyOrigin).
namespace bios {
inline constexpr uint8_t kHostKeyService = 0x7F;
}  // namespace bios

// Offsets of the BIOS data area (segment 0040h) that the hosted BIOS keeps.
namespace bios::bda {

inline constexpr uint32_t kBase = uint32_t(pcmap::kBiosDataSeg) * 16;  // linear 0040:0000
// The linear address of an offset in the data area.
constexpr uint32_t At(uint16_t offset) { return kBase + offset; }

inline constexpr uint16_t kEquipment = 0x10;     // word, INT 11h
inline constexpr uint16_t kMemorySize = 0x13;    // word, KiB, INT 12h
inline constexpr uint16_t kShiftFlags = 0x17;    // byte: shifts and toggles
inline constexpr uint16_t kShiftFlags2 = 0x18;   // byte: left Ctrl/Alt, keys held
inline constexpr uint16_t kAltKeypad = 0x19;     // byte: Alt + keypad digits so far
inline constexpr uint16_t kKeyHead = 0x1A;       // word: offset of the next key to read
inline constexpr uint16_t kKeyTail = 0x1C;       // word: offset of the next free slot
inline constexpr uint16_t kKeyRing = 0x1E;       // 16 words up to 003Dh
inline constexpr uint16_t kKeyRingEnd = 0x3E;    // behind the ring
inline constexpr uint16_t kVideoMode = 0x49;     // byte
inline constexpr uint16_t kColumns = 0x4A;       // word
inline constexpr uint16_t kPageSize = 0x4C;      // word, bytes
inline constexpr uint16_t kPageStart = 0x4E;     // word, byte offset of the active page
inline constexpr uint16_t kCursorPos = 0x50;     // 8 x (column, row)
inline constexpr uint16_t kCursorShape = 0x60;   // word: end line low, start line high
inline constexpr uint16_t kCursorEndLine = 0x60;    // byte, the low half of kCursorShape
inline constexpr uint16_t kCursorStartLine = 0x61;  // byte, the high half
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
inline constexpr uint16_t kEgaInfo = 0x87;       // byte: kNoCursorEmulation, kEgaInactive
inline constexpr uint16_t kEgaSwitches = 0x88;   // byte
inline constexpr uint16_t kVgaFlags = 0x89;      // byte
inline constexpr uint16_t kKeyboardFlags3 = 0x96;// byte: bit 2/3 right Ctrl/Alt, kEnhancedKeyboard
inline constexpr uint16_t kSavePointer = 0xA8;   // far pointer to the video save-pointer table

inline constexpr uint32_t kTicksPerDay = 0x1800B0;

// The text screen's rows from the rows byte (kRowsMinus1): a BIOS that keeps no such byte
// leaves it 0, and its screens have 25 rows.
inline constexpr uint16_t ScreenRows(uint8_t rowsMinus1) { return rowsMinus1 == 0 ? 25 : uint16_t(rowsMinus1 + 1); }

// Shift state bits (0040:0017 low byte, 0040:0018 high byte of KeyEvent::shifts).
inline constexpr uint16_t kRightShift = 0x01;
inline constexpr uint16_t kLeftShift = 0x02;
inline constexpr uint16_t kCtrl = 0x04;
inline constexpr uint16_t kAlt = 0x08;
inline constexpr uint16_t kShiftKeys = kRightShift | kLeftShift | kCtrl | kAlt;
inline constexpr uint16_t kLeftCtrlHeld = 0x0100;
inline constexpr uint16_t kLeftAltHeld = 0x0200;

// Bits of the mode control byte (kModeControl).
inline constexpr uint8_t kModeGraphics = 0x02;   // a graphics mode
inline constexpr uint8_t kModeBlink = 0x20;      // attribute bit 7 blinks
// Bits of the EGA information byte (kEgaInfo).
inline constexpr uint8_t kNoCursorEmulation = 0x01;
inline constexpr uint8_t kEgaInactive = 0x08;
// Bit of the third keyboard flags byte (kKeyboardFlags3).
inline constexpr uint8_t kEnhancedKeyboard = 0x10;

}  // namespace bios::bda
