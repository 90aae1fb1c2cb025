// Recording a macro: the key it is bound to, what the recording holds, the messages on the
// way, and playing it back with its key, the scrap key and RepeatCmd.
#include <string>
#include <vector>

#include "editor/ui/key_reader.h"
#include "editor/base/commands.h"
#include "tests/editor/macro_scenario.h"

namespace {

using MacroRecording = MacroScenario;

const std::string kTyped = std::string("\x28x\x28y\x28z\x2c", 7);  // "xyz" and Return

TEST_F(MacroRecording, ARecordingBoundToAKeyPlaysWhatWasTyped) {
  writeFile("a.txt", "one\r\ntwo\r\n");
  atIdle([&] { type("<Ctrl-M>"); });
  atIdle([&] {
    EXPECT_TRUE(onScreen("Assign to what key: (Enter for 'scrap', Escape to abort)"))
        << screenText();
    type("<Alt-T> xyz <Enter>");
  });
  atIdle([&] {
    EXPECT_TRUE(D().base.keys.macro.recording);
    EXPECT_NE(rowText(1).find("IA R "), std::string::npos) << rowText(1);
    type("<Ctrl-M>");
  });
  atIdle([&] {
    EXPECT_FALSE(D().base.keys.macro.recording);
    EXPECT_NE(rowText(1).find("IA   "), std::string::npos) << rowText(1);
    EXPECT_EQ(commandOf(kAltT), cmd::MacroPlay);
    EXPECT_EQ(scrap(), kTyped);
    EXPECT_EQ(macroTable(), MacroEntry(kAltT, kTyped));
    EXPECT_EQ(lines(), (std::vector<std::string>{"xyz", "one", "two"}));
    type("<Alt-T>");
  });
  atIdle([&] {
    EXPECT_EQ(D().base.loop.lastResult, 1);
    EXPECT_EQ(lines(), (std::vector<std::string>{"xyz", "xyz", "one", "two"}));
  });
  EXPECT_EQ(run("a.txt"), 0);
}

struct AssignCase {
  const char* what;
  const char* keys;           // after "Assign to what key"
  bool asksOverlay;           // the question comes after the first key
  const char* afterQuestion;  // typed at the question
  bool recording;
  uint16_t recordKey;
  uint8_t upCommand;    // the Up key's command afterwards
  uint8_t altTCommand;  // Alt-T's
  bool aborted;
};

TEST_F(MacroRecording, TheKeyOfARecording) {
  const uint16_t kUp = 0x48;
  const AssignCase cases[] = {
      {"Escape aborts", "<Esc>", false, "", false, 0, cmd::CursorUp, cmd::NoCommand, true},
      {"plain characters are passed over", "a b <Alt-T>", false, "", true, kAltT,
       cmd::CursorUp, cmd::MacroPlay, false},
      {"Enter records for the scrap", "<Enter>", false, "", true, kScrapKey, cmd::CursorUp,
       cmd::NoCommand, false},
      {"a key of a command asks first: Yes", "<Up>", true, "y", true, kUp, cmd::MacroPlay,
       cmd::NoCommand, false},
      {"No waits for another key", "<Up>", true, "n <Alt-T>", true, kAltT, cmd::CursorUp,
       cmd::MacroPlay, false},
      {"Escape at the question aborts", "<Up>", true, "<Esc>", false, 0, cmd::CursorUp,
       cmd::NoCommand, true},
  };
  writeFile("a.txt", "one\r\n");
  for (const AssignCase& c : cases) {
    SCOPED_TRACE(c.what);
    atIdle([&] { type("<Ctrl-M>"); });
    atIdle([&] { type(c.keys); });
    if (c.asksOverlay) {
      atIdle([&] {
        EXPECT_TRUE(onScreen("Overlay existing command")) << screenText();
        type(c.afterQuestion);
      });
    }
    atIdle([&] {
      const MacroState& m = D().base.keys.macro;
      EXPECT_FALSE(onScreen("Overlay existing command")) << screenText();
      EXPECT_EQ(m.recording != 0, c.recording);
      if (c.recording) EXPECT_EQ(m.recordKey, c.recordKey);
      EXPECT_EQ(D().base.loop.lastResult, c.aborted ? 0 : 1);
      EXPECT_EQ(onScreen("Macro assignment aborted"), c.aborted) << screenText();
      EXPECT_EQ(commandOf(kUp), c.upCommand);
      EXPECT_EQ(commandOf(kAltT), c.altTCommand);
    });
    EXPECT_EQ(run("a.txt"), 0);
  }
}

TEST_F(MacroRecording, TheScrapKeyPlaysTheLastRecording) {
  writeFile("a.txt", "one\r\n");
  atIdle([&] { type("<Ctrl-M> <Enter> ab <Ctrl-M> <End> <Ctrl-Enter>"); });
  atIdle([&] {
    EXPECT_EQ(scrap(), std::string("\x28" "a\x28" "b", 4));
    EXPECT_EQ(macroTable(), "");  // a recording for the scrap stays there only
    EXPECT_EQ(lines(), std::vector<std::string>{"aboneab"});
    // The scrap macro cannot play into the recording it would come from.
    type("<Ctrl-M> <Enter> <Ctrl-Enter>");
  });
  atIdle([&] {
    EXPECT_TRUE(errorShown("Macro recording on or macro already active")) << screenText();
    type("<Esc> <Ctrl-M>");
  });
  atIdle([&] {
    // Recorded: the refused command and the Escape that closed the box.
    EXPECT_EQ(scrap(), std::string({char(cmd::MacroPlayScrap), char(cmd::Escape)}));
    EXPECT_EQ(lines(), std::vector<std::string>{"aboneab"});
  });
  EXPECT_EQ(run("a.txt"), 0);
}

TEST_F(MacroRecording, ARecordingTheTableHasNoRoomForStaysTheScrap) {
  writeFile("a.txt", "one\r\n");
  atIdle([&] {
    // One entry of 2040 bytes leaves 4 free, less than an entry with its end marker needs.
    LoopState& loop = D().base.loop;
    std::string big = MacroEntry(0x15, std::string(2040, char(cmd::CursorUp)));
    pc.mem.write(loop.macroTable.linear(), big.data(), big.size());
    loop.macroFree = uint16_t(kMacroTableBytes - big.size());
    type("<Ctrl-M> <Alt-T> ab <Ctrl-M>");
  });
  expectError("Macro table full");
  atIdle([&] {
    EXPECT_EQ(D().base.loop.lastResult, 0);
    EXPECT_EQ(scrap(), std::string("\x28" "a\x28" "b", 4));
    EXPECT_EQ(macroTable().size(), 2044u);
    // The key plays nothing now, the scrap key the recording.
    type("<Alt-T> <Ctrl-Enter>");
  });
  atIdle([&] { EXPECT_EQ(lines(), std::vector<std::string>{"ababone"}); });
  EXPECT_EQ(run("a.txt"), 0);
}

TEST_F(MacroRecording, AMacroPlayedDuringARecordingJoinsIt) {
  writeFile("a.txt", "one\r\n");
  atIdle([&] { type("<Ctrl-M> <Alt-T> ab <Ctrl-M> <Ctrl-M> <Enter> <Alt-T> c <Ctrl-M>"); });
  atIdle([&] {
    EXPECT_EQ(scrap(), std::string("\x28" "a\x28" "b\x28" "c", 6));
    EXPECT_EQ(lines(), std::vector<std::string>{"ababcone"});
  });
  EXPECT_EQ(run("a.txt"), 0);
}

struct RepeatCase {
  const char* count;
  std::vector<std::string> after;
};

TEST_F(MacroRecording, RepeatCmdPlaysTheMacroAgainUntilAStepFails) {
  // The macro marks the line and goes up; going up from the first line fails.
  const RepeatCase cases[] = {
      {"1", {"a", "b", "-c", "-d", "-e"}},
      {"2", {"a", "-b", "-c", "-d", "-e"}},
      {"9", {"-a", "-b", "-c", "-d", "-e"}},
  };
  for (const RepeatCase& c : cases) {
    SCOPED_TRACE(c.count);
    writeFile("a.txt", "a\r\nb\r\nc\r\nd\r\ne\r\n");
    atIdle([&] { type("<Ctrl-M> <Alt-T> <Home> - <Up> <Ctrl-M> <Alt-T>"); });
    atIdle([&] {
      EXPECT_EQ(lines(), (std::vector<std::string>{"a", "b", "c", "-d", "-e"}));
      type("<Ctrl-Q> q");
    });
    atIdle([&] {
      EXPECT_TRUE(onScreen("Repeat the previous command how many times?")) << screenText();
      type(std::string("<Ctrl-Y>") + c.count + "<Enter>");
    });
    atIdle([&] {
      EXPECT_EQ(lines(), c.after);
      EXPECT_EQ(D().base.loop.macroRepeatCount, 0);
      EXPECT_FALSE(D().base.keys.macro.playing);
    });
    EXPECT_EQ(run("-n5 a.txt"), 0);
  }
}

}  // namespace
