#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "editor/core/commands.h"
#include "editor/core/key_codes.h"
#include "runtime/far_heap.h"
#include "tests/editor/ui_fixture.h"

namespace {

using KeyReader = UiFixture;

struct CodeCase {
  uint16_t keyWord;
  uint8_t altKeypadScan;
  uint16_t code;
};

TEST_F(KeyReader, KeyCodeOfKeyWords) {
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
    LoadConfigArea(cfg());
    for (auto [code, command] : c.assign) cfg().OneKeyTable[code] = command;
    D().keys.inputEnded = 0;
    Keys(c.script);
    EXPECT_EQ(ReadCommand(c.mode), c.command);
    EXPECT_EQ(D().keys.current.command, c.command);
    if (c.ch >= 0) {
      EXPECT_EQ(D().keys.current.keyWord & 0xFF, c.ch);
    }
    // Every key of the script was taken.
    EXPECT_EQ(ReadCommand(kBoxMode), cmd::Escape);
    EXPECT_TRUE(D().keys.inputEnded);
  }
}

TEST_F(KeyReader, AltKeypadControlCharacterIsTyped) {
  host.queueKey(KeyEvent{0, 0x01, 0, false});
  EXPECT_EQ(ReadCommand(kEditMode), cmd::TypeChar);
  EXPECT_EQ(D().keys.current.keyWord, 0x0001);
}

TEST_F(KeyReader, PrefixShowsMoreUntilTheSecondKey) {
  std::string during;
  uint8_t attribute = 0;
  Keys("<Ctrl-K>");
  AtIdle([&] {
    during = rowText(1);
    attribute = attrAt(1, 1);
    Keys("k");
  });
  EXPECT_EQ(ReadCommand(kEditMode), cmd::MarkBlockEnd);
  EXPECT_EQ(during.substr(0, 7), "<more> ");
  EXPECT_EQ(attribute, PromptColour());
  EXPECT_EQ(rowText(1).find("<more>"), std::string::npos);
  EXPECT_EQ(D().keys.current.code, key::Ctrl('K'));
}

TEST_F(KeyReader, LiteralInTheEditingLoopTypesTheNextKey) {
  std::string during;
  Keys("<Ctrl-P>");
  AtIdle([&] {
    during = rowText(1);
    Keys("<Esc>");
  });
  EXPECT_EQ(ReadCommand(kEditMode), cmd::TypeChar);
  EXPECT_EQ(D().keys.current.keyWord, 0x011B);
  EXPECT_EQ(during.substr(0, 9), "Literal: ");
}

TEST_F(KeyReader, InputEndedEndsEveryMode) {
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(ReadCommand(kEditMode), cmd::NoCommand);
    EXPECT_EQ(ReadCommand(kPromptMode), cmd::Escape);
    EXPECT_EQ(ReadCommand(kBoxMode), cmd::Escape);
    EXPECT_EQ(ReadCommand(kHelpMode), cmd::Escape);
    EXPECT_TRUE(D().keys.inputEnded);
  }
  // Even with keys again, the end stays.
  Keys("x");
  EXPECT_EQ(ReadCommand(kEditMode), cmd::NoCommand);
}

TEST_F(KeyReader, InputEndingAtTheSecondKeyOfAPrefix) {
  Keys("<Ctrl-K>");
  EXPECT_EQ(ReadCommand(kEditMode), cmd::NoCommand);
  EXPECT_TRUE(D().keys.inputEnded);
}

TEST_F(KeyReader, ReissueReturnsTheRecordWithoutAKey) {
  D().keys.current = KeyRecord{0x1234, cmd::PageDown, 0x51};
  D().keys.reissue = 1;
  Keys("x");
  EXPECT_EQ(ReadCommand(kEditMode), cmd::PageDown);
  EXPECT_EQ(D().keys.reissue, 0);
  EXPECT_EQ(D().keys.current.keyWord, 0x1234);
  EXPECT_EQ(ReadCommand(kEditMode), cmd::TypeChar);
}

TEST_F(KeyReader, LiteralQueueIsTypedFirstAndNeverRecorded) {
  Macro().recording = 1;
  Keys("z");
  QueueLiteralText(reinterpret_cast<const uint8_t*>("abc"), 3);
  EXPECT_EQ(ReadCommand(kPromptMode), cmd::TypeChar);
  EXPECT_EQ(D().keys.current.keyWord & 0xFF, 'a');
  // A new text replaces the rest of the old one.
  QueueLiteralText(reinterpret_cast<const uint8_t*>("xy"), 2);
  std::string typed;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(ReadCommand(kEditMode), cmd::TypeChar);
    typed.push_back(char(D().keys.current.keyWord));
  }
  EXPECT_EQ(typed, "xy");
  EXPECT_EQ(D().keys.literalCount, 0);
  EXPECT_EQ(Macro().scrapLength, 0);
  EXPECT_EQ(ReadCommand(kEditMode), cmd::TypeChar);  // the keyboard's z, recorded
  EXPECT_EQ(Macro().scrapLength, 2);
}

TEST_F(KeyReader, LiteralQueueTakesAtMost100) {
  std::string text(150, 'q');
  QueueLiteralText(reinterpret_cast<const uint8_t*>(text.data()), uint16_t(text.size()));
  EXPECT_EQ(D().keys.literalCount, 100);
}

TEST_F(KeyReader, RecordingTakesWhatEveryModeReads) {
  Macro().recording = 1;
  Keys("ab<Down><Ctrl-K>b<Enter>");
  EXPECT_EQ(ReadCommand(kPromptMode), cmd::TypeChar);
  EXPECT_EQ(ReadCommand(kBoxMode), cmd::TypeChar);
  EXPECT_EQ(ReadCommand(kEditMode), cmd::CursorDown);
  EXPECT_EQ(ReadCommand(kEditMode), cmd::MarkBlockBegin);
  EXPECT_EQ(ReadCommand(kPromptMode), cmd::Return);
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
    Macro().recording = 1;
    Macro().scrapLength = c.recorded;
    std::string box;
    Keys(c.key);
    AtIdle([&] {
      box = rowText(2);
      Keys("<Esc> z");
    });
    uint16_t command = ReadCommand(kEditMode);
    if (c.fits) {
      EXPECT_EQ(Macro().scrapMacro[c.recorded], command);
      EXPECT_EQ(Macro().scrapLength, 500);
      EXPECT_TRUE(Macro().recording);
      EXPECT_EQ(box, "");
      host.setIdle(nullptr);
      continue;
    }
    // The key is dropped; the next one comes back.
    EXPECT_EQ(command, cmd::TypeChar);
    EXPECT_EQ(D().keys.current.keyWord & 0xFF, 'z');
    EXPECT_EQ(Macro().scrapLength, c.recorded);
    EXPECT_FALSE(Macro().recording);
    EXPECT_NE(box.find("Macro too long - Press <Esc>"), std::string::npos) << box;
  }
}

// A macro body in far memory, playing.
class MacroPlayer : public KeyReader {
 protected:
  void Play(const std::vector<uint8_t>& body) {
    FarPtr p = rt::FarAlloc(ed::prog(), uint32_t(body.size()));
    pc.mem.write(p.linear(), body.data(), body.size());
    StartMacro(p, uint16_t(body.size()));
  }
};

TEST_F(MacroPlayer, BytesComeBeforeKeysUntilTheEnd) {
  Keys("k");
  Play({cmd::CursorDown, cmd::TypeChar, 'q', cmd::Return});
  Macro().recording = 1;  // what a macro plays is not recorded again
  EXPECT_EQ(ReadCommand(kEditMode), cmd::CursorDown);
  EXPECT_EQ(ReadCommand(kEditMode), cmd::TypeChar);
  EXPECT_EQ(D().keys.current.keyWord & 0xFF, 'q');
  EXPECT_TRUE(Macro().playing);
  EXPECT_FALSE(Macro().justEnded);
  EXPECT_EQ(ReadCommand(kEditMode), cmd::Return);
  EXPECT_FALSE(Macro().playing);
  EXPECT_TRUE(Macro().justEnded);
  EXPECT_EQ(Macro().scrapLength, 0);
  EXPECT_EQ(ReadCommand(kEditMode), cmd::TypeChar);
  EXPECT_FALSE(Macro().justEnded);
  EXPECT_EQ(D().keys.current.keyWord & 0xFF, 'k');
}

struct PauseCase {
  const char* keys;
  bool keepsPlaying;
  uint16_t next;  // what the read returns after the pause
};

TEST_F(MacroPlayer, PauseEndsOnReturnOrEscape) {
  const PauseCase cases[] = {
      {"ab<Enter>", true, cmd::CursorUp},   // Return resumes the macro, itself consumed
      {"<Esc>x", false, cmd::TypeChar},     // Escape stops playing and recording
  };
  for (const PauseCase& c : cases) {
    SCOPED_TRACE(c.keys);
    Play({cmd::CursorUp});
    Macro().recording = 1;
    ASSERT_EQ(PauseMacro(), 1);
    EXPECT_EQ(PauseMacro(), 0);  // one pause at a time
    D().paint.statusRepaint = 0;
    Keys(c.keys);
    uint16_t command = ReadCommand(kPromptMode);
    if (c.keepsPlaying) {
      // The user's keys while paused, not recorded.
      EXPECT_EQ(command, cmd::TypeChar);
      EXPECT_EQ(ReadCommand(kPromptMode), cmd::TypeChar);
      command = ReadCommand(kPromptMode);
    }
    EXPECT_EQ(command, c.next);
    EXPECT_FALSE(Macro().paused);
    EXPECT_TRUE(D().paint.statusRepaint);
    EXPECT_EQ(Macro().recording != 0, c.keepsPlaying);
    EXPECT_EQ(Macro().scrapLength, 0);
    Macro().playing = 0;
  }
}

TEST_F(MacroPlayer, PlayingTheMacroOfAKey) {
  // Alt-= finds the word under the cursor: 58, 48, 107, 60, 44, 44.
  EXPECT_EQ(PlayMacroOfKey(key::Alt('=')), 1);
  const uint8_t expected[] = {58, 48, 107, 60, 44, 44};
  for (uint8_t b : expected) EXPECT_EQ(ReadCommand(kEditMode), b);
  EXPECT_TRUE(Macro().justEnded);
  EXPECT_EQ(PlayMacroOfKey(key::F(1)), 0);  // no macro
}

TEST_F(MacroPlayer, RunTimeTableComesFirstAndRecordingsAreStored) {
  FarPtr table = rt::FarAlloc(ed::prog(), kMacroTableBytes);
  pc.mem.fill(table.linear(), 0xFF, kMacroTableBytes);
  D().loop.macroTable = table;
  D().loop.macroFree = kMacroTableBytes;
  // Record "ab" and the key that ends the recording, bound to Alt-=.
  Macro().recording = 1;
  Macro().recordKey = key::Alt('=');
  Keys("ab<Ctrl-M>");
  for (int i = 0; i < 3; ++i) ReadCommand(kPromptMode);
  EXPECT_EQ(EndMacroRecording(), 1);
  EXPECT_EQ(Macro().scrapLength, 4);
  EXPECT_EQ(D().loop.macroFree, kMacroTableBytes - 8);
  const uint8_t entry[] = {4, 0, 0x83, 0, 40, 'a', 40, 'b', 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(pc.mem.at(table.linear(), sizeof entry), entry, sizeof entry), 0);
  EXPECT_EQ(PlayMacroOfKey(key::Alt('=')), 1);
  EXPECT_EQ(ReadCommand(kEditMode), cmd::TypeChar);
  EXPECT_EQ(D().keys.current.keyWord & 0xFF, 'a');
  // A second recording for the same key replaces the first.
  Macro().playing = 0;
  Macro().recording = 1;
  Macro().scrapLength = 0;
  Keys("<Down><Ctrl-M>");
  ReadCommand(kEditMode);
  ReadCommand(kEditMode);
  EXPECT_EQ(EndMacroRecording(), 1);
  EXPECT_EQ(D().loop.macroFree, kMacroTableBytes - 5);
  const uint8_t replaced[] = {1, 0, 0x83, 0, 3, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(pc.mem.at(table.linear(), sizeof replaced), replaced, sizeof replaced), 0);
}

TEST_F(MacroPlayer, PlayingDuringARecordingCopiesTheBody) {
  Macro().recording = 1;
  Macro().scrapLength = 2;
  EXPECT_EQ(PlayMacroOfKey(key::Alt('F')), 1);  // 120, 40 "f"
  const uint8_t expected[] = {120, 40, 'f'};
  ASSERT_EQ(Macro().scrapLength, 5);
  EXPECT_EQ(std::memcmp(Macro().scrapMacro + 2, expected, 3), 0);
  EXPECT_TRUE(Macro().playing);
  // Another while one plays is refused with a message.
  std::string box;
  AtIdle([&] {
    box = rowText(2);
    Keys("<Esc>");
  });
  EXPECT_EQ(PlayMacroOfKey(key::Alt('F')), 0);
  EXPECT_NE(box.find("Macro recording on or macro already active"), std::string::npos);
}

TEST_F(MacroPlayer, PlayingIntoAFullRecordingStopsIt) {
  Macro().recording = 1;
  Macro().scrapLength = 497;  // 3 more bytes would make 500
  AtIdle([&] { Keys("<Esc>"); });
  EXPECT_EQ(PlayMacroOfKey(key::Alt('F')), 0);
  EXPECT_FALSE(Macro().recording);
  EXPECT_FALSE(Macro().playing);
  EXPECT_EQ(Macro().scrapLength, 497);
}

}  // namespace
