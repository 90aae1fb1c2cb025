/*
 * Drives the INT 21h services that concern DOS itself: version, break and verify flags, extended
 * errors, vectors, clock, system addresses and national language. The fixture puts a BIOS and a
 * DOS on a PC with a headless host; the tests pass registers to the interrupt and check what comes
 * back in registers or memory. State set by one call is often read by a later one, so the order of
 * calls within a test matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/bios/bios.h"
#include "platform/dos/dos.h"
#include "platform/host/headless_host.h"
#include "platform/pc.h"

namespace {

constexpr uint16_t kBufSeg = 0x3000;
// Linear address of the same buffer, 3000h:0 being 30000h. Tests write through it and give DOS the
// offset in DX.
constexpr uint32_t kBuf = uint32_t(kBufSeg) << 4;

class DosSystemTest : public ::testing::Test {
 protected:
  // A test may call this again after SetUp to get another version; the BIOS and DOS are replaced
  // while the Pc stays the same.
  void boot(uint8_t major = 5, uint8_t minor = 0) {
    dos::DosConfig config;
    config.versionMajor = major;
    config.versionMinor = minor;
    pc.setBios(std::make_unique<bios::Bios>(pc, bios::BiosConfig{}));
    pc.bios()->install();
    pc.setDos(std::make_unique<dos::Dos>(pc, config));
    pc.dos()->install();
  }
  void SetUp() override { boot(); }

  // DS is fixed to the buffer, so DX serves as an offset into it. A call that needs another DS has
  // to fill its own Regs.
  Regs int21(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    r.ds = kBufSeg;
    pc.Int(0x21, r);
    return r;
  }

  dos::Dos& dos() { return *pc.dos(); }

  // Must stay above pc: members are built in order of declaration, and pc is built from host.
  HeadlessHost host;
  Pc pc{host};
};

TEST_F(DosSystemTest, VersionFollowsTheConfiguration) {
  struct Case {
    uint8_t major, minor;
    bool trueVersion;  // 3306h known
  };
  const Case cases[] = {{5, 0, true}, {3, 30, false}, {2, 11, false}, {6, 22, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
    boot(c.major, c.minor);
    // BX and CX go in nonzero, so the 0 expected in CX must be written by the call.
    Regs r = int21(0x3000, 0x1234, 0x5678);
    EXPECT_EQ(r.al(), c.major);
    EXPECT_EQ(r.ah(), c.minor);
    EXPECT_EQ(r.bx, 0xFF00);
    EXPECT_EQ(r.cx, 0);
    r = int21(0x3306);
    if (c.trueVersion) {
      // Major version in BL and minor in BH: 6.22 gives 1606h.
      EXPECT_EQ(r.bx, uint16_t(c.minor << 8 | c.major));
      EXPECT_EQ(r.dx, 0);
    } else {
      EXPECT_EQ(r.al(), 0xFF);
    }
  }
}

TEST_F(DosSystemTest, CtrlBreakGetSetExchange) {
  // DL goes in as AAh, so the 0 has to come from DOS.
  EXPECT_EQ(int21(0x3300, 0, 0, 0xAA).dl(), 0);  // off after boot
  int21(0x3301, 0, 0, 1);
  EXPECT_EQ(int21(0x3300).dl(), 1);
  // Exchange: the old state comes back, the new one stays.
  EXPECT_EQ(int21(0x3302, 0, 0, 0).dl(), 1);
  EXPECT_EQ(int21(0x3300).dl(), 0);
  EXPECT_EQ(int21(0x3302, 0, 0, 1).dl(), 0);
  EXPECT_EQ(int21(0x3300).dl(), 1);
  EXPECT_EQ(int21(0x3305).dl(), 3);          // booted from C:
  EXPECT_EQ(int21(0x3307).al(), 0xFF);       // unknown subfunction
  // 33h is served without entering DOS.
  EXPECT_EQ(pc.mem.rb(dos().inDosAddress()), 0);
}

TEST_F(DosSystemTest, VerifyFlag) {
  EXPECT_EQ(int21(0x5400).al(), 0);
  // AL carries the new state. The 54h call goes in with AL = 0, so the 1 it returns is the stored
  // flag.
  int21(0x2E01);
  EXPECT_EQ(int21(0x5400).al(), 1);
  int21(0x2E00);
  EXPECT_EQ(int21(0x5400).al(), 0);
}

TEST_F(DosSystemTest, ExtendedErrorRoundTripThrough5D0A) {
  // A failing call leaves its error for 59h.
  pc.mem.writeString(kBuf, "Z:\\NOSUCH.XYZ");
  Regs failed = int21(0x3D00);
  ASSERT_TRUE(failed.cf);
  ASSERT_EQ(failed.ax, dos::kErrFileNotFound);
  Regs saved = int21(0x5900);
  EXPECT_EQ(saved.ax, dos::kErrFileNotFound);
  EXPECT_EQ(saved.bh(), 8);  // not found
  EXPECT_EQ(saved.bl(), 3);  // ask the user
  EXPECT_EQ(saved.ch(), 2);  // block device
  // Saved as a pop-up saves it, replaced by another error, then put back.
  pc.mem.ww(kBuf + 0x20, saved.ax);
  pc.mem.ww(kBuf + 0x22, saved.bx);
  pc.mem.ww(kBuf + 0x24, saved.cx);
  pc.mem.ww(kBuf + 0x40, dos::kErrSharingViolation);
  pc.mem.ww(kBuf + 0x42, 0x0A02);
  pc.mem.ww(kBuf + 0x44, 0x0200);
  EXPECT_FALSE(int21(0x5D0A, 0, 0, 0x40).cf);
  Regs other = int21(0x5900);
  EXPECT_EQ(other.ax, dos::kErrSharingViolation);
  EXPECT_EQ(other.bx, 0x0A02);
  EXPECT_EQ(other.ch(), 2);
  int21(0x5D0A, 0, 0, 0x20);
  Regs back = int21(0x5900);
  EXPECT_EQ(back.ax, saved.ax);
  EXPECT_EQ(back.bx, saved.bx);
  // CH holds the locus; CL is no part of the error and is not compared.
  EXPECT_EQ(back.ch(), saved.ch());
  // Another 5Dh subfunction is not there.
  EXPECT_TRUE(int21(0x5D0B).cf);
}

TEST_F(DosSystemTest, ExtendedErrorNeedsDos3) {
  boot(2, 11);
  EXPECT_TRUE(int21(0x5900).cf);
  EXPECT_TRUE(int21(0x5D0A, 0, 0, 0x20).cf);
}

TEST_F(DosSystemTest, Vectors) {
  Regs r;
  r.ax = 0x2560;
  // The new vector is passed in DS:DX, which rules out int21 with its fixed DS.
  r.ds = 0x1234;
  r.dx = 0x5678;
  pc.Int(0x21, r);
  EXPECT_EQ(pc.vector(0x60), FarPtr(0x1234, 0x5678));
  // Cleared so that the values in ES and BX can only come from reading the vector back.
  r = Regs{};
  r.ax = 0x3560;
  pc.Int(0x21, r);
  EXPECT_EQ(r.es, 0x1234);
  EXPECT_EQ(r.bx, 0x5678);
  // Reading the INT 21h vector gives DOS's own entry.
  r.ax = 0x3521;
  pc.Int(0x21, r);
  EXPECT_EQ(FarPtr(r.es, r.bx), pc.vector(0x21));
  EXPECT_TRUE(pc.hasRoutine(FarPtr(r.es, r.bx)));
}

TEST_F(DosSystemTest, DateAndTimeComeFromTheHostAndStay) {
  // The fourth value is the weekday, Thursday as 4 counted from Sunday as 0, which 2Ah returns in
  // AL.
  host.setLocalNow(DateTime{2024, 2, 29, 4, 23, 59, 58, 99});
  Regs d = int21(0x2A00);
  EXPECT_EQ(d.cx, 2024);
  EXPECT_EQ(d.dh(), 2);
  EXPECT_EQ(d.dl(), 29);
  EXPECT_EQ(d.al(), 4);
  Regs t = int21(0x2C00);
  // Each byte is plain binary, not BCD: 23 is 17h, 59 is 3Bh, 58 is 3Ah and 99 hundredths are 63h.
  EXPECT_EQ(t.cx, 0x173B);  // 23:59
  EXPECT_EQ(t.dx, 0x3A63);  // 58.99
  // Setting is refused, also the impossible date a multitasker would recognise.
  struct Case {
    const char* name;
    uint16_t ax, cx, dx;
  };
  const Case sets[] = {
      {"set date", 0x2B00, 1995, 0x0101},
      {"multitasker test", 0x2B01, 0x4445, 0x5351},
      {"set time", 0x2D00, 0x0102, 0x0304},
  };
  for (const Case& c : sets) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(int21(c.ax, 0, c.cx, c.dx).al(), 0xFF);
  }
  EXPECT_EQ(int21(0x2A00).cx, 2024);
  EXPECT_EQ(int21(0x2C00).cx, 0x173B);
}

TEST_F(DosSystemTest, InDosAndListOfListsAddresses) {
  Regs r = int21(0x3400);
  EXPECT_EQ(FarPtr(r.es, r.bx).linear(), dos().inDosAddress());
  r = int21(0x5200);
  EXPECT_EQ(FarPtr(r.es, r.bx), dos().listOfLists());
  // The word just below the list of lists holds the segment of the first memory block header.
  EXPECT_EQ(pc.mem.rw(FarPtr(r.es, r.bx).linear() - 2), pcmap::kFirstMcbSeg);
}

TEST_F(DosSystemTest, NationalLanguageSupport) {
  Regs r = int21(0x6300);
  ASSERT_FALSE(r.cf);
  EXPECT_EQ(pc.mem.rw(FarPtr(r.ds, r.si)), 0);  // no lead-byte ranges
  r = int21(0x6601);
  EXPECT_FALSE(r.cf);
  EXPECT_EQ(r.bx, 437);
  EXPECT_FALSE(int21(0x6602, 437).cf);
  EXPECT_TRUE(int21(0x6602, 850).cf);

  // In code page 437, 9Ah is the capital of 81h. '{' comes right after 'z', so it checks the upper
  // end of the letter range.
  EXPECT_EQ(int21(0x6520, 0, 0, 0x81).dl(), 0x9A);
  EXPECT_EQ(int21(0x6520, 0, 0, '{').dl(), '{');
  // The z also ends the hexadecimal escape; a digit or a letter from a to f in its place would be
  // read as part of it.
  pc.mem.writeString(kBuf + 0x10, "abc\x82z-9");
  EXPECT_FALSE(int21(0x6522, 0, 0, 0x10).cf);
  EXPECT_EQ(pc.mem.readString(kBuf + 0x10), "ABC\x90Z-9");
  pc.mem.writeString(kBuf + 0x10, "abcd");
  // 21h takes a length in CX, so two letters change and the rest stay, while 22h above runs to the
  // terminating zero.
  int21(0x6521, 0, 2, 0x10);
  EXPECT_EQ(pc.mem.readString(kBuf + 0x10), "ABcd");
  EXPECT_TRUE(int21(0x6501).cf);
}

}  // namespace
