// Going resident, the INT 2Fh service and removal from memory.
#include <cstring>
#include <vector>

#include "tests/kernel/kernel_fixture.h"

namespace {

using namespace kernel;

class Resident : public KernelTest {
 protected:
  // An INT 2Fh handler in front of which the kernel hooks: it sees what is passed on.
  void recordPassedOn() {
    CodeArea area{0xE000, 0, 0x10};
    pc.setVector(0x2F, pc.defineRoutine(area, kIretCode, [this](Regs& r) {
      passedOn.push_back(r);
    }));
  }
  std::vector<Regs> passedOn;
};

TEST_F(Resident, GoesResidentWithItsHooksAndKeepsOnlyTheResidentPart) {
  boot();
  FarPtr before[8];
  for (int i = 0; i < 8; ++i) before[i] = pc.vector(kHookedVectors[i]);
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(flags(), kGraphicsProtocol | kPopupsEnabled | kHooksActive | kHotkeyTableRegistered);
  EXPECT_EQ(mcbSize(psp), kResidentParagraphs);
  EXPECT_EQ(mcbOwner(psp), psp);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(pc.vector(kHookedVectors[i]).seg, uint16_t(psp + 0x10)) << i;
    EXPECT_EQ(state().previous[i], before[i]) << i;
  }
  EXPECT_EQ(std::string(state().identity.id, 8), "PelmaTSR");
  EXPECT_EQ(state().identity.instance, 0);
  EXPECT_EQ(state().primaryScan, 0xFF);
  EXPECT_EQ(state().block.one, 1);
  EXPECT_EQ(state().block.dosMajor, 5);
  // Without EMS and XMS the disk holds both images; the vector file is there for every medium.
  EXPECT_EQ(state().medium, kMediumDisk);
  EXPECT_TRUE(swapFile('1') && swapFile('2') && swapFile('3'));
  EXPECT_EQ(std::filesystem::file_size(dir + "/pelmatsr.sw3"), 4096u);
  EXPECT_EQ(std::filesystem::file_size(dir + "/pelmatsr.sw1"),
            uintmax_t(state().regionParagraphs) * 16);
  // The standard handles went back to DOS; 0 and 1 now name what 2 named.
  const uint8_t* jft = pc.mem.at(FarPtr(psp, 0x18).linear(), 3);
  EXPECT_EQ(jft[0], jft[2]);
  EXPECT_EQ(jft[1], jft[2]);
}

TEST_F(Resident, ASecondCopyFindsTheFirstAlsoWhileItsRemovalIsPending) {
  boot();
  ASSERT_EQ(start(), 0);
  uint16_t first = psp;
  EXPECT_EQ(start(), 2);
  psp = first;
  Regs id = service(1, 0);
  ASSERT_EQ(id.ax, 0);
  EXPECT_EQ(pc.mem.readString(FarPtr(id.es, id.bx).linear(), 8), "PelmaTSR");
  pc.mem.writeString(FarPtr(0x0050, 0).linear(), "PelmaTSR");
  Regs check;
  check.ds = 0x0050;
  check.si = 0;
  EXPECT_EQ(service(0, 0, check).cx, 0);
  // A pending removal shows in the high byte, and a copy is still there.
  state().flags = uint16_t(state().flags | kRemovalRequested);
  Regs pending = service(0, 0, check);
  EXPECT_EQ(pending.ax, 0xFFFF);
  EXPECT_EQ(pending.cx, 0xFF00);
}

TEST_F(Resident, ServicesItDoesNotOfferOrWithAWrongInstanceArePassedOn) {
  boot();
  recordPassedOn();
  ASSERT_EQ(start(), 0);
  struct Case {
    uint16_t ax, bx, cx;
  };
  std::vector<Case> passed = {{0x1234, 20, 0}, {kServiceAx, 48, 0}, {kServiceAx, 20, 1},
                              {kServiceAx, 16, 7}, {kServiceAx, 22, 0}};
  for (uint16_t bx = 6; bx <= 15; ++bx) passed.push_back({kServiceAx, bx, 0});
  for (uint16_t bx = 23; bx <= 31; ++bx) passed.push_back({kServiceAx, bx, 0});
  for (uint16_t bx = kCheckpoint + 1; bx <= 47; ++bx) passed.push_back({kServiceAx, bx, 0});
  for (const Case& c : passed) {
    passedOn.clear();
    Regs r;
    r.ax = c.ax;
    r.bx = c.bx;
    r.cx = c.cx;
    pc.Int(0x2F, r);
    ASSERT_EQ(passedOn.size(), 1u) << std::hex << c.ax << " " << c.bx << " " << c.cx;
    EXPECT_EQ(passedOn[0].bx, c.bx);
  }
  // An installation check for another id counts this kernel and goes on.
  pc.mem.writeString(FarPtr(0x0050, 0).linear(), "OtherTSR");
  passedOn.clear();
  Regs other;
  other.ds = 0x0050;
  service(0, 3, other);
  ASSERT_EQ(passedOn.size(), 1u);
  EXPECT_EQ(passedOn[0].cx, 4);
}

TEST_F(Resident, ServicesChangeTheStateWord) {
  boot();
  recordPassedOn();
  ASSERT_EQ(start(), 0);
  passedOn.clear();
  const uint16_t resident = flags();
  struct Case {
    const char* what;
    uint16_t function;
    uint16_t dx;
    uint16_t expected;
  };
  const Case cases[] = {
      {"disable hooks", 17, 0, uint16_t(resident & ~kHooksActive)},
      {"enable hooks", 16, 0, resident},
      {"request removal", 18, 0,
       uint16_t((resident & ~kHooksActive) | kRemovalRequested | kPopupRequested)},
      {"cancel removal", 19, 0, resident},
      {"request pop-up", 34, 0, uint16_t(resident | kPopupRequested | kRequestedByProgram)},
      {"set flags", 21, 0x2010, 0x2010},
  };
  for (const Case& c : cases) {
    Regs r;
    r.dx = c.dx;
    EXPECT_EQ(service(c.function, 0, r).ax, 0) << c.what;
    EXPECT_EQ(service(20, 0).bx, c.expected) << c.what;
  }
  EXPECT_TRUE(passedOn.empty());
  // GetInfo: the version and the status word.
  state().statusWord = 1;
  for (auto [code, result] : {std::pair<uint16_t, uint16_t>{0, 0x010A}, {1, 1}}) {
    pc.mem.ww(FarPtr(0x0050, 0).linear(), code);
    Regs r;
    r.es = 0x0050;
    r.di = 0;
    service(32, 0, r);
    EXPECT_EQ(pc.mem.rw(FarPtr(0x0050, 2).linear()), result) << code;
  }
  EXPECT_EQ(flags() & kBusy, 0);
}

// The removal: refused while a later program has one of the vectors, done once it is back.
TEST_F(Resident, RemovalWaitsForALaterHookAndThenGivesEverythingBack) {
  boot();
  FarPtr before[8];
  for (int i = 0; i < 8; ++i) before[i] = pc.vector(kHookedVectors[i]);
  ASSERT_EQ(start(), 0);
  uint16_t env = pc.mem.rw(FarPtr(psp, 0x2C));
  CodeArea area{0xE000, 0, 0x10};
  FarPtr ours = pc.vector(0x09);
  pc.setVector(0x09, pc.defineRoutine(area, kIretCode, [](Regs&) {}));
  service(18, 0);
  ed::IdleAtPrompt(pc);
  EXPECT_EQ(flags() & (kRemovalRequested | kPopupRequested | kPopupsEnabled | kHooksActive),
            kRemovalRequested | kPopupRequested | kPopupsEnabled);
  EXPECT_EQ(mcbOwner(psp), psp);
  EXPECT_TRUE(swapFile('1') && swapFile('3'));
  EXPECT_EQ(loopCalls, 0);

  pc.setVector(0x09, ours);
  ed::IdleAtPrompt(pc);
  EXPECT_EQ(flags(), 0);
  EXPECT_EQ(loopCalls, 0);
  EXPECT_EQ(mcbOwner(psp), 0);
  EXPECT_EQ(mcbOwner(env), 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(pc.vector(kHookedVectors[i]), before[i]) << i;
  EXPECT_FALSE(swapFile('1') || swapFile('2') || swapFile('3'));
}

TEST_F(Resident, AMultiplexVectorOfNothingIsNothingAgainAfterRemoval) {
  boot();
  pc.setVector(0x2F, FarPtr());
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(state().int2fWasNull, 1);
  service(18, 0);
  ed::IdleAtPrompt(pc);
  EXPECT_EQ(flags(), 0);
  EXPECT_TRUE(pc.vector(0x2F).isNull());
}

// Old DOS versions: the critical-error flag is found in DOS's code by the instruction that
// tests it; DOS 3.00 is recorded as 2.
TEST_F(Resident, TheCriticalErrorFlagOfOldDosVersionsIsFoundInDos) {
  settings.dos.versionMajor = 3;
  settings.dos.versionMinor = 30;
  boot();
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(state().block.dosMajor, 3);
  EXPECT_EQ(state().block.criticalError.linear(), pc.dos()->criticalErrorAddress());
}

TEST_F(Resident, DosThreeZeroIsRecordedAsTwo) {
  settings.dos.versionMajor = 3;
  settings.dos.versionMinor = 0;
  boot();
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(state().block.dosMajor, 2);
}

// Going resident patches a timer handler of the SKBI kind and fixes an empty key ring.
TEST_F(Resident, TimerHandlerPatchAndKeyRingFix) {
  boot();
  CodeArea area{0xE000, 0x10, 0x80};
  pc.mem.write(FarPtr(0xE000, 0x0C).linear(), "SKBI", 4);
  FarPtr old08 = pc.vector(0x08);
  FarPtr timer = pc.defineRoutine(area, kIretCode, [this, old08](Regs& r) { pc.callFar(old08, r); });
  // 1F not followed by 74 five on, then one that is.
  const uint8_t body[] = {0x90, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x75, 0x1F, 0, 0, 0, 0, 0x74};
  pc.mem.write(timer.linear() + 1, body, sizeof body);
  pc.setVector(0x08, timer);
  pc.mem.ww(0x480, 0);
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(pc.mem.rb(timer.linear() + 7), 0x75);
  EXPECT_EQ(pc.mem.rb(timer.linear() + 13), 0xEB);
  EXPECT_EQ(pc.mem.rw(0x480), 0x1E);
  EXPECT_EQ(pc.mem.rw(0x482), 0x3E);
  EXPECT_EQ(pc.mem.rw(0x41A), 0x1E);
  EXPECT_EQ(pc.mem.rw(0x41C), 0x1E);
}

}  // namespace
