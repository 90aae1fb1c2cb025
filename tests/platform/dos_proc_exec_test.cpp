/*
 * Runs small native programs through DOS EXEC and checks what they find at entry, how they end and
 * what is released afterwards. A test registers a lambda as a program on Z:, and exec() writes its
 * name, tail and parameter block into the PC's memory and issues INT 21h. The lambda runs inside
 * that call and records what it sees in the test's local variables. It usually leaves through
 * exitWith(), which does not come back to it; control returns behind exec(), where the results are
 * compared and the return code is fetched.
 */
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/boot.h"
#include "platform/dos/file_system.h"
#include "tests/platform/dos_proc_fixture.h"

namespace {

using dos::Psp;

class DosExecTest : public DosProcTest {
 protected:
  // The reference points into the PC's memory. A test that needs the contents after the program
  // has ended must copy them, since the block is freed by then.
  Psp& psp(uint16_t seg) { return *mem().as<Psp>(FarPtr(seg, 0)); }
  // The variables of an environment block, then the program name behind them.
  std::vector<std::string> environment(uint16_t seg) {
    std::vector<std::string> out;
    uint32_t at = uint32_t(seg) * 16;
    // An empty string ends the variables. With at on that zero byte, the word 1 follows at at + 1
    // and the program's path at at + 3.
    while (mem().rb(at) != 0) {
      out.push_back(mem().readString(at));
      at += uint32_t(out.back().size() + 1);
    }
    EXPECT_EQ(mem().rw(at + 1), 1);
    out.push_back(mem().readString(at + 3));
    return out;
  }
  // FFFFh paragraphs is more than there can be, so the allocation fails and BX returns the size of
  // the largest free block.
  uint16_t largestFree() { return int21(0x4800, 0xFFFF).bx; }
  bool owns(uint16_t owner) {
    bool found = false;
    arena().forEach([&](uint16_t s) {
      found = found || arena().owner(s) == owner;
      // Returning true keeps the walk going to the end of the chain.
      return true;
    });
    return found;
  }
  // A routine in the test's own code area, above conventional memory.
  FarPtr routine(NativeRoutine fn) { return pc->defineRoutine(area, kIretCode, std::move(fn)); }
  // Routines placed here do not depend on a program's memory block, so they outlast the program
  // that installed them.
  CodeArea area{0xE000, 0x10, 0x100};
};

TEST_F(DosExecTest, RootCommandProcessor) {
  // The environment is built at boot, so the PC booted by SetUp is replaced after the change.
  // PROMPT overrides the default $p$g, which the next test sees.
  config.environment = {"TEMP=C:\\", "PROMPT=$g"};
  boot();
  Psp& p = psp(root());
  EXPECT_EQ(currentPsp(), root());
  EXPECT_EQ(dos().dta(), FarPtr(root(), 0x80));
  // The root is its own parent, which ends the chain of parents.
  EXPECT_EQ(p.parent, root());
  // A block's header is the paragraph just below it, hence the - 1 here and in the later checks.
  EXPECT_EQ(arena().owner(uint16_t(root() - 1)), root());
  EXPECT_EQ(arena().owner(uint16_t(p.environment - 1)), root());
  EXPECT_EQ(environment(p.environment),
            (std::vector<std::string>{"COMSPEC=Z:\\COMMAND.COM", "PATH=Z:\\", "PROMPT=$g",
                                      "TEMP=C:\\", "Z:\\COMMAND.COM"}));
  std::array<uint8_t, 20> handles = dos().files().standardHandles();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(p.jft[i], handles[i]) << i;
  EXPECT_EQ(p.terminateVector, pc->vector(0x22));
  EXPECT_EQ(mem().readString(uint32_t(root() - 1) * 16 + 8, 8), "COMMAND");
}

TEST_F(DosExecTest, ChildPspEnvironmentAndEntry) {
  struct Seen {
    Regs entry;
    uint16_t current = 0;
    FarPtr dta;
    // Starts at a value other than the expected 0, so a probe that did not run cannot pass.
    uint8_t inDos = 0xFF;
    bool interrupts = false;
    uint8_t pspBytes[256];
    std::vector<std::string> env;
  } seen;
  program("PROBE.COM", [&](Regs& r) {
    seen.entry = r;
    seen.current = currentPsp();
    seen.dta = dos().dta();
    seen.inDos = mem().rb(dos().inDosAddress());
    seen.interrupts = pc->interruptsEnabled();
    mem().read(uint32_t(r.ds) * 16, seen.pspBytes, 256);
    seen.env = environment(psp(r.ds).environment);
    exitWith(0);
  });
  // EXEC stores the caller's vectors in the child's PSP; this one is compared with breakVector
  // below.
  FarPtr int23 = pc->vector(0x23);
  // With interrupts off in the caller, the test can tell two things apart: the child starts with
  // them on, and the caller gets its own state back.
  pc->cli();
  Regs r = exec("Z:\\PROBE.COM", " one two");
  EXPECT_FALSE(pc->interruptsEnabled());  // the caller's IF comes back
  pc->sti();
  ASSERT_FALSE(r.cf) << r.ax;

  uint16_t seg = seen.entry.ds;
  EXPECT_EQ(seen.entry.es, seg);
  EXPECT_EQ(seen.entry.ax, 0);
  EXPECT_EQ(seen.current, seg);
  EXPECT_EQ(seen.dta, FarPtr(seg, 0x80));
  EXPECT_EQ(seen.inDos, 0);
  EXPECT_TRUE(seen.interrupts);

  Psp p;
  std::memcpy(&p, seen.pspBytes, sizeof p);
  EXPECT_EQ(p.int20[0], 0xCD);
  EXPECT_EQ(p.int20[1], 0x20);
  EXPECT_EQ(p.callDos, 0x9A);
  EXPECT_EQ(p.memoryTop, pcmap::kConventionalTop);  // it had the largest block, to the top
  EXPECT_EQ(p.parent, root());
  EXPECT_EQ(p.terminateVector, pc->vector(0x22));
  EXPECT_EQ(p.breakVector, int23);
  EXPECT_EQ(p.jftSize, 20);
  EXPECT_EQ(p.jftPointer, FarPtr(seg, 0x18));
  // The child inherits the root's open handles, so both tables are equal.
  EXPECT_EQ(0, std::memcmp(p.jft, psp(root()).jft, 20));
  EXPECT_EQ(p.dosCall[0], 0xCD);
  EXPECT_EQ(p.dosCall[1], 0x21);
  EXPECT_EQ(p.dosCall[2], 0xCB);
  EXPECT_EQ(p.version, 5);
  // The length counts the 8 characters of " one two" but not the carriage return, so 9 bytes are
  // compared next.
  EXPECT_EQ(p.tailLength, 8);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(p.tail), 9), " one two\r");
  // The name follows the drive byte of the FCB, hence the + 1.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(p.fcb1 + 1), 11), "ONE        ");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(p.fcb2 + 1), 11), "TWO        ");
  EXPECT_EQ(seen.env, (std::vector<std::string>{"COMSPEC=Z:\\COMMAND.COM", "PATH=Z:\\",
                                                "PROMPT=$p$g", "TEMP=C:\\", "Z:\\PROBE.COM"}));
  // Its blocks are free again, but the headers still tell whose they were.
  EXPECT_EQ(mem().readString(uint32_t(seg - 1) * 16 + 8, 8), "PROBE");
  EXPECT_EQ(arena().owner(uint16_t(seg - 1)), 0);
  EXPECT_EQ(currentPsp(), root());
  EXPECT_EQ(dos().dta(), FarPtr(root(), 0x80));
}

// Starts programs from the host side with runProgram. A tail that does not begin with a blank or
// tab gets a blank in front: "a:file.txt *.c" has 14 characters and arrives with length 15.
TEST_F(DosExecTest, CommandTailAndFcbsFromTheHost) {
  struct Case {
    const char* tail;
    const char* text;  // as the program finds it behind the length byte
    // 0 is the default drive, 1 is A: and 2 is B:.
    uint8_t drive1;
    // The first two words are parsed into the FCBs, cut to 8 and 3 characters: verylongname.text
    // becomes VERYLONG and TEX. The switch /c leaves a blank name.
    const char* fcb1;
    uint8_t drive2;
    const char* fcb2;
  };
  const Case cases[] = {
      {"", "", 0, "           ", 0, "           "},
      {"a:file.txt *.c", " a:file.txt *.c", 1, "FILE    TXT", 0, "????????C  "},
      {" /c dir", " /c dir", 0, "           ", 0, "DIR        "},
      {"\tverylongname.text b:x", "\tverylongname.text b:x", 0, "VERYLONGTEX", 2,
       "X          "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    Psp seen{};
    program("TAIL.EXE", [&](Regs& r) {
      seen = psp(r.ds);
      r.ax = seen.tailLength;  // returning from the entry ends the program with AL
    });
    EXPECT_EQ(runProgram(*pc, "Z:\\TAIL.EXE", c.tail), int(std::strlen(c.text)));
    std::string text(reinterpret_cast<char*>(seen.tail), seen.tailLength + 1);
    EXPECT_EQ(text, std::string(c.text) + "\r");
    EXPECT_EQ(seen.fcb1[0], c.drive1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(seen.fcb1 + 1), 11), c.fcb1);
    EXPECT_EQ(seen.fcb2[0], c.drive2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(seen.fcb2 + 1), 11), c.fcb2);
  }
  // A program that cannot be started gives -1 and a message with its name on stderr.
  testing::internal::CaptureStderr();
  EXPECT_EQ(runProgram(*pc, "Z:\\NONE.EXE", ""), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("NONE.EXE"), std::string::npos);
}

// The high byte of the return code tells how the program ended: 0 normally, 1 by Ctrl-C, 2 by a
// critical error, 3 by staying resident. Each way has to leave the same clean state in DOS, and
// all but the last must free the memory.
TEST_F(DosExecTest, EveryWayToEndGivesItsReturnCode) {
  struct Case {
    const char* what;
    std::function<void(Regs&)> end;
    uint16_t code;  // type in the high byte
  };
  const Case cases[] = {
      {"4Ch", [this](Regs&) { exitWith(7); }, 0x0007},
      {"00h", [this](Regs&) { int21(0x0000); }, 0x0000},
      {"INT 20h", [this](Regs&) {
         Regs r;
         pc->Int(0x20, r);
       }, 0x0000},
      {"return from the entry", [](Regs& r) { r.ax = 0x1209; }, 0x0009},
      {"inside nested INT calls", [this](Regs&) {
         // The exit happens two interrupts deep, so ending the program has to leave both handlers
         // and the program's entry at once.
         pc->setVector(0x61, routine([this](Regs&) { exitWith(0x21); }));
         pc->setVector(0x60, routine([this](Regs&) {
           Regs n;
           pc->Int(0x61, n);
         }));
         Regs r;
         pc->Int(0x60, r);
       }, 0x0021},
      {"Ctrl-C", [this](Regs&) { procs().terminateCurrent(0, 1); }, 0x0100},
      {"critical error answered with abort", [this](Regs&) {
         pc->setVector(0x24, routine([](Regs& h) { h.al() = 2; }));
         dos().criticalError(0x00, 2, 2);
       }, 0x0200},
      {"resident", [this](Regs&) {
         Regs r;
         // AL is the return code 3 and DX the 20h paragraphs to keep, which the block size is
         // checked against below.
         r.ax = 0x3103;
         r.dx = 0x20;
         int21(r);
       }, 0x0303},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts on a new PC, so the resident block cannot affect another case.
    boot();
    uint16_t largest = largestFree();
    FarPtr vectors[3] = {pc->vector(0x22), pc->vector(0x23), pc->vector(0x24)};
    bool wentOn = false;
    uint16_t child = 0;
    program("END.COM", [&](Regs& r) {
      child = r.ds;
      c.end(r);
      // This line is reached when end() returns. The one case meant to do so leaves 1209h in AX;
      // for the others, coming back here is the failure.
      wentOn = r.ax != 0x1209;
    });
    Regs r = exec("Z:\\END.COM", "");
    ASSERT_FALSE(r.cf);
    EXPECT_FALSE(wentOn);
    EXPECT_EQ(returnCode(), c.code);
    EXPECT_EQ(returnCode(), 0);  // read once
    EXPECT_EQ(currentPsp(), root());
    EXPECT_EQ(mem().rb(dos().inDosAddress()), 0);
    EXPECT_EQ(mem().rb(dos().criticalErrorAddress()), 0);
    EXPECT_TRUE(pc->interruptsEnabled());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pc->vector(uint8_t(0x22 + i)), vectors[i]) << i;
    bool resident = (c.code >> 8) == 3;
    EXPECT_EQ(owns(child), resident);
    if (resident) {
      EXPECT_EQ(arena().size(uint16_t(child - 1)), 0x20);
    } else {
      EXPECT_EQ(largestFree(), largest);  // everything came back and was joined
    }
  }
}

TEST_F(DosExecTest, NormalEndReleasesWhatTheProgramHeld) {
  // The count includes the entries that reading the directory itself adds, so the numbers are of
  // use as differences.
  int baseline = openHostFiles();
  uint16_t largest = largestFree();
  FarPtr before[3] = {pc->vector(0x22), pc->vector(0x23), pc->vector(0x24)};
  uint16_t child = 0;
  FarPtr hook;
  int filesWhileRunning = 0;
  program("HOLD.EXE", [&](Regs& r) {
    child = r.ds;
    // At entry the program owns the largest block; it shrinks it to 40h paragraphs so that the
    // next allocation finds free memory.
    ASSERT_FALSE(int21(0x4A00, 0x40, child).cf);
    ASSERT_FALSE(int21(0x4800, 0x10).cf);
    // The hook lies inside the program's own block, behind the PSP. Once that block is free,
    // vectors 23h and 24h must no longer point to it.
    CodeArea own{uint16_t(child + 0x11), 0, 0x10};
    hook = pc->defineRoutine(own, kIretCode, [](Regs&) {});
    pc->setVector(0x23, hook);
    pc->setVector(0x24, hook);
    dos().pc().mem.writeString(uint32_t(child + 0x20) * 16, "C:\\OPEN.TXT");
    Regs c;
    // Create a file and leave the handle open for the end of the program to close.
    c.ax = 0x3C00;
    c.ds = uint16_t(child + 0x20);
    ASSERT_FALSE(int21(c).cf);
    filesWhileRunning = openHostFiles();
    exitWith(1);
  });
  ASSERT_FALSE(exec("Z:\\HOLD.EXE", "").cf);
  EXPECT_EQ(returnCode(), 1);
  EXPECT_EQ(filesWhileRunning, baseline + 1);
  EXPECT_EQ(openHostFiles(), baseline);
  EXPECT_FALSE(owns(child));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pc->vector(uint8_t(0x22 + i)), before[i]) << i;
  EXPECT_EQ(largestFree(), largest);
}

TEST_F(DosExecTest, ResidentProgramKeepsItsBlockHooksAndFiles) {
  int baseline = openHostFiles();
  int calls = 0;
  uint16_t child = 0;
  program("TSR.COM", [&](Regs& r) {
    child = r.ds;
    CodeArea own{uint16_t(child + 0x11), 0, 0x10};
    pc->setVector(0x60, pc->defineRoutine(own, kIretCode, [&](Regs&) { ++calls; }));
    mem().writeString(uint32_t(child + 0x20) * 16, "C:\\KEEP.TXT");
    Regs c;
    c.ax = 0x3C00;
    c.ds = uint16_t(child + 0x20);
    ASSERT_FALSE(int21(c).cf);
    Regs k;
    k.ax = 0x3104;
    // The 30h paragraphs kept must cover the hook at 11h and the file name at 20h.
    k.dx = 0x30;
    int21(k);
  });
  ASSERT_FALSE(exec("Z:\\TSR.COM", "").cf);
  EXPECT_EQ(returnCode(), 0x0304);
  EXPECT_EQ(arena().owner(uint16_t(child - 1)), child);
  EXPECT_EQ(arena().size(uint16_t(child - 1)), 0x30);
  // The environment is a separate block and stays with the resident program too.
  EXPECT_EQ(arena().owner(uint16_t(psp(child).environment - 1)), child);
  // Slots 0 to 4 are the standard handles, so the file got slot 5; FFh would mean closed.
  EXPECT_NE(psp(child).jft[5], 0xFF);
  EXPECT_EQ(openHostFiles(), baseline + 1);
  Regs r;
  pc->Int(0x60, r);
  EXPECT_EQ(calls, 1);
}

TEST_F(DosExecTest, NestedExecAndExecFromAResidentProgram) {
  // D ends with 7; C runs D and ends with D's code + 1; T goes resident and runs C from its
  // INT 60h hook, as a resident kernel runs a child from a pop-up.
  std::vector<uint16_t> parents, cSegs;
  program("D.COM", [&](Regs& r) {
    parents.push_back(psp(r.ds).parent);
    exitWith(7);
  });
  program("C.COM", [&](Regs& r) {
    uint16_t self = r.ds;
    cSegs.push_back(self);
    parents.push_back(psp(self).parent);
    // Without giving memory back, C would leave no room for D.
    ASSERT_FALSE(int21(0x4A00, 0x40, self).cf);
    // The call's data goes into C's own block at 20h, inside the 40h paragraphs it kept.
    ASSERT_FALSE(exec("Z:\\D.COM", "", uint16_t(self + 0x20)).cf);
    EXPECT_EQ(currentPsp(), self);
    EXPECT_EQ(dos().dta(), FarPtr(self, 0x80));
    exitWith(uint8_t(returnCode() + 1));
  });
  uint16_t tsr = 0;
  std::vector<uint16_t> results;
  program("T.COM", [&](Regs& r) {
    tsr = r.ds;
    CodeArea own{uint16_t(tsr + 0x11), 0, 0x10};
    pc->setVector(0x60, pc->defineRoutine(own, kIretCode, [&](Regs&) {
      // The hook runs while another program is current. It makes T current so that C becomes T's
      // child, and puts the interrupted program back afterwards.
      uint16_t interrupted = currentPsp();
      int21(0x5000, tsr);
      Regs e = exec("Z:\\C.COM", "", uint16_t(tsr + 0x20));
      // A failed EXEC is recorded as FF00h plus the error, which cannot be mistaken for the
      // expected 8.
      results.push_back(e.cf ? uint16_t(0xFF00 | e.ax) : returnCode());
      int21(0x5000, interrupted);
    }));
    Regs k;
    k.ax = 0x3100;
    k.dx = 0x40;
    int21(k);
  });
  ASSERT_FALSE(exec("Z:\\T.COM", "").cf);
  // Measured with T already resident; the second round would show memory lost by the first.
  uint16_t largest = largestFree();
  for (int round = 0; round < 2; ++round) {
    Regs r;
    pc->Int(0x60, r);
    EXPECT_EQ(currentPsp(), root());
    EXPECT_EQ(largestFree(), largest);
  }
  EXPECT_EQ(results, (std::vector<uint16_t>{8, 8}));
  ASSERT_EQ(parents.size(), 4u);
  ASSERT_EQ(cSegs.size(), 2u);
  // C records its parent before it runs D, so each round adds T's segment and then C's.
  EXPECT_EQ(parents, (std::vector<uint16_t>{tsr, cSegs[0], tsr, cSegs[1]}));
}

TEST_F(DosExecTest, ExecFailures) {
  // It begins like an EXE file but is no registered program, so the answer is error 11, bad
  // format.
  std::ofstream(base + "/data.exe") << "MZ not one of ours";
  program("BIG.EXE", [](Regs&) {}, 0x40);
  struct Case {
    const char* name;
    uint8_t al;
    uint16_t error;
  };
  const Case cases[] = {
      {"Z:\\NOPE.COM", 0, 2},
      {"C:\\MISSING.EXE", 0, 2},
      {"C:\\DATA.EXE", 0, 11},
      {"Z:\\BIG.EXE", 1, 1},  // load without running is not offered
  };
  uint16_t start = firstUserMcb();
  // EXEC allocates before it can fail; an unchanged chain shows that a failed call gave everything
  // back.
  std::string before = chain(start);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Regs r = exec(c.name, "", 0, c.al);
    EXPECT_TRUE(r.cf);
    EXPECT_EQ(r.ax, c.error);
    EXPECT_EQ(chain(start), before);
  }

  // Too little memory: the program needs 10h + 40h paragraphs, 30h are left.
  uint16_t filler = int21(0x4800, uint16_t(largestFree() - 0x31)).ax;
  before = chain(start);
  Regs r = exec("Z:\\BIG.EXE", "");
  EXPECT_TRUE(r.cf);
  EXPECT_EQ(r.ax, 8);
  EXPECT_EQ(largestFree(), 0x30);  // the environment copy was given back
  int21(0x4900, 0, filler);
  // With the filler freed, the same program starts, so the lack of memory was the cause.
  EXPECT_FALSE(exec("Z:\\BIG.EXE", "").cf);
}

// The handler's answers are 0 ignore, 1 retry, 2 abort and 3 fail. An answer the flags do not
// allow is changed: ignore and retry become fail, and fail becomes abort.
TEST_F(DosExecTest, CriticalErrorAnswers) {
  struct Case {
    uint8_t major;
    // Bits 08h, 10h and 20h allow fail, retry and ignore. From version 3 on, flags with none of
    // them set reach the handler with all three added: 00h is seen as 38h and 01h as 39h. Version
    // 2 passes 00h, and fail counts as ignore there.
    uint8_t flags;
    uint8_t answer;
    int action;  // -1: the program is aborted
    uint8_t ahSeen;
  };
  const Case cases[] = {
      {5, 0x00, 0, 0, 0x38},    {5, 0x00, 1, 1, 0x38},  {5, 0x00, 3, 3, 0x38},
      {5, 0x01, 2, -1, 0x39},   {5, 0x18, 0, 3, 0x18},  {5, 0x30, 3, -1, 0x30},
      {5, 0x28, 1, 3, 0x28},    {2, 0x00, 3, 0, 0x00},  {3, 0x00, 7, -1, 0x38},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.major) << " " << int(c.flags) << " "
                                    << int(c.answer));
    config.versionMajor = c.major;
    boot();
    // A DOS function that meets a device error.
    dos().setFunction(0xF0, [this](Regs& r) { r.al() = dos().criticalError(r.dl(), 2, r.dh()); });
    Regs seen;
    uint8_t flagSeen = 0, inDosSeen = 0xFF;
    // An aborted program does not get past the call, so the value stays -1.
    int action = -1;
    FarPtr dosHandler = pc->vector(0x24);
    program("CRIT.COM", [&](Regs&) {
      pc->setVector(0x24, routine([&](Regs& h) {
        seen = h;
        flagSeen = mem().rb(dos().criticalErrorAddress());
        inDosSeen = mem().rb(dos().inDosAddress());
        h.al() = c.answer;
      }));
      Regs f;
      f.ax = 0xF000;
      // DL carries the flags and DH the driver error, as the function above reads them.
      f.dx = uint16_t(0x0200 | c.flags);  // driver error 2: not ready
      action = int21(f).al();
      exitWith(0);
    });
    ASSERT_FALSE(exec("Z:\\CRIT.COM", "").cf);
    EXPECT_EQ(seen.ah(), c.ahSeen);
    EXPECT_EQ(seen.al(), 2);
    EXPECT_EQ(seen.di & 0xFF, 2);
    EXPECT_EQ(seen.bp, pcmap::kDosSeg);
    EXPECT_EQ(flagSeen, 1);
    EXPECT_EQ(inDosSeen, 0);
    // An abort ends the program with type 2 and code 0.
    EXPECT_EQ(returnCode(), c.action < 0 ? 0x0200 : 0);
    if (c.action >= 0) {
      EXPECT_EQ(action, c.action);
    }
    EXPECT_EQ(pc->vector(0x24), dosHandler);
    // After an abort the interrupted DOS call does not finish, so ending the program has to reset
    // both flags.
    EXPECT_EQ(mem().rb(dos().criticalErrorAddress()), 0);
    EXPECT_EQ(mem().rb(dos().inDosAddress()), 0);
  }
}

}  // namespace
