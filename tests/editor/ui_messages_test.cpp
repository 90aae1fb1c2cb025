#include <string>
#include <vector>

#include "tests/editor/ui_fixture.h"

namespace {

using Messages = UiFixture;

TEST_F(Messages, ShowMessageFillsTheStatusLine) {
  GotoXY(1, 1);
  WriteString(std::string(80, '#').c_str());
  SetAttribute(0x1E);
  D().base.repaint.statusRepaint = 0;
  ShowMessage("Saving");
  EXPECT_EQ(rowText(1), "Saving" + std::string(74, ' '));
  EXPECT_EQ(attrAt(1, 1), PromptColour());
  EXPECT_EQ(attrAt(80, 1), PromptColour());
  EXPECT_EQ(rowText(2), std::string(80, ' '));  // the text rows are left alone
  EXPECT_EQ(Attribute(), 0x1E);
  EXPECT_TRUE(D().base.repaint.statusRepaint);
}

TEST_F(Messages, ShowMessageOnABottomStatusRow) {
  WindowRecord& w = D().display.windows.current;
  w.top = 1;
  w.bottom = 24;
  w.statusRow = 25;
  ShowMessage("here");
  EXPECT_EQ(Text(1, 25, 5), "here ");
  EXPECT_EQ(Text(1, 1, 4), "    ");
}

struct ErrorCase {
  uint8_t beep;
  size_t tones;
};

TEST_F(Messages, ShowErrorWaitsForEscapeInABox) {
  for (ErrorCase c : {ErrorCase{1, 2}, ErrorCase{0, 0}}) {
    SCOPED_TRACE(int(c.beep));
    cfg().ErrorBeep = c.beep;
    size_t tonesBefore = host.tones().size();
    std::string rows[3];
    uint8_t attribute = 0;
    int waits = 0;
    // Other keys are ignored; the box stays until Escape.
    host.setIdle([&] {
      if (++waits == 1) {
        Keys("x <Enter>");
        return;
      }
      if (waits > 2) return;
      for (int r = 0; r < 3; ++r) rows[r] = rowText(r + 1);
      attribute = attrAt(2, 2);
      Keys("<Esc>");
    });
    SetAttribute(0x07);
    ReportOutOfMemory();
    EXPECT_EQ(waits, 2);
    // "Out of memory" is 13 long: the box spans columns 1 to 30.
    EXPECT_EQ(rows[0].substr(0, 31), "\xC9" + std::string(28, '\xCD') + "\xBB ");
    EXPECT_EQ(rows[1].substr(0, 31), "\xBAOut of memory - Press <Esc> \xBA ");
    EXPECT_EQ(rows[2].substr(0, 2), "\xC8\xCD");
    EXPECT_EQ(attribute, uint8_t(cfg().ErrorColour));
    EXPECT_EQ(host.tones().size() - tonesBefore, c.tones);
    // Closed: the screen is as before.
    EXPECT_EQ(rowText(2), std::string(80, ' '));
    EXPECT_EQ(Attribute(), 0x07);
    EXPECT_EQ(D().display.screen.depth, 0);
  }
}

TEST_F(Messages, ALineTheStoreCannotAllocateIsReported) {
  cfg().ErrorBeep = 0;
  std::vector<FarPtr> taken;
  while (rt::FarLargest(ed::prog()) >= 64) taken.push_back(rt::FarAlloc(ed::prog(), 64));
  std::string status;
  host.setIdle([&] {
    status = rowText(1);  // no memory for a box either: the status line
    Keys("<Esc>");
  });
  EXPECT_TRUE(AllocLine(100).isNull());
  EXPECT_EQ(status.substr(0, 27), "Out of memory - Press <Esc>");
}

TEST_F(Messages, ShowErrorWithoutRoomForABoxUsesTheStatusLine) {
  for (int i = 0; i < kMaxBoxes; ++i) ASSERT_EQ(OpenBox(1, 10, 80, 12, 6, nullptr), 1);
  FullScreenArea();  // the area the windows lie in
  cfg().ErrorBeep = 0;
  std::string status;
  AtIdle([&] {
    status = rowText(1);
    Keys("<Esc>");
  });
  D().base.repaint.statusRepaint = 0;
  ShowError("Disk full");
  EXPECT_EQ(status.substr(0, 25), "Disk full - Press <Esc>  ");
  EXPECT_TRUE(D().base.repaint.statusRepaint);
  EXPECT_EQ(D().display.screen.depth, kMaxBoxes);
}

TEST_F(Messages, ShowErrorEndsWhenInputEnds) {
  cfg().ErrorBeep = 0;
  ShowError("x");
  EXPECT_TRUE(D().base.keys.inputEnded);
  EXPECT_EQ(D().display.screen.depth, 0);
}

TEST_F(Messages, ComposeMessageConcatenatesAndCuts) {
  EXPECT_STREQ(ComposeMessage({"Quitting ", "c:\\a.txt"}), "Quitting c:\\a.txt");
  // A piece may be the last composition.
  const char* again = ComposeMessage({"Writing: ", D().base.report.message});
  EXPECT_STREQ(again, "Writing: Quitting c:\\a.txt");
  std::string longName(100, 'n');
  std::string cut = ComposeMessage({"Editing new file: ", longName.c_str()});
  EXPECT_EQ(cut.size(), 79u);
  EXPECT_EQ(cut, "Editing new file: " + std::string(61, 'n'));
  EXPECT_EQ(ComposeMessage({}), std::string());
}

struct BoxTopCase {
  uint16_t files;
  int cursorRow;  // screen row of the cursor line
  uint16_t height;
  uint16_t top;
};

TEST_F(Messages, PromptBoxTopAvoidsTheCursorLine) {
  const BoxTopCase cases[] = {
      {0, 20, 2, 1},   // no file loaded
      {1, 20, 2, 16},  // ends just above the cursor line
      {1, 5, 2, 1},    // 5 - 4 = 1 is still above
      {1, 4, 2, 5},    // near the top: just below
      {1, 2, 2, 3},
      {1, 10, 20, 1},  // fits neither above nor below
      {1, 22, 2, 18},
  };
  for (const BoxTopCase& c : cases) {
    SCOPED_TRACE(c.cursorRow);
    D().text.files.fileCount = c.files;
    CursorOnScreenRow(c.cursorRow);
    EXPECT_EQ(PromptBoxTop(c.height), c.top);
  }
}

TEST_F(Messages, PromptBoxTopCountsScreenRowsInAFramedScreen) {
  // The frame moves the windows down a row: the cursor line on area row 1 is screen row 2.
  cfg().ScreenFrame = 1;
  cfg().StatusLinePosition = 1;
  FrameScreen();
  WidenForStatus(true);
  WindowRecord& w = D().display.windows.current;
  w.left = 1;
  w.top = 1;
  w.right = 78;
  w.bottom = 24;
  LayoutWindow(w);
  D().text.files.current.rowInWindow = 1;
  EXPECT_EQ(PromptBoxTop(2), 3);  // just below screen row 2, not over it
  D().text.files.current.rowInWindow = 20;
  EXPECT_EQ(PromptBoxTop(2), 17);  // ends on screen row 20, above the cursor on 21
}

}  // namespace
