#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/dos_fs_fixture.h"

namespace {

TEST_F(DosFsTest, OpenReadWriteSeekClose) {
  Regs r = create("C:\\DATA.BIN");
  ASSERT_FALSE(r.cf);
  uint16_t h = r.ax;
  EXPECT_EQ(h, 5);  // the first free handle behind the standard ones
  EXPECT_EQ(handleCall(0x4400, h).dx, 0x0042);  // drive C:, not written yet
  EXPECT_EQ(write(h, "hello world").ax, 11);
  EXPECT_EQ(handleCall(0x4400, h).dx, 0x0002);
  struct Seek {
    uint8_t how;
    int32_t offset;
    uint32_t position;
  } seeks[] = {{0, 0, 0}, {1, 6, 6}, {1, -2, 4}, {2, 0, 11}, {2, -5, 6}, {0, 0x12345, 0x12345}};
  for (const Seek& s : seeks) {
    Regs q = handleCall(uint16_t(0x4200 | s.how), h, uint16_t(uint32_t(s.offset) >> 16), uint16_t(s.offset));
    ASSERT_FALSE(q.cf);
    EXPECT_EQ(uint32_t(q.dx) << 16 | q.ax, s.position) << int(s.how) << " " << s.offset;
  }
  handleCall(0x4200, h, 0, 6);
  EXPECT_EQ(read(h, 100), "world");
  EXPECT_EQ(read(h, 100), "");  // end of file
  // A write of nothing cuts the file where the position is.
  handleCall(0x4200, h, 0, 5);
  EXPECT_EQ(write(h, "").ax, 0);
  EXPECT_EQ(handleCall(0x4202, h).ax, 5);
  // Duplicates share the position and outlive the original.
  Regs d = handleCall(0x4500, h);
  ASSERT_FALSE(d.cf);
  EXPECT_FALSE(close(h).cf);
  handleCall(0x4200, d.ax, 0, 1);
  EXPECT_EQ(read(d.ax, 3), "ell");
  // Forced duplicate onto a handle in use closes that one first.
  Regs other = open("C:\\DATA.BIN");
  ASSERT_FALSE(handleCall(0x4600, d.ax, other.ax).cf);
  EXPECT_EQ(read(other.ax, 10), "o");
  EXPECT_FALSE(close(d.ax).cf);
  EXPECT_FALSE(close(other.ax).cf);
  EXPECT_EQ(get(home + "/data.bin"), "hello");
  EXPECT_GT(diskCalls, 0);  // host work was done inside INT 13h
  // Time stamps round-trip (two-second steps).
  Regs t = open("data.bin", 2);
  ASSERT_FALSE(handleCall(0x5701, t.ax, 0x6000 | (30 << 5) | 10, (20 << 9) | (6 << 5) | 15).cf);
  Regs g = handleCall(0x5700, t.ax);
  EXPECT_EQ(g.cx, 0x6000 | (30 << 5) | 10);
  EXPECT_EQ(g.dx, (20 << 9) | (6 << 5) | 15);
  close(t.ax);
}

// Files the host was told are private come out readable by the user only, also when they
// replace a file that others could read; other new files follow the umask.
TEST_F(DosFsTest, PrivateNamesAreCreatedForTheUserOnly) {
  files().setPrivateNames({"SWAP.SW?"});
  put(home + "/swap.sw2", "old text");
  ::chmod((home + "/swap.sw2").c_str(), 0644);
  mode_t mask = ::umask(022);
  struct Case {
    const char* dosName;
    const char* hostName;
    mode_t mode;
  } cases[] = {{"C:\\SWAP.SW1", "swap.sw1", 0600},
               {"C:\\swap.sw2", "swap.sw2", 0600},
               {"C:\\SWAP.TXT", "swap.txt", 0644},
               {"C:\\SWAP1.SW1", "swap1.sw1", 0644}};
  for (const Case& c : cases) {
    Regs r = create(c.dosName);
    ASSERT_FALSE(r.cf) << c.dosName;
    close(r.ax);
    struct stat st;
    ASSERT_EQ(::stat((home + "/" + c.hostName).c_str(), &st), 0) << c.hostName;
    EXPECT_EQ(st.st_mode & 0777, c.mode) << c.dosName;
  }
  ::umask(mask);
}

// A private name held by something that is not the program's own file (a link to a file, a
// link to nothing, a file with another hard link) is never opened, created over or deleted,
// and what it leads to keeps its text; the program's own file is used as any.
TEST_F(DosFsTest, PrivateNamesAreUsedOnlyForTheProgramsOwnFiles) {
  files().setPrivateNames({"SWAP.SW?"});
  put(home + "/victim.txt", "victim");
  struct Case {
    const char* what;
    std::function<void(const std::string&)> plant;
    bool own;
  } cases[] = {
      {"a link to a file", [&](const std::string& at) { fs::create_symlink(home + "/victim.txt", at); }, false},
      {"a link to nothing", [&](const std::string& at) { fs::create_symlink(home + "/none.txt", at); }, false},
      {"a second name of a file", [&](const std::string& at) { fs::create_hard_link(home + "/victim.txt", at); }, false},
      {"the program's own file", [&](const std::string& at) { put(at, "own"); ::chmod(at.c_str(), 0600); }, true},
  };
  const std::string at = home + "/swap.sw1";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    fs::remove(at, ec);
    c.plant(at);
    Regs opened = open("C:\\SWAP.SW1", 2);
    EXPECT_EQ(!opened.cf, c.own);
    if (!opened.cf) close(opened.ax);
    Regs fresh = withName(0x5B00, "C:\\SWAP.SW1");
    EXPECT_TRUE(fresh.cf);
    EXPECT_EQ(fresh.ax, 80);  // file exists
    Regs created = create("C:\\SWAP.SW1");
    EXPECT_EQ(!created.cf, c.own);
    if (!created.cf) {
      write(created.ax, "new");
      close(created.ax);
    } else {
      EXPECT_EQ(created.ax, 5);  // access denied
    }
    Regs removed = remove("C:\\SWAP.SW1");
    EXPECT_EQ(!removed.cf, c.own);
    EXPECT_EQ(get(home + "/victim.txt"), "victim");
    EXPECT_EQ(fs::exists(fs::symlink_status(at)), !c.own);
  }
  fs::remove(at);
  // Where nothing is, the name is made new, for the user alone.
  Regs fresh = withName(0x5B00, "C:\\SWAP.SW1");
  ASSERT_FALSE(fresh.cf);
  close(fresh.ax);
  EXPECT_EQ(fs::status(at).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(DosFsTest, HandleErrors) {
  put(home + "/file.txt", "text");
  put(home + "/secret.txt", "s");
  chmod((home + "/secret.txt").c_str(), 0000);
  put(home + "/ro.txt", "r");
  chmod((home + "/ro.txt").c_str(), 0444);
  fs::create_directories(home + "/dir");
  struct Case {
    const char* what;
    Regs r;
    uint16_t error;
  } cases[] = {
      {"close of a handle never opened", close(7), 6},
      {"read beyond the table", handleCall(0x3F00, 20, 1), 6},
      {"seek on a closed handle", handleCall(0x4200, 9), 6},
      {"dup of a closed handle", handleCall(0x4500, 12), 6},
      {"directory as a file", open("dir"), 5},
      {"unreadable file", open("secret.txt"), 5},
      {"read-only file for writing", open("ro.txt", 1), 5},
      {"read-only file created over", create("ro.txt"), 5},
      {"read-only file deleted", remove("ro.txt"), 5},
      {"directory deleted as a file", remove("dir"), 5},
      {"bad access code", open("file.txt", 3), 12},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.r.cf) << c.what;
    EXPECT_EQ(c.r.ax, c.error) << c.what;
  }
  Regs ro = open("file.txt", 0);
  EXPECT_EQ(write(ro.ax, "x").ax, 5);  // opened for reading only
  Regs wo = open("file.txt", 1);
  Regs rr;
  read(wo.ax, 1, &rr);
  EXPECT_TRUE(rr.cf);
  EXPECT_EQ(rr.ax, 5);
  // The job file table runs out: 20 handles, 5 standard ones and the two above.
  std::vector<uint16_t> opened;
  for (;;) {
    Regs r = open("file.txt");
    if (r.cf) {
      EXPECT_EQ(r.ax, 4);
      break;
    }
    opened.push_back(r.ax);
  }
  EXPECT_EQ(opened.size(), 13u);
  EXPECT_EQ(handleCall(0x4500, ro.ax).ax, 4);
  for (uint16_t h : opened) EXPECT_FALSE(close(h).cf);
  EXPECT_TRUE(close(opened[0]).cf);  // closed twice
}

TEST_F(DosFsTest, SystemDriveIsWriteProtected) {
  put(home + "/image.bin", "MZimage");
  dos().registerProgram(dos::NativeProgram{"PUPDATE.EXE", 100, nullptr, home + "/image.bin"});
  dos().registerProgram(dos::NativeProgram{"COMMAND.COM", 10, nullptr, ""});
  EXPECT_EQ(readFile("Z:\\PUPDATE.EXE"), "MZimage");
  EXPECT_EQ(readFile("Z:\\COMMAND.COM"), "");
  auto r = files().resolve("z:pupdate.exe");
  EXPECT_EQ(r.name, "Z:\\PUPDATE.EXE");
  EXPECT_EQ(r.hostPath, home + "/image.bin");

  answerCriticalErrors({1, 3, 3, 0, 3, 3});  // retry, fail, fail, ignore, fail, fail
  Regs c = create("Z:\\NEW.TXT");
  EXPECT_TRUE(c.cf);
  EXPECT_EQ(c.ax, 83);
  ASSERT_EQ(criticalCalls.size(), 2u);  // asked again after the retry
  EXPECT_EQ(criticalCalls[0] >> 16 & 0xFF, 25);  // AL: drive Z:
  EXPECT_EQ(criticalCalls[0] & 0xFFFF, 0);       // DI: write protect
  EXPECT_EQ(criticalCalls[0] >> 24 & 1, 1);      // AH bit 0: writing
  Regs h = open("Z:\\PUPDATE.EXE", 2);
  ASSERT_FALSE(h.cf);
  Regs w = write(h.ax, "x");
  EXPECT_TRUE(w.cf);
  EXPECT_EQ(w.ax, 83);
  EXPECT_EQ(write(h.ax, "xy").ax, 2);  // ignored: as if written
  EXPECT_EQ(remove("Z:\\PUPDATE.EXE").ax, 83);
  EXPECT_EQ(rename("Z:\\PUPDATE.EXE", "Z:\\X.EXE").ax, 83);
  EXPECT_EQ(get(home + "/image.bin"), "MZimage");
}

TEST_F(DosFsTest, DevicesAndTheConsole) {
  host.typeConsole("first line\nsecond\n\x1a");
  EXPECT_EQ(read(0, 100), "first line\r\n");
  EXPECT_EQ(read(0, 3), "sec");
  EXPECT_EQ(read(0, 100), "ond\r\n");
  EXPECT_EQ(read(0, 100), "");  // Ctrl-Z: end of input
  EXPECT_EQ(write(1, "out").ax, 3);
  EXPECT_EQ(host.output(), "out");
  EXPECT_EQ(read(3, 10), "");        // AUX has nothing
  EXPECT_EQ(write(3, "lost").ax, 4);
  EXPECT_EQ(handleCall(0x4400, 1).dx & 0x80, 0x80);
  // Device names hold in every directory, whatever the extension.
  Regs nul = open("C:\\ANY\\NUL.TXT", 2);
  ASSERT_FALSE(nul.cf);
  EXPECT_EQ(write(nul.ax, "gone").ax, 4);
  EXPECT_EQ(handleCall(0x4400, nul.ax).dx & 0x84, 0x84);
  close(nul.ax);
  EXPECT_FALSE(fs::exists(home + "/nul.txt"));
}

}  // namespace
