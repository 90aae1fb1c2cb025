/*
 * Feeds scripted keys to ReadCommand and checks the command it returns, the key record it leaves
 * behind and the bytes it adds to a macro being recorded. KeyCode is tested by itself first, since
 * the one-key table is indexed by its codes. Keys queued before a read are taken at once, while an
 * AtIdle callback runs when the reader has to wait and can look at the screen and supply more. If
 * nothing is supplied the input counts as ended, and that state lasts until a test clears the
 * flag.
 */
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "editor/ui/key_reader.h"
#include "editor/base/commands.h"
#include "editor/base/key_codes.h"
#include "runtime/far_heap.h"
#include "tests/editor/ui_fixture.h"

namespace {

using KeyReader = UiFixture;

struct CodeCase {
  uint16_t keyWord;
  // Goes into AltKeypadScanCode before the call; a key word with this scan code in its high byte
  // and a character in its low byte is plain text.
  uint8_t altKeypadScan;
  uint16_t code;
};

TEST_F(KeyReader, KeyCodeOfKeyWords) {
  // A key word holds the scan code in its high byte and the character in its low byte. Control
  // characters become 0x100 + character - 1, so 0x2308 gives 0x107 and 0x1A1B gives 0x11A. The
  // scan code decides between keys with the same character: 0x0E08 is Backspace, not Ctrl-H. With
  // no character the scan code itself is the code, as in 0x3500.
  const CodeCase cases[] = {
      {0x2308, 0, 0x107},              // Ctrl-H is a control character...
      {0x0E08, 0, key::kBackspace},    // ...Backspace a special key
      {0x352F, 0, key::kSlash},
      {0xE02F, 0, key::kPlainChar},    // grey / as the enhanced functions give it
      {0x4E2B, 0, key::kGreyPlus},
      {0x4A2D, 0, key::kGreyMinus},
      {0x372A, 0, key::kGreyStar},
      {0xE00D, 0, key::kKeypadEnter},
      {0xE00A, 0, key::kCtrlKeypadEnter},
      {0x4800, 0, key::kUp},
      {0x011B, 0, key::kEsc},
      {0x1E01, 0, key::Ctrl('A')},
      {0x1A1B, 0, 0x11A},              // Ctrl-[
      {0x0C1F, 0, key::kCtrlUnderscore},
      {0x1E61, 0, key::kPlainChar},
      {0x0041, 0, key::kPlainChar},    // Alt and keypad digits
      {0x0001, 0, key::kPlainChar},    // the same, a control character
      {0x352F, 0x35, key::kPlainChar}, // the marker scan code wins over the special keys
      {0x3500, 0x35, 0x35},            // an extended key stays one
  };
  for (const CodeCase& c : cases) {
    cfg().AltKeypadScanCode = c.altKeypadScan;
    EXPECT_EQ(KeyCode(c.keyWord), c.code) << std::hex << c.keyWord;
  }
}

struct CommandCase {
  const char* script;
  ReadMode mode;
  // Written over the freshly loaded configuration, so a case lists just the keys it changes.
  std::vector<std::pair<uint16_t, uint8_t>> assign;  // one-key table changes
  uint16_t command;
  int ch;  // the key word's character, -1 unchecked
};

TEST_F(KeyReader, CommandsOfSingleKeys) {
  const CommandCase cases[] = {
      {"<Ctrl-H>", kEditMode, {{0x107, 7}}, 7, -1},
      {"<Backspace>", kEditMode, {{0x107, 7}}, cmd::Backspace, -1},
      {"<Up>", kEditMode, {}, cmd::CursorUp, -1},
      {"x", kEditMode, {}, cmd::TypeChar, 'x'},
      {"/", kEditMode, {}, cmd::TypeChar, '/'},  // unassigned special key types itself
      {"<Ctrl-A>", kEditMode, {{key::Ctrl('A'), cmd::NoCommand}}, cmd::NoCommand, -1},
      {"<Esc>", kEditMode, {{key::kEsc, 5}}, 5, -1},
      {"<Esc>", kPromptMode, {{key::kEsc, 5}}, cmd::Escape, -1},
      {"<Esc>", kBoxMode, {{key::kEsc, 5}}, cmd::Escape, -1},
      {"<Enter>", kEditMode, {{key::kEnter, 5}}, 5, -1},
      {"<Enter>", kPromptMode, {{key::kEnter, 5}}, cmd::Return, -1},
      {"<Enter>", kHelpMode, {{key::kEnter, 5}}, cmd::Return, -1},
      {"<Ctrl-K>", kPromptMode, {}, cmd::PrefixKey, -1},
      {"<Ctrl-K>", kBoxMode, {}, cmd::PrefixKey, -1},
      {"<Ctrl-P>", kBoxMode, {}, cmd::Literal, -1},
      {"<Ctrl-P>", kHelpMode, {}, cmd::Literal, -1},
      {"<Ctrl-P> <Esc>", kPromptMode, {}, cmd::TypeChar, 0x1B},
      {"<Ctrl-K> b", kEditMode, {}, cmd::MarkBlockBegin, -1},
      {"<Ctrl-K> B", kEditMode, {}, cmd::MarkBlockBegin, -1},
      {"<Ctrl-K> <Ctrl-B>", kEditMode, {}, cmd::MarkBlockBegin, -1},
      {"<Ctrl-Q> <Ctrl-Y>", kEditMode, {}, cmd::DelToEol, -1},
      {"<Ctrl-K> <F1>", kEditMode, {}, cmd::NoCommand, -1},
      {"<Ctrl-K> 1", kEditMode, {}, cmd::NoCommand, -1},
      {"<Alt-X> b", kEditMode, {{key::Alt('X'), cmd::PrefixKey}}, cmd::NoCommand, -1},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.script);
    // Loaded again for each case, or a key reassigned by one case, such as Esc to 5, would still
    // be reassigned in the next.
    LoadConfigArea(cfg());
    for (auto [code, command] : c.assign) cfg().OneKeyTable[code] = command;
    // The previous case ended by running out of input, and the flag would make this read report
    // the end without looking at its keys.
    D().base.keys.inputEnded = 0;
    Keys(c.script);
    EXPECT_EQ(ReadCommand(c.mode), c.command);
    EXPECT_EQ(D().base.keys.current.command, c.command);
    if (c.ch >= 0) {
      EXPECT_EQ(D().base.keys.current.keyWord & 0xFF, c.ch);
    }
    // Every key of the script was taken.
    EXPECT_EQ(ReadCommand(kBoxMode), cmd::Escape);
    // A leftover Esc would also come back as Escape, so the flag is what proves the queue was
    // empty.
    EXPECT_TRUE(D().base.keys.inputEnded);
  }
}

TEST_F(KeyReader, AltKeypadControlCharacterIsTyped) {
  // The scan code half is 0, which tells this key from Ctrl-A with its key word 0x1E01.
  host.queueKey(KeyEvent{0, 0x01, 0, false});
  EXPECT_EQ(ReadCommand(kEditMode), cmd::TypeChar);
  EXPECT_EQ(D().base.keys.current.keyWord, 0x0001);
}

TEST_F(KeyReader, PrefixShowsMoreUntilTheSecondKey) {
  std::string during;
  uint8_t attribute = 0;
  Keys("<Ctrl-K>");
  AtIdle([&] {
    // Row and colour are copied while the reader waits, because the prompt is gone again once
    // ReadCommand returns.
    during = rowText(1);
    attribute = attrAt(1, 1);
    Keys("k");
  });
  EXPECT_EQ(ReadCommand(kEditMode), cmd::MarkBlockEnd);
  EXPECT_EQ(during.substr(0, 7), "<more> ");
  EXPECT_EQ(attribute, PromptColour());
  EXPECT_EQ(rowText(1).find("<more>"), std::string::npos);
  // The record keeps the code of the prefix, not that of the second key.
  EXPECT_EQ(D().base.keys.current.code, key::Ctrl('K'));
}

TEST_F(KeyReader, LiteralInTheEditingLoopTypesTheNextKey) {
  std::string during;
  Keys("<Ctrl-P>");
  AtIdle([&] {
    during = rowText(1);
    Keys("<Esc>");
  });
  EXPECT_EQ(ReadCommand(kEditMode), cmd::TypeChar);
  // The key word stays that of Esc; only the command is changed to TypeChar.
  EXPECT_EQ(D().base.keys.current.keyWord, 0x011B);
  EXPECT_EQ(during.substr(0, 9), "Literal: ");
}

TEST_F(KeyReader, InputEndedEndsEveryMode) {
  // The second round starts with the end already noted and must give the same answers as the
  // first.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(ReadCommand(kEditMode), cmd::NoCommand);
    EXPECT_EQ(ReadCommand(kPromptMode), cmd::Escape);
    EXPECT_EQ(ReadCommand(kBoxMode), cmd::Escape);
    EXPECT_EQ(ReadCommand(kHelpMode), cmd::Escape);
    EXPECT_TRUE(D().base.keys.inputEnded);
  }
  // Even with keys again, the end stays.
  Keys("x");
  EXPECT_EQ(ReadCommand(kEditMode), cmd::NoCommand);
}

TEST_F(KeyReader, InputEndingAtTheSecondKeyOfAPrefix) {
  Keys("<Ctrl-K>");
  EXPECT_EQ(ReadCommand(kEditMode), cmd::NoCommand);
  EXPECT_TRUE(D().base.keys.inputEnded);
}

TEST_F(KeyReader, ReissueReturnsTheRecordWithoutAKey) {
  // The key word matches no queued key, so finding it unchanged after the read shows that x was
  // not taken; the last read then gets x.
  D().base.keys.current = KeyRecord{0x1234, cmd::PageDown, 0x51};
  D().base.keys.reissue = 1;
  Keys("x");
  EXPECT_EQ(ReadCommand(kEditMode), cmd::PageDown);
  EXPECT_EQ(D().base.keys.reissue, 0);
  EXPECT_EQ(D().base.keys.current.keyWord, 0x1234);
  EXPECT_EQ(ReadCommand(kEditMode), cmd::TypeChar);
}

TEST_F(KeyReader, LiteralQueueIsTypedFirstAndNeverRecorded) {
  Macro().recording = 1;
  Keys("z");
  // Queued after z, yet read before it.
  QueueLiteralText(reinterpret_cast<const uint8_t*>("abc"), 3);
  EXPECT_EQ(ReadCommand(kPromptMode), cmd::TypeChar);
  EXPECT_EQ(D().base.keys.current.keyWord & 0xFF, 'a');
  // A new text replaces the rest of the old one.
  QueueLiteralText(reinterpret_cast<const uint8_t*>("xy"), 2);
  std::string typed;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(ReadCommand(kEditMode), cmd::TypeChar);
    typed.push_back(char(D().base.keys.current.keyWord));
  }
  EXPECT_EQ(typed, "xy");
  EXPECT_EQ(D().base.keys.literalCount, 0);
  EXPECT_EQ(Macro().scrapLength, 0);
  EXPECT_EQ(ReadCommand(kEditMode), cmd::TypeChar);  // the keyboard's z, recorded
  // A typed character takes two bytes, the command and the character.
  EXPECT_EQ(Macro().scrapLength, 2);
}

TEST_F(KeyReader, LiteralQueueTakesAtMost100) {
  std::string text(150, 'q');
  QueueLiteralText(reinterpret_cast<const uint8_t*>(text.data()), uint16_t(text.size()));
  EXPECT_EQ(D().base.keys.literalCount, 100);
}

TEST_F(KeyReader, RecordingTakesWhatEveryModeReads) {
  Macro().recording = 1;
  Keys("ab<Down><Ctrl-K>b<Enter>");
  EXPECT_EQ(ReadCommand(kPromptMode), cmd::TypeChar);
  EXPECT_EQ(ReadCommand(kBoxMode), cmd::TypeChar);
  EXPECT_EQ(ReadCommand(kEditMode), cmd::CursorDown);
  EXPECT_EQ(ReadCommand(kEditMode), cmd::MarkBlockBegin);
  EXPECT_EQ(ReadCommand(kPromptMode), cmd::Return);
  // Characters are stored as 40 and the character, other commands as a single byte. Ctrl-K b
  // leaves just its resulting command, 55, and nothing for the prefix.
  const uint8_t expected[] = {40, 'a', 40, 'b', 3, 55, 44};
  ASSERT_EQ(Macro().scrapLength, sizeof expected);
  EXPECT_EQ(std::memcmp(Macro().scrapMacro, expected, sizeof expected), 0);
}

TEST_F(KeyReader, MacroPlayKeyIsNotRecorded) {
  Macro().recording = 1;
  Keys("<Alt-F>");  // bound to a macro by default
  EXPECT_EQ(ReadCommand(kEditMode), cmd::MacroPlay);
  EXPECT_EQ(Macro().scrapLength, 0);
}

struct OverflowCase {
  // Only the length is set to this; the bytes before it are not filled in.
  uint16_t recorded;
  const char* key;
  bool fits;
};

TEST_F(KeyReader, RecordingOverflowStopsWithMacroTooLong) {
  const OverflowCase cases[] = {
      {498, "x", true},      // exactly 500
      {499, "<Down>", true}, // one byte into the last one
      {499, "x", false},     // a character needs two
      {500, "<Down>", false},
  };
  for (const OverflowCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.recorded) + c.key);
    // Set in each round because an overflow switches recording off.
    Macro().recording = 1;
    Macro().scrapLength = c.recorded;
    // Cleared so that a 1 found afterwards comes from this round's overflow.
    D().base.repaint.statusRepaint = 0;
    std::string box;
    Keys(c.key);
    // Runs only if the reader waits, which here means the error box is up: Esc closes it and z is
    // the next key.
    AtIdle([&] {
      box = rowText(2);
      Keys("<Esc> z");
    });
    uint16_t command = ReadCommand(kEditMode);
    if (c.fits) {
      // The command byte lands at the old length; for x at 498 the character follows at 499.
      EXPECT_EQ(Macro().scrapMacro[c.recorded], command);
      EXPECT_EQ(Macro().scrapLength, 500);
      EXPECT_TRUE(Macro().recording);
      EXPECT_EQ(box, "");
      // The callback was not used and refers to this round's box, so it must not stay set for a
      // later wait.
      host.setIdle(nullptr);
      continue;
    }
    // The key is dropped; the next one comes back.
    EXPECT_EQ(command, cmd::TypeChar);
    EXPECT_EQ(D().base.keys.current.keyWord & 0xFF, 'z');
    // Nothing is stored in part: at 499 the command byte of x would have fitted, but the length
    // stays 499. The z is not added either, as recording is off by then.
    EXPECT_EQ(Macro().scrapLength, c.recorded);
    EXPECT_FALSE(Macro().recording);
    EXPECT_NE(box.find("Macro too long - Press <Esc>"), std::string::npos) << box;
    EXPECT_EQ(D().base.repaint.statusRepaint, 1) << "the recording mark stays on the status line";
  }
}

}  // namespace
