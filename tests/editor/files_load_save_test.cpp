// Loading files into the editor and saving them, on real files of the host: the lines the
// store holds, the bytes on disk afterwards, and saves that fail.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/editor/files_scenario.h"
#include "tests/editor/heap_filler.h"

namespace {

namespace fs = std::filesystem;

using LoadSave = FileScenario;

TEST_F(LoadSave, FilesRoundTripWithTheirLineEnds) {
  const std::string x512(512, 'x'), x600(600, 'y');
  const std::string binary("\0\x80\xfe\xff\tend", 8);
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
    std::string saved;
    bool split;
  };
  const Case cases[] = {
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}, "one\r\ntwo\r\n", false},
      {"LF only stays LF only", "one\ntwo\n", {"one", "two"}, "one\ntwo\n", false},
      {"mixed ends become CR LF", "one\ntwo\r\n", {"one", "two"}, "one\r\ntwo\r\n", false},
      {"no final line end", "one\r\ntwo", {"one", "two"}, "one\r\ntwo\r\n", false},
      {"LF only, no final end", "one\ntwo", {"one", "two"}, "one\ntwo\n", false},
      {"a single line without an end", "one", {"one"}, "one\r\n", false},
      {"final Ctrl-Z dropped", "one\r\n\x1a", {"one"}, "one\r\n", false},
      {"Ctrl-Z before CR LF kept", "one\x1a\r\n", {"one\x1a"}, "one\x1a\r\n", false},
      {"Ctrl-Z ending the last line", "one\x1a", {"one"}, "one\r\n", false},
      {"empty file", "", {""}, "\r\n", false},
      {"lone CR is text", "a\rb\r\n", {"a\rb"}, "a\rb\r\n", false},
      {"NUL, high bytes and tabs", binary + "\r\n\tx\r\n", {binary, "\tx"},
       binary + "\r\n\tx\r\n", false},
      {"512 characters and LF", x512 + "\n", {x512}, x512 + "\n", false},
      // A line split at 512 characters is written back whole.
      {"512 characters and CR LF", x512 + "\r\n", {x512, ""}, x512 + "\r\n", true},
      {"513 characters", x512 + "z\r\n", {x512, "z"}, x512 + "z\r\n", true},
      {"600 characters, LF only", x600 + "\n", {x600.substr(0, 512), x600.substr(512)},
       x600 + "\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    writeFile("Notes.TXT", c.bytes);
    if (c.split) expectError("Long lines split");
    atIdle([&] {
      EXPECT_EQ(storedLines(), c.lines);
      EXPECT_EQ(D().text.files.current.modified, 0);
      type("<Ctrl-K> s");
    });
    atIdle([&] {
      EXPECT_EQ(D().text.files.current.modified, 0);
      EXPECT_EQ(readFile("Notes.TXT"), c.saved);
      // The host name stays as it was; the old text is the backup; no temporary file is left.
      EXPECT_EQ(listing(), (std::vector<std::string>{"Notes.TXT", "Notes.TXT.bak"}));
      EXPECT_EQ(readFile("Notes.TXT.bak"), c.bytes);
    });
    EXPECT_EQ(run("notes.txt"), 0);
  }
}

// Lines cross the boundaries of the read chunks everywhere: the carried rest of each chunk
// joins the next one.
TEST_F(LoadSave, AFileOfManyChunksLoadsAsOne) {
  std::string bytes, saved;
  std::vector<std::string> lines;
  for (int i = 0; bytes.size() < 150000; ++i) {
    size_t length = size_t(i * 37 % 700);
    if (length % 512 == 0 && length) --length;  // a line of exactly 512 has its own case
    std::string text(length, char('a' + i % 26));
    bytes += text + (i % 3 ? "\r\n" : "\n");
    for (size_t at = 0; at == 0 || at < length; at += 512) lines.push_back(text.substr(at, 512));
    saved += text + "\r\n";
  }
  writeFile("big.txt", bytes);
  expectError("Long lines split");
  atIdle([&] {
    EXPECT_EQ(storedLines(), lines);
    type("<Ctrl-K> s");
  });
  atIdle([&] { EXPECT_EQ(readFile("big.txt"), saved); });
  EXPECT_EQ(run("big.txt"), 0);
}

// The pieces of a line the load split are written back as one line while the pair is left
// alone; an edit of a piece, or the next piece deleted, ends the line there.
TEST_F(LoadSave, ASplitLineStaysWholeUntilItsPiecesAreEdited) {
  const std::string a(512, 'a'), b(88, 'b');
  struct Case {
    const char* what;
    const char* keys;
    std::string saved;
  } const cases[] = {
      {"another line edited", "<Down> <Down> <End> !", a + b + "\r\nnext!\r\n"},
      {"the first piece edited", "<Del>", a.substr(1) + "\r\n" + b + "\r\nnext\r\n"},
      {"the second piece edited", "<Down> <End> !", a + b + "!\r\nnext\r\n"},
      {"the second piece deleted", "<Down> <Ctrl-Y>", a + "\r\nnext\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    writeFile("long.txt", a + b + "\r\nnext\r\n");
    expectError("Long lines split");
    atIdle([&] { type(std::string(c.keys) + " <Ctrl-K> s"); });
    atIdle([&] { EXPECT_EQ(readFile("long.txt"), c.saved); });
    EXPECT_EQ(run("long.txt"), 0);
  }
}

TEST_F(LoadSave, BackupsFollowTheOptionAndTheName) {
  struct Case {
    const char* file;
    uint8_t makeBackups;
    std::vector<std::string> after;
    const char* backup;  // holds the old text
  };
  const Case cases[] = {
      {"plain.txt", 0, {"plain.txt"}, nullptr},
      {"plain.txt", 1, {"plain.txt", "plain.txt.bak"}, "plain.txt.bak"},
      {"readme", 1, {"readme", "readme.bak"}, "readme.bak"},
      {"old.bak", 1, {"old.bak", "old.bak.bak"}, "old.bak.bak"},  // a backup of its own too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.makeBackups));
    clear();
    writeFile(c.file, "old\n");
    registerWithConfig([&](ConfigArea& a) { a.MakeBackups = c.makeBackups; });
    atIdle([&] {
      D().text.files.current.loaded &= uint8_t(~kLfOnlyFlag);  // saved with CR LF, to tell apart
      type("<Ctrl-K> s");
    });
    atIdle([&] {
      EXPECT_EQ(listing(), c.after);
      EXPECT_EQ(readFile(c.file), "old\r\n");
      if (c.backup) {
        EXPECT_EQ(readFile(c.backup), "old\n");
      }
    });
    EXPECT_EQ(run(c.file), 0);
  }
}

// The text in memory is what the user has: a save writes it whatever became of the disk file
// (a file changed there once the user has said so).
TEST_F(LoadSave, AFileDeletedOrChangedOnDiskIsSavedFromMemory) {
  struct Case {
    const char* what;
    std::function<void()> meanwhile;
    const char* keys;
  };
  const Case cases[] = {
      {"deleted", [this] { fs::remove(dir + "/f.txt"); }, "<Ctrl-K> s"},
      {"changed", [this] { writeFile("f.txt", "changed elsewhere\n"); }, "<Ctrl-K> s y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    writeFile("f.txt", "mine\r\n");
    atIdle([&] {
      c.meanwhile();
      type(c.keys);
    });
    atIdle([&] {
      EXPECT_EQ(errorBoxText(), "") << screenText();
      EXPECT_EQ(D().base.loop.lastResult, 1);
      EXPECT_EQ(readFile("f.txt"), "mine\r\n");
    });
    EXPECT_EQ(run("f.txt"), 0);
  }
}

TEST_F(LoadSave, ANewFileIsAnnouncedAndSavedAsOneEmptyLine) {
  writeFile("old.txt", "old\r\n");
  atIdle([&] { type("<Alt-E>"); });
  atIdle([&] {
    EXPECT_TRUE(onScreen("File to edit:"));
    type("new.txt<Enter>");
  });
  atIdle([&] {
    EXPECT_EQ(rowText(1).rfind("Editing new file: c:\\new.txt", 0), 0u) << screenText();
    EXPECT_EQ(storedLines(), std::vector<std::string>{""});
    type("<Ctrl-K> s");
  });
  atIdle([&] {
    EXPECT_EQ(listing(), (std::vector<std::string>{"new.txt", "old.txt"}));
    EXPECT_EQ(readFile("new.txt"), "\r\n");
  });
  EXPECT_EQ(run("old.txt"), 0);
}

// The save is made to fail in one of the ways a disk can refuse it.
class FailedSave : public LoadSave {
 protected:
  void TearDown() override {
    fs::permissions(dir, fs::perms::owner_all);
    LoadSave::TearDown();
  }
};

TEST_F(FailedSave, TheOldFileTheTextAndTheModifiedMarkStay) {
  const std::string o300(300, 'o');
  const std::string old = "first\r\n" + o300 + "\r\n" + o300 + "\r\n" + o300 + "\r\n" +
                          o300 + "\r\nlast\r\n";
  struct Case {
    const char* what;
    const char* error;
    std::function<bool()> refuse;  // false: the host cannot refuse it so
  };
  const Case cases[] = {
      {"the disk fills up", "Disk full.",
       [] {
         signal(SIGXFSZ, SIG_IGN);
         rlimit small{1000, RLIM_INFINITY};
         return setrlimit(RLIMIT_FSIZE, &small) == 0;
       }},
      {"the directory is read-only", "Error opening file.",
       [this] {
         fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
         // A user who may write anyway (root) gets no refusal from the host.
         std::string probe = dir + "/probe";
         if (std::ofstream(probe).good()) {
           fs::remove(probe);
           return false;
         }
         return true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::permissions(dir, fs::perms::owner_all);
    clear();
    writeFile("keep.txt", old);
    // Backups of earlier saves (under either name a backup has had) stay until the new text
    // is on disk.
    writeFile("keep.txt.bak", "older\r\n");
    writeFile("keep.bak", "oldest\r\n");
    bool refused = true;
    atIdle([&] {
      D().text.files.current.modified = 1;
      refused = c.refuse();
      type("<Ctrl-K> s");
    });
    atIdle([&] {
      rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
      setrlimit(RLIMIT_FSIZE, &unlimited);
      if (!refused) {
        type("<Esc>");
        return;
      }
      EXPECT_TRUE(errorShown(c.error)) << screenText();
      type("<Esc>");
    });
    atIdle([&] {
      if (!refused) return;
      EXPECT_EQ(readFile("keep.txt"), old);
      EXPECT_EQ(D().text.files.current.modified, 1);
      EXPECT_EQ(storedLines(),
                (std::vector<std::string>{"first", o300, o300, o300, o300, "last"}));
      EXPECT_EQ(readFile("keep.txt.bak"), "older\r\n");
      EXPECT_EQ(readFile("keep.bak"), "oldest\r\n");
      EXPECT_EQ(listing(), (std::vector<std::string>{"keep.bak", "keep.txt", "keep.txt.bak"}))
          << "no temporary file is left";
    });
    EXPECT_EQ(run("keep.txt"), 0);
  }
}

// Files that cannot be saved over their disk file: only part of them is in memory, or DOS
// marks them read-only.
TEST_F(LoadSave, FilesNotReadWholeOrReadOnlyAreNotSaved) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    uint16_t heapLimit;                // paragraphs, 0 = the default
    std::vector<std::string> errors;   // at loading, in order
    const char* refusal;
  };
  const Case cases[] = {
      {"unreadable", [this] { fs::permissions(dir + "/f.txt", fs::perms::none); }, 0,
       {"Error opening file.", "File is marked as READONLY"}, "Can't save partial files"},
      {"larger than memory",
       [this] { fs::resize_file(dir + "/f.txt", 100u << 20); },  // 100 MB, NULs behind "text"
       0x240, {"Entire file NOT loaded", "Long lines split"}, "Can't save partial files"},
      {"read-only", [this] { fs::permissions(dir + "/f.txt", fs::perms::owner_read); }, 0,
       {"File is marked as READONLY"}, "Can't save READONLY files"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    writeFile("f.txt", "text\r\n");
    c.prepare();
    uintmax_t size = fs::file_size(dir + "/f.txt");
    registerWithConfig([&](ConfigArea& a) {
      if (c.heapLimit) a.HeapLimit = c.heapLimit;
    });
    std::vector<std::string> seen;
    std::function<void()> closeErrors = [&] {
      std::string box = errorBoxText();
      if (!box.empty()) {
        // Whether a line record or a read buffer is refused first depends on the sizes.
        if (box != "Out of memory") seen.push_back(box);
        type("<Esc>");
        atIdle(closeErrors);
        return;
      }
      EXPECT_EQ(seen, c.errors);
      D().text.files.current.modified = 1;
      type("<Ctrl-K> s");
      expectError(c.refusal);
      atIdle([&] { EXPECT_EQ(D().text.files.current.modified, 1); });
    };
    atIdle(closeErrors);
    EXPECT_EQ(run("f.txt"), 0);
    EXPECT_EQ(fs::file_size(dir + "/f.txt"), size);
    EXPECT_EQ(listing(), std::vector<std::string>{"f.txt"});
    fs::permissions(dir + "/f.txt", fs::perms::owner_all);
  }
}

// An edit of the cursor line that finds no far memory to be written back stays in the line
// buffer through every command that would leave the line or the file, and is saved once
// there is memory again.
TEST_F(LoadSave, AnEditWithoutRoomSurvivesUntilItCanBeSaved) {
  struct Case {
    const char* what;
    const char* keys;
  };
  const Case cases[] = {
      {"save", "<Ctrl-K> s"},
      {"save twice", "<Ctrl-K> s <Esc> <Ctrl-K> s"},
      {"line down", "<Down>"},
      {"line up", "<Up>"},
      {"page down", "<PgDn>"},
      {"to the top of the file", "<Ctrl-PgUp>"},
      {"next file", "<Alt-N>"},
      {"quit the file", "<Ctrl-K> q"},
      {"join the next line", "<Alt-J>"},
      {"find", "<Ctrl-Q> f one <Enter> <Enter>"},
  };
  const std::string before = "one\r\ntwo\r\nthree\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    writeFile("a.txt", before);
    writeFile("b.txt", "other\r\n");
    HeapFiller heap;
    atIdle([&] { type("<Down>"); });
    atIdle([&] {
      heap.fill();
      type("more");
      type(c.keys);
    });
    std::function<void()> closeReports = [&] {
      if (onScreen("Out of memory - Press <Esc>")) {
        type("<Esc>");
        atIdle(closeReports);
        return;
      }
      const FileRecord& f = D().text.files.current;
      EXPECT_STREQ(f.name, "c:\\a.txt");
      EXPECT_EQ(f.lineNumber, 2);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(D().text.line.text), D().text.line.length),
                "moretwo");
      EXPECT_TRUE(D().text.line.dirty);
      EXPECT_EQ(storedLines(), (std::vector<std::string>{"one", "two", "three"}));
      EXPECT_EQ(readFile("a.txt"), before);
      heap.giveBack();
      type("<Ctrl-K> s");
      atIdle([&] {
        EXPECT_EQ(readFile("a.txt"), "one\r\nmoretwo\r\nthree\r\n");
        EXPECT_EQ(D().text.files.current.modified, 0);
      });
    };
    atIdle(closeReports);
    EXPECT_EQ(run("a.txt b.txt"), 0);
  }
}

}  // namespace
