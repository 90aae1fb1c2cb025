// The command processor's calls of the kernel's INT 2Fh service where no kernel of this PC is
// resident: none answers, or the one resident in the pt whose shell this one runs in does.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/command_processor.h"
#include "kernel/service.h"
#include "platform/boot.h"
#include "platform/host/headless_host.h"
#include "platform/pc.h"
#include "platform/settings.h"

namespace {

class CommandProcessor : public ::testing::Test {
 protected:
  void SetUp() override {
    PcSettings s;
    s.dos.drives.roots = {{'C', "/tmp"}};
    bootPc(pc, s);
    // The handler behind: it records what reaches it.
    pc.setVector(0x2F, pc.defineRoutine(area, kIretCode, [this](Regs& r) {
      passedOn.push_back(r.bx);
    }));
  }

  // The installation check with this id at DS:SI; AX as it comes back.
  uint16_t check(const char* id) {
    FarPtr at(0x0050, 0);
    pc.mem.write(at.linear(), id, std::strlen(id));
    Regs r;
    r.ax = kernel::kServiceAx;
    r.bx = kernel::kInstallationCheck;
    r.ds = at.seg;
    r.si = at.off;
    pc.Int(0x2F, r);
    return r.ax;
  }

  HeadlessHost host;
  Pc pc{host};
  CodeArea area{0xE000, 0, 0x10};
  std::vector<uint16_t> passedOn;
};

TEST_F(CommandProcessor, WithNoKernelNothingAnswers) {
  uint16_t instance;
  EXPECT_FALSE(ed::FindKernel(pc, instance));
  EXPECT_FALSE(ed::UnsavedChanges(pc, 0));
  EXPECT_EQ(passedOn, (std::vector<uint16_t>{kernel::kInstallationCheck, kernel::kGetInfo}));
}

// It answers the installation check with the kernel's id and nothing else: every other call
// goes on to the handler that was there.
TEST_F(CommandProcessor, AKernelResidentElsewhereAnswersOnlyItsInstallationCheck) {
  ed::AnswerAsResidentKernel(pc);
  uint16_t instance = 7;
  EXPECT_TRUE(ed::FindKernel(pc, instance));
  EXPECT_EQ(instance, 0);
  EXPECT_TRUE(passedOn.empty());

  EXPECT_EQ(check("PelmaTSX"), kernel::kServiceAx);
  EXPECT_EQ(check("PelmaTSR"), 0xFFFF);
  EXPECT_FALSE(ed::UnsavedChanges(pc, 0));
  ed::CallKernel(pc, kernel::kRequestPopup, 0, kernel::kPopupEditor);
  EXPECT_EQ(passedOn, (std::vector<uint16_t>{kernel::kInstallationCheck, kernel::kGetInfo,
                                             kernel::kRequestPopup}));
}

}  // namespace
