// Macro files: what MacroWrite puts on disk, reading it back in another run (with MacroRead
// and with -L), a plain key assignment, files that are refused, and the start-up macro of -E.
#include <functional>
#include <string>
#include <vector>

#include "editor/base/commands.h"
#include "editor/ui/key_reader.h"
#include "host/command_processor.h"
#include "tests/editor/macro_scenario.h"

namespace {

class MacroFiles : public MacroScenario {
 protected:
  // Runs pt twice on a.txt ("one"), reading the macro file once with -L and once with MacroRead;
  // each time, at the first idle after the read, `check` sees the table and types a key, and the
  // lines are then `after`.
  void readBothWays(const std::string& file, const std::function<void()>& check,
                    const std::vector<std::string>& after) {
    for (const char* how : {"-L", "MacroRead"}) {
      SCOPED_TRACE(how);
      writeFile("a.txt", "one\r\n");
      std::string tail = "a.txt";
      if (std::string(how) == "-L") {
        tail = "-L" + file + " a.txt";
      } else {
        atIdle([&] { type("<Esc> m r"); });
        answer("Macro file to read:", file);
      }
      atIdle(check);
      atIdle([&] { EXPECT_EQ(lines(), after); });
      EXPECT_EQ(run(tail), 0);
    }
  }
};

// Pairs of the type-a-character command (0x28, decimal 40) and its character, so the body is four
// bytes. Neither "h" nor "i" is a hex digit, so each \x28 escape ends where it should; a letter
// such as "a" would need a split literal.
const std::string kHi = std::string("\x28h\x28i", 4);

TEST_F(MacroFiles, AMacroWrittenToAFileBehavesTheSameInAnotherRun) {
  writeFile("a.txt", "one\r\n");
  atIdle([&] { type("<Ctrl-M> <Alt-T> hi <Ctrl-M> <Esc> m w"); });
  answer("Macro file to write:", "keys.mac");
  atIdle([&] { EXPECT_EQ(D().base.loop.lastResult, 1); });
  EXPECT_EQ(run("a.txt"), 0);
  EXPECT_EQ(readFile("keys.mac"), MacroEntry(kAltT, kHi));

  // Read back with -L and with MacroRead, Alt-T types "hi" again.
  readBothWays("keys.mac", [&] {
    EXPECT_EQ(commandOf(kAltT), cmd::MacroPlay);
    EXPECT_EQ(macroTable(), MacroEntry(kAltT, kHi));
    type("<Alt-T>");
  }, {"hione"});
}

TEST_F(MacroFiles, WritingOverAnExistingFileAsksFirst) {
  writeFile("a.txt", "one\r\n");
  writeFile("keys.mac", "old");
  atIdle([&] { type("<Ctrl-M> <Alt-T> hi <Ctrl-M> <Esc> m w"); });
  answer("Macro file to write:", "keys.mac");
  atIdle([&] {
    EXPECT_TRUE(onScreen("Overlay existing file?")) << screenText();
    type("n");
  });
  // No asks for the name again.
  answer("Macro file to write:", "keys.mac");
  atIdle([&] {
    EXPECT_EQ(readFile("keys.mac"), "old");
    type("y");
  });
  atIdle([&] { EXPECT_EQ(D().base.loop.lastResult, 1); });
  EXPECT_EQ(run("a.txt"), 0);
  EXPECT_EQ(readFile("keys.mac"), MacroEntry(kAltT, kHi));
}

TEST_F(MacroFiles, NothingToWriteWithoutRecordedMacros) {
  writeFile("a.txt", "one\r\n");
  atIdle([&] { type("<Esc> m w"); });
  expectError("No macros defined.");
  atIdle([&] {
    EXPECT_EQ(D().base.loop.lastResult, 0);
    EXPECT_FALSE(onScreen("Macro file to write:"));
  });
  EXPECT_EQ(run("a.txt"), 0);
  EXPECT_EQ(listing(), std::vector<std::string>{"a.txt"});
}

TEST_F(MacroFiles, AnEntryOfOneByteAssignsTheCommandToTheKey) {
  writeFile("a.txt", "one\r\n");
  const uint16_t kF9 = 0x43;
  // The body length decides: one byte goes into the key's own command slot, while the longer Alt-T
  // entry in the same file still binds its key to MacroPlay.
  writeFile("find.mac", MacroEntry(kF9, std::string(1, char(cmd::Find))) +
                            MacroEntry(kAltT, kHi));
  atIdle([&] {
    EXPECT_EQ(commandOf(kF9), cmd::Find);
    EXPECT_EQ(commandOf(kAltT), cmd::MacroPlay);
    type("<F9>");
  });
  atIdle([&] {
    EXPECT_TRUE(onScreen("Search for:")) << screenText();
    type("<Esc>");
  });
  EXPECT_EQ(run("-Lfind.mac a.txt"), 0);
}

TEST_F(MacroFiles, AMacroThatReadsAMacroFileEndsThere) {
  writeFile("a.txt", "one\r\n");
  // Alt-T reads other.mac and then types "z"; other.mac holds nothing but bytes of 40, which
  // the rest of Alt-T's place in the table would type as "(".
  std::string body(1, char(cmd::MacroRead));
  for (char c : std::string("other.mac")) body += std::string({char(cmd::TypeChar), c});
  body += char(cmd::Return);
  body += std::string({char(cmd::TypeChar), 'z'});
  writeFile("first.mac", MacroEntry(kAltT, body));
  writeFile("other.mac", MacroEntry(0x15, std::string(200, char(cmd::TypeChar))));
  atIdle([&] { type("<Alt-T>"); });
  atIdle([&] {
    EXPECT_FALSE(D().base.keys.macro.playing);
    EXPECT_EQ(macroTable(), MacroEntry(0x15, std::string(200, char(cmd::TypeChar))));
    EXPECT_EQ(lines(), std::vector<std::string>{"one"});
  });
  EXPECT_EQ(run("-Lfirst.mac a.txt"), 0);
}

struct BadFileCase {
  const char* what;
  std::string bytes;
  const char* error;  // "" for none
};

TEST_F(MacroFiles, ARefusedFileLeavesNoMacrosAndNoKeyChanged) {
  const std::string hi = MacroEntry(kAltT, kHi);
  const BadFileCase cases[] = {
      {"empty", "", ""},
      {"fewer bytes than an entry's head", hi.substr(0, 3), ""},
      {"a body past the end", MacroEntry(kAltT, kHi + "xy").substr(0, 8),
       "Invalid macro filesize."},
      {"a whole entry, then a cut one", hi + hi.substr(0, 6), "Invalid macro filesize."},
      {"a negative length", MacroEntry(kAltT, "") .replace(0, 2, "\xff\xff") + kHi,
       "Invalid macro filesize."},
      {"no room for the end marker", MacroEntry(kAltT, std::string(2043, 'a')),
       "Invalid macro filesize."},
      {"larger than the table", MacroEntry(kAltT, std::string(2996, 'a')),
       "Invalid macro filesize."},
  };
  writeFile("a.txt", "one\r\n");
  writeFile("good.mac", MacroEntry(0x15, kHi));
  for (const BadFileCase& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("bad.mac", c.bytes);
    if (*c.error) expectError(c.error);
    atIdle([&] {
      EXPECT_TRUE(macroTableEmpty());
      EXPECT_EQ(commandOf(kAltT), cmd::NoCommand);
      // The macros read before are gone; their key keeps playing, now nothing.
      EXPECT_EQ(commandOf(0x15), cmd::MacroPlay);
      type("<Alt-Y> <Alt-T>");
    });
    atIdle([&] { EXPECT_EQ(lines(), std::vector<std::string>{"one"}); });
    EXPECT_EQ(run("-Lgood.mac -Lbad.mac a.txt"), 0);
  }
}

// Whole entries followed by fewer bytes than an entry's head: the entries are bound, the stray
// bytes are no entry and the table keeps them free.
TEST_F(MacroFiles, StrayBytesBehindTheLastEntryAreLeftOut) {
  const std::string entry("\x07\x00\x71\x00\x28\x61\x28\x62\x28\x63\x2C", 11);  // Alt-F10
  writeFile("stray.mac", entry + "\x28");
  readBothWays("stray.mac", [&] {
    EXPECT_FALSE(onScreen("Invalid macro filesize.")) << screenText();
    EXPECT_EQ(macroTable(), entry);
    EXPECT_EQ(D().base.loop.macroFree, 2048 - 11);
    EXPECT_EQ(commandOf(0x71), cmd::MacroPlay);
    type("<Alt-F10>");
  }, {"abc", "one"});
}

TEST_F(MacroFiles, AFileThatLeavesJustTheEndMarkerIsRead) {
  writeFile("a.txt", "one\r\n");
  // 2046 bytes: two entries, the table's last two bytes left for the end marker.
  std::string big = MacroEntry(0x15, std::string(1000, char(cmd::CursorUp)));
  writeFile("full.mac", big + MacroEntry(kAltT, kHi + std::string(1034, char(cmd::BegLine))));
  atIdle([&] {
    EXPECT_EQ(D().base.loop.macroFree, 2);
    EXPECT_EQ(commandOf(kAltT), cmd::MacroPlay);
    type("<End> <Alt-T>");
  });
  atIdle([&] { EXPECT_EQ(lines(), std::vector<std::string>{"onehi"}); });
  EXPECT_EQ(run("-Lfull.mac a.txt"), 0);
}

TEST_F(MacroFiles, AMissingFileIsReportedOnTheCommandLine) {
  writeFile("a.txt", "one\r\n");
  expectError("Error opening file.");
  atIdle([&] { EXPECT_TRUE(macroTableEmpty()); });
  // A missing macro file does not stop the editor: it reports the error, opens the text and exits
  // with 0.
  EXPECT_EQ(run("-Lnone.mac a.txt"), 0);
}

struct StartupCase {
  const char* what;
  std::string bytes;
  std::string line;  // after the pop-up
};

TEST_F(MacroFiles, TheStartupMacroPlaysAtThePopUp) {
  // The key in the entry does not matter, as the Alt-T case plays too, and the second entry is
  // left alone. A body cut to 3 of its 4 bytes plays nothing at all, not even the "h" that is
  // complete.
  const StartupCase cases[] = {
      {"an entry", MacroEntry(kScrapKey, kHi), "hione"},
      {"the first entry of a macro file", MacroEntry(kAltT, kHi) + MacroEntry(0x15, "\x28x"),
       "hione"},
      {"a body the file cuts short", MacroEntry(kScrapKey, kHi).substr(0, 7), "one"},
      {"less than the head", "\x04\x00", "one"},
  };
  for (const StartupCase& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("a.txt", "one\r\n");
    writeFile("start.mac", c.bytes);
    // No keys are sent, so any change to the line comes from the start-up macro.
    atIdle([&] { EXPECT_EQ(lines(), std::vector<std::string>{c.line}); });
    EXPECT_EQ(run("-Estart.mac a.txt"), 0);
  }
}

TEST_F(MacroFiles, TheStartupMacroPlaysAtEveryPopUp) {
  writeFile("a.txt", "one\r\n");
  writeFile("start.mac", MacroEntry(kScrapKey, kHi));
  int code = -1;
  uint16_t instance = 0;
  ASSERT_TRUE(ed::StartPt(pc, "-Estart.mac a.txt", code, instance));
  // Counted because expectations inside a step that never runs cannot fail; the check at the end
  // proves that both steps ran.
  int popUps = 0;
  // The first pop-up is left with Goback, the second when input ends.
  atIdle([&] {
    ++popUps;
    EXPECT_EQ(lines(), std::vector<std::string>{"hione"});
    type("<Esc> q g");
  });
  // The step for a pop-up has to be queued before the call that opens it.
  ed::CallKernel(pc, ed::kRequestPopup, instance, ed::kOpenEditor);
  ed::IdleAtPrompt(pc);
  atIdle([&] {
    ++popUps;
    // The text from the first pop-up is still there, and the macro adds its "hi" a second time.
    EXPECT_EQ(lines(), std::vector<std::string>{"hihione"});
  });
  ed::LeaveAfterOnePopup(pc, instance);
  EXPECT_EQ(popUps, 2);
}

}  // namespace
