/*
 * Runs PromptLine against scripted keys and checks what it returns, what it leaves in the buffer
 * and in the saved answer, and what it draws. The call returns only on Enter, on Escape or when
 * input ends, so the keys are queued before it, and an idle step looks at the screen from within
 * the call once they are used up. Most tests go through Ask, which resets both buffers first.
 * Enter yields the answer's length and stores the answer; Escape and ended input yield -1.
 */
#include <cstring>
#include <string>

#include "editor/ui/key_reader.h"
#include "editor/base/commands.h"
#include "editor/base/key_codes.h"
#include "runtime/far_heap.h"
#include "tests/editor/ui_fixture.h"

namespace {

class Prompt : public UiFixture {
 protected:
  // The prompt with a saved answer; the buffer starts out holding rubbish.
  int16_t Ask(const std::string& saved, uint16_t size, bool digits = false, const char* prompt = "Line:") {
    // No terminator is left anywhere in the buffer, so a correct string afterwards can only have
    // been put there by PromptLine.
    std::memset(buffer, '?', sizeof buffer);
    // The zeros end the copied answer, which has to be shorter than the array.
    std::memset(answer, 0, sizeof answer);
    std::memcpy(answer, saved.data(), saved.size());
    return PromptLine(prompt, buffer, answer, size, digits);
  }
  char buffer[128];
  char answer[128];
};

// The size counts the terminator, so a size of 4 holds three characters. The result is the length
// of the answer.
struct EditCase {
  const char* saved;
  const char* keys;
  uint16_t size;
  bool digits;
  uint8_t insert;
  int16_t result;
  const char* answer;
};

TEST_F(Prompt, EditingTheAnswer) {
  // The cursor starts behind the default: in "old" one Left puts it before the "d", and x gives
  // "olxd". With three characters as the limit, z inserted before "abc" would make "zabc", which
  // is cut to "zab".
  const EditCase cases[] = {
      {"old", "new<Enter>", 20, false, 1, 3, "new"},           // typing replaces the default
      {"old", "<Left>x<Enter>", 20, false, 1, 4, "olxd"},      // moving first keeps it
      {"old", "<Ins>x<Enter>", 20, false, 1, 4, "oldx"},       // so does toggling insert
      {"old", "<Home>x<Enter>", 20, false, 0, 3, "xld"},       // overwrite
      {"old", "<Enter>", 20, false, 1, 3, "old"},
      {"12", "a5<Enter>", 20, true, 1, 1, "5"},                // a letter counts as the first key
      {"", "1a2<Enter>", 20, true, 1, 2, "12"},
      {"", "<Enter>", 20, false, 1, 0, ""},
      {"", "abcdef<Enter>", 4, false, 0, 3, "abc"},            // full field: nothing replaced
      {"", "abcdef<Enter>", 4, false, 1, 3, "abc"},
      {"", "abc<Home>z<Enter>", 4, false, 1, 3, "zab"},        // inserting pushes the last out
      {"", "abc<Left><Backspace><Enter>", 20, false, 1, 2, "ac"},
      {"", "abc<Home><Backspace><Enter>", 20, false, 1, 3, "abc"},
      {"", "abc<Home><Del><Enter>", 20, false, 1, 2, "bc"},
      {"", "abc<End><Del><Enter>", 20, false, 1, 3, "abc"},
      {"", "abc<Home><Right><F6><Enter>", 20, false, 1, 1, "a"},
      {"", "abc<Alt-D>x<Enter>", 20, false, 1, 1, "x"},
      {"", "a<Ctrl-P><Ctrl-A><Enter>", 20, false, 1, 2, "a\x01"},
      {"", "a<Ctrl-K>b<F1><Enter>", 20, false, 1, 2, "ab"},    // other commands are ignored
      {"too long", "<Enter>", 4, false, 1, 3, "too"},          // a long default is cut
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(std::string(c.saved) + " | " + c.keys);
    // Set for each case, as a case may press Ins.
    cfg().InsertMode = c.insert;
    // Cleared so that a case which ran out of keys could not end the prompts after it.
    D().base.keys.inputEnded = 0;
    Keys(c.keys);
    EXPECT_EQ(Ask(c.saved, c.size, c.digits), c.result);
    EXPECT_STREQ(buffer, c.answer);
    EXPECT_STREQ(answer, c.answer);
    EXPECT_EQ(D().display.screen.depth, 0);
  }
}

TEST_F(Prompt, EscapeLeavesTheSavedAnswer) {
  Keys("abc<Esc>");
  // -1 keeps Escape apart from an empty answer, which returns 0.
  EXPECT_EQ(Ask("old", 20), -1);
  EXPECT_STREQ(answer, "old");
}

TEST_F(Prompt, InputEndedIsEscape) {
  // No Enter follows and no idle step adds one, so the prompt runs out of keys after the "c".
  Keys("abc");
  EXPECT_EQ(Ask("", 20), -1);
  EXPECT_TRUE(D().base.keys.inputEnded);
}

TEST_F(Prompt, WithoutSavedAnswerTheBufferIsTheDefault) {
  std::strcpy(buffer, "12");
  // End comes first to keep the default; a 3 typed at once would have replaced "12".
  Keys("<End>3<Enter>");
  EXPECT_EQ(PromptLine("Go to line:", buffer, nullptr, 8, true), 3);
  EXPECT_STREQ(buffer, "123");
}

TEST_F(Prompt, DefaultInBlockColourUntilTheFirstCountedKey) {
  D().text.files.fileCount = 0;  // the box opens on row 1
  uint8_t before = 0, after = 0;
  std::string frame, prompt, field;
  int waits = 0;
  // Set directly because AtIdle acts on one wait only, and the colour is looked at over three.
  host.setIdle([&] {
    ++waits;
    if (waits == 1) {
      frame = rowText(1);
      prompt = rowText(2);
      field = rowText(3);
      before = attrAt(2, 3);
      Keys("<Grey+>");  // ignored: still the default's colour
    } else if (waits == 2) {
      EXPECT_EQ(attrAt(2, 3), uint8_t(cfg().BlockColour));
      Keys("<End>");
    } else if (waits == 3) {
      after = attrAt(2, 3);
      Keys("<Enter>");
    }
  });
  EXPECT_EQ(Ask("abc", 20, false, "Find:"), 3);
  // The literal is split because a hex escape takes in every hex digit behind it: "\xB3F" would be
  // one oversized character. The same goes for the "a" of "abc" below.
  EXPECT_EQ(prompt.substr(0, 23), "\xB3" "Find:" + std::string(15, ' ') + "\xB3 ");
  EXPECT_EQ(field.substr(0, 6), "\xB3" "abc  ");
  EXPECT_EQ(frame.substr(0, 23), "\xDA" + std::string(20, '\xC4') + "\xBF ");
  EXPECT_EQ(before, uint8_t(cfg().BlockColour));
  EXPECT_EQ(after, PromptColour());
}

struct PlaceCase {
  uint16_t files;
  int cursorRow;
  int boxTop;
};

TEST_F(Prompt, BoxRowFollowsTheCursorLine) {
  // The box takes four rows: frame, prompt, field and bottom. With the cursor line on row 24 it
  // fills rows 20 to 23; on row 3 there is no room above, so it starts on row 4.
  const PlaceCase cases[] = {{0, 10, 1}, {1, 24, 20}, {1, 3, 4}};
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.cursorRow);
    D().text.files.fileCount = c.files;
    CursorOnScreenRow(c.cursorRow);
    std::string above, frame, field, bottom;
    AtIdle([&] {
      // A box on row 1 has nothing above it; the string then stays empty and the check for a frame
      // corner still holds.
      if (c.boxTop > 1) above = rowText(c.boxTop - 1);
      frame = rowText(c.boxTop);
      field = rowText(c.boxTop + 2);
      bottom = rowText(c.boxTop + 3);
      Keys("<Esc>");
    });
    Ask("", 10);
    EXPECT_EQ(above.find('\xDA'), std::string::npos);
    EXPECT_EQ(frame.substr(0, 2), "\xDA\xC4");
    EXPECT_EQ(field.substr(0, 1), "\xB3");
    EXPECT_EQ(bottom.substr(0, 2), "\xC0\xC4");
  }
}

TEST_F(Prompt, ClippedToTheScreenWidth) {
  std::string longPrompt(90, 'p');
  std::string typed(85, 'a');
  Keys(typed + "<Enter>");
  // The two borders leave 78 of the 80 columns, so the last 7 of the 85 letters are dropped
  // although the size of 100 would hold them.
  EXPECT_EQ(Ask("", 100, false, longPrompt.c_str()), 78);
  EXPECT_EQ(std::string(buffer), std::string(78, 'a'));
}

TEST_F(Prompt, StatusLineWhenNoBoxOpens) {
  // Every box is taken, so the prompt cannot open its own.
  for (int i = 0; i < kMaxBoxes; ++i) ASSERT_EQ(OpenBox(1, 10, 80, 12, 6, nullptr), 1);
  FullScreenArea();
  std::string status;
  std::string prompt(70, 'p');
  AtIdle([&] {
    status = rowText(1);
    Keys("<Enter>");
  });
  // These letters are read before the idle step adds Enter, so the status line is captured with
  // the field already full; the last 6 of the 16 do not fit.
  Keys("abcdefghijklmnop");
  // Cleared so that the check below shows the prompt itself asked for the status line it overwrote
  // to be redrawn.
  D().base.repaint.statusRepaint = 0;
  // 70 + 19 is wider than the area: the field keeps the 10 columns behind the prompt.
  EXPECT_EQ(Ask("", 20, false, prompt.c_str()), 10);
  EXPECT_STREQ(buffer, "abcdefghij");
  EXPECT_EQ(status, prompt + "abcdefghij");
  EXPECT_TRUE(D().base.repaint.statusRepaint);
}

TEST_F(Prompt, PasteTypesTheScrapBuffersFirstLine) {
  // The scrap buffer: a head and one line, "pasted".
  FarPtr head = rt::FarAlloc(ed::prog(), sizeof(LineRecord));
  FarPtr line = rt::FarAlloc(ed::prog(), LineRecordBytes(6));
  FarPtr rec = rt::FarAlloc(ed::prog(), sizeof(FileRecord));
  // The two records form a ring, each being both neighbours of the other.
  ed::Far<LineRecord>(head) = LineRecord{line, line, 0};
  ed::Far<LineRecord>(line) = LineRecord{head, head, 6};
  // Written without a terminator: the length of 6 is in the line's record.
  pc.mem.write(LineTextOf(line).linear(), "pasted", 6);
  // A reference into the machine's memory, so the later change of lineCount is seen by the editor
  // too.
  FileRecord& scrap = ed::Far<FileRecord>(rec);
  scrap = FileRecord{};
  scrap.head = head;
  scrap.lineCount = 1;
  scrap.kind = kScrapKind;
  D().text.files.scrapBuffer = rec;
  Keys("x<Grey*><Grey*><Enter>");
  // One typed character and two pastes of six: 1 + 6 + 6 = 13.
  EXPECT_EQ(Ask("", 20), 13);
  EXPECT_STREQ(buffer, "xpastedpasted");
  // An empty scrap buffer gives nothing.
  scrap.lineCount = 0;
  Keys("<Grey*>y<Enter>");
  EXPECT_EQ(Ask("", 20), 1);
  EXPECT_STREQ(buffer, "y");
}

TEST_F(Prompt, InsertFilenameTypesTheCurrentName) {
  // Bound here so that F10 gives the command whatever the configuration had on that key.
  cfg().OneKeyTable[key::F(10)] = cmd::InsertFilename;
  std::strcpy(D().text.files.current.name, "c:\\work\\a.txt");
  Keys("<F10><Enter>");
  // The inserted name replaces "old" just as typed characters would.
  EXPECT_EQ(Ask("old", 40), 13);
  EXPECT_STREQ(buffer, "c:\\work\\a.txt");
}

TEST_F(Prompt, MacroKeysInAPrompt) {
  // Alt-F plays 120, 40 "f": MainMenu is ignored here, the "f" is typed.
  Keys("<Alt-F><Enter>");
  EXPECT_EQ(Ask("", 20), 1);
  EXPECT_STREQ(buffer, "f");
  // Recording: the prompt's keys are recorded; MacroRecord ends the recording.
  Macro().recording = 1;
  Macro().recordKey = kScrapKey;
  // Ctrl-M stops the recording before Enter is read, so Enter is not part of the macro.
  Keys("ab<Ctrl-M><Enter>");
  EXPECT_EQ(Ask("", 20), 2);
  EXPECT_FALSE(Macro().recording);
  // Two bytes for each typed character, so "ab" takes four.
  const uint8_t recorded[] = {40, 'a', 40, 'b'};
  // The length is asserted first, so that the comparison covers only bytes that were recorded.
  ASSERT_EQ(Macro().scrapLength, sizeof recorded);
  EXPECT_EQ(std::memcmp(Macro().scrapMacro, recorded, sizeof recorded), 0);
}

}  // namespace
