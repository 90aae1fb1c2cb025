// Checkpoints: while the editor is up, the text typed is written to the session's image
// (pelma000.sw1) once the keys pause for about two seconds, with any swap medium; nothing is
// written, and the wait has no deadline, while nothing changed. The clock is the headless
// host's: a wait with a deadline moves it on by the time it sleeps.
#include <sys/stat.h>

#include <regex>
#include <string>

#include "tests/editor/files_scenario.h"

namespace {

constexpr char kImage[] = "pelma000.sw1";
constexpr char kLock[] = "pelma000.sw0";
constexpr char kBeingWritten[] = "pelma000.sw5";

struct Medium {
  const char* name;
  uint32_t emsKb;
};

class Checkpoints : public FileScenario, public ::testing::WithParamInterface<Medium> {
 protected:
  Checkpoints() { settings.emsKb = GetParam().emsKb; }

  // The image's identity on disk: each checkpoint is a new file put in the old one's place.
  ino_t imageInode() {
    struct stat st {};
    return stat((dir + "/" + kImage).c_str(), &st) == 0 ? st.st_ino : 0;
  }
  bool imageHolds(const std::string& text) {
    return fileExists(kImage) && readFile(kImage).find(text) != std::string::npos;
  }
  int imageMode() {
    struct stat st {};
    return stat((dir + "/" + kImage).c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
  }
  uint64_t now() { return host.monotonicMicros(); }
};

TEST_P(Checkpoints, TheTextTypedIsInTheImageOnceTheKeysPauseAndOnlyThen) {
  const bool disk = GetParam().emsKb == 0;
  writeFile("a.txt", "first\r\n");
  ino_t before = 0, written = 0;
  uint64_t start = 0, checkpointed = 0;
  // Up with nothing changed: no checkpoint, no deadline.
  atIdle([&] {
    EXPECT_EQ(fileExists(kImage), disk) << "with EMS only a checkpoint makes the image";
    before = imageInode();
    start = now();
    type("<Right><Left><Down><Up>");
  });
  atIdle([&] {
    EXPECT_EQ(now(), start) << "the wait had a deadline with nothing changed";
    EXPECT_EQ(imageInode(), before);
    EXPECT_FALSE(imageHolds("CHECKPOINTEDfirst"));
    type("CHECKPOINTED");
  });
  // Typed, then the keys paused: the image holds the cursor line as typed.
  atIdle([&] {
    EXPECT_TRUE(imageHolds("CHECKPOINTEDfirst")) << "no checkpoint after the pause";
    EXPECT_NE(imageInode(), before);
    EXPECT_GE(now() - start, 2000000u);
    EXPECT_LT(now() - start, 2500000u) << "the pause is about 2 seconds";
    EXPECT_EQ(imageMode(), 0600);
    EXPECT_FALSE(fileExists(kBeingWritten));
    written = imageInode();
    checkpointed = now();
    type("<Right><Left>");  // moves, changes nothing
  });
  atIdle([&] {
    EXPECT_EQ(imageInode(), written) << "written again with nothing changed";
    EXPECT_EQ(now(), checkpointed) << "the wait had a deadline with nothing changed";
    type("MORE");
  });
  atIdle([&] {
    EXPECT_NE(imageInode(), written);
    EXPECT_TRUE(imageHolds("CHECKPOINTEDMOREfirst"));
    EXPECT_FALSE(fileExists(kBeingWritten));
  });
  EXPECT_EQ(run("a.txt"), 0);
  // The session's end takes the image along, a checkpoint too.
  EXPECT_FALSE(fileExists(kImage));
  EXPECT_FALSE(fileExists(kBeingWritten));
  EXPECT_EQ(readFile("a.txt"), "first\r\n");
}

// A session killed after a checkpoint (its lock's owner gone) left its text: the next start
// turns it into a recovery copy and removes the session's files, also where the image
// existed only as the checkpoint.
TEST_P(Checkpoints, ASessionKilledAfterACheckpointHasItsTextRecovered) {
  writeFile("a.txt", "first\r\n");
  std::string lock, image;
  type("KILLED");
  atIdle([&] {
    ASSERT_TRUE(imageHolds("KILLEDfirst"));
    lock = readFile(kLock);
    image = readFile(kImage);
  });
  EXPECT_EQ(run("a.txt"), 0);
  ASSERT_FALSE(image.empty());
  // As a kill leaves them: the lock of an owner that no longer runs, and the checkpoint.
  std::smatch start;
  ASSERT_TRUE(std::regex_search(lock, start, std::regex("start=([0-9]+)"))) << lock;
  std::string dead = lock.substr(0, size_t(start.position(1))) + std::to_string(std::stoull(start[1]) + 1) +
                     lock.substr(size_t(start.position(1) + start.length(1)));
  writeFile(kLock, dead);
  writeFile(kImage, image);
  chmod((dir + "/" + kLock).c_str(), 0600);
  chmod((dir + "/" + kImage).c_str(), 0600);

  EXPECT_EQ(run(""), 0);
  EXPECT_NE(console().find("Unsaved text recovered from a pt that ended without warning: 1 file"), std::string::npos)
      << console();
  EXPECT_EQ(readFile("pelmatsr.r01"), "KILLEDfirst\r\n");
  EXPECT_FALSE(fileExists(kImage));
  EXPECT_FALSE(fileExists(kLock));
}

// A checkpoint the disk does not take whole is said once, in clear words, and the image
// before stays as it was; the next one that can be written has all the text.
TEST_P(Checkpoints, AFailedCheckpointIsToldOnceAndKeepsTheImageBefore) {
  writeFile("a.txt", "first\r\n");
  // While full, writes to the checkpoint being written come back short.
  bool full = false;
  int written = -1;
  CodeArea area{0xE000, 0x20, 0x30};
  FarPtr dos = pc.vector(0x21);
  pc.setVector(0x21, pc.defineRoutine(area, kIretCode, [&, dos](Regs& r) {
    if (full && r.ah() == 0x40 && r.bx == written && r.cx > 512) r.cx = 512;
    bool creates = r.ah() == 0x5B;
    std::string name = creates ? pc.mem.readString(FarPtr(r.ds, r.dx).linear(), 128) : "";
    pc.callFar(dos, r);
    if (creates && !r.cf && name.find(".SW5") != std::string::npos) written = r.ax;
  }));
  const std::string failed = "Checkpoint failed: the disk is full";
  std::string image;
  type("ONE");
  atIdle([&] {
    ASSERT_TRUE(imageHolds("ONEfirst"));
    image = readFile(kImage);
    full = true;
    type("TWO");
  });
  atIdle([&] {
    EXPECT_TRUE(onScreen(failed)) << screenText();
    EXPECT_EQ(readFile(kImage), image) << "the image before was not kept whole";
    EXPECT_FALSE(fileExists(kBeingWritten));
    type("THREE");
  });
  atIdle([&] {
    EXPECT_FALSE(onScreen(failed)) << "told twice\n" << screenText();
    EXPECT_EQ(readFile(kImage), image);
    full = false;
    type("FOUR");
  });
  atIdle([&] {
    EXPECT_TRUE(imageHolds("ONETWOTHREEFOURfirst"));
    EXPECT_EQ(readFile(kImage).size(), image.size());
    EXPECT_FALSE(onScreen(failed)) << screenText();
  });
  EXPECT_EQ(run("a.txt"), 0);
}

INSTANTIATE_TEST_SUITE_P(Media, Checkpoints, ::testing::Values(Medium{"disk", 0}, Medium{"ems", 4096}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
