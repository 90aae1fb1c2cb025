// The editing loop as the user meets it: the status line, keys, prefix keys, the window keys,
// the "File to edit:" prompt, and the interrupted program's screen given back on leaving.
#include <filesystem>
#include <vector>

#include <cstring>

#include "editor/base/commands.h"
#include "host/command_processor.h"
#include "runtime/far_heap.h"
#include "tests/editor/scenario.h"

namespace {

class Loop : public Scenario {
 protected:
  // What the interrupted program had on the screen.
  void userScreen(const std::vector<std::string>& lines) {
    for (int r = 1; r <= rows(); ++r) {
      std::string text = r <= int(lines.size()) ? lines[size_t(r - 1)] : "";
      for (int c = 1; c <= columns(); ++c) {
        pc.mem.wb(cell(c, r), uint8_t(c <= int(text.size()) ? text[size_t(c - 1)] : ' '));
        pc.mem.wb(cell(c, r).advanced(1), 0x07);
      }
    }
  }
  int cursorRow() { return pc.bios()->cursorRow() + 1; }
  std::vector<int> statusRows() { return rowsWith("c:\\notes.txt"); }
};

TEST_F(Loop, StatusLineShowsPositionModesMemoryAndName) {
  writeFile("notes.txt", "hello\r\nworld\r\n");
  atIdle([&] {
    ASSERT_EQ(statusRows(), std::vector<int>{1});
    std::string s = rowText(1);
    std::string line = std::to_string(D().text.files.current.lineNumber);
    EXPECT_EQ(s.substr(0, 16), "L " + line + std::string(8 - line.size(), ' ') + "C 1   ");
    EXPECT_EQ(s.substr(18, 2), "IA");  // insert mode and auto-indent are on
    std::string free = std::to_string(rt::FarTotal(ed::prog()) / 1024) + "k";
    EXPECT_EQ(s.substr(25, free.size()), free);
    EXPECT_EQ(s.substr(33, 13), " c:\\notes.txt");
    for (int c : {1, 19, 26, 35, columns()}) EXPECT_EQ(attrAt(c, 1), 0x70) << c;
  });
  EXPECT_EQ(run("notes.txt"), 0);
}

// The swap files hold the user's text: while pt is resident they are the user's alone.
TEST_F(Loop, SwapFilesAreReadableByTheUserOnly) {
  atIdle([&] {
    int seen = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      std::string name = e.path().filename();
      if (name.rfind("pelma", 0) != 0 || name.find(".sw") != 8) continue;
      ++seen;
      EXPECT_EQ(e.status().permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_read |
                std::filesystem::perms::owner_write) << name;
    }
    EXPECT_GE(seen, 1);  // the vector file is there with every medium
  });
  EXPECT_EQ(run(), 0);
}

TEST_F(Loop, KeysWithoutACommandChangeNothing) {
  writeFile("notes.txt", "hello\r\n");
  std::string before;
  int row = 0;
  atIdle([&] {
    before = screenText();
    row = cursorRow();
    type("<Alt-T> <Shift-F10> <Ctrl-F5> <Alt-F7>");
  });
  atIdle([&] {
    EXPECT_EQ(D().base.keys.current.keyWord, 0x6E00) << "the keys did not reach the editor";
    EXPECT_EQ(screenText(), before);
    EXPECT_EQ(cursorRow(), row);
    EXPECT_EQ(D().text.files.fileCount, 1);
  });
  EXPECT_EQ(run("notes.txt"), 0);
}

TEST_F(Loop, APrefixKeyShowsMoreUntilTheSecondKey) {
  writeFile("notes.txt", "hello\r\n");
  atIdle([&] {
    EXPECT_FALSE(onScreen("<more>"));
    type("<Ctrl-K>");
  });
  atIdle([&] {
    EXPECT_TRUE(onScreen("<more>")) << screenText();
    type("<Alt-T>");  // no second key of Ctrl-K
  });
  atIdle([&] {
    EXPECT_FALSE(onScreen("<more>")) << screenText();
    EXPECT_EQ(statusRows(), std::vector<int>{1});
  });
  EXPECT_EQ(run("notes.txt"), 0);
}

TEST_F(Loop, WindowKeys) {
  writeFile("notes.txt", "hello\r\n");
  const int lower = (1 + 25) / 2 + 1;  // the status row of the lower half after a split
  struct Step {
    const char* keys;  // typed before the check
    std::vector<int> statusRows;
    int cursorFrom, cursorTo;  // the cursor's row lies within
  };
  const std::vector<Step> steps = {
      {"<Ctrl-O> h", {1, lower}, lower + 1, 25},         // split: the lower half is current
      {"<Ctrl-O> n", {1, lower}, 2, lower - 1},          // next: the upper one
      {"<Ctrl-O> z", {1}, 2, 25},                        // zoom
      {"<Ctrl-O> z", {1, lower}, 2, lower - 1},          // and back
      {"<Ctrl-O> g <Up> <Esc>", {1, lower - 1}, 2, lower - 2},  // the boundary moves up
      {"<Ctrl-O> o", {1}, 2, 25},                        // one window
      {"<Ctrl-O> h <Ctrl-O> c", {1}, 2, 25},             // split and close again
  };
  size_t next = 0;
  std::function<void()> check = [&] {
    if (next > 0) {
      const Step& s = steps[next - 1];
      SCOPED_TRACE(s.keys);
      EXPECT_EQ(statusRows(), s.statusRows) << screenText();
      EXPECT_GE(cursorRow(), s.cursorFrom);
      EXPECT_LE(cursorRow(), s.cursorTo);
    }
    if (next < steps.size()) {
      type(steps[next++].keys);
      atIdle(check);
    }
  };
  atIdle(check);
  EXPECT_EQ(run("notes.txt"), 0);
  EXPECT_EQ(next, steps.size());
}

TEST_F(Loop, ResizeShowsItsHint) {
  writeFile("notes.txt", "hello\r\n");
  atIdle([&] { type("<Ctrl-O> h <Ctrl-O> s"); });
  atIdle([&] {
    EXPECT_TRUE(onScreen(" Press \x18\x19 to expand window up/down, ESCape to quit."))
        << screenText();
    type("<Esc>");
  });
  EXPECT_EQ(run("notes.txt"), 0);
}

TEST_F(Loop, FileToEditWithoutAFileTakesTheAnswer) {
  writeFile("notes.txt", "hello\r\n");
  atIdle([&] {
    EXPECT_TRUE(onScreen("File to edit:")) << screenText();
    EXPECT_EQ(D().text.files.fileCount, 0);
    type("notes.txt <Enter>");
  });
  atIdle([&] {
    EXPECT_EQ(D().text.files.fileCount, 1);
    EXPECT_EQ(statusRows(), std::vector<int>{1}) << screenText();
    EXPECT_FALSE(onScreen("File to edit:"));
  });
  EXPECT_EQ(run(), 0);
}

// Escape at the prompt, or input that ends: the editor leaves and the screen it popped up
// over is back as it was.
TEST_F(Loop, LeavingGivesTheScreenBack) {
  struct Case {
    const char* what;
    const char* tail;
    const char* keys;  // at the first wait; none: input ends there
  };
  const Case cases[] = {
      {"Escape at File to edit:", "", "<Esc>"},
      {"input ends at File to edit:", "", nullptr},
      {"input ends in a file", "notes.txt", nullptr},
      {"after a split", "notes.txt", "<Ctrl-O> h"},
  };
  writeFile("notes.txt", "hello\r\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    userScreen({"C:\\>pt", "some output of the shell"});
    std::string before = screenText();
    bool popped = false;
    atIdle([&] {
      popped = true;
      EXPECT_NE(screenText(), before);
      if (c.keys) type(c.keys);
    });
    EXPECT_EQ(run(c.tail), 0);
    EXPECT_TRUE(popped);
    EXPECT_EQ(screenText(), before);
    host.clearOutput();
  }
}

// GoBack (on Alt-T here) with and without the question; Escape at the question keeps the
// editor up, No leaves without saving.
TEST_F(Loop, GoBackAsksWhenConfiguredTo) {
  struct Case {
    const char* what;
    uint8_t ask;
    const char* answer;  // typed at the question
    bool leaves;
  };
  const Case cases[] = {
      {"without the question", 0, nullptr, true},
      {"Escape at the question", 1, "<Esc>", false},
      {"No at the question", 1, "n", true},
  };
  writeFile("notes.txt", "hello\r\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    registerWithConfig([&](ConfigArea& a) {
      a.OneKeyTable[0x14] = uint8_t(cmd::GoBack);
      a.AskSaveOnGoBack = c.ask;
    });
    userScreen({"C:\\>pt notes.txt"});
    std::string before = screenText();
    bool stayed = false;
    atIdle([&] { type("<Alt-T>"); });
    if (c.answer) {
      atIdle([&] {
        EXPECT_TRUE(onScreen("Save Changed Files?")) << screenText();
        type(c.answer);
      });
    }
    if (!c.leaves) {
      atIdle([&] {
        stayed = true;
        EXPECT_FALSE(onScreen("Save Changed Files?"));
        EXPECT_EQ(statusRows(), std::vector<int>{1});
      });
    }
    EXPECT_EQ(run("notes.txt"), 0);
    EXPECT_EQ(stayed, !c.leaves);
    // Leaving at GoBack: no wait after it, where the input would have ended instead.
    EXPECT_EQ(waits(), (c.answer ? 2 : 1) + (c.leaves ? 0 : 1));
    if (c.leaves) {
      EXPECT_EQ(screenText(), before);
    }
    host.clearOutput();
  }
}

// After the shell ended, the editor comes up saying which files hold unsaved changes and how
// pt ends; the message goes with the next key. A pop-up of the hotkey says nothing of it.
TEST_F(Loop, ComingUpAfterTheShellSaysWhy) {
  struct Case {
    const char* what;
    std::vector<const char*> changed;  // of a.txt, b.txt, longer12.txt and c.txt
    const char* message;               // on the status line; none for a pop-up of the hotkey
    uint16_t code = ed::kShellEnded;
  };
  const std::string longName = "longer12.txt";
  const Case cases[] = {
      {"one file", {"b.txt"}, "Shell ended. Unsaved: b.txt - save or quit them to end pt"},
      {"two files, from the current one on", {"a.txt", "c.txt"},
       "Shell ended. Unsaved: c.txt, a.txt - save or quit them to end pt"},
      {"more than there is room for", {"a.txt", "b.txt", "c.txt", "longer12.txt"},
       "Shell ended. Unsaved: c.txt, a.txt and 2 more - save or quit them to end pt"},
      {"a pop-up of the hotkey", {"a.txt"}, nullptr, ed::kOpenEditor},
  };
  for (const char* name : {"a.txt", "b.txt", "c.txt", longName.c_str()}) writeFile(name, "x\r\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int code = -1;
    uint16_t instance = 0;
    ASSERT_TRUE(ed::StartPt(pc, "a.txt b.txt " + longName + " c.txt", code, instance));
    // Each file to change in turn (Alt-N the next file), then Goback.
    for (int i = 0; i < 4; ++i) {
      atIdle([&, i] {
        const std::string name = D().text.files.current.name;
        for (const char* changed : c.changed) {
          if (name == std::string("c:\\") + changed) type("y");
        }
        type(i < 3 ? "<Alt-N>" : "<Esc> q g");
      });
    }
    ed::CallKernel(pc, ed::kRequestPopup, instance, ed::kOpenEditor);
    ed::IdleAtPrompt(pc);
    atIdle([&] {
      if (c.message) {
        EXPECT_EQ(rowText(1).substr(0, std::strlen(c.message)), c.message);
      } else {
        EXPECT_FALSE(onScreen("Shell ended")) << screenText();
      }
      type("<Right>");
    });
    atIdle([&] { EXPECT_FALSE(onScreen("Shell ended")) << screenText(); });
    ed::CallKernel(pc, ed::kRequestPopup, instance, c.code);
    ed::IdleAtPrompt(pc);
    ed::LeaveAfterOnePopup(pc, instance);
    EXPECT_FALSE(ed::FindKernel(pc, instance));
  }
}

TEST_F(Loop, PasteUserScreenInsertsTheProgramsRowsAsLines) {
  writeFile("notes.txt", "top\n");
  userScreen({"C:\\>dir", "NOTES    TXT         0"});
  int16_t startLine = 0;
  atIdle([&] {
    startLine = D().text.files.current.lineNumber;
    type("<Ctrl-F10>");
  });
  atIdle([&] {
    const FileRecord& f = D().text.files.current;
    std::vector<std::string> lines;
    FarPtr p = ed::Far<LineRecord>(f.head).next;
    for (int i = 0; i <= rows() && !(p == f.head); ++i) {
      const LineRecord& r = ed::Far<LineRecord>(p);
      lines.push_back(pc.mem.readString(LineTextOf(p).linear(), r.length & 0x7FFF));
      p = r.next;
    }
    // One line a row after the cursor line, trailing blanks dropped; the cursor on the first.
    std::vector<std::string> expected(size_t(rows() + 1), "");
    expected[0] = "top";
    expected[1] = "C:\\>dir";
    expected[2] = "NOTES    TXT         0";
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(f.lineCount, rows() + 1);
    EXPECT_EQ(f.lineNumber, startLine + 1);
    EXPECT_EQ(f.modified, 1);
  });
  EXPECT_EQ(run("notes.txt"), 0);
}

// Alt-F10 shows the interrupted program's screen until a key, which is not executed; with the
// option off, or after the screen changed its size, nothing is shown and the result is 0.
TEST_F(Loop, ShowUserScreenShowsTheProgramsScreenUntilAKey) {
  struct Case {
    const char* what;
    bool allowed;
    const char* beforeKeys;  // run first: a line mode switch changes the screen's size
    int result;
  } cases[] = {
      {"shown", true, "", 1},
      {"not allowed", false, "", 0},
      {"after the screen's size changed", true, "<Ctrl-F1>", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("notes.txt", "top\n");
    userScreen({"C:\\>dir", "NOTES    TXT         0"});
    registerWithConfig([&c](ConfigArea& a) { a.AllowShowUserScreen = c.allowed; });
    std::string editorScreen;
    if (*c.beforeKeys) atIdle([&] { type(c.beforeKeys); });
    atIdle([&] {
      editorScreen = screenText();
      type("<Alt-F10>");
    });
    auto backAtTheEditor = [&] {
      EXPECT_EQ(D().base.loop.lastResult, c.result);
      EXPECT_EQ(screenText(), editorScreen);
      EXPECT_EQ(rowText(2).substr(0, 4), "top ");
    };
    if (c.result == 1) {
      atIdle([&] {
        EXPECT_EQ(rowText(1).substr(0, 7), "C:\\>dir");
        EXPECT_EQ(rowText(2).substr(0, 22), "NOTES    TXT         0");
        type("x");  // back to the editor; the key is not typed into the text
      });
    }
    atIdle(backAtTheEditor);
    EXPECT_EQ(run("notes.txt"), 0);
  }
}

}  // namespace
