// Printing: the bytes that reach the printer (a file here) for the file, the block, paging,
// margins, form feeds, Escape and a printer that fails; the printer values' prompts.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/base/commands.h"
#include "tests/editor/edit_scenario.h"

namespace {

// The lines, each with its CR LF, as a printer gets them.
std::string Printed(const std::vector<std::string>& lines) {
  std::string s;
  // Only line ends are added, so {"2", "3"} gives "2\r\n3\r\n". The cases join in form feeds and
  // margin lines themselves, which keeps every expected byte visible there.
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// Lines "<prefix>from" .. "<prefix>to".
std::vector<std::string> Numbered(const char* prefix, int from, int to) {
  std::vector<std::string> lines;
  // Both ends are included; a from above to gives an empty list.
  for (int i = from; i <= to; ++i) lines.push_back(prefix + std::to_string(i));
  return lines;
}

constexpr char kFormFeed[] = "\f";
constexpr char kPrinterError[] = "Printer error. - Press <Esc>";

// One print job as a table row. The fields from setup on have defaults, so a row that needs no
// special configuration, block, changed text or moved cursor ends at result.
struct PrintCase {
  const char* what;
  std::vector<std::string> text;
  Place at;
  const char* keys;
  std::string printed;  // every byte the printer got
  int result;
  std::function<void(ConfigArea&, FileRecord&)> setup = nullptr;
  std::vector<std::string> after = {};  // empty: the text as before
  Place end = {0, 0};                   // line 0: where the cursor stood
};

// Sends the printer output to a file in the test's directory and compares its bytes after each
// case. The running of the cases themselves is left to EditScenario; this class only turns print
// rows into edit rows with a check of the output added.
class Printing : public EditScenario {
 protected:
  void SetUp() override {
    EditScenario::SetUp();
    printerFile = dir + "/printer.out";
    pc.dos()->files().setPrinter(printerFile);
  }

  // What the printer got since the last look; the next job starts from nothing.
  std::string takePrinted() {
    // A job that printed nothing may have left no file. The stream then fails to open, the result
    // is an empty string and remove() has nothing to do, so "" as the expected output covers that
    // case too.
    std::ifstream in(printerFile, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::filesystem::remove(printerFile);
    return ss.str();
  }

  // Each case prints, and the cursor is back where it stood, the text unchanged.
  void runPrintCases(const std::vector<PrintCase>& cases) {
    std::vector<EditCase> edits;
    for (const PrintCase& c : cases) {
      // The check owns a copy of the expected bytes, since it runs later, from within runCases.
      std::string expected = c.printed;
      edits.push_back({c.what, c.text, c.at, c.keys, c.after, c.end.line ? c.end : c.at, c.result, c.setup,
                       [this, expected] { EXPECT_EQ(takePrinted(), expected); }});
    }
    runCases(edits);
  }

  // Returns a setup step that marks the block when it is called; the arguments are captured by
  // value because they are gone by then. For character and column blocks the end column is the
  // first one outside the block: columns 4 to 7 of "ijklmnop" print "lmn".
  std::function<void(ConfigArea&, FileRecord&)> block(uint8_t type, int bl, int bc, int el, int ec) {
    return [=, this](ConfigArea&, FileRecord&) { markBlock(type, bl, bc, el, ec); };
  }

  std::string printerFile;
};

TEST_F(Printing, PrintAllPagesTheFile) {
  // Builds a setup step for the three page values. The text lines of a page are the length less
  // both margins: 10 - 2 - 3 = 5, so twelve lines print as 5, 5 and 2. Where nothing is left, as
  // with 10 - 6 - 4, the text runs through without page breaks or top margins. The bottom margin
  // is not printed as empty lines; the form feed takes its place.
  auto page = [](int length, int top, int bottom) {
    return [=](ConfigArea& c, FileRecord&) {
      c.PrintPageLength = uint16_t(length);
      c.PrintTopMargin = uint16_t(top);
      c.PrintBottomMargin = uint16_t(bottom);
    };
  };
  const std::vector<std::string> twelve = Numbered("line ", 1, 12);
  runPrintCases({
      {"as delivered: a form feed after every 55 lines and at the end", Numbered("", 1, 111),
       {60, 1}, "<Esc> p a",
       Printed(Numbered("", 1, 55)) + kFormFeed + Printed(Numbered("", 56, 110)) + kFormFeed +
           Printed({"111"}) + kFormFeed,
       1},
      {"page length 10, top margin 2, bottom margin 3: 2 empty lines, 5 text lines, a form feed",
       twelve, {4, 3}, "<Esc> p a",
       "\r\n\r\n" + Printed(Numbered("line ", 1, 5)) + kFormFeed + "\r\n\r\n" +
           Printed(Numbered("line ", 6, 10)) + kFormFeed + "\r\n\r\n" +
           Printed(Numbered("line ", 11, 12)) + kFormFeed,
       1, page(10, 2, 3)},
      {"a form feed in the text starts the page count again", {"a", "b\fc", "d", "e", "f", "g"},
       {1, 1}, "<Esc> p a", Printed({"a", "b\fc", "d", "e", "f"}) + kFormFeed + Printed({"g"}) +
       kFormFeed, 1, page(3, 0, 0)},
      {"page length 0: no paging and no top margin", twelve, {1, 1}, "<Esc> p a",
       Printed(twelve) + kFormFeed, 1, page(0, 2, 0)},
      {"margins that leave no text line: no paging and no top margin", twelve, {1, 1},
       "<Esc> p a", Printed(twelve) + kFormFeed, 1, page(10, 6, 4)},
      {"without the final form feed", {"only"}, {1, 1}, "<Esc> p a", Printed({"only"}), 1,
       [](ConfigArea& c, FileRecord&) { c.FormFeedAfterPrint = 0; }},
      {"left margin 5: five blanks before every line, also an empty one", {"x", "", "y"},
       {2, 1}, "<Esc> p a", Printed({"     x", "     ", "     y"}) + kFormFeed, 1,
       [](ConfigArea& c, FileRecord&) { c.PrintLeftMargin = 5; }},
      {"the stored text goes out, tabs as they are", {"\tx", "a\tb", "c"}, {3, 1}, "<Esc> p a",
       Printed({"\tx", "a\tb", "c"}) + kFormFeed, 1},
      {"the cursor line as it is being edited", {"old", "more"}, {1, 1}, "new <Esc> p a",
       Printed({"newold", "more"}) + kFormFeed, 1, nullptr, {"newold", "more"}, {1, 4}},
  });
}

TEST_F(Printing, PrintBlockPrintsTheBlocksText) {
  // The last line is shorter than the column block below is wide: of columns 2 to 4, "yz" has only
  // the "z".
  const std::vector<std::string> text = {"abcdefgh", "ijklmnop", "qrstuvwx", "yz"};
  runPrintCases({
      {"a column block: only its columns of each line, short lines as far as they go", text,
       {1, 1}, "<Esc> p b", Printed({"bcd", "jkl", "rst", "z"}) + kFormFeed, 1,
       block(kColumnBlock, 1, 2, 4, 5)},
      {"a character block: the partial first and last lines", text, {2, 4}, "<Esc> p b",
       Printed({"fgh", "ijklmnop", "qr"}) + kFormFeed, 1, block(kCharBlock1, 1, 6, 3, 3)},
      {"a character block ending in column 1 holds nothing of its end line", text, {1, 1},
       "<Esc> p b", Printed({"cdefgh", "ijklmnop"}) + kFormFeed, 1, block(kCharBlock, 1, 3, 3, 1)},
      {"a one-line character block", text, {1, 1}, "<Esc> p b", Printed({"lmn"}) + kFormFeed, 1,
       block(kCharBlock, 2, 4, 2, 7)},
      {"a line block: the stored lines, tabs as they are", {"a", "\tx", "y\tz", "b"}, {1, 1},
       "<Esc> p b", Printed({"\tx", "y\tz"}) + kFormFeed, 1, block(kLineBlock, 2, 1, 3, 513)},
      {"a character block: the lines as the editor shows them, tabs expanded",
       {"\tx", "y\tz", "c"}, {3, 1}, "<Esc> p b", Printed({"        x", "y       z"}) + kFormFeed, 1,
       block(kCharBlock1, 1, 1, 2, 10)},
      {"margins and paging as for the file", Numbered("", 1, 6), {1, 1}, "<Esc> p b",
       "\r\n" + Printed({"  2", "  3"}) + kFormFeed + "\r\n" + Printed({"  4", "  5"}) +
           kFormFeed + "\r\n" + kFormFeed,
       1,
       [this](ConfigArea& c, FileRecord&) {
         // The page holds 4 - 1 - 1 = 2 text lines, so the block's four lines fill two pages
         // exactly. A third page is begun all the same: its top margin follows the second form
         // feed at once, and then comes the final form feed.
         c.PrintLeftMargin = 2;
         c.PrintPageLength = 4;
         c.PrintTopMargin = 1;
         c.PrintBottomMargin = 1;
         markBlock(kLineBlock, 2, 1, 5, 513);
       }},
      {"no block: nothing printed", text, {1, 1}, "<Esc> p b", "", 0},
      {"an empty block: nothing printed", text, {1, 1}, "<Esc> p b", "", 0,
       block(kCharBlock1, 2, 3, 2, 3)},
      {"the block in another file: nothing printed", text, {1, 1}, "<Esc> p b", "", 0,
       [this](ConfigArea&, FileRecord& f) {
         // The id is changed after marking, so that the block no longer belongs to the file in
         // which the command is given. Not even the final form feed is expected then.
         markBlock(kLineBlock, 1, 1, 2, 513);
         D().text.block.fileId = uint16_t(f.fileNumber + 1);
       }},
  });
}

TEST_F(Printing, EscapeStopsAfterTheLineBeingPrinted) {
  // One key reaches the PC at each look for a key, one look before every line: other keys
  // are dropped, Escape stops printing before the line it comes before.
  runPrintCases({
      {"Escape before the third line; the final form feed still goes out",
       Numbered("line ", 1, 6), {5, 2}, "<Esc> p a x <F1> <Esc>",
       Printed({"line 1", "line 2"}) + kFormFeed, 0},
      {"Escape before the first line of the block", Numbered("line ", 1, 6), {1, 1},
       "<Esc> p b <Esc>", kFormFeed, 0, block(kLineBlock, 2, 1, 4, 513)},
      {"keys other than Escape are dropped", Numbered("line ", 1, 3), {1, 1},
       "<Esc> p a a b c", Printed(Numbered("line ", 1, 3)) + kFormFeed, 1},
  });
}

// The output of the second case is read once, after both jobs, so "\f\f" also shows that a job
// adds to the printer file instead of replacing it.
TEST_F(Printing, SendFormfeed) {
  runPrintCases({
      {"one form feed", {"text"}, {1, 1}, "<Esc> p f", kFormFeed, 1},
      {"twice, two jobs", {"text"}, {1, 1}, "<Esc> p f <Esc> p f", "\f\f", 1},
  });
}

TEST_F(Printing, APrinterThatFailsShowsPrinterError) {
  struct Case {
    const char* what;
    std::string target;
    const char* keys;
    int errors;  // boxes to answer with Escape
  };
  const Case cases[] = {
      // The first byte fails, and the final form feed once more.
      {"no printer", "", "<Esc> p a", 2},
      {"a file that cannot be opened", dir + "/missing/printer.out", "<Esc> p a", 2},
      {"a command that is not there", "|pt-no-such-printer-command", "<Esc> p a", 2},
      // The command takes the job and then fails it.
      {"a command that fails the job", "|grep pt-never-printed", "<Esc> p a", 1},
      {"a form feed to no printer", "", "<Esc> p f", 1},
  };
  writeFile("t.txt", "one\r\ntwo\r\nthree\r\n");
  size_t next = 0;
  // Runs all cases in one editor session: each call checks the case before, next - 1, then starts
  // the next one and queues itself again. The first call has nothing to check.
  std::function<void()> start = [&] {
    if (next > 0) {
      const Case& c = cases[next - 1];
      SCOPED_TRACE(c.what);
      // The steps below close as many boxes as the case expects; one still open here means there
      // were more errors than that.
      EXPECT_FALSE(onScreen(kPrinterError));
      EXPECT_EQ(int(D().base.loop.lastResult), 0);
      EXPECT_EQ(int(D().text.files.current.lineNumber), 2) << "the cursor is back on its line";
      EXPECT_EQ(int(D().text.files.current.columnInLine), 3);
    }
    if (next == std::size(cases)) return;
    const Case& c = cases[next++];
    pc.dos()->files().setPrinter(c.target);
    type(c.keys);
    for (int i = 0; i < c.errors; ++i) {
      // The text is copied because c is out of scope when this step runs.
      atIdle([&, what = c.what] {
        SCOPED_TRACE(what);
        EXPECT_TRUE(onScreen(kPrinterError)) << screenText();
        type("<Esc>");
      });
    }
    atIdle(start);
  };
  atIdle([&] {
    type("<Down> <Right> <Right>");
    atIdle(start);
  });
  EXPECT_EQ(run("t.txt"), 0);
  // Without this, a chain of steps that broke off early would pass unseen.
  EXPECT_EQ(next, std::size(cases));
}

TEST_F(Printing, PrinterValuesFromTheirPrompts) {
  struct Value {
    const char* item;  // the Print menu's letter
    const char* prompt;
    // A pointer to member lets one loop set and check all four values.
    Le16 ConfigArea::*field;
  };
  const Value values[] = {
      {"l", "Printer left margin [0..200]:", &ConfigArea::PrintLeftMargin},
      {"p", "Printer page length [0..200]:", &ConfigArea::PrintPageLength},
      {"t", "Printer top margin [0..200]:", &ConfigArea::PrintTopMargin},
      {"o", "Printer bottom margin [0..200]:", &ConfigArea::PrintBottomMargin},
  };
  struct Answer {
    const char* keys;
    int after;  // the value afterwards, from 17
    int result;
  };
  // A typed number replaces the default instead of being added to it: "0" after 17 would otherwise
  // make 170, which is in range. Refused and abandoned answers leave 17 with result 0, while Enter
  // alone also leaves 17 but has result 1.
  const Answer answers[] = {
      {"0 <Enter>", 0, 1},
      {"200 <Enter>", 200, 1},
      {"201 <Enter>", 17, 0},
      {"999999999 <Enter>", 17, 0},
      {"65536 <Enter>", 17, 0},  // not 0 as sixteen bits would have it
      {"<Enter>", 17, 1},        // the current value, kept
      {"<Ctrl-Y> <Enter>", 17, 0},
      {"42 <Esc>", 17, 0},
  };
  // Each step checks what the previous answer did and asks for the next value.
  std::vector<std::pair<const Value*, const Answer*>> asked;
  // Every prompt gets every answer, 4 times 8 steps. The pairs point into the two arrays above,
  // which live until run() has returned.
  for (const Value& v : values) {
    for (const Answer& a : answers) asked.emplace_back(&v, &a);
  }
  size_t next = 0;
  std::function<void()> ask = [&] {
    if (next > 0) {
      auto [v, a] = asked[next - 1];
      SCOPED_TRACE(std::string(v->prompt) + " " + a->keys);
      EXPECT_EQ(int(D().base.config.*v->field), a->after);
      EXPECT_EQ(int(D().base.loop.lastResult), a->result);
    }
    if (next == asked.size()) return;
    auto [v, a] = asked[next++];
    // Set anew before each prompt, so no step depends on the answer before it. 17 is in range and
    // is none of the numbers typed, which tells a kept value from a stored one.
    D().base.config.*v->field = 17;
    type(std::string("<Esc> p ") + v->item);
    atIdle([&, v, a] {
      SCOPED_TRACE(std::string(v->prompt) + " " + a->keys);
      std::vector<int> rows = rowsWith(v->prompt);
      // A failed ASSERT leaves only this lambda: the next step is then not queued, and rows[0] is
      // not read from an empty list.
      ASSERT_FALSE(rows.empty()) << screenText();
      // The blank after 17 is compared too, so a longer number such as 170 would not match.
      EXPECT_EQ(rowText(rows[0] + 1).substr(1, 3), "17 ") << "the current value as the default";
      type(a->keys);
      atIdle(ask);
    });
  };
  atIdle(ask);
  writeFile("t.txt", "text\r\n");
  EXPECT_EQ(run("t.txt"), 0);
}

}  // namespace
