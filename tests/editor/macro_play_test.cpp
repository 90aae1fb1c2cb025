// Playing macros: the default macros of the configuration area, a macro that pauses for the
// user, and the jumps that branch on the result of the command before them.
#include <string>
#include <vector>

#include "editor/base/commands.h"
#include "editor/commands/macro/macro_commands.h"
#include "tests/editor/macro_scenario.h"

namespace {

class MacroPlaying : public MacroScenario {
 protected:
  // Alt-T plays the body, the only macro of the configuration area.
  void bindAltT(const std::string& body) {
    registerWithConfig([body](ConfigArea& a) {
      std::string entry = MacroEntry(kAltT, body);
      std::memset(a.MacroTable, 0xFF, sizeof a.MacroTable);
      std::memcpy(a.MacroTable, entry.data(), entry.size());
      a.OneKeyTable[kAltT] = cmd::MacroPlay;
    });
  }
};

TEST_F(MacroPlaying, CtrlRightBracketEditsTheFileNamedUnderTheCursor) {
  writeFile("a.txt", "see b.txt here\r\n");
  writeFile("b.txt", "bee\r\n");
  atIdle([&] { type("<Ctrl-Right> <Ctrl-Right> <Ctrl-]>"); });
  atIdle([&] {
    EXPECT_STREQ(D().text.files.current.name, "c:\\b.txt");
    EXPECT_EQ(lines(), std::vector<std::string>{"bee"});
    EXPECT_EQ(fileNames(), (std::vector<std::string>{"c:\\a.txt", "c:\\b.txt"}));
    // The normal word characters again: word moves stop at the dot.
    EXPECT_FALSE(D().base.keys.macro.playing);
  });
  EXPECT_EQ(run("a.txt"), 0);
}

TEST_F(MacroPlaying, AltEqualsFindsTheWordUnderTheCursor) {
  writeFile("a.txt", "alpha beta\r\ngamma\r\ndelta beta\r\n");
  atIdle([&] { type("<Ctrl-Right>"); });
  atIdle([&] {
    EXPECT_EQ(D().text.files.current.columnInLine, 7);
    type("<Alt-=>");
  });
  atIdle([&] {
    EXPECT_EQ(D().base.loop.lastResult, 1);
    EXPECT_EQ(D().text.files.current.lineNumber, 3);
    EXPECT_EQ(D().text.files.current.columnInLine, 7);
  });
  EXPECT_EQ(run("a.txt"), 0);
}

struct MenuCase {
  const char* key;
  const char* firstItem;  // of the pull-down that opens
};

TEST_F(MacroPlaying, AltKeysOpenTheirMenus) {
  const MenuCase cases[] = {{"<Alt-F>", "Load"}, {"<Alt-P>", "print All"}, {"<Alt-Q>", "Goback"}};
  writeFile("a.txt", "one\r\n");
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.key);
    atIdle([&] { type(c.key); });
    atIdle([&] {
      EXPECT_TRUE(onScreen(std::string(" ") + c.firstItem + " ")) << screenText();
      type("<Esc> <Esc>");
    });
    atIdle([&] { EXPECT_FALSE(onScreen(c.firstItem)) << screenText(); });
    EXPECT_EQ(run("a.txt"), 0);
  }
}

struct PauseCase {
  const char* keys;  // while paused
  std::string line;
  bool playing;      // after the keys
};

TEST_F(MacroPlaying, APausedMacroWaitsForReturnOrEscape) {
  const PauseCase cases[] = {
      {"ab <Enter>", "abz", false},  // Return goes on with the macro
      {"ab <Esc>", "ab", false},     // Escape ends it
      {"ab", "ab", true},            // still paused
  };
  writeFile("a.txt", "\r\n");
  bindAltT(std::string({char(cmd::MacroPause), char(cmd::TypeChar), 'z'}));
  for (const PauseCase& c : cases) {
    SCOPED_TRACE(c.keys);
    atIdle([&] { type("<Alt-T>"); });
    atIdle([&] {
      EXPECT_TRUE(D().base.keys.macro.paused);
      EXPECT_NE(rowText(1).find("IA P "), std::string::npos) << rowText(1);
      type(c.keys);
    });
    atIdle([&] {
      EXPECT_EQ(lines(), std::vector<std::string>{c.line});
      EXPECT_EQ(D().base.keys.macro.playing != 0, c.playing);
      EXPECT_EQ(D().base.keys.macro.paused != 0, c.playing);
    });
    EXPECT_EQ(run("a.txt"), 0);
  }
}

// The offset behind a jump, counted from its own first byte.
std::string Offset(int16_t n) { return std::string({char(n & 0xFF), char((n >> 8) & 0xFF)}); }

struct JumpCase {
  const char* what;
  int start;          // the line the cursor starts on
  std::string body;
  int line;           // where the macro typed
  std::string typed;  // what it typed at the start of that line
};

TEST_F(MacroPlaying, JumpsBranchOnTheLastResult) {
  const char up = char(cmd::CursorUp), down = char(cmd::CursorDown), t = char(cmd::TypeChar);
  const char ifFalse = char(cmd::MacroJumpIfFalse), ifTrue = char(cmd::MacroJumpIfTrue),
             jump = char(cmd::MacroJump);
  // The test, then "a" that the jump may pass over, then "b".
  auto branch = [&](char test, char kind, int16_t offset) {
    return std::string({test, kind}) + Offset(offset) + std::string({t, 'a', t, 'b'});
  };
  const JumpCase cases[] = {
      {"if false, after a failure: taken", 1, branch(up, ifFalse, 4), 1, "b"},
      {"if false, after a success: not taken", 2, branch(up, ifFalse, 4), 1, "ab"},
      {"if true, after a success: taken", 2, branch(up, ifTrue, 4), 1, "b"},
      {"if true, after a failure: not taken", 1, branch(up, ifTrue, 4), 1, "ab"},
      {"offset 2 is the next byte", 1, branch(up, jump, 2), 1, "ab"},
      {"a jump leaves the result for the next test", 1,
       std::string({up, jump}) + Offset(2) + branch(ifFalse, ifFalse, 4).substr(1), 1, "b"},
      {"backwards: a loop while the test holds", 1,
       std::string({t, 'x', char(cmd::BegLine), down, ifTrue}) + Offset(-5), 3, "x"},
      {"past the end: the macro ends", 1, branch(up, jump, 40), 1, ""},
      {"before the start: the macro ends", 1, branch(up, jump, -3), 1, ""},
      {"an offset cut off by the end", 1, std::string({t, 'a', jump, 2}), 1, "a"},
  };
  for (const JumpCase& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("a.txt", "1\r\n2\r\n3\r\n");
    bindAltT(c.body);
    atIdle([&] { type("<Alt-T>"); });
    atIdle([&] {
      EXPECT_FALSE(D().base.keys.macro.playing);
      std::vector<std::string> text = lines();
      ASSERT_GE(text.size(), size_t(c.line));
      const std::string& typed = text[size_t(c.line - 1)];
      EXPECT_EQ(typed.substr(0, typed.size() - 1), c.typed) << typed;
    });
    EXPECT_EQ(run("-n" + std::to_string(c.start) + " a.txt"), 0);
  }
}

// MacroPlay plays the macro of its call's key and keeps that key for RepeatCmd; a jump tests
// and returns its call's last result: neither reads the key reader's record or the loop.
TEST_F(MacroPlaying, TheHandlersWorkFromTheirCall) {
  bindAltT(std::string({char(cmd::TypeChar), 'x'}));
  writeFile("a.txt", "1\r\n");
  atIdle([&] {
    D().base.keys.current = KeyRecord{0x3B00, cmd::MacroPlay, 0x3B};  // F1: no macro
    CommandCall play;
    play.command = cmd::MacroPlay;
    play.key = KeyRecord{0x1400, cmd::MacroPlay, kAltT};
    EXPECT_EQ(MacroPlay(play), 1);
    EXPECT_TRUE(D().base.keys.macro.playing);
    EXPECT_EQ(D().base.keys.macroEnd.code, kAltT);
    EXPECT_EQ(D().base.keys.macroEnd.keyWord, 0x1400);
    D().base.keys.macro.playing = 0;
    for (uint16_t result : {0, 1}) {
      D().base.loop.lastResult = uint16_t(1 - result);
      CommandCall jump;
      jump.command = cmd::MacroJumpIfTrue;
      jump.lastResult = result;
      EXPECT_EQ(MacroJumpIfTrue(jump), result);
      EXPECT_EQ(MacroJumpIfFalse(jump), result);
      EXPECT_EQ(MacroJump(jump), result);
    }
  });
  EXPECT_EQ(run("a.txt"), 0);
}

TEST_F(MacroPlaying, AMacroThatEndsWithAJumpIsWhatRepeatCmdRepeats) {
  // Types "x" at the start of the line, goes down, and ends at a test that falls off its end.
  bindAltT(std::string({char(cmd::BegLine), char(cmd::TypeChar), 'x', char(cmd::CursorDown),
                        char(cmd::MacroJumpIfFalse)}) +
           Offset(2));
  writeFile("a.txt", "1\r\n2\r\n3\r\n4\r\n");
  atIdle([&] { type("<Alt-T>"); });
  atIdle([&] { type("<Ctrl-Q> q"); });
  atIdle([&] {
    EXPECT_TRUE(onScreen("Repeat the previous command how many times?")) << screenText();
    type("2 <Enter>");
  });
  atIdle([&] { EXPECT_EQ(lines(), (std::vector<std::string>{"x1", "x2", "x3", "4"})); });
  EXPECT_EQ(run("a.txt"), 0);
}

}  // namespace
