// INT 08h and INT 1Ah over the tick count of the data area, the PIT and the speaker gate.
#include "platform/bios/bios.h"

namespace bios {

namespace {
// Packs the two lowest decimal digits into one byte, tens in the high nibble: 59 gives 59h. Higher
// digits are dropped, so a year has to be split before it comes here.
uint8_t bcd(unsigned v) { return uint8_t((v / 10 % 10) << 4 | v % 10); }
}  // namespace

void Bios::installTimer() {
  // The count starts at the host's time of day.
  DateTime now = pc_.host().localNow();
  uint64_t centis = ((uint64_t(now.hour) * 60 + now.minute) * 60 + now.second) * 100 + now.hundredths;
  // One tick is 65536 PIT clocks, and centis counts hundredths of a second. Multiplying first
  // keeps the precision, and the product needs the 64 bits.
  uint64_t t = centis * io::kPitClockHz / (65536ull * 100);
  pc_.mem.wd(bda::kBase + bda::kTicks, uint32_t(t % bda::kTicksPerDay));

  hook(vec::kTimerIrq, [this](Regs& r) { int08(r); });
  hook(vec::kTimeOfDay, [this](Regs& r) { int1a(r); });
  for (uint16_t port = io::kPitCounter0; port <= io::kPitSpeaker; ++port) {
    pc_.mapPort(
        port, [this, port] { return readPit(port); }, [this, port](uint8_t v) { writePit(port, v); });
  }
  pc_.mapPort(io::kPitControl, [] { return uint8_t(0xFF); },
              [this](uint8_t v) { writePit(io::kPitControl, v); });
  pc_.mapPort(
      io::kSystemControl,
      [this] {
        // Bit 4 is the refresh toggle that delay loops watch.
        refreshToggle_ = !refreshToggle_;
        // Only the low four bits written come back. Bit 4 flips on each read, so a loop waiting
        // for it to change always ends.
        return uint8_t((port61_ & 0x0F) | (refreshToggle_ ? 0x10 : 0));
      },
      [this](uint8_t v) {
        port61_ = v;
        updateSpeaker();
      });
}

void Bios::int08(Regs& r) {
  // The extra ticks are added in one step, so the count can pass the end of the day by more than
  // one; the loop carries the remainder over.
  uint32_t t = ticks() + 1 + pc_.takeExtraTicks();
  while (t >= bda::kTicksPerDay) {
    t -= bda::kTicksPerDay;
    setBda(bda::kMidnight, 1);
  }
  pc_.mem.wd(bda::kBase + bda::kTicks, t);
  // The user tick handler works on a copy, so registers it changes do not reach the interrupted
  // program. It runs after the new count is stored and before the end of interrupt is sent.
  Regs user = r;
  pc_.Int(vec::kUserTick, user);
  pc_.out(io::kPicCommand, io::kEndOfInterrupt);
}

void Bios::int1a(Regs& r) {
  switch (r.ah()) {
    case 0x00: {
      uint32_t t = ticks();
      r.cx = uint16_t(t >> 16);
      r.dx = uint16_t(t);
      r.al() = bda(bda::kMidnight);
      // Reading the count clears the midnight flag, so a day change is reported to one caller
      // only.
      setBda(bda::kMidnight, 0);
      return;
    }
    case 0x01:
      pc_.mem.wd(bda::kBase + bda::kTicks, uint32_t(r.cx) << 16 | r.dx);
      setBda(bda::kMidnight, 0);
      return;
    case 0x02: {
      DateTime now = pc_.host().localNow();
      r.ch() = bcd(now.hour);
      r.cl() = bcd(now.minute);
      r.dh() = bcd(now.second);
      r.dl() = 0;
      r.cf = false;
      return;
    }
    case 0x04: {
      DateTime now = pc_.host().localNow();
      r.ch() = bcd(now.year / 100);
      r.cl() = bcd(now.year % 100);
      r.dh() = bcd(now.month);
      r.dl() = bcd(now.day);
      r.cf = false;
      return;
    }
    case 0x03:  // the real-time clock follows the host: setting it changes nothing
    case 0x05:
      r.cf = false;
      return;
    default:
      return;
  }
}

namespace {
// The count a channel shows now, running down from its reload value with the host clock.
uint16_t currentCount(uint16_t reload, uint64_t micros) {
  // A reload of 0 stands for 65536. With reload 1000 and 2300 clocks elapsed, the count shown is
  // 1000 - 300 = 700.
  uint64_t period = reload ? reload : 65536;
  uint64_t elapsed = micros * io::kPitClockHz / 1000000;
  return uint16_t(period - elapsed % period);
}
}  // namespace

void Bios::writePit(uint16_t port, uint8_t v) {
  if (port == io::kPitControl) {
    unsigned channel = v >> 6;
    if (channel > 2) return;  // read-back command: not needed
    PitChannel& c = pit_[channel];
    unsigned access = (v >> 4) & 3;
    // Access 0 is the latch command: it freezes the count for readPit() and leaves the channel's
    // access mode alone.
    if (access == 0) {
      c.latched = currentCount(c.reload, pc_.host().monotonicMicros());
      c.latchValid = true;
      c.readHighNext = false;
      return;
    }
    c.access = uint8_t(access);
    c.highNext = false;
    c.readHighNext = false;
    return;
  }
  PitChannel& c = pit_[port - io::kPitCounter0];
  bool complete = true;
  switch (c.access) {
    case 1:
      c.reload = v;
      break;
    case 2:
      c.reload = uint16_t(v << 8);
      break;
    default:
      if (!c.highNext) {
        c.reload = uint16_t((c.reload & 0xFF00) | v);
        c.highNext = true;
        // After the low byte the reload value is only half new, so the speaker is not retuned
        // until the high byte arrives.
        complete = false;
      } else {
        c.reload = uint16_t((c.reload & 0x00FF) | v << 8);
        c.highNext = false;
      }
      break;
  }
  if (complete && port == io::kPitSpeaker) updateSpeaker();
}

uint8_t Bios::readPit(uint16_t port) {
  PitChannel& c = pit_[port - io::kPitCounter0];
  uint16_t value = c.latchValid ? c.latched : currentCount(c.reload, pc_.host().monotonicMicros());
  bool high;
  switch (c.access) {
    case 1:
      high = false;
      break;
    case 2:
      high = true;
      break;
    default:
      high = c.readHighNext;
      c.readHighNext = !c.readHighNext;
      break;
  }
  // A latched count holds until its last byte has been read.
  if (c.access != 3 || high) c.latchValid = false;
  return high ? uint8_t(value >> 8) : uint8_t(value);
}

// Called after changes to port 61h or to channel 2. The host hears of it only when the on state or
// the pitch differs from the last report, so repeated port writes cost nothing.
void Bios::updateSpeaker() {
  bool on = (port61_ & io::kSpeakerOn) == io::kSpeakerOn;
  uint32_t divisor = pit_[2].reload ? pit_[2].reload : 65536;
  uint32_t hz = on ? uint32_t(io::kPitClockHz / divisor) : 0;
  if (on == speakerOn_ && hz == speakerHz_) return;
  speakerOn_ = on;
  speakerHz_ = hz;
  pc_.host().speaker(on, hz);
}

}  // namespace bios
