/*
 * Runs the beep and the key reader on a bare program with an installed BIOS. The beep is checked
 * through the host's tones, port 0x61 and the tick count, and once with a clock that stands still;
 * keys are queued in the host and read back.
 */
#include "runtime/beep.h"

#include <deque>
#include <memory>

#include "platform/bios/bios.h"
#include "program_fixture.h"
#include "runtime/keyboard.h"

namespace {

class BiosProgramTest : public BareProgramTest {
 protected:
  BiosProgramTest() {
    pc.setBios(std::make_unique<bios::Bios>(pc, bios::BiosConfig{}));
    pc.bios()->install();
  }
  uint32_t ticks() {
    Regs r;
    r.ax = 0;
    pc.Int(0x1A, r);
    return uint32_t(r.cx) << 16 | r.dx;
  }
};

TEST_F(BiosProgramTest, BeepSoundsTwoTonesOfATickEach) {
  pc.out(0x61, 0x0C);
  uint32_t before = ticks();
  rt::Beep(program);
  // The timer runs at 1193182 Hz, so the divisors 1331 and 1587 give 896 and 751 Hz.
  EXPECT_EQ(host.tones(), (std::deque<uint32_t>{1193182 / 1331, 1193182 / 1587}));
  EXPECT_FALSE(host.speakerOn());
  EXPECT_EQ(pc.in(0x61) & 0x0F, 0x0C);
  EXPECT_EQ(ticks() - before, 2u);
  EXPECT_FALSE(pc.wantTicks);
}

TEST_F(BiosProgramTest, BeepGivesUpAfterItsPolls) {
  // A clock that never ticks.
  int polls = 0;
  CodeArea area{0xE000, 0, 0x10};
  pc.setVector(0x1A, pc.defineRoutine(area, kIretCode, [&](Regs& r) {
    ++polls;
    r.cx = 0;
    r.dx = 5;
  }));
  rt::Beep(program);
  // Each of the two tones gives up after 9000 polls, 18000 in all.
  EXPECT_EQ(polls, 2 * 9000);
  EXPECT_EQ(host.tones().size(), 2u);
  EXPECT_FALSE(host.speakerOn());
}

TEST_F(BiosProgramTest, GreyKeyThroughTheBios) {
  CodeArea area{0xE000, 0, 0x10};
  pc.setVector(0x28, pc.defineRoutine(area, kIretCode, [](Regs&) {}));
  rt::KeyboardInit(program, true, 0);
  host.queueKey(KeyEvent{0x48, 0xE0, 0, true});  // grey Up
  host.queueKey(KeyEvent{0xC8, 0xE0, 0, true});
  host.queueKey(KeyEvent{0x1E, 'a', 0});
  // The E0h that marks a grey key comes back as 0, and its release gives no key.
  EXPECT_EQ(rt::ReadKey(program), 0x4800);
  EXPECT_EQ(rt::ReadKey(program), 0x1E61);
  EXPECT_EQ(rt::ReadKey(program), 0);  // input has ended
}

}  // namespace
