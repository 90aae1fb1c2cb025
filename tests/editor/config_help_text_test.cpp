/*
 * Pins the packed form of the help text from both sides: byte lists go through DecodeHelpText, and
 * lines go through help::EncodeLine. A line ends with a zero byte and an empty line ends the text,
 * while 0xFF leads a run of blanks or of another byte. The encoder tests cover exact bytes, a
 * round trip through the decoder and lines that do not fit. The last test decodes the HelpText
 * field of the delivered configuration area and compares it with the whole screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/base/config_area.h"
#include "editor/base/help_text.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

// Takes ints so that character literals and values above 127 mix in one list; each is narrowed to
// a byte.
Bytes B(std::initializer_list<int> v) { return Bytes(v.begin(), v.end()); }

struct DecodeCase {
  const char* name;
  Bytes text;
  Lines lines;
};

TEST(HelpTextDecode, Runs) {
  // After 0xFF, a count below 0x80 means blanks; with the high bit set, the low seven bits count
  // repeats of the byte that follows, so 0xFF 0x85 0xC4 gives five 0xC4. A zero right after 0xFF
  // is a count, not a line end, and 0xFF 0x80 still consumes its byte, which is why 'y' vanishes.
  // Cut text keeps what was decoded so far, and an incomplete run adds nothing.
  const DecodeCase cases[] = {
      {"plain lines", B({'a', 'b', 0, 'c', 0, 0}), {"ab", "c"}},
      {"blank run", B({'a', 0xFF, 3, 'b', 0, 0}), {"a   b"}},
      {"byte run", B({0xFF, 0x85, 0xC4, 0, 0}), {std::string(5, '\xC4')}},
      {"run of the run byte", B({0xFF, 0x82, 0xFF, 0, 0}), {"\xFF\xFF"}},
      {"zero-length runs", B({0xFF, 0, 'x', 0xFF, 0x80, 'y', 0, 0}), {"x"}},
      {"longest blank run", B({0xFF, 0x7F, 0, 0}), {std::string(127, ' ')}},
      {"empty text", B({0, 'a', 0}), {}},
      {"empty line ends the text", B({'a', 0, 0, 'b', 0, 0}), {"a"}},
      {"text cut inside a line", B({'a', 0, 'b', 'c'}), {"a", "bc"}},
      {"byte run cut after its count", B({'a', 0xFF, 0x83}), {"a"}},
      {"blank run cut after its lead", B({'a', 0xFF}), {"a"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecodeHelpText(c.text.data(), c.text.size()), c.lines) << c.name;
}

TEST(HelpTextEncode, ExactCoding) {
  struct Case {
    const char* line;
    Bytes coded;
  };
  // Runs start where they save space: a blank run costs two bytes, so it needs three blanks, and
  // other runs cost three, so they need four bytes. A lone 0xFF must still become a run, or the
  // decoder would take it for a lead.
  const Case cases[] = {
      {"a  b", B({'a', ' ', ' ', 'b', 0})},
      {"a   b", B({'a', 0xFF, 3, 'b', 0})},
      {"xxx", B({'x', 'x', 'x', 0})},
      {"xxxx", B({0xFF, 0x84, 'x', 0})},
      {"\xFF", B({0xFF, 0x81, 0xFF, 0})},
      {"", B({0})},
  };
  for (const auto& c : cases) {
    uint8_t out[16] = {};
    const size_t end = help::EncodeLine(c.line, out, 0, sizeof out);
    EXPECT_EQ(Bytes(out, out + end), c.coded) << c.line;
  }
}

TEST(HelpTextEncode, RoundTripsAwkwardLines) {
  // A run holds at most 127, so 200 blanks need at least two runs and the 256 equal signs more
  // than two.
  const Lines lines = {
      std::string(200, ' ') + "far out",     // longer than one run
      std::string(127, '=') + std::string(129, '='),
      "\xFF\xFF\xFF\xFF\xFF tail  ",          // the run byte itself, trailing blanks
      " \xDA\xC4\xC4\xC4\xC4\xBF ",
  };
  uint8_t out[600] = {};
  size_t p = 0;
  for (const auto& l : lines) {
    // The returned end is the next line's start. Zero can only mean failure, since even an empty
    // line writes its zero byte.
    p = help::EncodeLine(l, out, p, sizeof out);
    ASSERT_NE(p, 0u) << l;
  }
  out[p++] = 0;
  EXPECT_EQ(DecodeHelpText(out, p), lines);
}

TEST(HelpTextEncode, RefusesWhatDoesNotFit) {
  uint8_t out[8] = {};
  // Seven letters and the zero byte fill the eight bytes exactly.
  EXPECT_EQ(help::EncodeLine("abcdefg", out, 0, 8), 8u);
  EXPECT_EQ(help::EncodeLine("abcdefgh", out, 0, 8), 0u);   // no room for the zero byte
  EXPECT_EQ(help::EncodeLine("ab", out, 6, 8), 0u);
  // Four letters, a two-byte run and the zero byte take seven bytes from offset 1; written out,
  // the blanks would need nine.
  EXPECT_EQ(help::EncodeLine("abcd    ", out, 1, 8), 8u);   // a run makes it fit
}

std::string FrameRow(char left, char right) {
  std::string box = std::string(1, left) + std::string(20, '\xC4') + right;
  return " " + box + "      " + box + "      " + box;
}

TEST(DefaultHelpText, GivesTheHelpScreen) {
  const Lines expected = {
      "<Esc> for Menus - Selected Pelma Commands By Function - Press Any Key to Return",
      "               # = <Shift>     @ = <Alt>     ^ = <Ctrl>",
      FrameRow('\xDA', '\xBF'),
      " \xB3  Cursor Movement   \xB3      \xB3      Toggles       \xB3      \xB3 Block/Scrap Buffer \xB3",
      FrameRow('\xC0', '\xD9'),
      "  GotoBlockBeg   ^QB          ToggleBoxDraw    #F1        MarkLine       @L",
      "  GotoBlockEnd   ^QK          ToggleBoxType    @F1        MarkColumn     @K",
      "  GotoLine       ^J           ToggleIndent     ^QI        MarkCharacter  @A",
      "  PrevPosition   ^QP          ToggleSmartTabs  ^QT        Cut            grey -",
      "  ScreenLeft     @F5          ToggleTabsExpand @V         Copy           grey +",
      "  ScreenRight    @F6          ToggleTabsOut    @I         Paste          grey *",
      "  ScrollUp       ^W           ToggleWordwrap   ^OW        PasteOver      ^PrtSc",
      "  ScrollDown     ^Z           43/50 line mode  ^F1        UnmarkBlock    @U",
      FrameRow('\xDA', '\xBF'),
      " \xB3        File        \xB3      \xB3       Editing      \xB3      \xB3       Other        \xB3",
      FrameRow('\xC0', '\xD9'),
      "  ChangeFilename @O           AddLine          F2         CenterLine     ^OT",
      "  EditFile       @E           DelLine          @D         Upper          @1",
      "  Exit           ^KD          DelToEol         F6         Lower          @2",
      "  GlobalExit     @X           DelRtWord        ^T         Flip           @3",
      "  GlobalSave     @Y           DupLine          F4         Dos Shell      F9",
      "  NextFile       @N           JoinLine         @J         Sort           #F3",
      "  ReadBlock      @R           Literal          ^P         UndoCursorline ^QL",
      "  WriteBlock     @W           SplitLine        @S         WrapPara       @B",
      "  SaveFile       ^KS          UnKill           ^U         RepeatCmd      ^QQ",
  };
  const auto& area = *reinterpret_cast<const ConfigArea*>(DeliveredConfigArea());
  EXPECT_EQ(DecodeHelpText(area.HelpText, sizeof area.HelpText), expected);

  // The text is compressed (the frames as runs) and the rest of the field is free.
  size_t end = 0;
  // Skips one zero byte per expected line, leaving end on the empty line that closes the text.
  for (size_t line = 0; line < expected.size(); ++line)
    while (area.HelpText[end++] != 0) {}
  EXPECT_EQ(area.HelpText[end], 0);
  EXPECT_LT(end, 1200u);
  for (size_t i = end; i < sizeof area.HelpText; ++i) ASSERT_EQ(area.HelpText[i], 0) << i;
}

}  // namespace
