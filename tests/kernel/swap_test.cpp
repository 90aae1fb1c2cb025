// Swapping: the swap directory, the media, the region and the vector table changing places,
// and transfers that fail.
#include <cstring>

#include "kernel/swap.h"
#include "tests/kernel/kernel_fixture.h"

namespace {

using namespace kernel;

TEST(SwapName, FromTheSwapDirectoryAndSessionOptions) {
  struct Case {
    const char* option;
    const char* session;
    const char* name;
    bool usable;
  };
  const Case cases[] = {
      {"", "", "C:\\PelmaTSR.SW1", true},
      {"C:\\", "", "C:\\PelmaTSR.SW1", true},
      {"D:\\TMP", "", "D:\\TMP\\PelmaTSR.SW1", true},
      {"D:\\TMP\\", "", "D:\\TMP\\PelmaTSR.SW1", true},
      {"TMP", "", "TMP\\PelmaTSR.SW1", false},
      {"D:TMP", "", "D:TMP\\PelmaTSR.SW1", false},
      {"C:\\", "PELMA007", "C:\\PELMA007.SW1", true},
      {"", "PELMA0Z1", "C:\\PELMA0Z1.SW1", true},
  };
  HeadlessHost host;
  Pc pc(host);
  for (const Case& c : cases) {
    LoadKernelImage(pc.mem, 0x1000);
    Kernel k(pc, 0x1000);
    std::strcpy(k.s().options.swapDirectory, c.option);
    std::strncpy(k.s().options.sessionName, c.session, sizeof k.s().options.sessionName);
    EXPECT_EQ(BuildSwapName(k), c.usable) << c.option;
    EXPECT_EQ(std::string(k.s().swapName), c.name) << c.option;
    EXPECT_EQ(pc.mem.readString(SwapFile(k, '3').linear()).back(), '3') << c.option;
  }
}

class Swapping : public KernelTest {
 protected:
  // Where the interrupted program's memory lies after going resident.
  uint32_t region() { return uint32_t(state().regionSeg) * 16; }
  // Sizes are in paragraphs of 16 bytes. The pattern stands for the interrupted program's data,
  // which regionIs() looks for again after the swaps.
  void fillRegion(uint8_t v) { pc.mem.fill(region(), v, size_t(state().regionParagraphs) * 16); }
  bool regionIs(uint8_t v) {
    const uint8_t* p = pc.mem.at(region(), size_t(state().regionParagraphs) * 16);
    for (size_t i = 0; i < size_t(state().regionParagraphs) * 16; ++i) {
      if (p[i] != v) return false;
    }
    return true;
  }
  // Service 34 just records the request; the idle time at the DOS prompt then gives the kernel the
  // moment to act on it.
  void popUp() {
    Regs r;
    r.di = 1;
    service(34, 0, r);
    ed::IdleAtPrompt(pc);
  }
  // While set, DOS writes larger than the vector file come back short, as on a full disk.
  // Installed before going resident, so that the vector table of the swaps has it too.
  void diskFullWhenAsked() {
    CodeArea area{0xE000, 0x20, 0x30};
    FarPtr dos = pc.vector(0x21);
    pc.setVector(0x21, pc.defineRoutine(area, kIretCode, [this, dos](Regs& r) {
      // DOS reports a full disk as a success with a short count: carry clear and AX below CX. So
      // the kernel has to compare the counts, as the carry flag alone would not show the failure.
      // Writes of at most kVectorFileBytes still go through, which confines the failure to the
      // images.
      if (diskFull && r.ah() == 0x40 && r.cx > kVectorFileBytes) {
        r.ax = 512;
        r.cf = false;
        return;
      }
      pc.callFar(dos, r);
    }));
  }
  bool diskFull = false;
};

// Per medium: the images change places, the editor keeps its data from one pop-up to the
// next, the vector table changes with them, and removal gives the medium back.
class Media : public Swapping, public ::testing::WithParamInterface<uint8_t> {};

// Two pop-ups in a row are needed: the first shows that the editor comes in, the second that its
// changes were written out and read back.
TEST_P(Media, TheEditorAndTheProgramChangePlaces) {
  uint8_t medium = GetParam();
  if (medium == kMediumEms) settings.emsKb = 4096;
  if (medium == kMediumXms) settings.xmsKb = 8192;
  boot();
  ASSERT_EQ(start(), 0);
  ASSERT_EQ(state().medium, medium);
  EXPECT_EQ(swapFile('1'), medium == kMediumDisk);
  EXPECT_EQ(swapFile('2'), medium == kMediumDisk);
  EXPECT_TRUE(swapFile('3'));
  EXPECT_EQ(mcbSize(psp), kResidentParagraphs);

  fillRegion(0x5A);
  CodeArea area{0xE000, 0, 0x10};
  FarPtr program60 = pc.defineRoutine(area, kIretCode, [](Regs&) {});
  FarPtr editor60 = pc.vector(0x60);
  // Set after going resident, so it belongs to the program's vector table. The editor must see the
  // older value inside the pop-up, and the program must find its own again afterwards.
  pc.setVector(0x60, program60);
  // Above EditorData and clear of the option value that the probe writes at +16. The word starts
  // at 0 and each pop-up adds one, so the second reads 1 only if the editor's image kept the
  // change.
  uint16_t counterAt = uint16_t(sizeof(EditorData) + 32);
  std::vector<uint16_t> seen;
  inLoop = [&](rt::Program& p) {
    EXPECT_EQ(p.dataSeg(), dataSeg);
    EXPECT_EQ(pc.vector(0x60), editor60);
    // The memory block grows to the whole editor for the pop-up and shrinks to the resident part
    // again after it.
    EXPECT_EQ(mcbSize(psp), state().totalParagraphs);
    uint16_t n = p.mem().rw(p.data(counterAt));
    seen.push_back(n);
    p.mem().ww(p.data(counterAt), uint16_t(n + 1));
  };
  popUp();
  popUp();
  ASSERT_EQ(loopCalls, 2);
  EXPECT_EQ(seen, (std::vector<uint16_t>{0, 1}));
  EXPECT_TRUE(regionIs(0x5A));
  EXPECT_EQ(pc.vector(0x60), program60);
  EXPECT_EQ(mcbSize(psp), kResidentParagraphs);

  service(18, 0);
  ed::IdleAtPrompt(pc);
  EXPECT_EQ(flags(), 0);
  EXPECT_FALSE(swapFile('1') || swapFile('2') || swapFile('3'));
}

INSTANTIATE_TEST_SUITE_P(Kernel, Media, ::testing::Values(kMediumDisk, kMediumEms, kMediumXms),
                         [](const auto& info) {
                           return info.param == kMediumDisk ? "disk"
                                  : info.param == kMediumEms ? "ems"
                                                             : "xms";
                         });

TEST_F(Swapping, TheBannerShowsWhileTheSwapRunsAndTheCellsComeBack) {
  boot();
  ASSERT_EQ(start(), 0);
  uint32_t screen = uint32_t(state().videoSeg) * 16;
  for (uint32_t i = 0; i < 40; ++i) pc.mem.ww(screen + i * 2, uint16_t(0x1700 | ('a' + i % 26)));
  std::string during;
  CodeArea area{0xE000, 0, 0x10};
  FarPtr dos = pc.vector(0x21);
  pc.setVector(0x21, pc.defineRoutine(area, kIretCode, [&, dos](Regs& r) {
    // The first file open (AH=3Dh) comes while the banner is up. Later opens are passed over,
    // since the text is already recorded by then.
    if (during.empty() && r.ah() == 0x3D) {
      for (uint32_t i = 0; i < 26; ++i) during.push_back(char(pc.mem.rb(screen + i * 2)));
      EXPECT_EQ(pc.mem.rb(screen + 1), 0x70);
      // The banner is 26 cells wide, so cell 26 must still have the program's attribute 17h, while
      // cell 0 has the banner's 70h.
      EXPECT_EQ(pc.mem.rb(screen + 26 * 2 + 1), 0x17);
    }
    pc.callFar(dos, r);
  }));
  popUp();
  EXPECT_EQ(loopCalls, 1);
  EXPECT_EQ(during, "PELMATSR v1.0 Swapping ...");
  for (uint32_t i = 0; i < 40; ++i) {
    EXPECT_EQ(pc.mem.rw(screen + i * 2), uint16_t(0x1700 | ('a' + i % 26))) << i;
  }
}

// The name TMP\PelmaTSR.SW1 is unusable, so GoResident returns and the probe ends with 1. INT 09h
// still pointing into the BIOS shows that no hook stayed behind.
TEST_F(Swapping, ASwapDirectoryWithoutADriveFailsInstallation) {
  swapDirectory = "TMP";
  boot();
  EXPECT_EQ(start(), 1);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  EXPECT_EQ(pc.vector(0x09).seg, pcmap::kBiosSeg);
}

// No medium at all (no EMS, no XMS, a directory that takes no file, or swapping off): the
// whole editor stays resident and still pops up.
struct NoMediumCase {
  const char* what;
  const char* directory;
  uint8_t method;
};
// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const NoMediumCase& c, std::ostream* os) { *os << c.what; }

class NoMedium : public Swapping, public ::testing::WithParamInterface<NoMediumCase> {};

TEST_P(NoMedium, TheEditorStaysResidentWhole) {
  swapDirectory = GetParam().directory;
  swapMethod = GetParam().method;
  boot();
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(state().medium, kMediumNone);
  EXPECT_EQ(mcbSize(psp), state().totalParagraphs);
  // With swapping off the vector file is still written, because the directory is good; in a
  // missing directory it cannot be created either.
  EXPECT_EQ(swapFile('3'), GetParam().method == kMediumNone);
  popUp();
  EXPECT_EQ(loopCalls, 1);
  service(18, 0);
  ed::IdleAtPrompt(pc);
  EXPECT_EQ(flags(), 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

INSTANTIATE_TEST_SUITE_P(Kernel, NoMedium,
                         ::testing::Values(NoMediumCase{"no_directory", "C:\\NOSUCH\\", 0},
                                           NoMediumCase{"swapping_off", "C:\\", 4}),
                         [](const auto& info) { return std::string(info.param.what); });

// The disk is full before the probe starts, so the first image already comes back short and the
// installation has to undo what it did.
TEST_F(Swapping, AFullDiskAtTheFirstImageFailsInstallationAndLeavesNoFiles) {
  boot();
  diskFullWhenAsked();
  diskFull = true;
  EXPECT_EQ(start(), 1);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  EXPECT_EQ(pc.vector(0x09).seg, pcmap::kBiosSeg);
}

// The program's memory must be saved before the editor may overwrite it. When that write fails,
// the pop-up ends in the seven-tone refusal with region, block size and INT 21h unchanged, and the
// next request works once there is room.
TEST_F(Swapping, AFullDiskAtPopupRefusesItAndTheProgramKeepsItsMemory) {
  boot();
  diskFullWhenAsked();
  ASSERT_EQ(start(), 0);
  FarPtr programs21 = pc.vector(0x21);
  fillRegion(0x33);
  diskFull = true;
  popUp();
  EXPECT_EQ(loopCalls, 0);
  EXPECT_EQ(host.tones().size(), 7u);
  EXPECT_TRUE(regionIs(0x33));
  EXPECT_EQ(mcbSize(psp), kResidentParagraphs);
  EXPECT_EQ(pc.vector(0x21), programs21);
  diskFull = false;
  popUp();
  EXPECT_EQ(loopCalls, 1);
  EXPECT_TRUE(regionIs(0x33));
}

TEST_F(Swapping, AFullDiskAtPopDownKeepsTheEditorUpUntilItsImageIsWritten) {
  boot();
  diskFullWhenAsked();
  ASSERT_EQ(start(), 0);
  fillRegion(0x44);
  // The counter is raised before inLoop runs. Call 1 fills the disk, so writing the editor's image
  // fails and the loop is entered again; call 2 frees the disk and the pop-down succeeds. One
  // request thus gives two calls.
  inLoop = [&](rt::Program&) { diskFull = loopCalls == 1; };
  popUp();
  EXPECT_EQ(loopCalls, 2);
  EXPECT_EQ(host.tones().size(), 7u);
  EXPECT_TRUE(regionIs(0x44));
  EXPECT_EQ(mcbSize(psp), kResidentParagraphs);
  inLoop = nullptr;
  popUp();
  EXPECT_EQ(loopCalls, 3);
}

}  // namespace
