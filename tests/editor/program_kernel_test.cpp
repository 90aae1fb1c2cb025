// The kernel's services as the program sees them: a probe program with PT.EXE's layout calls
// them the way the start-up does, with an editing-loop entry of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/core/editor.h"
#include "editor/core/editor_data.h"
#include "editor/core/program.h"
#include "kernel/service.h"
#include "platform/boot.h"
#include "platform/host/headless_host.h"
#include "platform/settings.h"

namespace {

struct LoopCall {
  int calls = 0;
  uint16_t ds = 0, ss = 0, sp = 0, flags = 0;
};

class KernelServices : public ::testing::Test {
 protected:
  void SetUp() override { bootPc(pc, PcSettings{}); }

  // Registers PROBE.EXE (PT.EXE's memory, main replaced) and runs it.
  int runProbe(std::function<void(rt::Program&)> body) {
    // The descriptor is PT.EXE's with only name and main replaced, so the segments and the stack
    // have the program's real layout. Before body calls any service, main loads the kernel image
    // into the code segment and puts a recording routine at the editing-loop entry.
    rt::ProgramDescriptor d = ed::ptDescriptor("");
    d.name = "PROBE.EXE";
    d.main = [this, body](rt::Program& p) {
      ed::Attach(p.pc(), p.dataSeg());
      kernel::LoadKernelImage(p.mem(), p.codeSeg());
      p.pc().defineRoutineAt(FarPtr(p.codeSeg(), kernel::kEditingLoopEntry), kRetfCode,
                             [this, &p](Regs& r) {
                               ++loop.calls;
                               loop.ds = r.ds;
                               loop.ss = p.pc().ss;
                               loop.sp = p.pc().sp;
                               loop.flags = kernel::State().flags;
                             });
      body(p);
      // Reached only when body comes back. A program ended inside body gives another code, such as
      // the 0 expected after GoResident.
      return 7;
    };
    pc.dos()->registerProgram(rt::nativeProgram(d));
    return runProgram(pc, "Z:\\PROBE.EXE", "");
  }

  // Must be declared before pc, which is constructed from it: members are initialised in the order
  // of their declaration.
  HeadlessHost host;
  Pc pc{host};
  LoopCall loop;
};

TEST_F(KernelServices, GoResidentRunsOnePopupOnTheEditorStackAndEndsTheProgram) {
  uint16_t dataSeg = 0;
  bool returned = false;
  int code = runProbe([&](rt::Program& p) {
    dataSeg = p.dataSeg();
    // The loop's stack is set 0x40 bytes below the current sp, so that the sp recorded in the loop
    // can be told from the probe's own.
    kernel::SetEditorStack(p.pc().ss, uint16_t(p.pc().sp - 0x40));
    EXPECT_EQ(kernel::CheckResident(), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kernel::State().id), 8), "PelmaTSR");
    kernel::GoResident(uint16_t(p.rt().programSize));
    returned = true;
  });
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(returned);
  EXPECT_EQ(loop.calls, 1);
  EXPECT_EQ(loop.ds, dataSeg);
  EXPECT_EQ(loop.ss, dataSeg);
  // Data and stack are counted in whole paragraphs with one more added: 0x1000 bytes would give
  // 0x101 paragraphs and a top of 0x1010.
  uint16_t stackTop = uint16_t((sizeof(EditorData) + ed::kStackBytes) / 16 + 1) * 16;
  EXPECT_EQ(loop.sp, uint16_t(stackTop - 0x40));
  EXPECT_EQ(loop.flags, kernel::kGraphicsProtocol | kernel::kPopupsEnabled |
                            kernel::kHooksActive | kernel::kPoppedUp);
}

TEST_F(KernelServices, OptionsAreCopiedAndRefreshTheHotkey) {
  struct Case {
    int index;
    std::string value;
    uint8_t swapMethod, pace, shift, scan;
    std::string directory;
  };
  // The directory is built with its length of 10 so that the NUL and the two letters behind it are
  // written too. Read back as a C string it ends at the NUL, after 7 characters.
  const Case cases[] = {
      {0, "\x03", 3, 2, 0x08, 0x10, ""},
      {1, "\x05", 0, 5, 0x08, 0x10, ""},
      {2, "\x04", 0, 2, 0x04, 0x10, ""},
      {3, "\x2C", 0, 2, 0x08, 0x2C, ""},
      {4, std::string("d:\\tmp\\\0zz", 10), 0, 2, 0x08, 0x10, "d:\\tmp\\"},
      {9, "\x01", 0, 2, 0x08, 0x10, ""},  // no such option: nothing changes
  };
  // Each run loads the kernel image anew, which brings back the values 0, 2, 0x08, 0x10 and an
  // empty directory. A case can therefore show that its index changes one option and leaves the
  // others alone.
  for (const auto& c : cases) {
    runProbe([&](rt::Program& p) {
      FarPtr value = p.data(sizeof(EditorData) + 16);  // above the data, below the stack
      p.mem().write(value.linear(), c.value.data(), c.value.size());
      kernel::SetKernelOption(c.index, value);
      const kernel::KernelState& k = kernel::State();
      EXPECT_EQ(k.options.swapMethod, c.swapMethod) << c.index;
      EXPECT_EQ(k.options.typingPace, c.pace) << c.index;
      EXPECT_EQ(k.options.hotkeyShiftMask, c.shift) << c.index;
      EXPECT_EQ(k.options.hotkeyScanCode, c.scan) << c.index;
      EXPECT_EQ(std::string(k.options.swapDirectory), c.directory) << c.index;
      EXPECT_EQ(k.hotkey.scan, c.scan) << c.index;
      EXPECT_EQ(k.hotkey.shift, c.shift) << c.index;
      EXPECT_EQ(k.hotkey.code, 1) << c.index;
    });
  }
}

TEST_F(KernelServices, StatusWordAndPurgeRequestAreRecorded) {
  runProbe([&](rt::Program&) {
    // Starts from known flags. The comparison below is exact: the purge request must clear
    // kHooksActive, set kRemovalRequested and keep kPopupsEnabled, and the status word calls in
    // between must not touch the flags.
    kernel::State().flags = kernel::kPopupsEnabled | kernel::kHooksActive;
    kernel::SetStatusWord(1);
    EXPECT_EQ(kernel::State().statusWord, 1);
    kernel::SetStatusWord(0);
    EXPECT_EQ(kernel::State().statusWord, 0);
    kernel::RequestPurge();
    EXPECT_EQ(kernel::State().flags, kernel::kPopupsEnabled | kernel::kRemovalRequested);
  });
}

// The kernel's state is in the code segment, the resident part is 549 paragraphs with the
// PSP, and the editor's entry lies behind the kernel inside the code area.
TEST_F(KernelServices, StateLivesInTheKernelAreaOfTheCodeSegment) {
  runProbe([&](rt::Program& p) {
    auto* state = reinterpret_cast<uint8_t*>(&kernel::State());
    EXPECT_EQ(state, p.mem().at(p.code(kernel::kKernelOffset).linear()));
    // The 0x100 bytes are the PSP in front of the code segment. The sum is turned into paragraphs
    // with one added, so a partly used last paragraph stays resident as well.
    EXPECT_EQ((kernel::kKernelOffset + kernel::kKernelBytes + 0x100) / 16 + 1,
              kernel::kResidentParagraphs);
    uint16_t codeEnd = uint16_t(rt::kProgramCode + kernel::kKernelBytes + kernel::kEditorStubBytes);
    EXPECT_LE(codeEnd, uint16_t((p.dataSeg() - p.codeSeg()) * 16));
  });
}

}  // namespace
