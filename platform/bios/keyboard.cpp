// INT 09h (keys from the keyboard controller into the ring) and INT 16h (keys out of it).
#include "platform/bios/bios.h"
#include "platform/bios/keyboard_table.h"
#include "platform/int_call.h"

namespace bios {

namespace {

// Scan codes that a key word with character 0 had on the keyboards before the enhanced one.
bool oldExtendedScan(uint8_t scan) {
  if (scan == 0x00 || scan == 0x03 || scan == 0x0F) return true;  // Ctrl-Break, Ctrl-@, Shift-Tab
  if (scan >= 0x10 && scan <= 0x19) return true;                   // Alt-Q..P
  if (scan >= 0x1E && scan <= 0x26) return true;                   // Alt-A..L
  if (scan >= 0x2C && scan <= 0x32) return true;                   // Alt-Z..M
  if (scan >= 0x3B && scan <= 0x44) return true;                   // F1..F10
  // Cursor keys, shifted function keys, Ctrl cursor keys, Alt digits, Ctrl-PgUp.
  return scan >= 0x47 && scan <= 0x84 && scan != 0x4A && scan != 0x4C && scan != 0x4E;
}

// A key word as functions 00h-02h give it: grey keys look like their old twins, and keys the
// old keyboard did not have are dropped.
std::optional<uint16_t> oldKeyWord(uint16_t word) {
  uint8_t scan = uint8_t(word >> 8);
  uint8_t ch = uint8_t(word);
  if (scan == 0xE0) return uint16_t((ch == 0x2F ? 0x3500 : 0x1C00) | ch);  // grey / and Enter
  if (ch == 0xE0 && scan != 0) ch = 0;
  if (ch == 0 && !oldExtendedScan(scan)) return std::nullopt;
  return uint16_t(scan << 8 | ch);
}

}  // namespace

void Bios::installKeyboard() {
  hook(vec::kKeyboardIrq, [this](Regs& r) { int09(r); });
  hook(vec::kKeyboard, [this](Regs& r) { int16(r); });
  pc_.keyboardHasRoom = [this] { return !keyRingFull(); };
}

void Bios::int09(Regs&) {
  KeyEvent ev = pc_.currentKey();
  ev.scan = pc_.in(io::kKeyboardData);
  setBda(bda::kShiftFlags, uint8_t(ev.shifts));
  setBda(bda::kShiftFlags2, uint8_t(ev.shifts >> 8));
  uint8_t flags3 = uint8_t(bda(bda::kKeyboardFlags3) & ~0x0E);
  if ((ev.shifts & bda::kCtrl) && !(ev.shifts & bda::kLeftCtrlHeld)) flags3 |= 0x04;
  if ((ev.shifts & bda::kAlt) && !(ev.shifts & bda::kLeftAltHeld)) flags3 |= 0x08;
  if (ev.extended) flags3 |= 0x02;
  setBda(bda::kKeyboardFlags3, flags3);

  uint8_t make = ev.scan & 0x7F;
  auto eoi = [this] { pc_.out(io::kPicCommand, io::kEndOfInterrupt); };
  if (ev.scan & 0x80) {
    // Releasing Alt ends a character typed on the keypad.
    if (make == 0x38 && bda(bda::kAltKeypad) != 0) {
      storeKey(bda(bda::kAltKeypad));
      setBda(bda::kAltKeypad, 0);
    }
    eoi();
    return;
  }
  if (make == 0x46 && (ev.shifts & bda::kCtrl)) {
    setBdaWord(bda::kKeyHead, bdaWord(bda::kKeyStart));
    setBdaWord(bda::kKeyTail, bdaWord(bda::kKeyStart));
    setBda(bda::kBreakFlag, uint8_t(bda(bda::kBreakFlag) | 0x80));
    // The line is free before the handler runs: it may never come back.
    eoi();
    IntCall(pc_, vec::kCtrlBreak, {});
    return;
  }
  const KeyDef* key = keyOfMake(make, ev.extended);
  int digit = key ? key->keypadDigit : -1;
  if ((ev.shifts & bda::kAlt) && !(ev.shifts & bda::kCtrl) && !ev.extended && digit >= 0) {
    setBda(bda::kAltKeypad, uint8_t(bda(bda::kAltKeypad) * 10 + digit));
    eoi();
    return;
  }
  if (!key || !key->shiftKey) {
    setBda(bda::kAltKeypad, 0);
    // A full ring drops the key.
    if (uint16_t word = keyWordOf(ev)) storeKey(word, ev.origin);
  }
  eoi();
}

std::optional<uint16_t> Bios::nextKey(bool enhanced, bool remove) {
  for (;;) {
    uint16_t head = bdaWord(bda::kKeyHead);
    if (head == bdaWord(bda::kKeyTail)) return std::nullopt;
    uint16_t word = bdaWord(head);
    std::optional<uint16_t> seen = enhanced ? std::optional<uint16_t>(word) : oldKeyWord(word);
    if (!seen || remove) {
      if (seen) lastReadOrigin_ = originAt(head, word);
      pastedSlots_.erase(head);
      setBdaWord(bda::kKeyHead, ringNext(head));
    }
    if (seen) return seen;
  }
}

void Bios::int16(Regs& r) {
  uint8_t fn = r.ah();
  bool enhanced = (fn & 0x10) != 0;
  switch (fn) {
    case 0x00:
    case 0x10:
      pc_.sti();
      for (;;) {
        if (auto key = nextKey(enhanced, true)) {
          r.ax = *key;
          return;
        }
        // Input that has ended answers 0.
        if (!pc_.idle()) {
          r.ax = 0;
          r.zf = true;
          return;
        }
      }
    case 0x01:
    case 0x11: {
      auto key = nextKey(enhanced, false);
      if (!key) {
        // A program polling here must still see what the host has for it.
        pc_.idle(0);
        key = nextKey(enhanced, false);
      }
      r.zf = !key;
      if (key) r.ax = *key;
      return;
    }
    case 0x02:
      r.al() = bda(bda::kShiftFlags);
      return;
    case 0x12: {
      uint8_t f2 = bda(bda::kShiftFlags2);
      uint8_t f3 = bda(bda::kKeyboardFlags3);
      r.al() = bda(bda::kShiftFlags);
      r.ah() = uint8_t((f2 & 0x73) | (f3 & 0x0C) | (f2 & 0x04 ? 0x80 : 0));
      return;
    }
    case 0x05:
      r.al() = storeKey(r.cx) ? 0 : 1;
      return;
    case kHostKeyService:
      // The hosted BIOS's own: AL=00h, where the key function 00h or 10h read last came
      // from (AL 0 typed, 1 pasted, 2 the first key of a paste), AH 0. Another BIOS leaves
      // AX as it was.
      if (r.al() != 0x00) return;
      r.ax = uint16_t(lastReadOrigin_);
      return;
    default:
      return;
  }
}

}  // namespace bios
