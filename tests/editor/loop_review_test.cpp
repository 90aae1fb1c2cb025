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

TEST_F(CommandTable, NumbersWithoutACommandChangeNothingAndFail) {
  for (unsigned n : {20u, 43u, 54u, 65u, 81u, 119u, 127u, 128u, 162u}) {
    EXPECT_EQ(Dispatch(uint16_t(n)), 0) << n;
    EXPECT_EQ(D().text.block.fileId, 3) << n;
    EXPECT_EQ(D().base.keys.macro.paused, 0) << n;
  }
}

TEST_F(CommandTable, UnmarkBlockAndMacroPauseReachTheirHandlers) {
  EXPECT_EQ(Dispatch(cmd::UnmarkBlock), 1);
  EXPECT_EQ(D().text.block.fileId, 0);
  EXPECT_EQ(D().text.block.type, kNoBlock);
  EXPECT_EQ(Dispatch(cmd::MacroPause), 1);
  EXPECT_EQ(D().base.keys.macro.paused, 1);
  EXPECT_EQ(Dispatch(cmd::MacroPause), 0);  // one pause at a time
}

}  // namespace
