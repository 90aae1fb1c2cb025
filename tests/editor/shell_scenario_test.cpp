// The DOS shell from a pop-up: the command processor's child runs with the memory above the
// kernel in swap file 4 and the memory chain reshaped for it, and everything is as before
// once it has ended; the refusals; a read-back that fails stops the PC, the text kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "editor/base/commands.h"
#include "editor/commands/shell/shell_plan.h"
#include "host/command_processor.h"
#include "scenario.h"

namespace {

struct Block {
  uint16_t mcb, owner, size;
  bool operator==(const Block&) const = default;
};

// The child the command processor runs on the host, seen from the test.
class FakeShell : public ed::HostShell {
 public:
  int run(Pc&, const ed::ShellRequest& request) override {
    requests.push_back(request);
    if (during) during();
    return 0;
  }
  std::vector<ed::ShellRequest> requests;
  std::function<void()> during;
};

class ShellScenario : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    ed::RegisterCommandProcessor(*pc.dos(), shell);
    writeFile("a.txt", "alpha\r\n");
  }

  // DOS's memory chain from its first header.
  std::vector<Block> chain() {
    std::vector<Block> blocks;
    uint16_t mcb = pcmap::kFirstMcbSeg;
    for (int i = 0; i < 64; ++i) {
      uint8_t type = pc.mem.rb(uint32_t(mcb) * 16);
      Block b{mcb, pc.mem.rw(uint32_t(mcb) * 16 + 1), pc.mem.rw(uint32_t(mcb) * 16 + 3)};
      blocks.push_back(b);
      if (type != 'M') break;
      mcb = uint16_t(mcb + b.size + 1);
    }
    return blocks;
  }
  const Block* blockAt(const std::vector<Block>& blocks, uint16_t mcb) {
    for (const Block& b : blocks) {
      if (b.mcb == mcb) return &b;
    }
    return nullptr;
  }

  FakeShell shell;
};

TEST_F(ShellScenario, TheChainIsReshapedForTheChildAndAsBeforeAfterIt) {
  std::vector<Block> before, during, after;
  ShellPlan plan{};
  uint16_t psp = 0;
  bool swapFileDuring = false;
  std::string screenDuring;
  atIdle([&] {
    before = chain();
    plan = ed::Shell().plan;
    psp = ed::prog().psp();
    type("<F9>");
  });
  shell.during = [&] {
    during = chain();
    swapFileDuring = fileExists("pelma000.sw4");
    screenDuring = rowText(1);
  };
  atIdle([&] {
    after = chain();
    EXPECT_TRUE(onScreen("alpha")) << "the editor's window is painted again";
  });
  EXPECT_EQ(run("a.txt"), 0);
  ASSERT_EQ(shell.requests.size(), 1u);
  EXPECT_EQ(shell.requests[0].command, "");
  EXPECT_EQ(shell.requests[0].directory, dir);
  EXPECT_EQ(screenDuring.substr(0, 34), "Type EXIT to return to the editor.");
  EXPECT_TRUE(swapFileDuring);
  EXPECT_FALSE(fileExists("pelma000.sw4"));
  ASSERT_NE(plan.saveSize, 0);

  // During the child: the kernel's block alone, the save block (the program's, cut to what it
  // keeps), the child's memory behind it, the remainder (the program's) at the top.
  const Block* kernelBlock = blockAt(during, uint16_t(psp - 1));
  ASSERT_NE(kernelBlock, nullptr);
  EXPECT_EQ(kernelBlock->size, kernel::kResidentParagraphs);
  const Block* save = blockAt(during, plan.regionSeg);
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->owner, psp);
  EXPECT_LT(save->size, plan.saveSize);
  const Block* remainder = blockAt(during, plan.remainderSeg);
  ASSERT_NE(remainder, nullptr);
  EXPECT_EQ(remainder->owner, psp);
  EXPECT_EQ(remainder->size, 255);
  bool childBlock = false;
  for (const Block& b : during) childBlock |= b.mcb > save->mcb && b.mcb < remainder->mcb && b.owner != 0;
  EXPECT_TRUE(childBlock) << "the child got memory between the two";

  // Before and after: the same chain, the editor's block over the whole image.
  EXPECT_EQ(after, before);
  const Block* editorBlock = blockAt(before, uint16_t(psp - 1));
  ASSERT_NE(editorBlock, nullptr);
  EXPECT_GT(editorBlock->size, kernel::kResidentParagraphs);
}

TEST_F(ShellScenario, ACommandRunsThroughTheSwitchAndWaitsForAKey) {
  bool waited = false;
  atIdle([&] { type("<Alt-F9> ls <Space> -l <Enter>"); });
  atIdle([&] {
    waited = rowText(rows()).substr(0, 28) == "Press any key to continue...";
    type("x");
  });
  // Escape at the prompt runs nothing.
  atIdle([&] { type("<Alt-F9> <Esc>"); });
  atIdle([] {});
  EXPECT_EQ(run("a.txt"), 0);
  ASSERT_EQ(shell.requests.size(), 1u);
  EXPECT_EQ(shell.requests[0].command, "ls -l");
  EXPECT_EQ(shell.requests[0].prompt, "");
  EXPECT_TRUE(waited);
}

TEST_F(ShellScenario, ThePromptCarriesTheMarkerOnlyWithPromptMarkerOn) {
  struct Case {
    uint8_t marker;
    const char* prompt;
  } cases[] = {{0, "${PWD}>"}, {1, "${PWD}>[PT] "}};
  for (const Case& c : cases) {
    shell.requests.clear();
    registerWithConfig([&](ConfigArea& a) { a.PromptMarker = c.marker; });
    atIdle([&] { type("<F9>"); });
    atIdle([] {});
    EXPECT_EQ(run("a.txt"), 0);
    ASSERT_EQ(shell.requests.size(), 1u);
    EXPECT_EQ(shell.requests[0].prompt, c.prompt) << int(c.marker);
  }
}

TEST_F(ShellScenario, NoSwapFileNoChildAndTheChainUntouched) {
  std::vector<Block> before, after;
  bool error = false;
  atIdle([&] {
    // Something in the session's swap file 4's place that is not a file of the kernel's
    // (the session took its name part at the start: the first).
    std::filesystem::create_directory(dir + "/pelma000.sw4");
    before = chain();
    type("<F9>");
  });
  atIdle([&] {
    error = onScreen("Error running program.");
    type("<Esc>");
  });
  atIdle([&] { after = chain(); });
  EXPECT_EQ(run("a.txt"), 0);
  EXPECT_TRUE(shell.requests.empty());
  EXPECT_TRUE(error);
  EXPECT_EQ(after, before);
}

TEST_F(ShellScenario, AReadBackThatFailsStopsThePcWithTheTextKept) {
  auto scenario = [&] {
    shell.during = [&] { std::filesystem::resize_file(dir + "/pelma000.sw4", 4096); };
    atIdle([&] { type("more <F9>"); });
    atIdle([] { ADD_FAILURE() << "the editor ran again"; });
    run("a.txt");
  };
  EXPECT_EXIT(scenario(), ::testing::ExitedWithCode(2), "could not be read back");
  // The text went to disk before the child ran.
  std::ifstream copy(dir + "/pelmatsr.r01", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(copy)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "morealpha\r\n");
}

TEST_F(ShellScenario, TheCopiesKeptForTheChildGoOnceItHasEnded) {
  bool keptDuring = false;
  shell.during = [&] { keptDuring = fileExists("pelmatsr.r01") && fileExists("pelmatsr.n01"); };
  atIdle([&] { type("more <F9>"); });
  atIdle([] {});
  EXPECT_EQ(run("a.txt"), 0);
  EXPECT_TRUE(keptDuring);
  EXPECT_FALSE(fileExists("pelmatsr.r01"));
  EXPECT_FALSE(fileExists("pelmatsr.n01"));
}

}  // namespace
