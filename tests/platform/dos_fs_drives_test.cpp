#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include "platform/dos/drive_map.h"
#include "platform/dos/names.h"
#include "tests/platform/dos_fs_fixture.h"

namespace {

TEST_F(DosFsTest, DrivesAndCurrentDirectories) {
  fs::create_directories(home + "/proj/src");
  auto cwd = [&](uint8_t drive) {
    Regs r;
    r.ax = 0x4700;
    r.dx = drive;
    r.ds = kBuffers;
    r.si = 0;
    r = call(r);
    return r.cf ? "<error " + std::to_string(r.ax) + ">" : pc->mem.readString(FarPtr(kBuffers, 0).linear());
  };
  Regs q;
  q.ax = 0x1900;
  EXPECT_EQ(call(q).al(), 2);  // C:, where the host was
  ASSERT_FALSE(withName(0x3B00, "proj\\src").cf);
  EXPECT_EQ(cwd(0), "PROJ\\SRC");
  ASSERT_FALSE(withName(0x3B00, "..").cf);
  EXPECT_EQ(cwd(3), "PROJ");
  ASSERT_FALSE(withName(0x3B00, "D:\\HOME").cf);  // another drive's directory: C: stays put
  EXPECT_EQ(cwd(3), "PROJ");
  EXPECT_EQ(cwd(4), "HOME");
  EXPECT_EQ(cwd(17), "<error 15>");
  Regs sel;
  sel.ax = 0x0E00;
  sel.dx = 19;  // T:
  EXPECT_EQ(call(sel).al(), 26);
  EXPECT_EQ(call(q).al(), 19);
  sel.dx = 16;  // Q: does not exist
  call(sel);
  EXPECT_EQ(call(q).al(), 19);
  ASSERT_TRUE(files().setCurrentFromHost(home + "/proj/src"));
  EXPECT_EQ(call(q).al(), 2);
  EXPECT_EQ(cwd(0), "PROJ\\SRC");
  EXPECT_FALSE(files().setCurrentFromHost(base + "/nowhere"));
  // The true name of a relative name.
  Regs t;
  t.ax = 0x6000;
  FarPtr n = text("..\\x.c");
  t.ds = n.seg;
  t.si = n.off;
  t.es = kBuffers;
  t.di = 0;
  ASSERT_FALSE(call(t).cf);
  EXPECT_EQ(pc->mem.readString(FarPtr(kBuffers, 0).linear()), "C:\\PROJ\\X.C");
}

// A directory too deep for DOS's current directory becomes the root of a drive of its own,
// and relative names resolve there; the drives it lies on still reach it by their long path.
TEST_F(DosFsTest, ADeepCurrentDirectoryGetsADriveOfItsOwn) {
  std::string deep = home;
  std::string deepDos = "C:";
  for (int i = 0; i < 7; ++i) {  // 62 characters behind "C:\": DOS takes them, not with "\X"
    deep += "/dirdir0" + std::to_string(i);
    deepDos += "\\DIRDIR0" + std::to_string(i);
  }
  put(deep + "/x/inner.txt", "in");
  std::string far = deep + "/x/sub";
  for (int i = 0; i < 7; ++i) far += "/farfar0" + std::to_string(i);  // 66 behind "E:\"
  put(far + "/far.txt", "far");
  put(home + "/a/short.txt", "s");
  std::string other = base + "/t";
  for (int i = 0; i < 8; ++i) other += "/another" + std::to_string(i);
  put(other + "/o.txt", "o");
  auto current = [&] {
    Regs d;
    d.ax = 0x1900;
    std::string s(1, char('A' + call(d).al()));
    Regs r;
    r.ax = 0x4700;
    r.dx = 0;
    r.ds = kBuffers;
    r.si = 0;
    EXPECT_FALSE(call(r).cf);
    return s + ":\\" + pc->mem.readString(FarPtr(kBuffers, 0).linear());
  };
  auto trueName = [&](const std::string& name) {
    Regs t;
    t.ax = 0x6000;
    FarPtr n = text(name);
    t.ds = n.seg;
    t.si = n.off;
    t.es = kBuffers;
    t.di = 0;
    return call(t).cf ? std::string("<error>") : pc->mem.readString(FarPtr(kBuffers, 0).linear());
  };
  struct Case {
    std::string hostDir;
    std::string dosDir;    // the current drive and directory then
    std::string relative;  // a relative name there, and the file it opens
    std::string trueName;
  };
  const Case steps[] = {
      // As long as DOS takes: still C:.
      {deep, deepDos, "x\\inner.txt", deepDos + "\\X\\INNER.TXT"},
      // One level more: E:, the first free letter.
      {deep + "/x", "E:\\", "inner.txt", "E:\\INNER.TXT"},
      // Below it, while the path fits: through E:.
      {deep + "/x/sub", "E:\\SUB", "..\\inner.txt", "E:\\INNER.TXT"},
      // Too deep even from E:: a drive of its own again.
      {far, "F:\\", "far.txt", "F:\\FAR.TXT"},
      // Another deep tree, on T:.
      {other, "G:\\", "o.txt", "G:\\O.TXT"},
      // A short one is as it always was; the way back to the first one takes E: again.
      {home + "/a", "C:\\A", "short.txt", "C:\\A\\SHORT.TXT"},
      {deep + "/x", "E:\\", "inner.txt", "E:\\INNER.TXT"},
  };
  for (const Case& c : steps) {
    SCOPED_TRACE(c.hostDir);
    ASSERT_TRUE(files().setCurrentFromHost(c.hostDir));
    EXPECT_EQ(current(), c.dosDir);
    EXPECT_EQ(trueName(c.relative), c.trueName);
    Regs o = open(c.relative);
    ASSERT_FALSE(o.cf) << c.relative;
    Regs cl;
    cl.ax = 0x3E00;
    cl.bx = o.ax;
    call(cl);
  }
  // The long way through C: still reaches the directory and its files.
  Regs o = open(deepDos + "\\X\\INNER.TXT");
  EXPECT_FALSE(o.cf);
}

TEST_F(DosFsTest, DirectoriesAndRenames) {
  put(home + "/a/file.txt", "1");
  put(home + "/b/other.txt", "2");
  put(base + "/t/tfile", "3");
  ASSERT_FALSE(withName(0x3900, "C:\\NEWDIR").cf);
  EXPECT_TRUE(fs::is_directory(home + "/newdir"));
  EXPECT_EQ(withName(0x3900, "C:\\NEWDIR").ax, 5);
  ASSERT_FALSE(withName(0x3B00, "C:\\NEWDIR").cf);
  EXPECT_EQ(withName(0x3A00, "C:\\NEWDIR").ax, 16);  // the current directory of C:
  EXPECT_EQ(withName(0x3A00, "C:\\A").ax, 5);        // not empty
  ASSERT_FALSE(withName(0x3B00, "C:\\").cf);
  EXPECT_FALSE(withName(0x3A00, "C:\\NEWDIR").cf);
  EXPECT_FALSE(fs::exists(home + "/newdir"));
  struct Case {
    const char* from;
    const char* to;
    uint16_t error;
  } cases[] = {
      {"C:\\A\\FILE.TXT", "T:\\FILE.TXT", 17},
      {"T:\\TFILE", "C:\\TFILE", 17},
      {"C:\\A\\FILE.TXT", "C:\\B\\OTHER.TXT", 5},
      {"C:\\A\\NONE.TXT", "C:\\B\\NONE.TXT", 2},
      {"C:\\A\\FILE.TXT", "C:\\NODIR\\F.TXT", 3},
      {"C:\\A\\FILE.TXT", "C:\\B\\MOVED.TXT", 0},
      {"C:\\B", "C:\\C", 0},
  };
  for (const Case& c : cases) {
    Regs r = rename(c.from, c.to);
    EXPECT_EQ(r.cf ? r.ax : 0, c.error) << c.from << " -> " << c.to;
  }
  EXPECT_EQ(get(home + "/c/moved.txt"), "1");
  EXPECT_EQ(get(home + "/c/other.txt"), "2");
}

TEST_F(DosFsTest, Attributes) {
  put(home + "/f.txt", "x");
  put(home + "/.profile", "x");
  fs::create_directories(home + "/d");
  auto get43 = [&](const std::string& name) {
    Regs r = withName(0x4300, name);
    return r.cf ? -int(r.ax) : int(r.cx);
  };
  EXPECT_EQ(get43("f.txt"), 0x20);
  EXPECT_EQ(get43("profil~1"), 0x22);
  EXPECT_EQ(get43("d"), 0x10);
  EXPECT_EQ(get43("C:\\"), 0x10);
  EXPECT_EQ(get43("none"), -2);
  ASSERT_FALSE(withName(0x4301, "f.txt", 0x21).cf);
  EXPECT_EQ(get43("f.txt"), 0x21);
  EXPECT_EQ(fs::status(home + "/f.txt").permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(open("f.txt", 2).ax, 5);
  ASSERT_FALSE(withName(0x4301, "f.txt", 0x20).cf);
  EXPECT_EQ(get43("f.txt"), 0x20);
  EXPECT_EQ(withName(0x4301, "f.txt", 0x10).ax, 5);
  // Created read-only: the new handle still writes.
  Regs c = create("ro.new", 0x01);
  ASSERT_FALSE(c.cf);
  EXPECT_EQ(write(c.ax, "abc").ax, 3);
  close(c.ax);
  EXPECT_EQ(get43("ro.new"), 0x21);
  EXPECT_EQ(get(home + "/ro.new"), "abc");
  // Create new refuses what exists; create unique makes up a name in the directory.
  EXPECT_EQ(withName(0x5B00, "f.txt").ax, 80);
  Regs u = withName(0x5A00, "C:\\D\\");
  ASSERT_FALSE(u.cf);
  close(u.ax);
  std::string made = pc->mem.readString(FarPtr(kStrings, 0).linear());
  ASSERT_EQ(made.substr(0, 5), "C:\\D\\");
  EXPECT_EQ(listHost(home + "/d"), (std::vector<std::string>{dos::newHostName(made.substr(5))}));
}

TEST_F(DosFsTest, FreeSpace) {
  struct statvfs vfs;
  ASSERT_EQ(statvfs(home.c_str(), &vfs), 0);
  uint64_t hostFree = uint64_t(vfs.f_bavail) * vfs.f_frsize;
  Regs r;
  r.ax = 0x3600;
  r.dx = 3;  // C:
  r = call(r);
  uint64_t cluster = uint64_t(r.ax) * r.cx;
  EXPECT_LE(cluster, 32768u);
  EXPECT_GE(r.dx, r.bx);
  uint64_t reported = cluster * r.bx;
  if (hostFree < 0xFFFF * cluster) {
    EXPECT_LE(reported, hostFree);
    EXPECT_GT(reported + cluster, hostFree);
  } else {
    EXPECT_EQ(r.bx, 0xFFFF);  // clamped
  }
  r.ax = 0x3600;
  r.dx = 17;  // Q:
  EXPECT_EQ(call(r).ax, 0xFFFF);
  // The default private drive exists, is ours alone, and C: is home.
  dos::DriveMap map = dos::defaultDriveMap();
  ASSERT_TRUE(map.roots.count('T'));
  struct stat st;
  ASSERT_EQ(lstat(map.roots['T'].c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(map.roots['D'], "/");
}

}  // namespace
