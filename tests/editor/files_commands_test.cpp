// Moving between files and quitting them: through the keys of a running editor, and the
// quitting of one record seen right after it happens.
#include <algorithm>
#include <cstring>
#include <vector>

#include "editor/model/window_ring.h"
#include "editor/commands/windows/window_commands.h"
#include "editor/commands/screens/line_mode_commands.h"
#include "editor/base/commands.h"
#include "editor/commands/files/file_commands.h"
#include "tests/editor/scenario.h"
#include "tests/editor/screen_fixture.h"

namespace {

// Every record of the ring from the current one on, by name.
std::vector<std::string> RingNames() {
  std::vector<std::string> names;
  const FileRingState& ring = ed::D().text.files;
  FarPtr p = ring.currentRecord;
  for (uint16_t i = 0; i < ring.recordCount; ++i) {
    const FileRecord& f = p == ring.currentRecord ? ring.current : ed::Far<FileRecord>(p);
    names.push_back(f.name);
    p = f.next;
  }
  return names;
}

// The record of that name as it stands now (the current one is its working copy).
FileRecord* RecordNamed(const std::string& name) {
  FileRingState& ring = ed::D().text.files;
  FarPtr p = ring.currentRecord;
  for (uint16_t i = 0; i < ring.recordCount; ++i) {
    FileRecord& f = p == ring.currentRecord ? ring.current : ed::Far<FileRecord>(p);
    if (f.name == name) return &f;
    p = f.next;
  }
  return nullptr;
}

class FileKeys : public Scenario {
 protected:
  // Files on disk: a new file would show "Editing new file: " where its name is expected.
  void SetUp() override {
    Scenario::SetUp();
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) writeFile(name, "");
  }
  // The name on the status line of a window whose status row is this one.
  std::string nameOnRow(int row) {
    std::string s = rowText(row).substr(34);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  std::string current() { return D().text.files.current.name; }
  void userScreen(const std::string& text) {
    for (int r = 1; r <= rows(); ++r) {
      for (int c = 1; c <= columns(); ++c) {
        size_t i = size_t((r - 1) * columns() + c - 1);
        pc.mem.wb(cell(c, r), uint8_t(i < text.size() ? text[i] : ' '));
        pc.mem.wb(cell(c, r).advanced(1), 0x07);
      }
    }
  }
};

TEST_F(FileKeys, NextAndPrevFileGoRoundTheFilesOnly) {
  struct Step {
    const char* keys;
    const char* shown;  // the current file afterwards
  };
  struct Case {
    const char* tail;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"a.txt",
       {{"<Alt-N>", "c:\\a.txt"}, {"<Ctrl-K> n", "c:\\a.txt"}, {"<Ctrl-K> p", "c:\\a.txt"}}},
      {"a.txt b.txt c.txt",
       {{"<Alt-N>", "c:\\b.txt"}, {"<Alt-N>", "c:\\c.txt"}, {"<Ctrl-K> n", "c:\\a.txt"},
        {"<Ctrl-K> p", "c:\\c.txt"}, {"<Ctrl-K> p", "c:\\b.txt"}, {"<Ctrl-K> p", "c:\\a.txt"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    size_t seen = 0;
    for (size_t i = 0; i <= c.steps.size(); ++i) {
      atIdle([&, i] {
        if (i > 0) {
          SCOPED_TRACE(i);
          EXPECT_EQ(current(), c.steps[i - 1].shown);
          EXPECT_EQ(D().text.files.current.kind, kFileKind);
          EXPECT_EQ(nameOnRow(1), c.steps[i - 1].shown) << screenText();
          ++seen;
        }
        if (i < c.steps.size()) type(c.steps[i].keys);
      });
    }
    EXPECT_EQ(run(c.tail), 0);
    EXPECT_EQ(seen, c.steps.size());
  }
}

TEST_F(FileKeys, QuitFileAsksOnlyForAModifiedFile) {
  struct Case {
    const char* what;
    bool modified;
    const char* answer;  // at "Lose changes?"
    bool quits;
  };
  const Case cases[] = {
      {"unmodified", false, nullptr, true},
      {"modified, Yes", true, "y", true},
      {"modified, No", true, "n", false},
      {"modified, Escape", true, "<Esc>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    atIdle([&] {
      D().text.files.current.modified = c.modified;
      type("<Ctrl-K> q");
    });
    if (c.answer) {
      atIdle([&] {
        EXPECT_TRUE(onScreen("Lose changes?")) << screenText();
        EXPECT_EQ(D().text.files.fileCount, 2);
        type(c.answer);
      });
    }
    atIdle([&] {
      EXPECT_FALSE(onScreen("Lose changes?"));
      EXPECT_EQ(D().base.loop.lastResult, c.quits ? 1 : 0);
      std::vector<std::string> left = {"c:\\a.txt", "c:\\b.txt"};
      if (c.quits) left = {"c:\\b.txt"};
      std::vector<std::string> files;
      for (const std::string& n : RingNames()) {
        if (RecordNamed(n)->kind == kFileKind) files.push_back(n);
      }
      std::sort(files.begin(), files.end());
      EXPECT_EQ(files, left);
      EXPECT_EQ(RecordNamed("+:\\a.txt") != nullptr, !c.quits) << "the companion";
      EXPECT_EQ(current(), left[0]);
      EXPECT_EQ(nameOnRow(1), left[0]) << screenText();
    });
    EXPECT_EQ(run("a.txt b.txt"), 0);
  }
}

TEST_F(FileKeys, AbandonFileQuitsAModifiedFileWithoutAQuestion) {
  registerWithConfig([](ConfigArea& a) { a.OneKeyTable[0x14] = uint8_t(cmd::AbandonFile); });
  atIdle([&] {
    D().text.files.current.modified = 1;
    type("<Alt-T>");
  });
  atIdle([&] {
    EXPECT_FALSE(onScreen("Lose changes?"));
    EXPECT_EQ(D().text.files.fileCount, 1);
    EXPECT_EQ(nameOnRow(1), "c:\\b.txt") << screenText();
  });
  EXPECT_EQ(run("a.txt b.txt"), 0);
  EXPECT_EQ(waits(), 2);
}

// EditFile with a name the ring holds switches to that file, and the screen shows it.
TEST_F(FileKeys, EditFileWithANameInTheRingSwitchesToIt) {
  atIdle([&] { type("<Alt-E>"); });
  atIdle([&] {
    ASSERT_TRUE(onScreen("File to edit:")) << screenText();
    type("A.TXT<Enter>");
  });
  atIdle([&] {
    EXPECT_EQ(D().base.loop.lastResult, 1);
    EXPECT_EQ(D().text.files.fileCount, 2);
    EXPECT_EQ(current(), "c:\\a.txt");
    EXPECT_EQ(nameOnRow(1), "c:\\a.txt") << screenText();
  });
  EXPECT_EQ(run("b.txt a.txt"), 0);
}

// Two windows, the lower one (current) on b.txt after the split; b.txt is quit.
TEST_F(FileKeys, WindowsOfAQuitFileCloseOrShowThePreviousFile) {
  const int lower = (1 + 25) / 2 + 1;
  struct Case {
    uint8_t close;
    std::vector<int> rowsOfA;  // status rows showing a.txt afterwards
  };
  const Case cases[] = {{1, {1}}, {0, {1, lower}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.close));
    registerWithConfig([&](ConfigArea& a) { a.CloseWindowsOnQuit = c.close; });
    atIdle([&] { type("<Ctrl-O> h"); });
    atIdle([&] {
      ASSERT_EQ(rowsWith("c:\\b.txt"), std::vector<int>{lower}) << screenText();
      type("<Ctrl-K> q");
    });
    atIdle([&] {
      EXPECT_EQ(rowsWith("c:\\a.txt"), c.rowsOfA) << screenText();
      EXPECT_FALSE(onScreen("c:\\b.txt"));
      EXPECT_EQ(D().display.windows.count, c.rowsOfA.size());
      // The window that was current stays so when it is kept.
      int cursor = pc.bios()->cursorRow() + 1;
      EXPECT_GT(cursor, c.close ? 1 : lower);
    });
    EXPECT_EQ(run("a.txt b.txt"), 0);
  }
}

// The last file goes: with QuitToPrompt the banner and "File to edit:", where Escape leaves;
// without it, or when a global command emptied the ring, the editor leaves at once. Either
// way the screen it popped up over comes back.
TEST_F(FileKeys, QuittingTheLastFile) {
  struct Case {
    const char* what;
    uint8_t quitToPrompt;
    const char* keys;
    bool prompts;
  };
  const Case cases[] = {
      {"QuitToPrompt", 1, "<Ctrl-K> q", true},
      {"without QuitToPrompt", 0, "<Ctrl-K> q", false},
      {"GlobalQuit with QuitToPrompt", 1, "<F3>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    registerWithConfig([&](ConfigArea& a) { a.QuitToPrompt = c.quitToPrompt; });
    userScreen("C:\\>pt notes.txt");
    std::string before = screenText();
    atIdle([&] { type(c.keys); });
    if (c.prompts) {
      atIdle([&] {
        EXPECT_EQ(D().text.files.fileCount, 0);
        const ConfigArea& cfg = D().base.config;
        std::string signature(cfg.Signature, strnlen(cfg.Signature, sizeof cfg.Signature));
        std::string notice(cfg.Notice, strnlen(cfg.Notice, sizeof cfg.Notice));
        ASSERT_FALSE(signature.empty());
        ASSERT_FALSE(notice.empty());
        EXPECT_EQ(rowText(7), std::string(27, ' ') + signature +
                                  std::string(size_t(columns()) - 27 - signature.size(), ' '));
        EXPECT_EQ(rowText(8), std::string(12, ' ') + notice +
                                  std::string(size_t(columns()) - 12 - notice.size(), ' '));
        for (int col : {1, 28, 40, columns()}) {
          EXPECT_EQ(attrAt(col, 7), 0x07) << col;
          EXPECT_EQ(attrAt(col, 8), 0x07) << col;
        }
        EXPECT_TRUE(onScreen("File to edit:")) << screenText();
        for (int r = 9; r <= rows(); ++r) {
          EXPECT_EQ(rowText(r), std::string(size_t(columns()), ' ')) << "row " << r;
        }
        type("<Esc>");
      });
    }
    EXPECT_EQ(run("notes.txt"), 0);
    // No wait after the last one: the editor left there, not because input ended.
    EXPECT_EQ(waits(), c.prompts ? 2 : 1);
    EXPECT_EQ(screenText(), before);
    host.clearOutput();
  }
}

// GlobalQuit on a.txt, b.txt and c.txt (modified): a.txt goes, then the previous file,
// c.txt, asks.
TEST_F(FileKeys, GlobalQuitStopsAtARefusedFile) {
  struct Case {
    const char* answer;
    bool leaves;
  };
  const Case cases[] = {{"n", false}, {"<Esc>", false}, {"y", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    atIdle([&] {
      ASSERT_NE(RecordNamed("c:\\c.txt"), nullptr);
      RecordNamed("c:\\c.txt")->modified = 1;
      type("<F3>");
    });
    atIdle([&] {
      EXPECT_TRUE(onScreen("Lose changes?")) << screenText();
      EXPECT_EQ(nameOnRow(1), "c:\\c.txt") << "the file asked about is shown";
      EXPECT_EQ(D().base.loop.quittingAll, 1);
      type(c.answer);
    });
    if (!c.leaves) {
      atIdle([&] {
        EXPECT_EQ(D().base.loop.lastResult, 0);
        EXPECT_EQ(D().base.loop.quittingAll, 0);
        EXPECT_EQ(D().text.files.fileCount, 2);
        EXPECT_EQ(current(), "c:\\c.txt");
        EXPECT_EQ(RecordNamed("c:\\a.txt"), nullptr);
        EXPECT_NE(RecordNamed("c:\\b.txt"), nullptr);
        EXPECT_EQ(nameOnRow(1), "c:\\c.txt") << screenText();
      });
    }
    EXPECT_EQ(run("a.txt b.txt c.txt"), 0);
    EXPECT_EQ(waits(), c.leaves ? 2 : 3);
  }
}

// One record quit, looked at before the editor paints again: b.txt is current, a.txt is not.
class Quitting : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    a = addFile("c:\\a.txt", {"a1"});
    b = addFile("c:\\b.txt", {"b1", "b2"});
    ASSERT_EQ(PopUpScreen(), 1);
    SetArea(1, 1, 80, 24);
    ASSERT_EQ(CreateWindow(1, 1, 80, 24), 1);
    fullPaint();
  }
  uint16_t a = 0, b = 0;
};

TEST_F(Quitting, TheCurrentFileIsNamedAndGoesWithItsCompanion) {
  QuitFileRecord(b);
  EXPECT_EQ(RingNames(), (std::vector<std::string>{"c:\\a.txt", "+:\\a.txt"}));
  EXPECT_EQ(D().text.files.fileCount, 1);
  std::string message = "Quitting c:\\b.txt";
  EXPECT_EQ(text(1), message + std::string(80 - message.size(), ' '));
  EXPECT_EQ(attr(1, 1), cfg().PromptColour);
  EXPECT_EQ(D().base.repaint.windowRepaint, 1);
  EXPECT_EQ(D().base.loop.quitToPrompt, 0);
}

TEST_F(Quitting, AnotherFileGoesQuietlyAndTheCurrentOneStays) {
  std::string status = text(1);
  QuitFileRecord(a);
  EXPECT_EQ(RingNames(), (std::vector<std::string>{"c:\\b.txt", "+:\\b.txt"}));
  EXPECT_EQ(text(1), status);
  EXPECT_EQ(file().fileNumber, b);
  EXPECT_EQ(file().lineCount, 2);
}

// Text typed on the cursor line and not yet written back is a change: QuitFile asks, and
// No keeps the file with that text.
TEST_F(Quitting, AnEditOfTheCursorLineIsAChangeToAsk) {
  std::memcpy(D().text.line.text, "b1 typed", 8);
  D().text.line.length = 8;
  D().text.line.dirty = 1;
  ASSERT_EQ(file().modified, 0);
  for (const KeyEvent& k : bios::keysFromScript("n")) host.queueKey(k);
  EXPECT_EQ(QuitFile({}), 0);
  EXPECT_EQ(D().text.files.fileCount, 2);
  EXPECT_EQ(file().fileNumber, b);
  EXPECT_EQ(file().modified, 1);
  LoadLine();
  EXPECT_EQ(std::string(reinterpret_cast<char*>(D().text.line.text), D().text.line.length), "b1 typed");
}

struct OnlyFileCase {
  const char* what;
  uint8_t option, global;
  uint8_t asks;
};
void PrintTo(const OnlyFileCase& c, std::ostream* o) { *o << c.what; }

class QuittingTheOnlyFile : public Quitting, public ::testing::WithParamInterface<OnlyFileCase> {};

// Two windows on the last file, one of them zoomed: one plain window is left, and the loop
// is told to ask for a file only when QuitToPrompt is on and no global command runs.
TEST_P(QuittingTheOnlyFile, LeavesOneWindowAndMayAskForAnother) {
  const OnlyFileCase& c = GetParam();
  cfg().CloseWindowsOnQuit = 0;
  ASSERT_EQ(SplitWindow({}), 1);
  QuitFileRecord(a);
  ASSERT_EQ(D().display.windows.count, 2);
  ASSERT_EQ(file().fileNumber, b);
  ASSERT_EQ(ZoomWindow({}), 1);
  cfg().QuitToPrompt = c.option;
  D().base.loop.quittingAll = c.global;
  QuitFileRecord(b);
  EXPECT_EQ(D().text.files.fileCount, 0);
  EXPECT_EQ(D().display.windows.count, 1);
  EXPECT_EQ(D().display.windows.zoomed, 0);
  EXPECT_EQ(bands(), (std::vector<Band>{{2, 24, 1}}));
  EXPECT_EQ(D().base.loop.quitToPrompt, c.asks);
}

INSTANTIATE_TEST_SUITE_P(Files, QuittingTheOnlyFile,
                         ::testing::Values(OnlyFileCase{"asks", 1, 0, 1},
                                           OnlyFileCase{"option_off", 0, 0, 0},
                                           OnlyFileCase{"global_command", 1, 1, 0}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
