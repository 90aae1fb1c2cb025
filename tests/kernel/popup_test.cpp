// The hotkey, the moment of a pop-up and its refusals.
#include <deque>

#include "tests/kernel/kernel_fixture.h"

namespace {

using namespace kernel;

constexpr uint16_t kAlt = 0x08, kCtrl = 0x04, kLeftShift = 0x02, kRightShift = 0x01;
constexpr uint8_t kScanQ = 0x10, kScanW = 0x11;
// The tones as the timer makes them from their divisors.
std::deque<uint32_t> RefusalTones() {
  std::deque<uint32_t> tones;
  for (uint32_t hz : {1056, 1008, 960, 912, 864, 816, 768}) tones.push_back(1193182 / (1193180 / hz));
  return tones;
}
const std::deque<uint32_t> kRefusalTones = RefusalTones();

class Popup : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    boot();
    ASSERT_EQ(start(), 0);
  }
  bool requested() { return (flags() & kPopupRequested) != 0; }
  // Service 5 with a table of one hotkey triple in place of the kernel's own.
  void registerHotkey(uint8_t scan, uint8_t shift) {
    const uint8_t table[] = {scan, shift, 1};
    pc.mem.write(FarPtr(0x0050, 0).linear(), table, sizeof table);
    Regs r;
    r.ds = 0x0050;
    r.si = 0;
    r.dl() = 1;
    service(5, 0, r);
  }
  void requestByProgram() {
    Regs r;
    r.di = 1;
    service(34, 0, r);
  }
  // INT 28h outside DOS, as a program's idle call makes it.
  void idle() {
    Regs r;
    pc.Int(0x28, r);
  }
};

TEST_F(Popup, TheHotkeyNeedsExactlyItsShiftKeys) {
  struct Case {
    const char* what;
    uint8_t scan;
    uint16_t shifts;
    bool pops;
    bool reachesBios;
  };
  const Case cases[] = {
      {"Alt+Q", kScanQ, kAlt, true, false},
      {"Alt+Ctrl+Q", kScanQ, kAlt | kCtrl, false, true},
      {"Alt+Shift+Q", kScanQ, kAlt | kLeftShift, false, true},
      {"Q", kScanQ, 0, false, true},
      {"Alt+W", kScanW, kAlt, false, true},
      {"Alt+Q released", uint8_t(kScanQ | 0x80), kAlt, false, false},
  };
  for (const Case& c : cases) {
    int calls = loopCalls;
    press(c.scan, c.shifts, c.pops ? 0 : 'q');
    EXPECT_EQ(requested(), c.pops) << c.what;
    // The hotkey is swallowed; any other key reaches the BIOS.
    EXPECT_EQ(!biosRingEmpty(), c.reachesBios) << c.what;
    ed::IdleAtPrompt(pc);
    EXPECT_EQ(loopCalls - calls, c.pops ? 1 : 0) << c.what;
    EXPECT_FALSE(requested()) << c.what;
    Regs drain;
    while (!biosRingEmpty()) {
      drain.ax = 0;
      pc.Int(0x16, drain);
    }
  }
}

TEST_F(Popup, ATripleWithScanZeroFiresOnItsShiftKeysAloneAndTheKeyGoesOn) {
  registerHotkey(0x00, kAlt | kRightShift);
  press(0x1E, kAlt | kRightShift, 0);  // Alt+Shift+A
  EXPECT_TRUE(requested());
  EXPECT_FALSE(biosRingEmpty());
  ed::IdleAtPrompt(pc);
  EXPECT_EQ(loopCalls, 1);
}

TEST_F(Popup, AtTheDosPromptInDosOneIsAllowedAndSeenInsideThePopup) {
  uint16_t seen = 0xFFFF;
  inLoop = [&](rt::Program&) {
    seen = service(22, 0).bx;
    EXPECT_EQ(flags() & kPoppedUp, kPoppedUp);
  };
  press(kScanQ, kAlt);
  ed::IdleAtPrompt(pc);
  EXPECT_EQ(loopCalls, 1);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(state().block.inDosAtPopup, 0);
  EXPECT_EQ(flags() & (kPoppedUp | kPopupRequested), 0);
}

TEST_F(Popup, APendingRequestWaitsForTheTickByteAboveThreeAlsoAcrossItsWrap) {
  requestByProgram();
  state().block.tick = 254;
  tick();
  tick();
  EXPECT_EQ(state().block.tick, 1);
  for (int t = 1; t <= 3; ++t) {
    idle();
    EXPECT_EQ(loopCalls, 0) << "tick " << t;
    tick();
  }
  idle();
  EXPECT_EQ(loopCalls, 1);
}

// Unsafe moments are counted; the eighth drops the request with the refusal beep.
TEST_F(Popup, RefusedEightTimesTheRequestIsDroppedWithTheBeep) {
  struct Case {
    const char* what;
    std::function<void()> makeUnsafe;
  };
  const Case cases[] = {
      {"InDOS 2", [&] { pc.mem.wb(pc.dos()->inDosAddress(), 2); }},
      {"disk call", [&] { state().block.busy = kBusyDisk; }},
      {"marked DOS call", [&] { state().block.busy = kBusyDos; }},
  };
  for (const Case& c : cases) {
    host.clearTones();
    requestByProgram();
    c.makeUnsafe();
    for (int i = 0; i < 7; ++i) idle();
    EXPECT_TRUE(requested()) << c.what;
    EXPECT_TRUE(host.tones().empty()) << c.what;
    idle();
    EXPECT_FALSE(requested()) << c.what;
    EXPECT_EQ(host.tones(), kRefusalTones) << c.what;
    EXPECT_FALSE(host.speakerOn()) << c.what;
    EXPECT_EQ(loopCalls, 0) << c.what;
    pc.mem.wb(pc.dos()->inDosAddress(), 0);
    state().block.busy = 0;
  }
}

// A file read during which DOS gives idle time: the kernel marked the call and refuses;
// DOS's own prompt (function 08h, not marked) lets the pop-up through.
TEST_F(KernelTest, InsideAMarkedDosCallThePopupWaits) {
  boot();
  CodeArea area{0xE000, 0, 0x10};
  FarPtr dos = pc.vector(0x21);
  int idleInRead = 0;
  pc.setVector(0x21, pc.defineRoutine(area, kIretCode, [&, dos](Regs& r) {
    if (r.ah() == 0x3F && r.bx == 0x7777) {
      ++idleInRead;
      Regs i;
      pc.Int(0x28, i);
      r.ax = 0;
      r.cf = false;
      return;
    }
    pc.callFar(dos, r);
  }));
  ASSERT_EQ(start(), 0);
  Regs request;
  request.di = 1;
  service(34, 0, request);
  Regs read;
  read.ax = 0x3F00;
  read.bx = 0x7777;
  pc.Int(0x21, read);
  EXPECT_EQ(idleInRead, 1);
  EXPECT_EQ(loopCalls, 0);
  EXPECT_EQ(state().block.busy, 0);
  Regs prompt;
  prompt.ax = 0x0800;
  pc.Int(0x21, prompt);
  EXPECT_EQ(loopCalls, 1);
}

TEST_F(Popup, GraphicsModes) {
  struct Case {
    const char* what;
    bool announced;
    bool typesSwitchKey;
  };
  for (const Case& c : {Case{"not announced", false, false}, Case{"announced", true, true}}) {
    host.clearTones();
    pc.mem.wb(0x449, 0x04);  // CGA graphics
    Regs a;
    a.ax = 0x55FF;
    a.bx = 4;
    a.cx = c.announced ? 0 : 1;
    pc.Int(0x16, a);
    requestByProgram();
    idle();
    tick();  // the switch key is typed at the timer's next tick
    EXPECT_EQ(loopCalls, 0) << c.what;
    EXPECT_FALSE(requested()) << c.what;
    EXPECT_EQ(host.tones().empty(), c.typesSwitchKey) << c.what;
    EXPECT_EQ(biosRingEmpty(), !c.typesSwitchKey) << c.what;
    if (!c.typesSwitchKey) continue;
    Regs key;
    pc.Int(0x16, key);
    EXPECT_EQ(key.ax, 0x7000);
    // The program goes to a text mode; 32 ticks on the pop-up is asked for again.
    pc.mem.wb(0x449, 0x03);
    for (int t = 0; t < 30; ++t) tick();
    EXPECT_FALSE(requested());
    tick();
    EXPECT_TRUE(requested());
    idle();
    EXPECT_EQ(loopCalls, 1);
    // ... and it is sent back to graphics when the pop-up is over.
    tick();
    pc.Int(0x16, key);
    EXPECT_EQ(key.ax, 0x7000);
  }
}

TEST_F(Popup, InDosRefusalWhenItsBitIsSet) {
  Regs r;
  r.dx = uint16_t(flags() | kRefuseInDos);
  service(21, 0, r);
  requestByProgram();
  ed::IdleAtPrompt(pc);
  EXPECT_EQ(loopCalls, 0);
  EXPECT_EQ(host.tones(), kRefusalTones);
  requestByProgram();
  idle();
  EXPECT_EQ(loopCalls, 1);
}

TEST_F(Popup, AProgramWaitingInTheBiosGivesThePopupItsMoment) {
  requestByProgram();
  // A tight loop of key checks: INT 28h comes from the kernel once enough ticks were idle.
  int polls = 0;
  for (; polls < 20 && loopCalls == 0; ++polls) {
    Regs r;
    r.ax = 0x0100;
    pc.Int(0x16, r);
    EXPECT_TRUE(r.zf);
    tick();
  }
  EXPECT_EQ(loopCalls, 1);
  EXPECT_LE(polls, 9);
}

TEST_F(Popup, ThePopupSavesAndRestoresTheProgramsDosState) {
  // The program's DTA, PSP, break and verify state; the editor sees the kernel's own.
  Regs dta;
  dta.ax = 0x1A00;
  dta.ds = 0x0060;
  dta.dx = 0x0010;
  pc.Int(0x21, dta);
  Regs brk;
  brk.ax = 0x3301;
  brk.dx = 1;
  pc.Int(0x21, brk);
  Regs ver;
  ver.ax = 0x2E01;
  pc.Int(0x21, ver);
  uint16_t programPsp = pc.dos()->currentPsp();
  uint16_t inside = 0;
  uint8_t breakInside = 0xFF;
  inLoop = [&](rt::Program&) {
    inside = pc.dos()->currentPsp();
    Regs b;
    b.ax = 0x3300;
    pc.Int(0x21, b);
    breakInside = b.dl();
  };
  requestByProgram();
  idle();
  ASSERT_EQ(loopCalls, 1);
  EXPECT_EQ(inside, psp);
  EXPECT_EQ(breakInside, 0);
  EXPECT_EQ(pc.dos()->currentPsp(), programPsp);
  EXPECT_EQ(pc.dos()->dta(), FarPtr(0x0060, 0x0010));
  Regs b;
  b.ax = 0x3300;
  pc.Int(0x21, b);
  EXPECT_EQ(b.dl(), 1);
  Regs v;
  v.ax = 0x5400;
  pc.Int(0x21, v);
  EXPECT_EQ(v.al(), 1);
}

// What the host reads of the resident kernel between interrupts: its hotkeys (the table
// registered at going resident, then one that takes its place), whether a pop-up is asked for
// and whether it is up.
TEST_F(Popup, TheHostSeesTheHotkeysAndThePopupFromOutside) {
  ResidentKernel seen(pc, state().identity.instance);
  struct Case {
    const char* what;
    uint8_t scan, shift;
    bool before, after;  // a hotkey before and after a table of Ctrl+W alone is registered
  };
  const Case cases[] = {
      {"Alt+Q", kScanQ, kAlt, true, false},
      {"Alt+Ctrl+Q", kScanQ, kAlt | kCtrl, false, false},
      {"Q", kScanQ, 0, false, false},
      {"Ctrl+W", kScanW, kCtrl, false, true},
      {"Alt+W", kScanW, kAlt, false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(seen.isHotkey(c.scan, c.shift), c.before) << c.what;
  registerHotkey(kScanW, kCtrl);
  for (const Case& c : cases) EXPECT_EQ(seen.isHotkey(c.scan, c.shift), c.after) << c.what;

  EXPECT_FALSE(seen.popupRequested());
  EXPECT_FALSE(seen.poppedUp());
  bool upInside = false;
  inLoop = [&](rt::Program&) { upInside = seen.poppedUp(); };
  requestByProgram();
  EXPECT_TRUE(seen.popupRequested());
  EXPECT_FALSE(seen.poppedUp());
  ed::IdleAtPrompt(pc);
  EXPECT_EQ(loopCalls, 1);
  EXPECT_TRUE(upInside);
  EXPECT_FALSE(seen.popupRequested());
  EXPECT_FALSE(seen.poppedUp());
}

}  // namespace
