// The macro player: the bytes of a playing macro before the keys, pauses, the macros bound to
// keys and the recordings stored for them.
#include <cstring>
#include <string>
#include <vector>

#include "editor/ui/key_reader.h"
#include "editor/base/commands.h"
#include "editor/base/key_codes.h"
#include "editor/ui/macro_player.h"
#include "runtime/far_heap.h"
#include "tests/editor/ui_fixture.h"

namespace {

using KeyReader = UiFixture;

// The MacroPlay key of the internal code.
KeyRecord MacroKey(uint16_t code) { return {.keyWord = 0, .command = cmd::MacroPlay, .code = code}; }

// A macro body in far memory, playing.
class MacroPlayer : public KeyReader {
 protected:
  void Play(const std::vector<uint8_t>& body) {
    FarPtr p = rt::FarAlloc(ed::prog(), uint32_t(body.size()));
    pc.mem.write(p.linear(), body.data(), body.size());
    StartMacro(p, uint16_t(body.size()), {});
  }
};

TEST_F(MacroPlayer, BytesComeBeforeKeysUntilTheEnd) {
  Keys("k");
  Play({cmd::CursorDown, cmd::TypeChar, 'q', cmd::Return});
  Macro().recording = 1;  // what a macro plays is not recorded again
  EXPECT_EQ(ReadCommand(kEditMode), cmd::CursorDown);
  EXPECT_EQ(ReadCommand(kEditMode), cmd::TypeChar);
  EXPECT_EQ(D().base.keys.current.keyWord & 0xFF, 'q');
  EXPECT_TRUE(Macro().playing);
  EXPECT_FALSE(Macro().justEnded);
  EXPECT_EQ(ReadCommand(kEditMode), cmd::Return);
  EXPECT_FALSE(Macro().playing);
  EXPECT_TRUE(Macro().justEnded);
  EXPECT_EQ(Macro().scrapLength, 0);
  EXPECT_EQ(ReadCommand(kEditMode), cmd::TypeChar);
  EXPECT_FALSE(Macro().justEnded);
  EXPECT_EQ(D().base.keys.current.keyWord & 0xFF, 'k');
}

TEST_F(MacroPlayer, ACharacterCutOffByTheEndIsNotTyped) {
  Keys("k");
  // The byte behind the macro's last one is not the macro's.
  FarPtr p = rt::FarAlloc(ed::prog(), 2);
  const uint8_t bytes[] = {cmd::TypeChar, 'x'};
  pc.mem.write(p.linear(), bytes, sizeof bytes);
  StartMacro(p, 1, {});
  EXPECT_EQ(ReadCommand(kEditMode), cmd::TypeChar);
  EXPECT_EQ(D().base.keys.current.keyWord & 0xFF, 'k');
  EXPECT_FALSE(Macro().playing);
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
    D().base.repaint.statusRepaint = 0;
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
    EXPECT_TRUE(D().base.repaint.statusRepaint);
    EXPECT_EQ(Macro().recording != 0, c.keepsPlaying);
    EXPECT_EQ(Macro().scrapLength, 0);
    Macro().playing = 0;
  }
}

TEST_F(MacroPlayer, ARecordingEndedDuringItsPauseKeepsItsLastCommand) {
  Keys("a b <Enter>");
  Macro().recording = 1;
  Macro().recordKey = kScrapKey;
  Macro().scrapLength = 0;
  EXPECT_EQ(ReadCommand(kEditMode), cmd::TypeChar);  // recorded
  ASSERT_EQ(PauseMacro(), 1);
  EXPECT_EQ(ReadCommand(kEditMode), cmd::TypeChar);  // the user's, not recorded
  // The command that ends the recording came while paused, so it was not recorded either.
  EXPECT_EQ(EndMacroRecording(), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Macro().scrapMacro), Macro().scrapLength),
            std::string({char(cmd::TypeChar), 'a'}));
  // No pause is left over to take the next Return.
  EXPECT_FALSE(Macro().paused);
  EXPECT_EQ(ReadCommand(kEditMode), cmd::Return);
}

TEST_F(MacroPlayer, PlayingTheMacroOfAKey) {
  // Alt-= finds the word under the cursor: 58, 48, 107, 60, 44, 44.
  EXPECT_EQ(PlayMacroOfKey(MacroKey(key::Alt('='))), 1);
  const uint8_t expected[] = {58, 48, 107, 60, 44, 44};
  for (uint8_t b : expected) EXPECT_EQ(ReadCommand(kEditMode), b);
  EXPECT_TRUE(Macro().justEnded);
  EXPECT_EQ(PlayMacroOfKey(MacroKey(key::F(1))), 0);  // no macro
}

TEST_F(MacroPlayer, RunTimeTableComesFirstAndRecordingsAreStored) {
  FarPtr table = rt::FarAlloc(ed::prog(), kMacroTableBytes);
  pc.mem.fill(table.linear(), 0xFF, kMacroTableBytes);
  D().base.loop.macroTable = table;
  D().base.loop.macroFree = kMacroTableBytes;
  // Record "ab" and the key that ends the recording, bound to Alt-=.
  Macro().recording = 1;
  Macro().recordKey = key::Alt('=');
  Keys("ab<Ctrl-M>");
  for (int i = 0; i < 3; ++i) ReadCommand(kPromptMode);
  EXPECT_EQ(EndMacroRecording(), 1);
  EXPECT_EQ(Macro().scrapLength, 4);
  EXPECT_EQ(D().base.loop.macroFree, kMacroTableBytes - 8);
  const uint8_t entry[] = {4, 0, 0x83, 0, 40, 'a', 40, 'b', 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(pc.mem.at(table.linear(), sizeof entry), entry, sizeof entry), 0);
  EXPECT_EQ(PlayMacroOfKey(MacroKey(key::Alt('='))), 1);
  EXPECT_EQ(ReadCommand(kEditMode), cmd::TypeChar);
  EXPECT_EQ(D().base.keys.current.keyWord & 0xFF, 'a');
  // A second recording for the same key replaces the first.
  Macro().playing = 0;
  Macro().recording = 1;
  Macro().scrapLength = 0;
  Keys("<Down><Ctrl-M>");
  ReadCommand(kEditMode);
  ReadCommand(kEditMode);
  EXPECT_EQ(EndMacroRecording(), 1);
  EXPECT_EQ(D().base.loop.macroFree, kMacroTableBytes - 5);
  const uint8_t replaced[] = {1, 0, 0x83, 0, 3, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(pc.mem.at(table.linear(), sizeof replaced), replaced, sizeof replaced), 0);
}

TEST_F(MacroPlayer, AMacroWhoseBytesMoveInTheTableEndsThere) {
  FarPtr table = rt::FarAlloc(ed::prog(), kMacroTableBytes);
  pc.mem.fill(table.linear(), 0xFF, kMacroTableBytes);
  // Alt-= types "a"; Alt-T, behind it, types "x" and "y".
  const uint8_t entries[] = {2, 0, 0x83, 0, 40, 'a', 4, 0, 0x14, 0, 40, 'x', 40, 'y'};
  pc.mem.write(table.linear(), entries, sizeof entries);
  D().base.loop.macroTable = table;
  D().base.loop.macroFree = uint16_t(kMacroTableBytes - sizeof entries);
  Keys("k");
  ASSERT_EQ(PlayMacroOfKey(MacroKey(0x14)), 1);
  EXPECT_EQ(ReadCommand(kEditMode), cmd::TypeChar);
  EXPECT_EQ(D().base.keys.current.keyWord & 0xFF, 'x');
  // A recording for Alt-= ends while Alt-T plays (a macro may hold MacroRecord): Alt-='s old
  // entry goes and Alt-T's moves down over it.
  Macro().recording = 1;
  Macro().recordKey = key::Alt('=');
  const uint8_t recorded[] = {40, 'q', cmd::MacroRecord};
  std::memcpy(Macro().scrapMacro, recorded, sizeof recorded);
  Macro().scrapLength = sizeof recorded;
  EXPECT_EQ(EndMacroRecording(), 1);
  EXPECT_FALSE(Macro().playing);
  EXPECT_EQ(ReadCommand(kEditMode), cmd::TypeChar);
  EXPECT_EQ(D().base.keys.current.keyWord & 0xFF, 'k');
}

TEST_F(MacroPlayer, PlayingDuringARecordingCopiesTheBody) {
  Macro().recording = 1;
  Macro().scrapLength = 2;
  EXPECT_EQ(PlayMacroOfKey(MacroKey(key::Alt('F'))), 1);  // 120, 40 "f"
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
  EXPECT_EQ(PlayMacroOfKey(MacroKey(key::Alt('F'))), 0);
  EXPECT_NE(box.find("Macro recording on or macro already active"), std::string::npos);
}

TEST_F(MacroPlayer, PlayingIntoAFullRecordingStopsIt) {
  Macro().recording = 1;
  Macro().scrapLength = 497;  // 3 more bytes would make 500
  AtIdle([&] { Keys("<Esc>"); });
  EXPECT_EQ(PlayMacroOfKey(MacroKey(key::Alt('F'))), 0);
  EXPECT_FALSE(Macro().recording);
  EXPECT_FALSE(Macro().playing);
  EXPECT_EQ(Macro().scrapLength, 497);
}

}  // namespace
