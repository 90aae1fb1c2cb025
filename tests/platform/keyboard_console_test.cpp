#include "platform/host/dos_console.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/bios/key_names.h"
#include "platform/boot.h"
#include "platform/host/headless_host.h"
#include "platform/pc.h"
#include "platform/settings.h"

namespace {

// The test host with DOS's console on the PC's keyboard, as under the terminal.
struct KeyboardHost : HeadlessHost {
  std::string shown;
  KeyboardConsole keyboard{[this](const uint8_t* bytes, size_t n) {
    shown.append(reinterpret_cast<const char*>(bytes), n);
  }};
  ConsoleDevice& console() override { return keyboard; }
};

class KeyboardConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bootPc(pc, PcSettings{});
    host.keyboard.attach(&pc);
  }

  Regs int21(uint16_t ax) {
    Regs r;
    r.ax = ax;
    pc.Int(0x21, r);
    return r;
  }
  void store(uint16_t keyWord) {
    Regs r;
    r.ax = 0x0500;
    r.cx = keyWord;
    pc.Int(0x16, r);
    ASSERT_EQ(r.al(), 0);
  }
  std::string readChars(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s.push_back(char(int21(0x0800).al()));
    return s;
  }

  KeyboardHost host;
  Pc pc{host};
};

// Keys a program stores in the ring reach a DOS reader, extended ones as 0 and the scan code.
TEST_F(KeyboardConsoleTest, KeysStoredInTheRingReachDos) {
  EXPECT_EQ(int21(0x0B00).al(), 0x00);
  for (uint16_t word : {0x1E61, 0x3B00, 0x48E0, 0x3062}) store(word);
  EXPECT_EQ(int21(0x0B00).al(), 0xFF);
  EXPECT_EQ(readChars(6), std::string("a\0\x3B\0\x48" "b", 6));
  EXPECT_EQ(int21(0x0B00).al(), 0x00);
}

// Keys from the keyboard go through INT 09h into the ring; function 01h echoes them.
TEST_F(KeyboardConsoleTest, TypedKeysComeThroughInt09) {
  for (const KeyEvent& k : bios::keysFromScript("hi<Enter>")) host.queueKey(k);
  EXPECT_EQ(int21(0x0100).al(), 'h');
  EXPECT_EQ(int21(0x0100).al(), 'i');
  EXPECT_EQ(int21(0x0800).al(), '\r');
  EXPECT_EQ(host.shown, "hi");
  // No key will ever come again: the end of input, as a redirected DOS reads it.
  EXPECT_EQ(int21(0x0800).al(), 0x1A);
}

// A hook on INT 16h sees DOS's reads and can change what they give.
TEST_F(KeyboardConsoleTest, DosReadsThroughInt16) {
  CodeArea area{0x5000, 0, 0x100};
  FarPtr previous = pc.vector(0x16);
  pc.setVector(0x16, pc.defineRoutine(area, kIretCode, [&](Regs& r) {
    bool read = r.ah() == 0x10;
    pc.callFar(previous, r);
    if (read && r.al() == 'x') r.al() = 'y';
  }));
  store(0x2D78);
  EXPECT_EQ(int21(0x0800).al(), 'y');
}

}  // namespace
