// Dispatch through the command table: numbers reach their handlers; numbers without a command
// change nothing and fail.
#include "editor/text/block.h"
#include "editor/app/command_table.h"
#include "editor/base/commands.h"
#include "tests/editor/editor_fixture.h"

namespace {

class CommandTable : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    D().text.block = BlockState{3, 1, kCharBlock, 2, 3, 4, 6, 2, 3, 0};
    D().base.keys.macro.recording = 1;
  }
};

// The gaps, 127, 128 and the commands without a handler (Literal, ExecuteCommand, DosShell).
TEST_F(CommandTable, NumbersWithoutACommandChangeNothingAndFail) {
  for (unsigned n : {20u, 43u, 54u, 65u, 81u, 115u, 119u, 124u, 127u, 128u, 162u}) {
    EXPECT_EQ(Dispatch({.command = uint16_t(n)}), 0) << n;
    EXPECT_EQ(D().text.block.fileId, 3) << n;
    EXPECT_EQ(D().base.keys.macro.paused, 0) << n;
  }
}

TEST_F(CommandTable, EveryOtherCommandHasAHandler) {
  const CommandHandler none = HandlerOf(cmd::NoCommand);
  EXPECT_EQ(HandlerOf(20), none);
  EXPECT_EQ(HandlerOf(999), none);
  for (unsigned n = 0; n < cmd::kCount; ++n) {
    const bool unhandled = n == cmd::Literal;
    if (!cmd::IsCommand(n) || unhandled) {
      EXPECT_EQ(HandlerOf(uint16_t(n)), none) << n;
    } else {
      EXPECT_NE(HandlerOf(uint16_t(n)), none) << cmd::Name(n);
    }
  }
  // The further numbers of ResizeWindow run its handler.
  EXPECT_EQ(HandlerOf(cmd::ResizeWindowAlt), HandlerOf(cmd::ResizeWindow));
  EXPECT_EQ(HandlerOf(cmd::ResizeWindowMenu), HandlerOf(cmd::ResizeWindow));
}

TEST_F(CommandTable, UnmarkBlockAndMacroPauseReachTheirHandlers) {
  EXPECT_EQ(Dispatch({.command = cmd::UnmarkBlock}), 1);
  EXPECT_EQ(D().text.block.fileId, 0);
  EXPECT_EQ(D().text.block.type, kNoBlock);
  EXPECT_EQ(Dispatch({.command = cmd::MacroPause}), 1);
  EXPECT_EQ(D().base.keys.macro.paused, 1);
  EXPECT_EQ(Dispatch({.command = cmd::MacroPause}), 0);  // one pause at a time
}

}  // namespace
