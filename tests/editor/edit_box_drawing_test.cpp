// Box drawing typed into a running editor: Shift-F1 switches the mode, Alt-F1 chooses the line
// type, and the cursor keys then draw lines that join the lines they meet (code page 437).
#include "tests/editor/edit_scenario.h"

namespace {

// The line-drawing characters by their look.
constexpr char H[] = "\xC4", V[] = "\xB3", TL[] = "\xDA", TR[] = "\xBF", BL[] = "\xC0", BR[] = "\xD9";
// The tees are named for the side their stem points to.
constexpr char Cross[] = "\xC5", TeeUp[] = "\xC1", TeeRight[] = "\xC3";
// A doubled letter is a double stroke: 0xD8 is a double horizontal crossed by a single vertical,
// 0xB7 a single line from the left turning down into a double one.
constexpr char HH[] = "\xCD", VV[] = "\xBA", HHcrossV[] = "\xD8", HdownVV[] = "\xB7";

// Joins cells that may hold several characters, such as a pair of blanks between two strokes.
std::string Row(std::initializer_list<const char*> cells) {
  std::string s;
  for (const char* c : cells) s += c;
  return s;
}

class BoxDrawing : public EditScenario {
 protected:
  // Box drawing on with the line type, whatever the case before left.
  std::function<void(ConfigArea&, FileRecord&)> drawing(uint16_t type) {
    // Captures type by value because the closure runs after drawing() has returned.
    return [this, type](ConfigArea&, FileRecord&) {
      D().display.paint.boxDrawing = 1;
      D().commands.boxDraw.boxType = type;
    };
  }
  // Sets the type too, so that a case without the mode does not depend on the one before.
  std::function<void(ConfigArea&, FileRecord&)> notDrawing() {
    return [this](ConfigArea&, FileRecord&) {
      D().display.paint.boxDrawing = 0;
      D().commands.boxDraw.boxType = kBoxSingle;
    };
  }
};

const std::vector<std::string> kEmpty = {"", "", ""};

// Each case gives its name, the text, the cursor as line and column, the keys, the expected text
// and cursor, the command's result, then optional steps before and after. An empty expected list
// stands for unchanged text.
TEST_F(BoxDrawing, LinesJoinWhatTheyMeet) {
  const std::string vertical = Row({"  ", V});
  const std::string horizontal = Row({H, H, H, H, H});
  // A key draws in the cell it leaves, and the cell it enters waits for the next key. Four steps
  // right from column 1 fill columns 1 to 4 and stop in column 5; a Down from there turns column 5
  // into the corner, as it joins the line on its left with the way down. In the closed box the
  // first cell starts as a horizontal stroke and becomes the top left corner only when the last
  // Right leaves it, with the left side now below it.
  runCases({
      {"four steps right draw a horizontal line", kEmpty, {1, 1}, "<Right> <Right> <Right> <Right>",
       {Row({H, H, H, H}), "", ""}, {1, 5}, 1, drawing(kBoxSingle)},
      {"turning down makes a top right corner", kEmpty, {1, 1},
       "<Right> <Right> <Right> <Right> <Down> <Down>", {Row({H, H, H, H, TR}), Row({"    ", V}), ""},
       {3, 5}, 1, drawing(kBoxSingle)},
      {"a closed box has its four corners", kEmpty, {1, 1},
       "<Right> <Right> <Right> <Down> <Down> <Left> <Left> <Left> <Up> <Up> <Right>",
       {Row({TL, H, H, TR}), Row({V, "  ", V}), Row({BL, H, H, BR})}, {1, 2}, 1, drawing(kBoxSingle)},
      {"a line drawn down across a line crosses it", {"", horizontal, ""}, {1, 3}, "<Down> <Down>",
       {Row({"  ", V}), Row({H, H, Cross, H, H}), ""}, {3, 3}, 1, drawing(kBoxSingle)},
      {"a line ending on a line makes a tee", {"", horizontal}, {1, 3}, "<Down> <Left>",
       {Row({"  ", V}), Row({H, H, TeeUp, H, H})}, {2, 2}, 1, drawing(kBoxSingle)},
      {"a line leaving a line sideways makes a tee", {V, V, V}, {2, 1}, "<Right> <Right>",
       {V, Row({TeeRight, H}), V}, {2, 3}, 1, drawing(kBoxSingle)},
      {"double across a single vertical line", {vertical, vertical, vertical}, {2, 1},
       "<Right> <Right> <Right> <Right>", {vertical, Row({HH, HH, HHcrossV, HH}), vertical}, {2, 5}, 1,
       drawing(kBoxDouble)},
      {"double top: double sideways, single down", kEmpty, {1, 1}, "<Right> <Right> <Down>",
       {Row({HH, HH, "\xB8"}), "", ""}, {2, 3}, 1, drawing(kBoxDoubleTop)},
      {"double side: single sideways, double down", kEmpty, {1, 1}, "<Right> <Right> <Down> <Down>",
       {Row({H, H, HdownVV}), Row({"  ", VV}), ""}, {3, 3}, 1, drawing(kBoxDoubleSide)},
      {"double top goes on from a single line in double", {Row({H, H})}, {1, 3}, "<Right>",
       {Row({H, H, HH})}, {1, 4}, 1, drawing(kBoxDoubleTop)},
      {"single goes on from a double line in single", {Row({HH, HH})}, {1, 3}, "<Right>",
       {Row({HH, HH, H})}, {1, 4}, 1, drawing(kBoxSingle)},
      {"the eraser writes blanks along its path", {horizontal}, {1, 1}, "<Right> <Right>",
       {Row({"  ", H, H, H})}, {1, 3}, 1, drawing(kBoxEraser)},
      {"drawing down past the last line adds lines", {"x"}, {1, 3}, "<Down> <Down> <Down>",
       {Row({"x ", V}), vertical, vertical, ""}, {4, 3}, 1, drawing(kBoxSingle)},
      {"up on line 1 draws in place", {""}, {1, 1}, "<Up>", {V}, {1, 1}, 1, drawing(kBoxSingle)},
      {"left in column 1 draws in place", {""}, {1, 1}, "<Left>", {H}, {1, 1}, 1, drawing(kBoxSingle)},
      {"down from column 512 stays in column 512", {"", ""}, {1, 512}, "<Down>",
       {std::string(511, ' ') + V, ""}, {2, 512}, 1, drawing(kBoxSingle)},
      {"right in column 512 stays there", {""}, {1, 511}, "<Right> <Right>",
       {std::string(510, ' ') + H + H}, {1, 512}, 1, drawing(kBoxSingle)},
      {"on the line after the last a line is made", {"a", "b"}, {2, 1}, "<Ctrl-Y> <Right>", {"a", H}, {2, 2}, 1,
       drawing(kBoxSingle)},
      {"a neighbour behind a tab is found in its shown column", {Row({"\t", V}), ""}, {2, 9},
       "<Right>", {Row({"\t", V}), Row({"        ", BL})}, {2, 10}, 1, drawing(kBoxSingle)},
      {"at the window's left edge the view stays", {H, ""}, {1, 2}, "<Down>", {Row({H, TR}), ""}, {2, 2}, 1,
       [this](ConfigArea& c, FileRecord& f) {
         // Sets the mode first, then a view scrolled by one column: text column 2 less a scroll of
         // 1 is screen column 1, the left edge.
         drawing(kBoxSingle)(c, f);
         f.columnOnScreen = 1;
         f.horizontalScroll = 1;
       },
       [this] { EXPECT_EQ(int(D().text.files.current.horizontalScroll), 1); }},
      {"at the window's right edge the view stays", {"", ""}, {1, 80}, "<Down>",
       {std::string(79, ' ') + V, ""}, {2, 80}, 1, drawing(kBoxSingle), [this] {
         // Column 80 with no scroll is the last screen column, so drawing there must not shift the
         // view.
         EXPECT_EQ(int(D().text.files.current.horizontalScroll), 0);
         EXPECT_EQ(int(D().text.files.current.columnOnScreen), 80);
       }},
      {"Return does not draw", {"ab"}, {1, 2}, "<Enter>", {"a", "b"}, {2, 1}, 1, drawing(kBoxSingle)},
      {"without the mode the keys only move", kEmpty, {1, 1}, "<Right> <Down>", {}, {2, 2}, 1,
       notDrawing()},
  });
}

// Shift-F1 switches the mode and the status line shows "B" while it is on; Alt-F1 offers the
// line types in the "Box Style" list, by hot letter or by cursor; Escape keeps the type.
TEST_F(BoxDrawing, ModeAndTypeFromTheKeys) {
  writeFile("t.txt", "\r\n");
  // Reads the screen at each call, so every step sees the status line as it is then.
  auto statusB = [&] { return rowText(1)[22]; };
  // The steps are only queued here and run in order inside run() at the end. Each one checks what
  // the keys typed by the step before it did, then types the next keys.
  atIdle([&] {
    EXPECT_EQ(statusB(), ' ');
    EXPECT_EQ(int(D().commands.boxDraw.boxType), kBoxSingle) << "single lines at start";
    setText({"", ""}, {1, 1});
    type("<Shift-F1> <Right>");
  });
  atIdle([&] {
    EXPECT_EQ(int(D().base.loop.lastResult), 1);
    EXPECT_EQ(statusB(), 'B');
    EXPECT_EQ(text(), (std::vector<std::string>{H, ""}));
    EXPECT_EQ(rowText(2).substr(0, 2), Row({H, " "})) << "the window shows the line";
    type("<Alt-F1>");
  });
  atIdle([&] {
    EXPECT_TRUE(onScreen("Box Style"));
    // The capital in each item is its hot letter, which is why two items have it inside the word.
    for (const char* item : {"Single", "double Top", "douBle side", "Double", "Eraser"}) {
      EXPECT_TRUE(onScreen(item)) << item;
    }
    // Picks "Double" and not "double Top", whose hot letter is T.
    type("d");
  });
  atIdle([&] {
    EXPECT_EQ(int(D().base.loop.lastResult), 1);
    EXPECT_EQ(int(D().commands.boxDraw.boxType), kBoxDouble);
    EXPECT_FALSE(onScreen("Box Style"));
    type("<Right>");
  });
  atIdle([&] {
    // The second stroke is double and the first stays single, so a new type does not redraw what
    // is there.
    EXPECT_EQ(text(), (std::vector<std::string>{Row({H, HH}), ""}));
    // Up moves from "Double" to "douBle side" only if the list opens on the current type; opening
    // on the first item would give another result.
    type("<Alt-F1> <Up> <Enter>");
  });
  atIdle([&] {
    EXPECT_EQ(int(D().base.loop.lastResult), 1);
    EXPECT_EQ(int(D().commands.boxDraw.boxType), kBoxDoubleSide) << "the list opens on the last choice";
    // Moves off the current item before Escape, so that a choice taken over by mistake would show
    // in the type.
    type("<Alt-F1> <Down> <Esc>");
  });
  atIdle([&] {
    // A cancelled list reports 0, where a choice made reports 1.
    EXPECT_EQ(int(D().base.loop.lastResult), 0);
    EXPECT_EQ(int(D().commands.boxDraw.boxType), kBoxDoubleSide) << "Escape keeps the type";
    type("<Shift-F1> <Right>");
  });
  atIdle([&] {
    EXPECT_EQ(int(D().base.loop.lastResult), 1);
    EXPECT_EQ(statusB(), ' ');
    EXPECT_EQ(text(), (std::vector<std::string>{Row({H, HH}), ""})) << "moved without drawing";
    // Two drawn steps and one plain step lead from column 1 to column 4, so the key still moves
    // with the mode off.
    EXPECT_EQ(int(D().text.files.current.columnInLine), 4);
  });
  // Must come after all steps are queued, and in this scope, since they hold references to its
  // locals.
  EXPECT_EQ(run("t.txt"), 0);
}

}  // namespace
