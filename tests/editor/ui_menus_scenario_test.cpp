// The pull-down menus as the user meets them: the bar, each menu's box and items, the keys of
// the bar and of a pull-down, the on/off items, and the chosen command run by the loop.
#include <string>
#include <vector>

#include "editor/base/commands.h"
#include "editor/display/painter.h"
#include "editor/display/video.h"
#include "tests/editor/scenario.h"

namespace {

constexpr uint8_t kFrameColour = 0x0F, kListColour = 0x0F, kSelectColour = 0x70;

struct Title {
  const char* text;
  int column;  // screen column
};
// The bar's row is the inside of a frame from column 1: the titles' bar columns plus one.
const Title kTitles[] = {{"File", 3},   {"Window", 10}, {"Block", 19},
                         {"Search", 27}, {"Print", 36},  {"Macro", 44},
                         {"Editing", 52}, {"Other", 62},  {"Quit", 70}};

struct PullDown {
  const char* key;  // its hot letter in the bar
  int left, right;  // of the box; one that would pass the screen's right edge is moved left
  std::vector<std::string> items;
};
const PullDown kPullDowns[] = {
    {"f", 2, 16, {"Load", "File", "Save", "Quitfile", "Next", "Prev", "Read", "Changename",
                  "Writeblock", "Globalfile", "Dos"}},
    {"w", 9, 19, {"Close", "Split", "Next", "One", "Prev", "Zoom", "Resize"}},
    {"b", 18, 36, {"mark Line", "mark Character", "mark Kolumn", "cOpy", "cUt", "Paste",
                   "pAsteover", "Delete", "uNmark"}},
    {"s", 26, 37, {"Find", "Replace", "Again"}},
    {"p", 35, 62, {"print All", "print Block", "send Formfeed", "set print Left margin",
                   "set print Page length", "set print Top margin", "set print bOttom margin"}},
    {"m", 43, 59, {"Macro record", "Read macro", "Write macro"}},
    {"e", 51, 65, {"Addline", "Deleteline", "Insertline", "Joinline", "Splitline"}},
    {"o", 54, 80, {"set Autoindent off", "set Insert off", "set Wordwrap off", "set Ptabwidth",
                   "set Ctabwidth", "set Right margin", "set Backups off",
                   "set Enter matching off"}},
    {"q", 58, 80, {"Goback", "Quit all files", "Exit all files", "Purge from memory"}},
};

class Menus : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    writeFile("notes.txt", "first line\r\nsecond line\r\n");
  }

  std::string text(int column, int row, int n) {
    return rowText(row).substr(size_t(column - 1), size_t(n));
  }
  // One row of a frame: the corners and the line between them, all in the frame colour.
  void expectFrameRow(int row, int left, int right, char l, char line, char r) {
    EXPECT_EQ(text(left, row, right - left + 1),
              std::string(1, l) + std::string(size_t(right - left - 1), line) + r)
        << "row " << row;
    for (int c = left; c <= right; ++c) ASSERT_EQ(attrAt(c, row), kFrameColour) << c << "," << row;
  }

  // The bar on rows 2 to 4 with the title of the given menu (1-based) highlighted; an open
  // pull-down hangs from its bottom row.
  void expectBar(int current, const PullDown* open = nullptr) {
    expectFrameRow(2, 1, 80, '\xDA', '\xC4', '\xBF');
    if (open == nullptr) {
      expectFrameRow(4, 1, 80, '\xC0', '\xC4', '\xD9');
    } else {
      for (int c = 1; c <= 80; ++c) {
        if (c >= open->left && c <= open->right) continue;
        EXPECT_EQ(charAt(c, 4), c == 1 ? 0xC0 : c == 80 ? 0xD9 : 0xC4) << c;
        EXPECT_EQ(attrAt(c, 4), kFrameColour) << c;
      }
    }
    EXPECT_EQ(charAt(1, 3), 0xB3);
    EXPECT_EQ(charAt(80, 3), 0xB3);
    std::string row(78, ' ');
    for (const Title& t : kTitles) row.replace(size_t(t.column - 2), std::string(t.text).size(), t.text);
    EXPECT_EQ(text(2, 3, 78), row);
    for (int i = 0; i < 9; ++i) {
      const Title& t = kTitles[i];
      for (int c = t.column; c < t.column + int(std::string(t.text).size()); ++c)
        EXPECT_EQ(attrAt(c, 3), i + 1 == current ? kSelectColour : kListColour) << t.text;
    }
    for (int c : {2, kTitles[0].column + 4, 79}) EXPECT_EQ(attrAt(c, 3), kListColour) << c;
  }

  // The pull-down's box hanging from the bar, its items with the selected one highlighted.
  void expectPullDown(const PullDown& p, int selected) {
    const int count = int(p.items.size()), width = p.right - p.left - 1;
    expectFrameRow(4, p.left, p.right, '\xC2', '\xC4', '\xC2');
    expectFrameRow(5 + count, p.left, p.right, '\xC0', '\xC4', '\xD9');
    for (int i = 1; i <= count; ++i) {
      const int row = 4 + i;
      SCOPED_TRACE(p.items[size_t(i - 1)]);
      EXPECT_EQ(charAt(p.left, row), 0xB3);
      EXPECT_EQ(charAt(p.right, row), 0xB3);
      std::string item = " " + p.items[size_t(i - 1)];
      item.resize(size_t(width), ' ');
      EXPECT_EQ(text(p.left + 1, row, width), item);
      for (int c = p.left + 1; c < p.right; ++c)
        ASSERT_EQ(attrAt(c, row), i == selected ? kSelectColour : kListColour) << c;
    }
  }
  bool barShown() { return text(1, 2, 1) == "\xDA" && text(2, 3, 6) == " File "; }
};

TEST_F(Menus, BarAndEachPullDown) {
  std::string editorScreen;
  atIdle([&] {
    editorScreen = screenText();
    // The on/off items as the table shows them.
    ConfigArea& a = D().base.config;
    a.AutoIndent = a.InsertMode = a.WordWrap = a.MakeBackups = a.EnterMatching = 1;
    type("<Esc>");
  });
  atIdle([&] {
    expectBar(1);
    EXPECT_EQ(D().display.screen.depth, 2) << "the bar lies on the pop-up's box";
    type("<Esc>");
  });
  for (size_t i = 0; i < std::size(kPullDowns); ++i) {
    atIdle([&, i] {
      EXPECT_EQ(screenText(), editorScreen) << "the menu left the screen as it was";
      type(std::string("<Esc> ") + kPullDowns[i].key);
    });
    atIdle([&, i] {
      SCOPED_TRACE(kTitles[i].text);
      expectBar(int(i + 1), &kPullDowns[i]);
      expectPullDown(kPullDowns[i], 1);
      type("<Esc> <Esc>");
    });
  }
  EXPECT_EQ(run("notes.txt"), 0);
}

TEST_F(Menus, KeysOfTheBar) {
  struct Case {
    const char* keys;
    int current;
  };
  // Each from File with nothing open.
  const Case cases[] = {
      {"<Right>", 2}, {"<Left>", 9}, {"<Space>", 2}, {"<Right> <Right> <Home>", 1},
      {"<End>", 9}, {"<End> <Right>", 1}, {"<PgDn>", 9}, {"<End> <PgUp>", 1},
      {"<Right> <Right> <Left>", 2}, {"x <F5>", 1},
  };
  for (const Case& c : cases) {
    atIdle([&] { type(std::string("<Esc> ") + c.keys); });
    atIdle([&] {
      SCOPED_TRACE(c.keys);
      expectBar(c.current);
      EXPECT_EQ(D().display.screen.depth, 2) << "no pull-down opened";
      type("<Home> <Esc>");
    });
  }
  EXPECT_EQ(run("notes.txt"), 0);
}

TEST_F(Menus, PullDownsOpenMoveAndClose) {
  struct Step {
    const char* keys;
    int menu;      // 1-based; the pull-down shown
    int selected;  // 0: only the bar, no pull-down
  };
  const Step steps[] = {
      {"<Esc> <Down>", 1, 1},
      {"<Down> <Down>", 1, 3},
      {"<Esc>", 1, 0},              // Escape in a pull-down returns to the bar
      {"<Enter>", 1, 3},            // which opens it again where it was left
      {"<Left>", 9, 1},             // CursorLeft in File opens Quit
      {"<Up>", 9, 4},               // the items wrap
      {"<Right>", 1, 3},            // CursorRight in Quit opens File
      {"<Right> <Right>", 3, 1},
      {"<Esc> <Esc> <Esc>", 3, 0},  // the menu chosen last comes back with the bar
      {"<Up>", 3, 1},
      {"<Esc> f", 1, 3},
  };
  atIdle([&] { type(steps[0].keys); });
  for (size_t i = 0; i < std::size(steps); ++i) {
    atIdle([&, i] {
      const Step& s = steps[i];
      SCOPED_TRACE(s.keys);
      expectBar(s.menu, s.selected != 0 ? &kPullDowns[s.menu - 1] : nullptr);
      if (s.selected != 0) {
        expectPullDown(kPullDowns[s.menu - 1], s.selected);
      } else {
        EXPECT_EQ(D().display.screen.depth, 2) << "the pull-down is closed";
      }
      type(i + 1 < std::size(steps) ? steps[i + 1].keys : "<Esc> <Esc>");
    });
  }
  atIdle([&] { EXPECT_FALSE(barShown()); });
  EXPECT_EQ(run("notes.txt"), 0);
}

TEST_F(Menus, ItemsRunTheirCommands) {
  atIdle([&] { type("<Esc> f l"); });
  atIdle([&] {
    EXPECT_FALSE(barShown());
    EXPECT_TRUE(onScreen("File to edit:")) << screenText();
    EXPECT_EQ(D().base.loop.command, cmd::EditFile);
    type("<Esc>");
  });
  // The item's command is what RepeatCmd repeats; an item through Enter.
  atIdle([&] {
    EXPECT_EQ(D().text.files.current.lineCount, 2);
    type("<Esc> e <Down> <Down> <Enter>");  // Insertline
  });
  atIdle([&] {
    EXPECT_EQ(D().base.loop.command, cmd::InsertLine);
    EXPECT_EQ(D().text.files.current.lineCount, 3);
    EXPECT_EQ(D().base.keys.repeat.command, cmd::InsertLine);
    type("<Esc> w s");  // Split
  });
  atIdle([&] {
    EXPECT_EQ(D().display.windows.count, 2);
    type("<Esc> w o");  // One
  });
  atIdle([&] { EXPECT_EQ(D().display.windows.count, 1); });
  EXPECT_EQ(run("notes.txt"), 0);
}

TEST_F(Menus, GobackLeavesWithTheChangesUnsaved) {
  atIdle([&] { type("x <Esc> q g"); });
  EXPECT_EQ(run("notes.txt"), 0);
  EXPECT_EQ(waits(), 1) << "the editor left at the item, without a question";
  std::ifstream in(dir + "/notes.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "first line\r\nsecond line\r\n");
}

TEST_F(Menus, OnOffItemsFollowTheOptions) {
  struct Case {
    const char* what;
    uint8_t autoIndent, insert, wordWrap, backups, enterMatching;
  };
  const Case cases[] = {
      {"all on", 1, 1, 1, 1, 1},          {"all off", 0, 0, 0, 0, 0},
      {"autoindent off", 0, 1, 1, 1, 1},  {"insert off", 1, 0, 1, 1, 1},
      {"wordwrap off", 1, 1, 0, 1, 1},    {"backups off", 1, 1, 1, 0, 1},
      {"enter matching off", 1, 1, 1, 1, 0},
  };
  auto shown = [](const char* item, uint8_t on) { return std::string(item) + (on ? "off" : "on "); };
  for (const Case& c : cases) {
    atIdle([&] {
      ConfigArea& a = D().base.config;
      a.AutoIndent = c.autoIndent;
      a.InsertMode = c.insert;
      a.WordWrap = c.wordWrap;
      a.MakeBackups = c.backups;
      a.EnterMatching = c.enterMatching;
      type("<Esc> o");
    });
    atIdle([&] {
      SCOPED_TRACE(c.what);
      PullDown p = kPullDowns[7];
      p.items[0] = shown("set Autoindent ", c.autoIndent);
      p.items[1] = shown("set Insert ", c.insert);
      p.items[2] = shown("set Wordwrap ", c.wordWrap);
      p.items[6] = shown("set Backups ", c.backups);
      p.items[7] = shown("set Enter matching ", c.enterMatching);
      expectBar(8, &p);
      expectPullDown(p, 1);
      type("<Esc> <Esc>");
    });
  }
  EXPECT_EQ(run("notes.txt"), 0);
}

TEST_F(Menus, EscapeOpensTheBarOnlyWithEscapeMenus) {
  registerWithConfig([](ConfigArea& a) { a.EscapeMenus = 0; });
  std::string before;
  atIdle([&] {
    before = screenText();
    type("<Esc>");
  });
  atIdle([&] {
    EXPECT_EQ(screenText(), before);
    EXPECT_EQ(D().base.loop.lastResult, 1);
  });
  EXPECT_EQ(run("notes.txt"), 0);
}

TEST_F(Menus, RecordingKeepsOnlyTheChosenCommand) {
  atIdle([&] {
    D().base.keys.macro.recording = 1;
    D().base.keys.macro.scrapLength = 0;
    type("x <Esc> <Right> <Esc> <Esc> e <Down> a");
  });
  atIdle([&] {
    const MacroState& m = D().base.keys.macro;
    EXPECT_EQ(std::vector<uint8_t>(m.scrapMacro, m.scrapMacro + m.scrapLength),
              (std::vector<uint8_t>{cmd::TypeChar, 'x', cmd::AddLine}));
    EXPECT_EQ(m.recording, 1);
  });
  EXPECT_EQ(run("notes.txt"), 0);
}

// Boxes opened by others leave no room: for the bar nothing happens but the report; for a
// pull-down the Escape that closes the report closes it too, and the bar stays.
TEST_F(Menus, NoRoomForABox) {
  auto openBoxes = [](int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(OpenBox(70, 20, 75, 22, 6, nullptr));
    FullScreenArea();  // the editor's own area, as under a box that is not the menu's
  };
  auto closeBoxes = [](int n) {
    for (int i = 0; i < n; ++i) {
      SetArea(70, 20, 75, 22);  // a box closes from its own area
      CloseBox();
    }
    FullScreenArea();
  };
  std::string before;
  atIdle([&] {
    before = screenText();
    openBoxes(3);
    type("<Esc>");
  });
  atIdle([&] {
    EXPECT_TRUE(onScreen("Out of memory - Press <Esc>")) << screenText();
    EXPECT_FALSE(barShown());
    type("<Esc>");
  });
  atIdle([&] {
    EXPECT_EQ(D().display.screen.depth, 4);
    closeBoxes(1);
    RequestRepaint(Repaint::Everything);
    type("<Esc> f");
  });
  atIdle([&] {
    EXPECT_EQ(charAt(1, 2), 0xDA) << "the bar is open";
    EXPECT_TRUE(onScreen("Out of memory - Press <Esc>")) << screenText();
    type("<Esc>");
  });
  atIdle([&] {
    EXPECT_TRUE(barShown()) << "the bar stays active";
    EXPECT_FALSE(onScreen("Out of memory"));
    EXPECT_EQ(D().display.screen.depth, 4);
    type("<Esc>");
  });
  atIdle([&] {
    EXPECT_FALSE(barShown());
    closeBoxes(2);
    type("<Esc> f");
  });
  atIdle([&] {
    expectPullDown(kPullDowns[0], 1);
    type("<Esc> <Esc>");
  });
  atIdle([&] { EXPECT_EQ(screenText(), before); });
  EXPECT_EQ(run("notes.txt"), 0);
}

}  // namespace
