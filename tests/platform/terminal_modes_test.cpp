/*
 * Feeds escape sequences to a TerminalModes and compares what it writes to bring a terminal back
 * to the same state. Each case starts from a fresh object filled by after() and read by
 * restored(), which puts the main-screen part first. The second test reads the two parts apart to
 * show that the alternate screen has a keyboard stack of its own.
 */
#include "platform/host/terminal_modes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds the sequences (each one whole, as the shadow hands them over) on a 24-row screen.
TerminalModes after(std::initializer_list<std::string> sequences) {
  TerminalModes m;
  for (const std::string& s : sequences) {
    // A lone byte such as \x0e goes to control(). Longer strings go to sequence() with the height
    // 24, by which 1;24r is no region and 5;99r is cut to 5;24r.
    if (s.size() == 1) {
      m.control(uint8_t(s[0]));
    } else {
      m.sequence(reinterpret_cast<const uint8_t*>(s.data()), s.size(), 24);
    }
  }
  return m;
}

std::string restored(const TerminalModes& m) {
  std::string out;
  m.restoreMainScreen(out);
  m.restore(out);
  return out;
}

TEST(TerminalModes, TheModesAProgramSetAreGivenBack) {
  // The order of the output is checked too. ESC > or ESC = is in each expected string, even with
  // nothing set. Kitty flags 1 or'ed with 4 come back as one push of 5.
  struct Case {
    const char* what;
    std::initializer_list<std::string> sequences;
    std::string restore;
  } cases[] = {
      {"nothing set", {}, "\x1b>"},
      {"cursor keys and keypad", {"\x1b[?1h", "\x1b="}, "\x1b[?1h\x1b="},
      {"several modes in one", {"\x1b[?1000;1006;2004h"}, "\x1b[?1000h\x1b[?1006h\x1b[?2004h\x1b>"},
      {"the mouse mode set last wins", {"\x1b[?1002h", "\x1b[?1003h", "\x1b[?1002h"}, "\x1b[?1003h\x1b[?1002h\x1b>"},
      {"a mode set and reset", {"\x1b[?2004h", "\x1b[?2004l"}, "\x1b[?2004l\x1b>"},
      {"untracked modes are left", {"\x1b[?2026h", "\x1b[?3h"}, "\x1b>"},
      {"insert mode", {"\x1b[4h"}, "\x1b[4h\x1b>"},
      {"kitty flags pushed", {"\x1b[>1u", "\x1b[>3u"}, "\x1b[>1u\x1b[>3u\x1b>"},
      {"kitty flags popped", {"\x1b[>1u", "\x1b[>3u", "\x1b[<u"}, "\x1b[>1u\x1b>"},
      {"kitty flags or'ed into the top", {"\x1b[>1u", "\x1b[=4;2u"}, "\x1b[>5u\x1b>"},
      {"modifyOtherKeys", {"\x1b[>4;2m"}, "\x1b>\x1b[>4;2m"},
      {"cursor style", {"\x1b[5 q"}, "\x1b>\x1b[5 q"},
      {"line drawing shifted in", {"\x1b)0", "\x0e"}, "\x1b>\x1b)0\x0e"},
      {"scroll region", {"\x1b[2;20r"}, "\x1b[2;20r\x1b>"},
      {"a region of the whole screen is none", {"\x1b[2;20r", "\x1b[1;24r"}, "\x1b>"},
      {"an inverted region is none", {"\x1b[2;20r", "\x1b[9;3r"}, "\x1b>"},
      {"a region past the screen ends with it", {"\x1b[5;99r"}, "\x1b[5;24r\x1b>"},
      {"reset", {"\x1b[?1h", "\x1b=", "\x1b[>1u", "\x1b[3;9r", "\x1b" "c"}, "\x1b>"},
      {"soft reset", {"\x1b[?1h", "\x1b[?25l", "\x1b=", "\x1b[4h", "\x1b[!p"}, "\x1b[?1l\x1b[?25h\x1b[4l\x1b>"},
  };
  for (const Case& c : cases) {
    TerminalModes m = after(c.sequences);
    EXPECT_EQ(restored(m), c.restore) << c.what;
  }
}

TEST(TerminalModes, EachScreenHasItsOwnKeyboardStack) {
  // The 1 is pushed before the switch and the 7 after it; kittyStack(false) still reads the main
  // stack while the alternate one is current.
  TerminalModes m = after({"\x1b[>1u", "\x1b[?1049h", "\x1b[>7u"});
  EXPECT_TRUE(m.alternateScreen());
  EXPECT_EQ(m.alternateMode(), 1049);
  EXPECT_EQ(m.kittyStack(), std::vector<int>{7});
  EXPECT_EQ(m.kittyStack(false), std::vector<int>{1});
  std::string mainPart, rest;
  m.restoreMainScreen(mainPart);
  m.restore(rest);
  EXPECT_EQ(mainPart, "\x1b[>1u");
  EXPECT_EQ(rest, "\x1b[>7u\x1b>");

  // Back on the main screen, where nothing was pushed, the 7 must not show through.
  TerminalModes left = after({"\x1b[?1047h", "\x1b[>7u", "\x1b[?1047l"});
  EXPECT_FALSE(left.alternateScreen());
  EXPECT_TRUE(left.kittyStack().empty());
}

}  // namespace
