// PUPDATE.EXE on a PC in the test's own process: tight memory, a read-only destination, and
// a write that fails.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "executables.h"
#include "platform/boot.h"
#include "platform/dos/dos.h"
#include "platform/host/headless_host.h"
#include "platform/pc.h"
#include "platform/settings.h"
#include "pupdate/pupdate.h"
#include "runtime/program.h"

using namespace pupdate_test;

namespace {

class PupdateProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pupdate-program-XXXXXX";
    base = mkdtemp(tmpl);
    settings.dos.drives.roots = {{'C', base}};
    bootPc(pc, settings);
    pupdate::registerPupdate(*pc.dos(), "");
    writeFile(base + "/old.exe", makeExecutable(kV21, 1).bytes);
    target = makeExecutable(kTsr, 2).bytes;
    writeFile(base + "/new.exe", target);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
  }
  int run(const std::string& tail) { return runProgram(pc, "Z:\\PUPDATE.EXE", tail); }

  // pc is built on host, so host has to be declared first.
  HeadlessHost host;
  Pc pc{host};
  PcSettings settings;
  std::string base;
  Bytes target;
};

TEST_F(PupdateProgramTest, MemoryTooShort) {
  rt::ProgramDescriptor d = pupdate::pupdateDescriptor("");
  // All sizes are in 16-byte paragraphs: 0x10 for the program's PSP, then code, then data with
  // 4096 bytes more; + 1 covers what the division drops. The rows give 16 KB beyond this and the
  // environment, one paragraph too few, and 64 KB beyond, for exit codes 2, 3 and 0.
  uint16_t program = uint16_t(0x10 + rt::codeParagraphs(d) + (d.dataBytes + 4096) / 16 + 1);
  const uint16_t environment = 0x20;  // a generous guess at its copy; see the bounds below
  struct Case {
    uint16_t free;
    int code;
    std::string out;
  } cases[] = {
      {uint16_t(program + environment + 0x400), 2, "Not enough memory\r\n"},  // a heap below 64 KB
      {uint16_t(program - 1), 3, "Abnormal program termination\r\n"},
      {uint16_t(program + environment + 0x1000), 0, "Pelma Advanced updated successfully.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.free);
    Pc fresh(host);
    PcSettings s = settings;
    bootPc(fresh, s);
    pupdate::registerPupdate(*fresh.dos(), "");
    Regs r;
    r.ax = 0x4800;
    // No block is this large, so the call fails and returns the largest free size in bx.
    r.bx = 0xFFFF;
    fresh.Int(0x21, r);
    uint16_t largest = r.bx;
    r = Regs();
    r.ax = 0x4800;
    // Takes all but c.free paragraphs; the 1 is the header DOS puts before the block that remains.
    // With 0x9000 free and 0x1000 wanted it takes 0x7FFF.
    r.bx = uint16_t(largest - c.free - 1);
    fresh.Int(0x21, r);
    ASSERT_FALSE(r.cf);
    // host is shared by the rows, while each has its own Pc, whose memory is still undivided.
    host.clearOutput();
    EXPECT_EQ(runProgram(fresh, "Z:\\PUPDATE.EXE", "C:\\OLD.EXE C:\\NEW.EXE"), c.code);
    EXPECT_EQ(host.output(), c.out);
    if (c.code != 0) {
      EXPECT_EQ(readFile(base + "/new.exe"), target);
    }
  }
}

TEST_F(PupdateProgramTest, SystemDriveDestinationIsWriteProtected) {
  // Z: holds a copy of the editor: it reads, but DOS refuses to write it.
  writeFile(base + "/pt.bin", target);
  pc.dos()->registerProgram(dos::NativeProgram{"PT.EXE", 1, nullptr, base + "/pt.bin"});
  EXPECT_EQ(run("C:\\OLD.EXE Z:\\PT.EXE"), 2);
  const std::string& out = host.output();
  EXPECT_NE(out.find("Write protect error writing drive Z"), std::string::npos) << out;
  // The closing line is 25 characters long with its CR LF, and it comes after DOS's own message.
  EXPECT_EQ(out.substr(out.size() - 25), "error writing Z:\\PT.EXE\r\n");
  EXPECT_EQ(readFile(base + "/pt.bin"), target);
}

TEST_F(PupdateProgramTest, FailedWriteLeavesTheFile) {
  // Something resident turns every write to a file into "access denied".
  FarPtr dos = pc.vector(0x21);
  CodeArea area{0xE000, 0, 0x10};
  pc.setVector(0x21, pc.defineRoutine(area, kIretCode, [&](Regs& r) {
    // AH 40h is write. Handles 0 to 4 are DOS's standard ones, so the program can still print its
    // message; the failure, error 5 with carry, hits only handles above them. Everything else goes
    // on to the old vector.
    if (r.ah() == 0x40 && r.bx > 4) {
      r.ax = 5;
      r.cf = true;
      return;
    }
    pc.callFar(dos, r);
  }));
  EXPECT_EQ(run("C:\\OLD.EXE C:\\NEW.EXE"), 2);
  EXPECT_EQ(host.output(), "error writing C:\\NEW.EXE\r\n");
  EXPECT_EQ(readFile(base + "/new.exe"), target);
}

}  // namespace
