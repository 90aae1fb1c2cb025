// PT.EXE from the DOS command line: its start-up lines, its refusals and return codes, and
// command lines it must survive.
#include <filesystem>
#include <functional>

#include "kernel/state.h"
#include "runtime/program.h"
#include "tests/editor/scenario.h"
#include "tests/case_name.h"

namespace {

namespace fs = std::filesystem;

std::string StartupLines() {
  ConfigArea a;
  LoadConfigArea(a);
  return std::string(a.Signature) + "\r\n" + a.Notice + "\r\nGoing resident.  Hotkey is " +
         a.HotkeyName + "\r\n";
}

class Startup : public Scenario {
 protected:
  // Paragraphs of PT.EXE's block before the heap: PSP, code area, data and stack.
  static uint16_t programParagraphs() {
    rt::ProgramDescriptor d = ed::ptDescriptor("");
    return uint16_t(0x10 + rt::codeParagraphs(d) + (d.dataBytes + d.stackBytes) / 16 + 1);
  }

  // Leaves this many paragraphs in the largest free block.
  void leaveFree(uint16_t paragraphs) {
    Regs r;
    r.ax = 0x4800;
    r.bx = 0xFFFF;
    pc.Int(0x21, r);
    ASSERT_GT(r.bx, paragraphs + 1);
    Regs a;
    a.ax = 0x4800;
    a.bx = uint16_t(r.bx - paragraphs - 1);  // the rest keeps its memory control block
    pc.Int(0x21, a);
    ASSERT_FALSE(a.cf);
  }
};

TEST_F(Startup, PrintsItsLinesGoesResidentAndAsksForAFile) {
  atIdle([&] {
    EXPECT_EQ(console(), StartupLines());
    EXPECT_TRUE(onScreen("File to edit:")) << screenText();
    const kernel::KernelState& k = kernel::Kernel(pc, ed::prog().codeSeg()).s();
    EXPECT_STREQ(k.options.swapDirectory, "C:\\");
    EXPECT_EQ(k.options.hotkeyScanCode, 0x10);
    EXPECT_EQ(k.options.hotkeyShiftMask, 0x08);
    EXPECT_EQ(k.options.swapMethod, 0);
    EXPECT_EQ(k.flags & kernel::kPoppedUp, kernel::kPoppedUp);
    type("<Esc>");
  });
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(console(), StartupLines());
}

TEST_F(Startup, SwapDriveStarIsTheCurrentDrive) {
  registerWithConfig([](ConfigArea& a) { a.SwapDrive = '*'; });
  atIdle([&] { EXPECT_STREQ(kernel::Kernel(pc, ed::prog().codeSeg()).s().options.swapDirectory, "c:\\"); });
  EXPECT_EQ(run(), 0);
}

// A swap drive that takes no file (the read-only system drive): the vectors stay in memory and
// the image goes to no swap file (here, without EMS or XMS, it stays where it is); no
// critical-error text of DOS reaches the user.
struct NoFileSwapCase {
  const char* what;
  uint8_t swapMethod;
};

void PrintTo(const NoFileSwapCase& c, std::ostream* os) { *os << c.what; }

class NoFileSwapDrive : public Startup, public ::testing::WithParamInterface<NoFileSwapCase> {};

TEST_P(NoFileSwapDrive, GoesResidentWithoutAWord) {
  const NoFileSwapCase& c = GetParam();
  registerWithConfig([&](ConfigArea& a) {
    a.SwapDrive = 'Z';
    a.SwapMethod = c.swapMethod;
  });
  atIdle([&] {
    const kernel::KernelState& k = kernel::Kernel(pc, ed::prog().codeSeg()).s();
    EXPECT_EQ(k.vectorsInMemory, 1);
    EXPECT_EQ(k.medium, kernel::kMediumNone);
    type("<Esc>");
  });
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(console(), StartupLines());
}

INSTANTIATE_TEST_SUITE_P(
    Startup, NoFileSwapDrive,
    ::testing::Values(NoFileSwapCase{"any medium", kernel::kMediumAuto},
                      NoFileSwapCase{"the disk only", kernel::kMediumDisk}),
    [](const auto& info) { return caseName(info.param.what, info.index); });

// A copy already resident (the pt whose shell this one runs in) refuses this one before it
// reads its files: a bad name would otherwise show its error box first.
TEST_F(Startup, AnotherCopyResidentRefusesBeforeAnyFileIsRead) {
  writeFile("a.txt", "a\r\n");
  ed::AnswerAsResidentKernel(pc);
  EXPECT_EQ(run("q:\\x.txt a.txt"), 1);
  EXPECT_EQ(console(), "Pelma TSR already resident or error going resident.\r\n");
  EXPECT_EQ(waits(), 0) << screenText();
}

struct RefusalCase {
  const char* what;
  char swapDrive;
  uint8_t swapMethod;
  uint16_t freeBeyondProgram;  // 0: all memory free
  const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.what; }

class Refusal : public Startup, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, EndsWithItsMessageAndReturnCodeOne) {
  const RefusalCase& c = GetParam();
  registerWithConfig([&](ConfigArea& a) {
    a.SwapDrive = c.swapDrive;
    a.SwapMethod = c.swapMethod;
  });
  if (c.freeBeyondProgram) leaveFree(uint16_t(programParagraphs() + c.freeBeyondProgram));
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(console(), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Startup, Refusal,
    ::testing::Values(
        RefusalCase{"swap drive DOS cannot select", 'Q', 0, 0,
                    "Swap drive 'Q:' is not accessable.\r\n"},
        RefusalCase{"less than 9 KB for the heap", 'C', 0, 0x200,
                    "Not enough memory to load Pelma TSR\r\n"},
        RefusalCase{"swap method 4 keeps 64 KB free", 'C', 4, 0x1100,
                    "Not enough memory to load Pelma TSR\r\n"}),
    [](const auto& info) { return caseName(info.param.what, info.index); });

// A file on the command line that DOS marks read-only: the loader reports its notice, the
// start-up shows it as an error the user answers with Escape, and the file is there behind it.
TEST_F(Startup, ALoadNoticeIsShownAndAnsweredWithEscape) {
  writeFile("ro.txt", "text\r\n");
  fs::permissions(dir + "/ro.txt", fs::perms::owner_read);
  bool shown = false;
  atIdle([&] {
    shown = onScreen("File is marked as READONLY - Press <Esc>");
    EXPECT_TRUE(shown) << screenText();
    type("<Esc>");
    atIdle([&] {
      EXPECT_FALSE(onScreen("Press <Esc>")) << screenText();
      EXPECT_STREQ(D().text.files.current.name, "c:\\ro.txt");
      EXPECT_EQ(D().text.files.current.readOnly, 1);
      EXPECT_EQ(console(), StartupLines());
    });
  });
  EXPECT_EQ(run("ro.txt"), 0);
  EXPECT_TRUE(shown);
}

// Command lines that must not bring the editor down: each bad word costs an "Error opening
// file." box (Escape closes it) and the good words still make files.
struct CommandLineCase {
  const char* what;
  std::string tail;
  int errorBoxes;
  int files;
};

void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.what; }

class CommandLine : public Startup, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLine, BadWordsAreSkippedTheRestMakeFiles) {
  const CommandLineCase& c = GetParam();
  int boxes = 0, files = -1;
  std::function<void()> step = [&] {
    if (onScreen("Error opening file.")) {
      ++boxes;
      type("<Esc>");
      atIdle(step);
      return;
    }
    files = D().text.files.fileCount;
  };
  atIdle(step);
  EXPECT_EQ(run(c.tail), 0);
  EXPECT_EQ(boxes, c.errorBoxes);
  EXPECT_EQ(files, c.files);
  EXPECT_EQ(console(), StartupLines());
  // Names tried for a new file leave nothing behind.
  EXPECT_FALSE(fileExists("ok.txt"));
}

std::string ManyNames() {
  std::string many;
  for (int i = 1; i <= 15; ++i) many += " f" + std::to_string(100 + i).substr(1) + ".txt";
  return many;
}

std::string DeepPath() {
  std::string path;
  for (int i = 0; i < 12; ++i) path += "dddddddd\\";
  return path + "x.txt";
}

INSTANTIATE_TEST_SUITE_P(
    Startup, CommandLine,
    ::testing::Values(
        CommandLineCase{"many names", ManyNames(), 0, 15},
        CommandLineCase{"a word longer than any name", std::string(100, 'a') + " ok.txt", 1, 1},
        CommandLineCase{"a path over 99 characters", DeepPath(), 1, 0},
        CommandLineCase{"a drive that does not exist", "q:\\x.txt ok.txt", 1, 1},
        CommandLineCase{"characters DOS names cannot hold", "a<b.txt ok.txt", 1, 1},
        CommandLineCase{"wildcards matching nothing", "*.zzz ok.txt", 1, 1},
        // The missing macro file of /L is reported; the missing start-up macro is not.
        CommandLineCase{"options alone", "-n12 /Lmacros.mac -emacro.bin", 1, 0},
        CommandLineCase{"blanks and tabs", " \t ok.txt \t", 0, 1},
        CommandLineCase{"the same file three ways", "ok.txt OK.TXT .\\ok.txt", 0, 1}),
    [](const auto& info) { return caseName(info.param.what, info.index); });

}  // namespace
