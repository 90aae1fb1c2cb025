/*
 * Runs the choice list and the yes/no question with scripted keys and checks the answer, the
 * selection and the screen. Keys queues the input, then ChooseFromList or AskYesNo runs until a
 * key ends it. Tests that look at the box do so from an idle callback, while it is still open, and
 * that callback also has to queue the keys that let the call return.
 */
#include <cstring>
#include <string>
#include <vector>

#include "editor/base/commands.h"
#include "runtime/far_heap.h"
#include "tests/editor/ui_fixture.h"

namespace {

class Choose : public UiFixture {
 protected:
  // Fixed-length items (8 bytes, zero-padded) in far memory.
  void FixedItems(const std::vector<std::string>& items) {
    // Items lie 8 bytes apart, the itemLength set below. The zero fill ends shorter texts, and one
    // of more than 8 characters would run into the next item.
    FarPtr p = rt::FarAlloc(ed::prog(), uint32_t(items.size() * 8));
    pc.mem.fill(p.linear(), 0, items.size() * 8);
    for (size_t i = 0; i < items.size(); ++i) pc.mem.write(p.linear() + uint32_t(i * 8), items[i].data(), items[i].size());
    list = ChoiceList{};
    list.items = p;
    list.count = uint16_t(items.size());
    list.itemLength = 8;
    list.left = 5;
    list.top = 3;
    list.width = 10;
    list.selection = 1;
    list.lastCommand = cmd::NoCommand;
  }
  // A title or hot letters in the data segment.
  uint16_t NearText(const char* text) {
    // Every call writes the same buffer, so only one such text can be in use at a time.
    std::strcpy(D().ui.ui.question, text);
    return ed::Near(D().ui.ui.question).off;
  }
  // FixedItems resets the whole list, so a title, hot letters or wrap have to be set after it.
  ChoiceList list{};
};

// The answer is 0 for Yes, 1 for No and 2 for neither.
struct YesNoCase {
  const char* keys;
  int answer;
};

TEST_F(Choose, AskYesNoAnswers) {
  // Yes is selected at first. With two items, one Up wraps to No and two Downs come back to Yes;
  // Space moves on like Down, and x does nothing.
  const YesNoCase cases[] = {
      {"y", 0}, {"Y", 0}, {"n", 1}, {"N", 1}, {"<Esc>", 2}, {"<Enter>", 0},
      {"<Down><Enter>", 1}, {"<Up><Enter>", 1},  // wraps to No
      {"<Down><Down><Enter>", 0}, {"x<Enter>", 0}, {"<Space><Enter>", 1},
  };
  for (const YesNoCase& c : cases) {
    SCOPED_TRACE(c.keys);
    // Cleared so that an end of input noted earlier does not answer this question with 2.
    D().base.keys.inputEnded = 0;
    Keys(c.keys);
    EXPECT_EQ(AskYesNo("Save changes?"), c.answer);
    EXPECT_EQ(D().display.screen.depth, 0);
  }
  EXPECT_EQ(AskYesNo("Save changes?"), 2);  // input ended
}

TEST_F(Choose, AskYesNoBox) {
  D().text.files.fileCount = 0;
  std::vector<std::string> rows;
  std::vector<uint8_t> attrs;
  AtIdle([&] {
    for (int r = 1; r <= 4; ++r) rows.push_back(rowText(r));
    attrs = {attrAt(11, 2), attrAt(11, 3)};
    Keys("<Esc>");
  });
  AskYesNo("Overlay existing command");  // 24 long: columns 10 to 38
  ASSERT_EQ(rows.size(), 4u);
  // Index 9 is column 10: 29 columns of box and the blank after it.
  EXPECT_EQ(rows[0].substr(9, 30),
            "\xD5 Overlay existing command \xCD\xB8 ");
  EXPECT_EQ(rows[1].substr(9, 30), "\xB3 Yes" + std::string(23, ' ') + "\xB3 ");
  EXPECT_EQ(rows[2].substr(9, 6), "\xB3 No  ");
  EXPECT_EQ(rows[3].substr(9, 2), "\xD4\xCD");
  EXPECT_EQ(attrs[0], uint8_t(cfg().ListSelectColour));
  EXPECT_EQ(attrs[1], uint8_t(cfg().ListColour));
  EXPECT_EQ(D().ui.ui.yesNo.lastCommand, cmd::Escape);
}

struct SideCase {
  bool titled;
  const char* keys;
  uint16_t result;
  uint16_t lastCommand;
};

TEST_F(Choose, CursorLeftAndRightLeaveOnlyAnUntitledList) {
  // In an untitled list Left and Right close the box with 0, as Escape does, and only lastCommand
  // tells them apart. A titled list ignores both, so Down and Enter still choose item 2.
  const SideCase cases[] = {
      {false, "<Left>", 0, cmd::CursorLeft},
      {false, "<Down><Right>", 0, cmd::CursorRight},
      {true, "<Left><Right><Down><Enter>", 2, cmd::Return},
      {true, "<Esc>", 0, cmd::Escape},
  };
  for (const SideCase& c : cases) {
    SCOPED_TRACE(c.keys);
    FixedItems({"one", "two", "three"});
    if (c.titled) list.title = NearText("Pick");
    Keys(c.keys);
    EXPECT_EQ(ChooseFromList(list), c.result);
    EXPECT_EQ(list.lastCommand, c.lastCommand);
    EXPECT_EQ(D().display.screen.depth, 0);
  }
}

struct StepCase {
  const char* keys;
  uint16_t selection;
};

TEST_F(Choose, LettersStepThroughSortedItems) {
  // A repeated letter steps to the next item that begins with it and stays on the last one. A
  // letter without an item goes to where it would sort, at most the last item, so z selects
  // cherry.
  const StepCase cases[] = {
      {"b", 2}, {"bb", 3}, {"bbb", 4}, {"bbbbbb", 4},  // stops at the last b
      {"B", 2}, {"c", 5}, {"bc", 5}, {"ca", 1}, {"z", 5}, {"bba", 1},
      {"<End>b", 4},  // back from the end to the last b
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.keys);
    FixedItems({"apple", "banana", "berry", "blue", "cherry"});
    Keys(std::string(c.keys) + "<Esc>");
    // Escape returns 0, but the selection reached stays in the list.
    EXPECT_EQ(ChooseFromList(list), 0);
    EXPECT_EQ(list.selection, c.selection);
  }
}

TEST_F(Choose, HotLettersChooseAtOnce) {
  FixedItems({"load", "save", "quit"});
  // The letter's place in the string is the item's number, whatever its case: s is second in
  // "LSQ".
  list.hotLetters = NearText("LSQ");
  Keys("s");
  EXPECT_EQ(ChooseFromList(list), 2);
  EXPECT_EQ(list.selection, 2);
  // The list is not rebuilt, so it opens on item 2 from the call before and Enter takes that.
  Keys("x<Enter>");  // not a hot letter: nothing
  EXPECT_EQ(ChooseFromList(list), 2);
}

TEST_F(Choose, ScrollingShowsTheSelectedItem) {
  std::vector<std::string> items;
  for (char c = 'a'; c <= 'j'; ++c) items.push_back(std::string("item ") + c);
  FixedItems(items);
  list.top = 20;  // rows 20..25: four visible items
  list.wrap = 1;
  std::vector<std::string> shots;
  int waits = 0;
  auto shot = [&] {
    std::string s;
    for (int r = 21; r <= 24; ++r) s += rowText(r).substr(6, 6) + "|";
    shots.push_back(s);
  };
  // The callback runs when the keys are used up, so each shot shows the result of the batch before
  // it. The selection goes 1, 6, 3, 10, 1, 10, and the sixth wait sends Enter.
  host.setIdle([&] {
    shot();
    const char* next[] = {"<Down><Down><Down><Down><Down>", "<PgUp>", "<End>", "<Down>", "<Up>", "<Enter>"};
    if (waits < 6) Keys(next[waits++]);
  });
  EXPECT_EQ(ChooseFromList(list), 10);
  ASSERT_EQ(shots.size(), 6u);
  EXPECT_EQ(shots[0], "item a|item b|item c|item d|");
  EXPECT_EQ(shots[1], "item c|item d|item e|item f|");  // f on the last row
  EXPECT_EQ(shots[2], "item c|item d|item e|item f|");  // c on the first row, the view kept
  EXPECT_EQ(shots[3], "item g|item h|item i|item j|");
  EXPECT_EQ(shots[4], "item a|item b|item c|item d|");  // wrapped to the first
  EXPECT_EQ(shots[5], "item g|item h|item i|item j|");  // and back to the last
  EXPECT_EQ(list.selection, 10);
}

TEST_F(Choose, HighlightFollowsTheSelection) {
  FixedItems({"one", "two", "three"});
  list.selection = 2;
  std::vector<uint8_t> first, second;
  int waits = 0;
  host.setIdle([&] {
    std::vector<uint8_t>& a = waits == 0 ? first : second;
    // Row 3 is the border, so the three items are on rows 4 to 6.
    for (int r = 4; r <= 6; ++r) a.push_back(attrAt(7, r));
    Keys(waits++ == 0 ? "<Up>" : "<Esc>");
  });
  ChooseFromList(list);
  uint8_t l = uint8_t(cfg().ListColour), s = uint8_t(cfg().ListSelectColour);
  EXPECT_EQ(first, (std::vector<uint8_t>{l, s, l}));
  EXPECT_EQ(second, (std::vector<uint8_t>{s, l, l}));
  EXPECT_EQ(list.selection, 1);
}

TEST_F(Choose, BoxMovesLeftToStayInsideTheArea) {
  FixedItems({"one"});
  list.left = 70;  // 70 + 10 + 4 = 84: four columns too far
  std::string top;
  AtIdle([&] {
    top = rowText(3);
    Keys("<Esc>");
  });
  ChooseFromList(list);
  // The box is 15 columns wide, from 70 to 84; moved left by four it covers 66 to 80.
  EXPECT_EQ(top.substr(65, 15), "\xC2" + std::string(13, '\xC4') + "\xC2");  // hangs from a bar
  EXPECT_EQ(top.substr(64, 1), " ");
}

TEST_F(Choose, NoBoxMeansOutOfMemoryAndNoChoice) {
  // Uses up every box, so the question cannot open its own.
  for (int i = 0; i < kMaxBoxes; ++i) ASSERT_EQ(OpenBox(1, 10, 80, 12, 6, nullptr), 1);
  FullScreenArea();
  cfg().ErrorBeep = 0;
  std::string status;
  AtIdle([&] {
    status = rowText(1);
    Keys("<Esc>");
  });
  // The failure gives the same answer as Escape, so a caller does not take it for a Yes.
  EXPECT_EQ(AskYesNo("Really?"), 2);
  EXPECT_EQ(status.substr(0, 27), "Out of memory - Press <Esc>");
}

}  // namespace
