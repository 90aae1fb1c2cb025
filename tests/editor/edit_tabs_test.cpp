// Tab and TabLeft, the margin and tab width prompts and the wrap and tab toggles as the user
// meets them: keys typed into a running editor, the line store and the cursor checked.
#include "editor/base/commands.h"
#include "runtime/far_heap.h"
#include "tests/editor/edit_scenario.h"

namespace {

// Runs tables of cases and longer scripts against the editor to fix how tab stops, smart tabs,
// block shifts, the prompts and the toggles move the cursor and change the text. A case gives its
// lines, the starting place, the keys, the expected lines, place and result, then optionally a
// setup and a final check. An empty list of expected lines goes with keys that leave the text as
// given. Setups from Widths, Overwrite and Smart set options before the keys are typed. Tests that
// look at the screen several times queue steps with atIdle, and run() then carries them out.
class Tabs : public EditScenario {};

using Setup = std::function<void(ConfigArea&, FileRecord&)>;

// The file's tab widths and the options of a case.
Setup Widths(uint16_t cursor, uint16_t physical = 8, Setup more = nullptr) {
  // The captures are copies because the setup runs after Widths has returned. The widths and the
  // case's own options go in first and LoadLine comes last, so that the cursor line is loaded
  // under the final settings; an option set after it would find the line already loaded the old
  // way.
  return [=](ConfigArea& c, FileRecord& f) {
    f.cursorTabWidth = cursor;
    f.physicalTabWidth = physical;
    if (more) more(c, f);
    LoadLine();  // the cursor line as this width shows it
  };
}
// In overwrite mode Tab and TabLeft are pure cursor movement, so the cases with this setup expect
// the text unchanged.
Setup Overwrite(uint16_t cursor) {
  return Widths(cursor, 8, [](ConfigArea& c, FileRecord&) { c.InsertMode = 0; });
}
// Insert mode is off by default, so that a smart Tab shows only where it goes; Smart(1) makes it
// fill the way with blanks.
Setup Smart(uint8_t insert = 0) {
  return Widths(4, 8, [=](ConfigArea& c, FileRecord&) {
    c.SmartTabs = 1;
    c.InsertMode = insert;
  });
}

TEST_F(Tabs, TabAndTabLeft) {
  // Stops lie at 1 plus multiples of the width: 1, 5, 9 for 4 and 1, 7, 13 for 6. Tab from column
  // 3 goes to 5 and so inserts two blanks in insert mode. TabLeft in insert mode deletes the
  // blanks it passes but no other text: in "abcdef  x" from column 9 it removes both blanks and
  // ends on the f in column 6, short of the stop in 5.
  runCases({
      {"insert: blanks to the next stop", {"ab"}, {1, 1}, "<Tab>", {"    ab"}, {1, 5}, 1,
       Widths(4)},
      {"from between two stops", {"abcd"}, {1, 3}, "<Tab>", {"ab  cd"}, {1, 5}, 1, Widths(4)},
      {"from a stop to the next", {"abcd"}, {1, 5}, "<Tab>", {"abcd    "}, {1, 9}, 1, Widths(4)},
      {"overwrite only moves", {"abcd"}, {1, 3}, "<Tab> <Tab>", {}, {1, 9}, 1, Overwrite(4)},
      {"without tab expansion one tab character", {"ab"}, {1, 2}, "<Tab>", {"a\tb"}, {1, 3}, 1,
       Widths(4, 8, [](ConfigArea& c, FileRecord&) { c.TabsExpand = 0; })},
      {"back in overwrite mode: from a stop", {"abcdefghij"}, {1, 9}, "<Shift-Tab>", {}, {1, 5},
       1, Overwrite(4)},
      {"from between two stops", {"abcdefghij"}, {1, 7}, "<Shift-Tab>", {}, {1, 5}, 1,
       Overwrite(4)},
      {"to column 1 and no further", {"abcdefghij"}, {1, 5}, "<Shift-Tab> <Shift-Tab>", {},
       {1, 1}, 1, Overwrite(4)},
      {"back in insert mode the blanks passed go", {"ab      cd"}, {1, 9}, "<Shift-Tab>",
       {"ab  cd"}, {1, 5}, 1, Widths(4)},
      {"and other text stops it", {"abcdef  x"}, {1, 9}, "<Shift-Tab>", {"abcdefx"}, {1, 6}, 1,
       Widths(4)},
      {"beyond the text it only moves", {"ab"}, {1, 9}, "<Shift-Tab>", {}, {1, 5}, 1, Widths(4)},
      {"at column 1 nothing happens", {"  ab"}, {1, 1}, "<Shift-Tab>", {}, {1, 1}, 1, Widths(4)},
      {"the file's own width", {"abcdefghijklm"}, {1, 1}, "<Tab> <Tab>", {}, {1, 13}, 1,
       Overwrite(6)},
  });
}

TEST_F(Tabs, SmartTabsFollowTheWordsAbove) {
  const std::string above = "aaaa    bbbb    cccc";  // words at 1, 9 and 17
  runCases({
      {"from inside the indentation to the next word", {above, ""}, {2, 3}, "<Tab>", {},
       {2, 9}, 1, Smart()},
      {"from a word's column to the next", {above, ""}, {2, 9}, "<Tab>", {}, {2, 17}, 1,
       Smart()},
      {"from the last word to the end of its line", {above, ""}, {2, 17}, "<Tab>", {}, {2, 21},
       1, Smart()},
      {"beyond the end of the line above it does not move", {above, ""}, {2, 22}, "<Tab>", {},
       {2, 22}, 1, Smart()},
      {"over blank lines", {above, "", "   ", "x"}, {4, 5}, "<Tab>", {}, {4, 9}, 1, Smart()},
      {"in insert mode it inserts the blanks", {above, "xy"}, {2, 3}, "<Tab>",
       {above, "xy      "}, {2, 9}, 1, Smart(1)},
      {"on the line after the last", {above, "x"}, {2, 1}, "<Ctrl-Y> <Tab>",
       {above, "        "}, {2, 9}, 1, Smart(1)},
      {"no line above: the plain stop", {above}, {1, 2}, "<Tab>", {}, {1, 5}, 1, Smart()},
      {"only blank lines above: the plain stop", {"", "  ", "x"}, {3, 2}, "<Tab>", {}, {3, 5}, 1,
       Smart()},
      {"not in a C-like file", {above, ""}, {2, 1}, "<Tab>", {}, {2, 5}, 1,
       Widths(4, 8, [](ConfigArea& c, FileRecord& f) {
         // Smart tabs are switched on here too, so cLike alone makes the difference: Tab from
         // column 1 goes to the plain stop 5, not to the word in column 9.
         Smart()(c, f);
         f.cLike = 1;
       })},
      {"not for TabLeft", {above, "x"}, {2, 15}, "<Shift-Tab>", {}, {2, 13}, 1, Smart()},
  });
}

TEST_F(Tabs, TabShiftsBlock) {
  auto shifting = [this](uint8_t insert) {
    return Widths(4, 8, [this, insert](ConfigArea& c, FileRecord&) {
      c.TabShiftsBlock = 1;
      c.InsertMode = insert;
      markBlock(kLineBlock, 1, 1, 2, 513);
    });
  };
  runCases({
      {"Tab in the block shifts its lines a stop right", {"ab", "cd", "ef"}, {1, 1}, "<Tab>",
       {"    ab", "    cd", "ef"}, {1, 1}, 1, shifting(1)},
      {"TabLeft a stop left", {"     ab", "    cd", "ef"}, {2, 2}, "<Shift-Tab>",
       {" ab", "cd", "ef"}, {2, 2}, 1, shifting(1)},
      {"outside the block Tab is Tab", {"ab", "cd", "ef"}, {3, 1}, "<Tab>",
       {"ab", "cd", "    ef"}, {3, 5}, 1, shifting(1)},
      {"in overwrite mode it moves", {"ab", "cd", "ef"}, {1, 1}, "<Tab>", {}, {1, 5}, 1,
       shifting(0)},
  });
}

TEST_F(Tabs, MarginAndWidthPrompts) {
  bind({{"Shift-F4", cmd::SetPtabWidth}, {"Shift-F6", cmd::SetCtabWidth}});
  // Both fields are checked because an accepted margin also switches word wrap on, even if the
  // margin stays 72, while a refused or cancelled one must leave them at 72 and 0.
  auto margin = [this](int margin, int wrap) {
    return [=, this] {
      EXPECT_EQ(D().base.config.RightMargin, margin);
      EXPECT_EQ(D().base.config.WordWrap, wrap);
    };
  };
  auto widths = [this](int cursor, int physical) {
    return [=, this] {
      EXPECT_EQ(D().text.files.current.cursorTabWidth, cursor);
      EXPECT_EQ(D().text.files.current.physicalTabWidth, physical);
    };
  };
  // In the case that types y, the buffer holds y, eight blanks and x. Written back with the old
  // width 8 it becomes y, a tab up to column 8, one blank and x; loaded again with width 2 the tab
  // covers only column 2, which gives "y  x". Had the new width been used for writing, all eight
  // blanks would have come back.
  runCases({
      {"a margin, and word wrap on", {"x"}, {1, 1}, "<Ctrl-O> r 60 <Enter>", {}, {1, 1}, 1,
       nullptr, margin(60, 1)},
      {"the largest", {"x"}, {1, 1}, "<Ctrl-O> r 500 <Enter>", {}, {1, 1}, 1, nullptr,
       margin(500, 1)},
      {"the smallest", {"x"}, {1, 1}, "<Ctrl-O> r 1 <Enter>", {}, {1, 1}, 1, nullptr,
       margin(1, 1)},
      {"the margin shown is taken", {"x"}, {1, 1}, "<Ctrl-O> r <Enter>", {}, {1, 1}, 1, nullptr,
       margin(72, 1)},
      {"0 is refused", {"x"}, {1, 1}, "<Ctrl-O> r 0 <Enter>", {}, {1, 1}, 0, nullptr,
       margin(72, 0)},
      {"501 is refused", {"x"}, {1, 1}, "<Ctrl-O> r 501 <Enter>", {}, {1, 1}, 0, nullptr,
       margin(72, 0)},
      {"Escape changes nothing", {"x"}, {1, 1}, "<Ctrl-O> r 60 <Esc>", {}, {1, 1}, 0, nullptr,
       margin(72, 0)},
      {"a physical width, the cursor line shown with it", {"\tx"}, {1, 1},
       "<Shift-F4> 4 <Enter>", {"    x"}, {1, 1}, 1, Widths(8), widths(8, 4)},
      {"3 is no physical width", {"\tx"}, {1, 1}, "<Shift-F4> 3 <Enter>", {"        x"},
       {1, 1}, 0, Widths(8), widths(8, 8)},
      {"nor is 16", {"\tx"}, {1, 1}, "<Shift-F4> 16 <Enter>", {"        x"}, {1, 1}, 0,
       Widths(8), widths(8, 8)},
      {"an edited line is written back with the old width",
       {"\tx"}, {1, 1}, "y <Shift-F4> 2 <Enter>", {"y  x"}, {1, 2}, 1,
       Widths(8, 8, [](ConfigArea& c, FileRecord&) { c.TabsOut = 1; }), widths(8, 2)},
      {"a cursor width, which Tab then uses", {"abcdefgh"}, {1, 1},
       "<Shift-F6> 3 <Enter> <Tab>", {}, {1, 4}, 1, Overwrite(8), widths(3, 8)},
      {"the widest cursor width", {"x"}, {1, 1}, "<Shift-F6> 12 <Enter>", {}, {1, 1}, 1,
       Widths(8), widths(12, 8)},
      {"13 is refused", {"x"}, {1, 1}, "<Shift-F6> 13 <Enter>", {}, {1, 1}, 0, Widths(8),
       widths(8, 8)},
      {"and so is 1", {"x"}, {1, 1}, "<Shift-F6> 1 <Enter>", {}, {1, 1}, 0, Widths(8),
       widths(8, 8)},
  });
}

// The prompts show their texts byte for byte and the current values as the default answers.
TEST_F(Tabs, PromptsShowTheCurrentValues) {
  bind({{"Shift-F4", cmd::SetPtabWidth}, {"Shift-F6", cmd::SetCtabWidth}});
  writeFile("t.pas", "x\r\n");  // widths 2 and 2 from the extension table
  struct Case {
    const char* keys;
    std::string shown;
  } cases[] = {
      {"<Ctrl-O> r", "Right margin [1..500]:"},
      {"<Shift-F4>", "Physical tab width [2,4,8]:"},
      {"<Shift-F6>", "Cursor tab width [2..12]:"},
  };
  // In the order of cases: the margin set in the first step, then the two widths.
  const std::string answers[] = {"72", "2", "2"};
  atIdle([&] {
    D().base.config.RightMargin = 72;
    type(cases[0].keys);
  });
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The step runs only inside run(), after the loop has ended, so i must be copied; cases and
    // answers may be held by reference because they live until run() returns.
    atIdle([&, i] {
      SCOPED_TRACE(cases[i].keys);
      std::vector<int> rows = rowsWith(cases[i].shown);
      // ASSERT leaves the step here, so rows[0] is not read when the prompt is missing.
      ASSERT_EQ(rows.size(), 1u) << screenText();
      std::string field = rowText(rows[0] + 1);
      // The answer stands in the row below the prompt; blanks and B3 bytes before it are skipped,
      // and as many characters are compared as the answer has.
      EXPECT_EQ(field.substr(field.find_first_not_of(" \xb3"), answers[i].size()), answers[i])
          << field;
      // Closes this prompt before the next key opens another, so that one prompt at a time is on
      // the screen.
      type("<Esc>");
      if (i + 1 < std::size(cases)) type(cases[i + 1].keys);
    });
  }
  EXPECT_EQ(run("t.pas"), 0);
}

TEST_F(Tabs, Toggles) {
  // A pointer to member lets one checker serve all the toggles, whose fields are single bytes.
  auto option = [this](uint8_t ConfigArea::*field, int value) {
    return [=, this] { EXPECT_EQ(D().base.config.*field, value); };
  };
  // Most cases follow the toggle with a key whose effect depends on it. With smart tabs on, Tab
  // goes from column 1 to the word in 9, and switched off again to the stop in 5. With tabs out,
  // the eight blanks inserted before ab turn into a tab once <Down> leaves the line.
  runCases({
      {"smart tabs on", {"aaaa    bbbb", ""}, {2, 1}, "<Ctrl-Q> t <Tab>", {}, {2, 9}, 1,
       Overwrite(4), option(&ConfigArea::SmartTabs, 1)},
      {"and off again", {"aaaa    bbbb", ""}, {2, 1}, "<Ctrl-Q> t <Ctrl-Q> t <Tab>", {},
       {2, 5}, 1, Overwrite(4), option(&ConfigArea::SmartTabs, 0)},
      {"tabs out: the line is written back with tabs", {"ab", "x"}, {1, 1},
       "<Alt-I> <Tab> <Down>", {"\tab", "x"}, {2, 9}, 1, Widths(8),
       option(&ConfigArea::TabsOut, 1)},
      {"tab expansion off shows the tabs", {"\tab"}, {1, 2}, "<Alt-V>", {"\tab"}, {1, 2}, 1,
       nullptr, option(&ConfigArea::TabsExpand, 0)},
      {"and on again expands them", {"\tab"}, {1, 2}, "<Alt-V> <Alt-V>", {"        ab"},
       {1, 2}, 1, nullptr, option(&ConfigArea::TabsExpand, 1)},
      {"an edited line is written back first", {"\tab", "c"}, {1, 1}, "x <Alt-V>",
       {"x        ab", "c"}, {1, 2}, 1, nullptr, option(&ConfigArea::TabsExpand, 0)},
      {"auto-indent off", {"  a"}, {1, 4}, "<Ctrl-Q> i <Enter>", {"  a", ""}, {2, 1}, 1,
       nullptr, option(&ConfigArea::AutoIndent, 0)},
      {"word wrap on", {"one two"}, {1, 8}, "<Ctrl-O> w s", {"one", "twos"}, {2, 5}, 1,
       [](ConfigArea& c, FileRecord&) { c.RightMargin = 6; }, option(&ConfigArea::WordWrap, 1)},
  });
}

TEST_F(Tabs, AutoIndentAndWordWrapShowOnTheStatusLine) {
  writeFile("t.txt", "\r\n");
  atIdle([&] {
    EXPECT_EQ(rowText(1).substr(19, 2), "A ") << rowText(1);
    type("<Ctrl-Q> i <Ctrl-O> w");
  });
  atIdle([&] {
    EXPECT_EQ(rowText(1).substr(19, 2), " W") << rowText(1);
    // Word wrap is already on here, and a new margin must leave it on: if the prompt toggled it,
    // the <Ctrl-O> w that follows would switch it on again and the W would not go.
    type("<Ctrl-O> r 40 <Enter> <Ctrl-O> w <Ctrl-Q> i");
  });
  atIdle([&] {
    EXPECT_EQ(rowText(1).substr(19, 2), "A ") << rowText(1);
    // No toggle key this time: the W has to come from the accepted margin alone.
    type("<Ctrl-O> r 30 <Enter>");
  });
  atIdle([&] { EXPECT_EQ(rowText(1).substr(19, 2), "AW") << rowText(1); });
  EXPECT_EQ(run("t.txt"), 0);
}

// A line that cannot be written back keeps the user's edit: the conversion is not changed.
TEST_F(Tabs, AnEditThatCannotBeWrittenBackStays) {
  writeFile("t.txt", "\r\n");
  std::vector<FarPtr> filler;
  atIdle([&] {
    setText({"\tabcde"}, {1, 1});  // a record of 16 bytes; the edited line needs 24
    type("x");
  });
  atIdle([&] {
    // Takes 8-byte blocks until none is left, so the larger record cannot be allocated. The x was
    // typed a step earlier and is already in the cursor line.
    for (FarPtr p; !(p = rt::FarAlloc(ed::prog(), 8)).isNull();) filler.push_back(p);
    type("<Alt-V>");
  });
  atIdle([&] {
    EXPECT_TRUE(onScreen("Out of memory - Press <Esc>")) << screenText();
    type("<Esc>");
  });
  atIdle([&] {
    // The toggle has to fail as a whole: result 0, the option still on and the typed x still in
    // the line.
    EXPECT_EQ(D().base.loop.lastResult, 0);
    EXPECT_EQ(D().base.config.TabsExpand, 1);
    EXPECT_EQ(text(), std::vector<std::string>{"x        abcde"});
    for (FarPtr p : filler) rt::FarFree(ed::prog(), p, 8);
  });
  EXPECT_EQ(run("t.txt"), 0);
}

}  // namespace
