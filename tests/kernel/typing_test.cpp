// Typing keys into the program in the foreground: jobs, paces, the hotkey's cancel, and the
// copy file typed a chunk at a time.
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "kernel/typing.h"
#include "tests/kernel/kernel_fixture.h"

namespace {

using namespace kernel;

constexpr uint16_t kAlt = 0x08, kLeftShift = 0x02;
constexpr uint8_t kScanQ = 0x10;
constexpr uint16_t kDataSeg = 0x0050;  // the test program's data: below DOS, left alone
constexpr uint8_t kWords = 0x00, kBytes = 0x01, kThenCopyFile = 0x80;

class KeyTyping : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    boot();
    ASSERT_EQ(start(), 0);
  }

  // Service 33 with the keys placed at kDataSeg:at.
  uint16_t typeKeys(const std::vector<uint16_t>& words, uint8_t pace, uint16_t at = 0) {
    for (size_t i = 0; i < words.size(); ++i) pc.mem.ww(FarPtr(kDataSeg, uint16_t(at + 2 * i)).linear(), words[i]);
    return callTypeKeys(uint16_t(words.size()), at, pace, kWords);
  }
  uint16_t typeText(const std::string& text, uint8_t pace, uint16_t at = 0) {
    pc.mem.write(FarPtr(kDataSeg, at).linear(), text.data(), text.size());
    return callTypeKeys(uint16_t(text.size()), at, pace, kBytes);
  }
  uint16_t callTypeKeys(uint16_t count, uint16_t at, uint8_t pace, uint8_t format) {
    Regs r;
    r.si = count;
    r.es = kDataSeg;
    r.di = at;
    r.dl() = pace;
    r.dh() = format;
    return service(kTypeKeys, 0, r).ax;
  }

  // The program's keyboard calls: INT 16h check, then read, while a key is there.
  std::optional<uint16_t> readKey() {
    Regs check;
    check.ax = 0x0100;
    pc.Int(0x16, check);
    if (check.zf) return std::nullopt;
    Regs read;
    pc.Int(0x16, read);
    return read.ax;
  }
  std::vector<uint16_t> readAll() {
    std::vector<uint16_t> keys;
    while (auto k = readKey()) keys.push_back(*k);
    return keys;
  }

  bool requested() { return (flags() & kPopupRequested) != 0; }
  // INT 28h outside DOS, as a program's idle call makes it.
  void idle() {
    Regs r;
    pc.Int(0x28, r);
  }
  bool typingOver() {
    const KernelState& s = state();
    return s.typing.count == 0 && s.typing.countdown == 0 && !s.copyFileActive && !requested();
  }

  // A program that takes every key the buffer holds at each tick and gives DOS its idle
  // moment when a pop-up is asked for, until typing is over (or maxTicks). Its keys, and
  // the pop-ups asked for meanwhile.
  struct Run {
    std::vector<uint16_t> keys;
    int popups = 0;
  };
  Run runTyping(int maxTicks) {
    Run run;
    for (int t = 0; t < maxTicks && !typingOver(); ++t) {
      tick();
      for (uint16_t k : readAll()) run.keys.push_back(k);
      if (requested()) {
        ++run.popups;
        idle();
      }
    }
    return run;
  }
  static std::string Characters(const std::vector<uint16_t>& keys) {
    std::string s;
    for (uint16_t k : keys) s += char(k & 0xFF);
    return s;
  }

  void writeCopyFile(const std::string& bytes) {
    std::ofstream(dir + "/pelma.cpy", std::ios::binary) << bytes;
  }
  void registerTypingHotkey() { ResidentKernel(pc, 0).registerTypingHotkey(kScanQ, kAlt | kLeftShift); }
  void pressTypingHotkey() { press(kScanQ, kAlt | kLeftShift); }
};

TEST_F(KeyTyping, TypeKeysTakesOneJobAtATime) {
  EXPECT_EQ(typeKeys({}, 2), kTypingRefused);  // nothing to type
  EXPECT_TRUE(typingOver());
  EXPECT_EQ(typeKeys({0x1E61, 0x3062}, 2), 0);
  // A second job while keys remain changes nothing.
  EXPECT_EQ(typeKeys({0x2E63}, 2, 0x100), kTypingRefused);
  Run run = runTyping(10);
  EXPECT_EQ(run.keys, (std::vector<uint16_t>{0x1E61, 0x3062}));
  EXPECT_EQ(run.popups, 0);
  // Done: the next job is taken.
  EXPECT_EQ(typeKeys({0x2E63}, 2), 0);
  EXPECT_EQ(runTyping(10).keys, (std::vector<uint16_t>{0x2E63}));
}

TEST_F(KeyTyping, CharactersBecomeTheKeysOfAUsKeyboard) {
  struct Case {
    uint8_t ch;
    uint16_t key;
  };
  const Case cases[] = {
      {'a', 0x1E61}, {'A', 0x1E41}, {'z', 0x2C7A}, {'1', 0x0231}, {'!', 0x0221}, {'0', 0x0B30},
      {' ', 0x3920}, {'~', 0x297E}, {'"', 0x2822}, {'?', 0x353F}, {'_', 0x0C5F}, {'|', 0x2B7C},
      {0x0D, 0x1C0D}, {0x0A, 0x1C0A},  // both line ends are Enter
      {0x11, 0x1311},                  // Ctrl-Q as the keyboard table has it
      {0x01, 0x1E01}, {0x1A, 0x2C1A}, {0x1B, 0x1A1B}, {0x1C, 0x2B1C}, {0x1E, 0x071E}, {0x1F, 0x0C1F},
      {0x7F, 0x0E7F}, {0x00, 0x0000},
      {0x82, 0x0082}, {0xFF, 0x00FF},  // no key: the character alone
  };
  std::string text;
  std::vector<uint16_t> expected;
  for (const Case& c : cases) {
    text += char(c.ch);
    expected.push_back(c.key);
    EXPECT_EQ(TypedKeyWord(c.ch), c.key) << std::hex << int(c.ch);
  }
  ASSERT_EQ(typeText(text, 2), 0);
  EXPECT_EQ(runTyping(20).keys, expected);
}

TEST_F(KeyTyping, ThePaceSaysHowManyKeysATickTypes) {
  const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789";  // more than the buffer holds
  struct Case {
    uint8_t pace;
    size_t firstTick;  // keys in the buffer after one tick, the program reading none
  };
  for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 15}}) {
    ASSERT_EQ(typeText(text, c.pace), 0);
    tick();
    std::vector<uint16_t> first = readAll();
    EXPECT_EQ(first.size(), c.firstTick) << int(c.pace);
    // A full buffer keeps the rest waiting: nothing is lost.
    Run rest = runTyping(100);
    EXPECT_EQ(Characters(first) + Characters(rest.keys), text) << int(c.pace);
  }
}

TEST_F(KeyTyping, PaceThreeHandsOneKeyToEachKeyboardCall) {
  ASSERT_EQ(typeText("abc", 3), 0);
  tick();
  tick();  // the slot is taken: the next key waits
  EXPECT_TRUE(biosRingEmpty());
  EXPECT_EQ(readKey(), std::optional<uint16_t>(0x1E61));
  EXPECT_EQ(readKey(), std::nullopt);  // the same tick gives no second key
  tick();
  EXPECT_EQ(readKey(), std::optional<uint16_t>(0x3062));
  tick();
  EXPECT_EQ(readKey(), std::optional<uint16_t>(0x2E63));
  EXPECT_EQ(readKey(), std::nullopt);
  EXPECT_TRUE(typingOver());
}

// The hotkey drops the keys left; whichever comes first, the next TypeKeys or a pop-up,
// hears of it.
TEST_F(KeyTyping, TheHotkeyCancelsAJob) {
  for (bool popupFirst : {false, true}) {
    SCOPED_TRACE(popupFirst ? "pop-up first" : "TypeKeys first");
    ASSERT_EQ(typeText("abcdefgh", 0), 0);
    tick();
    press(kScanQ, kAlt);  // Alt+Q: the editor's hotkey
    EXPECT_TRUE(requested());
    EXPECT_EQ(state().typing.count, 0);
    if (popupFirst) {
      int calls = loopCalls;
      idle();
      EXPECT_EQ(loopCalls, calls + 1);
      EXPECT_EQ(typeText("x", 0), 0);
    } else {
      EXPECT_EQ(typeText("x", 0), kTypingWasCancelled);  // and "x" is not taken
      EXPECT_EQ(typeText("x", 0), 0);
      idle();
    }
    EXPECT_EQ(Characters(runTyping(20).keys), "ax");
  }
}

// ---- The copy file ----

TEST_F(KeyTyping, TheTypingHotkeyTypesTheCopyFileWithCrLfAsCr) {
  registerTypingHotkey();
  writeCopyFile("one\r\ntwo\r\nthree\n");
  pressTypingHotkey();
  ASSERT_TRUE(requested());
  EXPECT_TRUE(biosRingEmpty());  // the hotkey is swallowed
  idle();
  Run run = runTyping(100);
  EXPECT_EQ(Characters(run.keys), "one\rtwo\rthree\n");
  EXPECT_EQ(run.keys[3], 0x1C0D);
  EXPECT_EQ(run.keys.back(), 0x1C0A);
  EXPECT_EQ(loopCalls, 0);  // the editor never came up
  EXPECT_EQ(run.popups, 0);  // one chunk, shorter than 256 bytes: the file is done
  EXPECT_TRUE(typingOver());
}

TEST_F(KeyTyping, CopyFilesOfChunkSizes) {
  std::mt19937 random(7);
  auto text = [&](size_t n) {
    std::string s;
    while (s.size() < n) {
      size_t line = random() % 90;
      for (size_t i = 0; i < line && s.size() < n; ++i) s += char(' ' + random() % 95);
      if (s.size() < n) s += '\n';
    }
    return s;
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::string typed;
    int popups;  // asked for by the kernel: one for each chunk after the first
  };
  std::string full = text(256);
  std::string big = text(70000);
  const Case cases[] = {
      // The CR ends the first chunk; its LF begins the next and is typed as Enter too.
      {"a chunk ending in CR", std::string(255, 'x') + "\r\ny", std::string(255, 'x') + "\r\ny", 1},
      {"CR LF inside a chunk", std::string(254, 'x') + "\r\ny", std::string(254, 'x') + "\ry", 1},
      // One chunk, then a read of nothing that ends the typing.
      {"exactly 256 bytes", full, full, 1},
      {"257 bytes", full + "z", full + "z", 1},
      // More than a 16-bit offset reaches: typed whole.
      {"70,000 bytes", big, big, 273},
  };
  registerTypingHotkey();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeCopyFile(c.bytes);
    pressTypingHotkey();
    idle();
    Run run = runTyping(20000);
    EXPECT_TRUE(typingOver());
    EXPECT_EQ(run.popups, c.popups);
    ASSERT_EQ(run.keys.size(), c.typed.size());
    EXPECT_TRUE(Characters(run.keys) == c.typed);
  }
}

// Format bit 7: when the job is typed and the program has taken its keys, the kernel asks
// for the pop-up that types the copy file.
TEST_F(KeyTyping, AJobMayGoOnWithTheCopyFile) {
  writeCopyFile("file");
  pc.mem.write(FarPtr(kDataSeg, 0).linear(), "job ", 4);
  ASSERT_EQ(callTypeKeys(4, 0, 2, kBytes | kThenCopyFile), 0);
  tick();
  EXPECT_EQ(Characters(readAll()), "job ");
  tick();
  tick();
  EXPECT_FALSE(requested());
  tick();  // the third tick with an empty buffer
  EXPECT_TRUE(requested());
  EXPECT_EQ(state().popupCode, kPopupNextChunk);
  Run run = runTyping(20);
  EXPECT_EQ(Characters(run.keys), "file");
  EXPECT_EQ(loopCalls, 0);
}

TEST_F(KeyTyping, AMissingCopyFileEndsTheTypingWithoutAWord) {
  registerTypingHotkey();
  pressTypingHotkey();
  ASSERT_TRUE(requested());
  idle();
  EXPECT_TRUE(typingOver());
  EXPECT_TRUE(biosRingEmpty());
  EXPECT_TRUE(host.tones().empty());
  EXPECT_EQ(loopCalls, 0);
}

// Pressed again while the keys of a chunk are typed, or while the next chunk is due, the
// typing hotkey stops the copy file; its next press types it from the start.
TEST_F(KeyTyping, TheTypingHotkeyCancelsTheCopyFileForGood) {
  registerTypingHotkey();
  std::string text(1000, 'x');
  writeCopyFile(text);
  for (bool keysLeft : {true, false}) {
    SCOPED_TRACE(keysLeft ? "keys left" : "the next chunk due");
    pressTypingHotkey();
    idle();
    tick();
    EXPECT_EQ(readAll().size(), 15u);
    // A program's job waits its turn.
    EXPECT_EQ(typeText("abc", 2, 0x100), kTypingRefused);
    while (!keysLeft && state().typing.count != 0) {
      tick();
      readAll();
    }
    pressTypingHotkey();
    Run rest = runTyping(200);
    EXPECT_TRUE(rest.keys.empty());
    EXPECT_TRUE(typingOver());
    EXPECT_EQ(loopCalls, 0);
  }
  pressTypingHotkey();
  EXPECT_EQ(Characters(runTyping(2000).keys), text);
}

// The pop-up of the next chunk refused (DOS busy all along): the copy file waits, and the
// editor's next pop-up types the chunk after the editor.
TEST_F(KeyTyping, ARefusedChunkFollowsTheEditor) {
  registerTypingHotkey();
  std::string text = std::string(300, 'x');
  writeCopyFile(text);
  pressTypingHotkey();
  idle();
  std::vector<uint16_t> keys;
  while (!requested()) {
    tick();
    for (uint16_t k : readAll()) keys.push_back(k);
  }
  uint32_t inDos = state().block.inDos.linear();
  pc.mem.wb(inDos, 2);
  for (int i = 0; i < 8; ++i) idle();
  EXPECT_FALSE(requested());
  pc.mem.wb(inDos, 0);
  EXPECT_EQ(keys.size(), 256u);
  press(kScanQ, kAlt);
  idle();
  EXPECT_EQ(loopCalls, 1);
  Run rest = runTyping(200);
  EXPECT_EQ(Characters(keys) + Characters(rest.keys), text);
}

}  // namespace
