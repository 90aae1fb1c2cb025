/*
 * Runs small programs on a booted PC and checks how the run time's DOS call wrappers and interrupt
 * handlers behave from inside them. Each test passes a lambda to describe() as the program's main;
 * the lambda makes the calls and copies what it sees into locals of the test, which are mostly
 * checked after run() returns. The cases cover critical errors turned into error returns, byte
 * counts of reads and writes, and saving, installing and restoring vectors and break state.
 */
#include "runtime/dos_call.h"

#include "dos_fixture.h"
#include "runtime/environment.h"
#include "runtime/handlers.h"

namespace {

using DosCallTest = DosProgramTest;

struct Call {
  const char* what;
  uint8_t ah, al;
  uint16_t bx, cx;
  const char* name;  // DS:DX, when the call takes a name
};

// What a call from inside a program, with the editor's handlers or DOS's own, came to.
struct Result {
  uint16_t error;
  bool carry;
  // The word at kCriticalErrorRecord in the program's code area, read back after the call.
  uint16_t record;
};

TEST_F(DosCallTest, CriticalErrorsBecomeErrorReturns) {
  // Expected errors of 0x100 and up are a critical error's code plus 0x100, so drive not ready (2)
  // gives 0x0102; smaller values are DOS's own error codes, such as 2 for file not found. BX 4 in
  // the printer case is DOS's predefined printer handle.
  struct Case {
    Call call;
    bool editorHandlers;
    uint16_t error;
  } cases[] = {
      {{"create on the system drive", 0x3C, 0, 0, 0, "Z:\\NEW.TXT"}, true, 0x0100},  // write protect
      {{"write to a printer that is not there", 0x40, 0, 4, 1, nullptr}, true, 0x0102},  // not ready
      {{"open a missing file", 0x3D, 0, 0, 0, "C:\\MISSING.TXT"}, true, 2},  // no critical error
      {{"version", 0x30, 0, 0, 0, nullptr}, true, 0},
      // Without the editor's handler DOS's own answers "fail".
      {{"create on the system drive", 0x3C, 0, 0, 0, "Z:\\NEW.TXT"}, false, 83},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call.what) + (c.editorHandlers ? "" : ", DOS's handler"));
    Result result{};
    host.clearOutput();
    // The data segment is 0x200 bytes long so that the name written at offset 0x100 lies inside it
    // and not in the stack that follows.
    run(describe("CALLER.EXE", [&](rt::Program& p) {
      if (c.editorHandlers) {
        rt::SaveVectors(p);
        rt::InstallHandlers(p);
      }
      Regs r;
      r.ax = uint16_t(c.call.ah << 8 | c.call.al);
      r.bx = c.call.bx;
      r.cx = c.call.cx;
      if (c.call.name) {
        p.mem().writeString(p.data(0x100).linear(), c.call.name);
        r.ds = p.dataSeg();
        r.dx = 0x100;
      }
      // A record left over from before does not count.
      p.mem().ww(p.code(rt::kCriticalErrorRecord), 0x0155);
      Regs out = rt::DosCall(p, r);
      result.error = ErrorOf(out);
      result.carry = out.cf;
      result.record = p.mem().rw(p.code(rt::kCriticalErrorRecord));
      // AX holds the error only when the call failed; after a success it carries the call's
      // result, such as the version number.
      if (result.error) {
        EXPECT_EQ(out.ax, result.error);
      }
      if (c.editorHandlers) rt::RestoreVectors(p);
      return 0;
    }, 0x200));
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.carry, c.error != 0);
    // Error 83 is below 0x100, so there too the record must read 0, not the 0x0155 planted before
    // the call.
    EXPECT_EQ(result.record, c.error >= 0x100 ? c.error : 0);
    // Only DOS's own handler says anything.
    EXPECT_EQ(host.output().empty(), c.editorHandlers);
  }
}

TEST_F(DosCallTest, ReadAndWriteReportTheCount) {
  // badCount starts at a value no read here could return, which shows that a failed read leaves
  // the caller's count alone.
  uint16_t written = 0, read = 0, bad = 0, badCount = 0xBEEF;
  std::string back;
  run(describe("RW.EXE", [&](rt::Program& p) {
    Memory& m = p.mem();
    m.writeString(p.data(0x100).linear(), "C:\\DATA.TXT");
    m.writeString(p.data(0x120).linear(), "hello, world");
    Regs r;
    r.ax = 0x3C00;
    r.ds = p.dataSeg();
    r.dx = 0x100;
    r = rt::DosCall(p, r);
    EXPECT_EQ(ErrorOf(r), 0);
    uint16_t h = r.ax;
    EXPECT_EQ(rt::DosWrite(p, h, p.data(0x120), 12, &written), 0);
    r = Regs();
    // Moves the file pointer back to the start; after the write it stands at 12, and the read
    // would find nothing there.
    r.ax = 0x4200;
    r.bx = h;
    EXPECT_EQ(ErrorOf(rt::DosCall(p, r)), 0);
    EXPECT_EQ(rt::DosRead(p, h, p.data(0x140), 100, &read), 0);
    back = m.readString(p.data(0x140).linear(), read);
    r = Regs();
    r.ax = 0x3E00;
    r.bx = h;
    rt::DosCall(p, r);
    bad = rt::DosRead(p, h, p.data(0x140), 10, &badCount);  // closed
    return 0;
  }, 0x200));
  EXPECT_EQ(written, 12);
  EXPECT_EQ(read, 12);
  EXPECT_EQ(back, "hello, world");
  // 6 is DOS's invalid handle error.
  EXPECT_EQ(bad, 6);
  EXPECT_EQ(badCount, 0xBEEF);
}

TEST_F(DosCallTest, HandlersAndBreakStateComeAndGo) {
  struct Seen {
    FarPtr before[3], installed[3], after[3];
    // The starting values are the opposite of the expected ones, so a step that has no effect
    // fails its check.
    bool ctrlCCarry = true;
    uint8_t breakFlag = 0, breakOff = 1, breakBack = 0;
    uint16_t comspecLength = 0;
    std::string comspec;
  } seen;
  const uint8_t vectors[3] = {0x23, 0x24, 0x1B};
  run(describe("POPUP.EXE", [&](rt::Program& p) {
    auto vectorsNow = [&](FarPtr* out) {
      for (int i = 0; i < 3; ++i) out[i] = p.pc().vector(vectors[i]);
    };
    Regs r;
    r.ax = 0x3301;
    r.dx = 1;
    p.pc().Int(0x21, r);  // Ctrl-Break checking on, as the user had it
    vectorsNow(seen.before);
    // Saving has to come before installing, or the restore would put the program's own handlers
    // back.
    rt::SaveVectors(p);
    rt::InstallHandlers(p);
    rt::SaveBreakState(p);
    rt::BreakCheckingOff(p);
    vectorsNow(seen.installed);
    r = Regs();
    r.ax = 0x3300;
    p.pc().Int(0x21, r);
    seen.breakOff = r.dl();
    r = Regs();
    // Carry goes in set, so finding it clear afterwards proves that the INT 23h handler cleared
    // it.
    r.cf = true;
    p.pc().Int(0x23, r);
    seen.ctrlCCarry = r.cf;
    r = Regs();
    p.pc().Int(0x1B, r);
    seen.breakFlag = p.rt().breakFlag;
    rt::RestoreBreakState(p);
    rt::RestoreVectors(p);
    vectorsNow(seen.after);
    r = Regs();
    r.ax = 0x3300;
    p.pc().Int(0x21, r);
    seen.breakBack = r.dl();
    seen.comspecLength = rt::GetEnv(p, "COMSPEC=", p.data(0x100));
    seen.comspec = p.mem().readString(p.data(0x100).linear());
    return 0;
  }, 0x200));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(int(vectors[i]));
    EXPECT_EQ(seen.after[i], seen.before[i]);
    EXPECT_FALSE(seen.installed[i] == seen.before[i]);
    // The handlers lie in the program's code area, behind its entry stub.
    EXPECT_GE(seen.installed[i].off, rt::kEntryStubBytes);
    EXPECT_LT(seen.installed[i].off, rt::kProgramCode);
  }
  EXPECT_FALSE(seen.ctrlCCarry);
  EXPECT_EQ(seen.breakFlag, 1);
  EXPECT_EQ(seen.breakOff, 0);
  EXPECT_EQ(seen.breakBack, 1);
  EXPECT_EQ(seen.comspec, "Z:\\COMMAND.COM");
  // The length leaves out the terminating NUL: 3 characters for the drive and backslash, 11 for
  // the file name.
  EXPECT_EQ(seen.comspecLength, 14);
}

}  // namespace
