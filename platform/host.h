#pragma once
#include <cstddef>
#include <cstdint>

class Pc;

// Where a key came from: typed, or the text of a paste (the terminal's bracketed paste), whose
// first key tells where one paste begins.
enum class KeyOrigin : uint8_t { kTyped = 0, kPasted = 1, kPasteStart = 2 };

// One key as the keyboard controller hands it to INT 09h: the scan code at port 60h and the
// key word and shift state the BIOS records for it.
struct KeyEvent {
  uint8_t scan = 0;      // make code; bit 7 set for a release
  uint8_t ch = 0;        // character byte of the BIOS key word (E0h for a grey key)
  uint16_t shifts = 0;   // 0040:0017 in the low byte, 0040:0018 in the high byte
  bool extended = false; // sent behind an E0h prefix (the grey keys of an enhanced keyboard)
  KeyOrigin origin = KeyOrigin::kTyped;
};

struct DateTime {
  uint16_t year = 1990;
  uint8_t month = 1, day = 1, weekday = 1;  // weekday 0 = Sunday
  uint8_t hour = 0, minute = 0, second = 0, hundredths = 0;
};

// DOS's CON device as a host provides it.
class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;
  virtual void write(const uint8_t* bytes, size_t n) = 0;
  virtual bool inputReady() = 0;
  // Blocks for one byte; -1 when no input will ever come.
  virtual int readByte() = 0;
  // True when the host edits and echoes whole lines itself (a terminal in canonical mode, a
  // pipe): DOS's buffered input then neither echoes nor edits.
  virtual bool cooked() const { return false; }
};

// What the hosted PC needs from the machine it runs on.
class Host {
 public:
  virtual ~Host() = default;
  virtual uint64_t monotonicMicros() = 0;
  virtual DateTime localNow() = 0;
  virtual ConsoleDevice& console() = 0;
  // Waits until the host has something for the PC (a key, output of a child...) or timeoutMs
  // passes (-1: no limit) and delivers it. False when nothing will ever come again.
  virtual bool wait(Pc& pc, int timeoutMs) = 0;
  // The PC is at work between waits; called whenever it looks for interrupts, so a host
  // can show its progress.
  virtual void busy(Pc& pc) { (void)pc; }
  // The process is about to end at once: whatever the host holds (a terminal) goes back.
  virtual void release() {}
  // The PC speaker: on at a frequency, or off.
  virtual void speaker(bool on, uint32_t hz) {
    (void)on;
    (void)hz;
  }
};
