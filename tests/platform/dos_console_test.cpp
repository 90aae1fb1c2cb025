/*
 * Checks the DOS console calls of an emulated PC by typing input into a headless host, issuing INT
 * 21h and comparing registers, guest memory, echoed output and unread input. The first fixture
 * installs BIOS and DOS directly and calls from the test itself. The second boots the PC and
 * starts a program through EXEC, so that Ctrl-C has a process to end. Input and output live in the
 * host across the rows of a table, so rows clear the output before the call and leftovers must be
 * drained where a row leaves some.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/bios/bios.h"
#include "platform/boot.h"
#include "platform/dos/dos.h"
#include "platform/dos/processes.h"
#include "platform/host/headless_host.h"
#include "platform/pc.h"
#include "platform/settings.h"

namespace {

constexpr uint16_t kBufSeg = 0x3000;
// Linear address of kBufSeg:0000, 0x3000 << 4 = 0x30000. Memory accesses take this form, while
// int21() passes the segment in DS.
constexpr uint32_t kBuf = uint32_t(kBufSeg) << 4;

class DosConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc.setBios(std::make_unique<bios::Bios>(pc, bios::BiosConfig{}));
    pc.bios()->install();
    pc.setDos(std::make_unique<dos::Dos>(pc, dos::DosConfig{}));
    pc.dos()->install();
    // Drops whatever the installs printed, so that a test compares its own output alone.
    host.clearOutput();
  }

  // DX is an offset into the buffer segment for calls that take a pointer and a plain value for
  // the others, such as the character of 02h. The returned registers are those the call left
  // behind.
  Regs int21(uint16_t ax, uint16_t dx = 0) {
    Regs r;
    r.ax = ax;
    r.dx = dx;
    r.ds = kBufSeg;
    pc.Int(0x21, r);
    return r;
  }

  // Buffered input into a buffer of the given size; returns the stored text (without the CR)
  // after checking the layout around it.
  std::string readLine(uint8_t size) {
    // The filler exposes bytes the call failed to write: an untouched count would read 0xEE = 238
    // and fail the check against the small sizes used here. 300 bytes cover the largest buffer, 2
    // + 255.
    pc.mem.fill(kBuf, 0xEE, 300);
    pc.mem.wb(kBuf, size);
    int21(0x0A00, 0);
    EXPECT_EQ(pc.mem.rb(kBuf), size);
    uint8_t n = pc.mem.rb(kBuf + 1);
    // The size counts the CR too, so the text is strictly shorter: size 4 holds three characters
    // and the CR.
    EXPECT_LT(n, size);
    EXPECT_EQ(pc.mem.rb(kBuf + 2 + n), 0x0D);
    std::string text(n, '\0');
    pc.mem.read(kBuf + 2, text.data(), n);
    return text;
  }

  // Reads until the host reports a negative value, so it also empties the input for the next row.
  std::string remainingInput() {
    std::string rest;
    for (int c; (c = host.readByte()) >= 0;) rest.push_back(char(c));
    return rest;
  }

  // Hooks an interrupt with a routine of the test.
  void hook(uint8_t n, NativeRoutine fn) { pc.setVector(n, pc.defineRoutine(area, kIretCode, std::move(fn))); }

  // Reads the flag from guest memory, so a hooked handler can record its value while the interrupt
  // is still running.
  uint8_t inDos() { return pc.mem.rb(pc.dos()->inDosAddress()); }

  // Declared before pc, which keeps a reference to it: members are built in this order and
  // destroyed in reverse.
  HeadlessHost host;
  Pc pc{host};
  CodeArea area{0x2F00, 0, 0x100};
};

struct LineCase {
  const char* name;
  bool cooked;
  uint8_t size;
  std::string input;
  std::string line;    // stored text
  std::string echo;    // console output
  std::string rest;    // input left behind
};

TEST_F(DosConsoleTest, BufferedInput) {
  // Cooked rows expect no echo from DOS; raw rows expect DOS to echo and edit key by key. With
  // size 3, "abcd" stores "ab" and rings once each for c and d. Control character 01h echoes as
  // the two columns ^A, so deleting it takes two backspaces, two spaces and two more backspaces.
  const LineCase cases[] = {
      {"cooked short line", true, 10, "hello\nnext", "hello", "", "next"},
      {"cooked CR LF", true, 10, "hi\r\nnext", "hi", "", "next"},
      {"cooked CR inside the line", true, 10, "a\rb\n", "a\rb", "", ""},
      {"cooked overflow drops the rest of the line", true, 4, "abcdef\nX", "abc", "", "X"},
      {"cooked exactly full", true, 4, "abc\n", "abc", "", ""},
      {"cooked end of input", true, 10, "", "", "", ""},
      {"cooked last line without LF", true, 10, "par", "par", "", ""},
      {"raw short line", false, 10, "hi\rnext", "hi", "hi\r", "next"},
      {"raw CR LF leaves the LF", false, 10, "ok\r\n", "ok", "ok\r", "\n"},
      {"raw overflow rings", false, 3, "abcd\r", "ab", "ab\a\a\r", ""},
      {"raw backspace", false, 10, "abx\bc\r", "abc", "abx\b \bc\r", ""},
      {"raw delete at the start", false, 10, "\x7Fq\r", "q", "q\r", ""},
      {"raw control character", false, 10, "a\x01\x7F\x02\r", "a\x02", "a^A\b\b  \b\b^B\r", ""},
      {"raw LF is not stored", false, 10, "a\nb\r", "ab", "a\r\nb\r", ""},
      {"raw end of input", false, 10, "par", "par", "par", ""},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    host.setCooked(c.cooked);
    host.typeConsole(c.input);
    host.clearOutput();
    EXPECT_EQ(readLine(c.size), c.line);
    EXPECT_EQ(host.output(), c.echo);
    // Must come after the call, since it drains the same input the call reads.
    EXPECT_EQ(remainingInput(), c.rest);
  }
}

// Size 0 has no room even for the CR, so the call must leave both the count byte, marked 0x55, and
// the typed line alone.
TEST_F(DosConsoleTest, BufferedInputOfSizeZeroReadsNothing) {
  host.typeConsole("abc\n");
  pc.mem.wb(kBuf, 0);
  pc.mem.wb(kBuf + 1, 0x55);
  int21(0x0A00, 0);
  EXPECT_EQ(pc.mem.rb(kBuf + 1), 0x55);
  EXPECT_EQ(remainingInput(), "abc\n");
}

TEST_F(DosConsoleTest, WaitingForALineIssuesInt28InsideDos) {
  // Type-ahead is thrown away by 0Ch; the line arrives while DOS idles.
  int idleCalls = 0;
  uint8_t inDosSeen = 0;
  hook(0x28, [&](Regs&) {
    inDosSeen = inDos();
    // The two queued keys end the first two waits; the third idle call supplies the line that lets
    // 0Ah return. "stale" would have satisfied it without any idling had 0Ch not flushed it.
    if (++idleCalls == 3) host.typeConsole("fresh\n");
  });
  // Each key the host hands over ends one idle wait.
  host.queueKey(KeyEvent{0x1E, 'a', 0});
  host.queueKey(KeyEvent{0x9E, 0, 0});
  host.typeConsole("stale\n");
  pc.mem.wb(kBuf, 20);
  int21(0x0C0A, 0);
  EXPECT_EQ(idleCalls, 3);
  EXPECT_EQ(inDosSeen, 1);
  // The level seen during the wait was 1; it must be back at 0 once the call has returned.
  EXPECT_EQ(inDos(), 0);
  ASSERT_EQ(pc.mem.rb(kBuf + 1), 5);
  EXPECT_EQ(pc.mem.readString(kBuf + 2, 5), "fresh");
}

// The host's idle moment of the prompt: INT 28h one level further inside DOS than its caller,
// InDOS as it was afterwards.
TEST_F(DosConsoleTest, IdlingAtThePromptIssuesInt28InsideDos) {
  for (uint8_t before : {0, 1, 2}) {
    SCOPED_TRACE(int(before));
    int idleCalls = 0;
    uint8_t inDosSeen = 0;
    // Hooked anew in each pass because the routine refers to this pass's local variables.
    hook(0x28, [&](Regs&) {
      ++idleCalls;
      inDosSeen = inDos();
    });
    // Starting at 1 and 2 tells counting from plain setting and clearing: from 2 the handler must
    // see 3, and 2 must be back afterwards.
    pc.mem.wb(pc.dos()->inDosAddress(), before);
    pc.dos()->idleAtPrompt();
    EXPECT_EQ(idleCalls, 1);
    EXPECT_EQ(inDosSeen, before + 1);
    EXPECT_EQ(inDos(), before);
  }
}

TEST_F(DosConsoleTest, OutputFunctions) {
  struct Case {
    const char* name;
    uint16_t ax, dx;
    std::string memory;  // at DS:DX
    std::string output;
    uint8_t al;
  };
  // The text behind the dollar sign must not appear. 0xFE is the highest DL that 06h prints, as
  // 0xFF asks for input instead.
  const Case cases[] = {
      {"09h up to the dollar", 0x0900, 0x10, "Hello, world\r\n$more", "Hello, world\r\n", '$'},
      {"09h empty", 0x0900, 0x10, "$", "", '$'},
      {"02h", 0x0200, 'x', "", "x", 'x'},
      {"06h output", 0x0600, 0xFE, "", "\xFE", 0xFE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.clearOutput();
    pc.mem.write(kBuf + c.dx, c.memory.data(), c.memory.size());
    Regs r = int21(c.ax, c.dx);
    EXPECT_EQ(host.output(), c.output);
    EXPECT_EQ(r.al(), c.al);
  }
}

TEST_F(DosConsoleTest, CharacterInputFunctions) {
  struct Case {
    const char* name;
    bool cooked;
    uint16_t ax, dx;
    std::string input;
    uint8_t al;
    // Compared for the 06h rows alone, including 06h reached through 0Ch.
    bool zf;
    std::string echo;
  };
  const Case cases[] = {
      {"01h raw echoes", false, 0x0100, 0, "ab", 'a', false, "a"},
      {"01h cooked leaves the echo to the host", true, 0x0100, 0, "ab", 'a', false, ""},
      {"01h at the end of input", false, 0x0100, 0, "", 0x1A, false, ""},
      {"07h", false, 0x0700, 0, "q", 'q', false, ""},
      {"08h", false, 0x0800, 0, "\x1B", 0x1B, false, ""},
      {"07h passes Ctrl-C", false, 0x0700, 0, "\x03", 0x03, false, ""},
      {"06h input ready", false, 0x0600, 0xFF, "z", 'z', false, ""},
      {"06h no input", false, 0x0600, 0xFF, "", 0, true, ""},
      {"06h passes Ctrl-C", false, 0x0600, 0xFF, "\x03", 0x03, false, ""},
      {"0Bh input ready", false, 0x0B00, 0, "k", 0xFF, false, ""},
      {"0Bh no input", false, 0x0B00, 0, "", 0x00, false, ""},
      {"0Ch flushes before 06h", false, 0x0C06, 0xFF, "old", 0, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Throws away what the previous row left: the first one types "ab" but reads just the a.
    remainingInput();
    host.setCooked(c.cooked);
    host.typeConsole(c.input);
    host.clearOutput();
    Regs r;
    r.ax = c.ax;
    r.dx = c.dx;
    // Starts as the opposite of the expected flag, so a call that leaves ZF untouched fails.
    // int21() cannot preset it, hence the registers are built here.
    r.zf = !c.zf;
    pc.Int(0x21, r);
    EXPECT_EQ(r.al(), c.al);
    if (c.ax >> 8 == 0x06 || c.ax == 0x0C06) {
      EXPECT_EQ(r.zf, c.zf);
    }
    EXPECT_EQ(host.output(), c.echo);
  }
}

TEST_F(DosConsoleTest, CtrlCWithAHandlerThatContinues) {
  int breaks = 0;
  uint8_t inDosSeen = 0xFF;
  hook(0x23, [&](Regs& r) {
    ++breaks;
    inDosSeen = inDos();
    // Returning with carry clear tells DOS to carry on, and the interrupted input call starts
    // over.
    r.cf = false;
  });
  struct Case {
    const char* name;
    bool cooked;
    uint16_t ax;
    std::string input;
    std::string line;  // for 0Ah; else the character in AL
    std::string echo;
  };
  // The split literal keeps c and d out of the hex escape before them. In the raw line, x is
  // echoed, then dropped at Ctrl-C, and just y is stored.
  const Case cases[] = {
      {"cooked line starts over", true, 0x0A00, "ab\x03" "cd\n", "cd", "^C\r\n"},
      {"raw line starts over", false, 0x0A00, "x\x03y\r", "y", "x^C\r\ny\r"},
      {"01h reads on", false, 0x0100, "\x03q", "q", "^C\r\nq"},
      {"08h reads on", false, 0x0800, "\x03w", "w", "^C\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    breaks = 0;
    host.setCooked(c.cooked);
    host.typeConsole(c.input);
    host.clearOutput();
    if (c.ax == 0x0A00) {
      EXPECT_EQ(readLine(20), c.line);
    } else {
      EXPECT_EQ(std::string(1, char(int21(c.ax).al())), c.line);
    }
    EXPECT_EQ(breaks, 1);
    // Unlike the idle interrupt, the break handler runs with InDOS at 0.
    EXPECT_EQ(inDosSeen, 0);
    EXPECT_EQ(host.output(), c.echo);
  }
}

}  // namespace

// Ctrl-C inside a program started by EXEC.
class DosConsoleBreakTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PcSettings s;
    s.dos.drives.roots = {{'C', "/tmp"}};
    bootPc(pc, s);
  }

  // EXEC from the command processor; the return word (type, code) of 4Dh.
  uint16_t run(const std::string& name) {
    FarPtr at = pc.dos()->processes().rootScratch();
    uint32_t lin = at.linear();
    pc.mem.writeString(lin, name);
    pc.mem.wb(lin + 0x80, 0);
    pc.mem.wb(lin + 0x81, '\r');
    // The parameter block is a word and three far pointers, 2 + 3 * 4 = 14 bytes. A zero
    // environment word hands down the caller's environment; the pointer at offset 2 leads to the
    // empty command tail.
    pc.mem.fill(lin + 0x100, 0, 14);
    pc.mem.wfar(lin + 0x102, at.advanced(0x80));
    Regs r;
    r.ax = 0x4B00;
    r.ds = r.es = at.seg;
    r.dx = at.off;
    r.bx = uint16_t(at.off + 0x100);
    pc.Int(0x21, r);
    EXPECT_FALSE(r.cf) << "EXEC error " << r.ax;
    r.ax = 0x4D00;
    pc.Int(0x21, r);
    return r.ax;
  }

  HeadlessHost host;
  Pc pc{host};
  CodeArea area{0xCC00, 0, 0x10};
};

TEST_F(DosConsoleBreakTest, CtrlCEndsTheProgramUnlessItsHandlerContinues) {
  struct Case {
    const char* name;
    bool ownHandler;
    // Type 1 is an end by Ctrl-C, giving 0x0100; type 0 is a normal exit, here with code 7 from
    // 4C07h, giving 0x0007.
    uint16_t result;  // type in the high byte, code in the low byte
    std::string line;
  };
  const Case cases[] = {
      {"DOS's own handler ends the program", false, 0x0100, "(not reached)"},
      {"a handler that returns goes on reading", true, 0x0007, "go"},
  };
  FarPtr goOn = pc.defineRoutine(area, kIretCode, [](Regs& r) { r.cf = false; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Keeps this text when DOS ends the program inside 0Ah, because the assignment after that call
    // is then not reached.
    std::string line = "(not reached)";
    // Registered again in each pass, since the routine refers to this pass's c and line.
    pc.dos()->registerProgram(dos::NativeProgram{"READER.EXE", 0x10, [&](Pc& p, Regs& entry) {
      Regs r;
      // Function 25h points vector 23h at goOn from within the program; otherwise DOS's own
      // handler stays in charge.
      if (c.ownHandler) {
        r.ax = 0x2523;
        r.ds = goOn.seg;
        r.dx = goOn.off;
        p.Int(0x21, r);
      }
      uint32_t buf = FarPtr(entry.ds, 0x80).linear();
      p.mem.wb(buf, 20);
      r.ax = 0x0A00;
      r.ds = entry.ds;
      r.dx = 0x80;
      p.Int(0x21, r);
      line = p.mem.readString(buf + 2, p.mem.rb(buf + 1));
      r.ax = 0x4C07;
      p.Int(0x21, r);
    }, ""});
    host.typeConsole("\x03go\n");
    host.clearOutput();
    EXPECT_EQ(run("Z:\\READER.EXE"), c.result);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(host.output(), "^C\r\n");
    // Holds also when the program was ended in the middle of a DOS call, where the normal way out
    // of 0Ah was not taken.
    EXPECT_EQ(pc.mem.rb(pc.dos()->inDosAddress()), 0);
    while (host.readByte() >= 0) continue;  // what the ended program left unread
  }
}
