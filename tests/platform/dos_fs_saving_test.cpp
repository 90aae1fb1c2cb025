// What DOS offers a program that saves files on this host: temporary files nobody can lay
// anything in the way of, true names through symbolic links, and the host file services
// (changed on disk, written in place, the backup's name and its copy).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/platform/dos_fs_fixture.h"

namespace {

class DosSaving : public DosFsTest {
 protected:
  // Create unique in a directory: the handle, and the name DOS made up in *name.
  Regs createUnique(const std::string& directory, std::string* name) {
    Regs r = withName(0x5A00, directory);
    *name = pc->mem.readString(FarPtr(kStrings, 0).linear(), 128);
    return r;
  }
  std::string secondName() { return pc->mem.readString(FarPtr(kStrings, 0x200).linear(), 128); }
  std::string trueName(const std::string& name) {
    Regs r = withTwoNames(0x6000, name, "", true);
    return r.cf ? "<error " + std::to_string(r.ax) + ">" : secondName();
  }
  // The file state: the flags, and the backup's DOS name in *backup.
  uint16_t state(const std::string& name, std::string* backup = nullptr) {
    Regs r = withTwoNames(0x7F00, name, "?");
    EXPECT_FALSE(r.cf) << name << " error " << r.ax;
    if (backup) *backup = secondName();
    return r.ax;
  }
  Regs backupCopy(const std::string& name, const std::string& backup) {
    return withTwoNames(0x7F01, name, backup);
  }
  static mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
  }
};

// A name taken by anything (a link to a victim, a dangling link, a directory) is passed over;
// the file made is the user's only until it is renamed.
TEST_F(DosSaving, CreateUniqueNeverReusesANameThatIsTaken) {
  put(base + "/victim", "victim");
  std::vector<uint32_t> numbers = {0x11111111, 0x22222222, 0x33333333, 0x44444444};
  size_t next = 0;
  files().setUniqueSource([&] { return numbers[next++ % numbers.size()]; });
  fs::create_symlink(base + "/victim", home + "/11111111");
  fs::create_symlink(base + "/nowhere", home + "/22222222");
  fs::create_directory(home + "/33333333");
  std::string name;
  Regs r = createUnique("C:\\", &name);
  ASSERT_FALSE(r.cf) << r.ax;
  EXPECT_EQ(name, "C:\\44444444");
  EXPECT_EQ(write(r.ax, "temporary").ax, 9);
  close(r.ax);
  EXPECT_EQ(get(base + "/victim"), "victim");
  EXPECT_EQ(modeOf(home + "/44444444"), 0600u);
  // Renamed to a new name, it becomes a file as any other new one; renamed over one that was
  // renamed away, it takes that one's permissions.
  mode_t mask = ::umask(022);
  boot();
  ::umask(mask);
  files().setUniqueSource([&] { return numbers[next++ % numbers.size()]; });
  put(home + "/old.txt", "old");
  ::chmod((home + "/old.txt").c_str(), 0604);
  next = 3;
  for (const char* target : {"C:\\NEW.TXT", "C:\\OLD.TXT"}) {
    SCOPED_TRACE(target);
    fs::remove(home + "/44444444");
    r = createUnique("C:\\", &name);
    ASSERT_FALSE(r.cf);
    close(r.ax);
    if (std::string(target) == "C:\\OLD.TXT") ASSERT_FALSE(rename(target, "C:\\OLD.BAK").cf);
    ASSERT_FALSE(rename(name, target).cf);
    next = 3;
  }
  EXPECT_EQ(modeOf(home + "/new.txt"), 0644u);
  EXPECT_EQ(modeOf(home + "/old.txt"), 0604u);
}

// The true name of a symbolic link is that of its file where a drive shows the file.
TEST_F(DosSaving, TrueNamesSeeThroughSymbolicLinks) {
  put(home + "/dots/target.txt", "t");
  put(base + "/outside.txt", "o");
  fs::create_symlink("dots/target.txt", home + "/link.txt");
  fs::create_symlink(home + "/dots/target.txt", root + "/elsewhere.txt");
  fs::create_symlink(base + "/outside.txt", home + "/out.txt");
  struct Case {
    const char* name;
    const char* trueName;
  } cases[] = {
      {"C:\\LINK.TXT", "C:\\DOTS\\TARGET.TXT"},
      {"link.txt", "C:\\DOTS\\TARGET.TXT"},
      {"D:\\ELSEWH~1.TXT", "C:\\DOTS\\TARGET.TXT"},  // the file lies in the tree of C:
      {"C:\\OUT.TXT", "C:\\OUT.TXT"},                 // no drive shows its file
      {"C:\\DOTS\\TARGET.TXT", "C:\\DOTS\\TARGET.TXT"},
      {"C:\\NEW.TXT", "C:\\NEW.TXT"},
  };
  for (const Case& c : cases) EXPECT_EQ(trueName(c.name), c.trueName) << c.name;
}

// The state of a file: changed behind DOS's back, and what a new file in its place would lose.
TEST_F(DosSaving, FileStateTellsChangesAndWhatMustBeWrittenInPlace) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    uint16_t flags;
  };
  const Case cases[] = {
      {"read by DOS", [](const std::string&) {}, 0},
      {"grown meanwhile", [](const std::string& path) { std::ofstream(path, std::ios::app) << "more"; },
       dos::FileSystem::kHostChanged},
      {"another file in its place",
       [](const std::string& path) {
         put(path + ".new", "text");
         fs::rename(path + ".new", path);
       },
       dos::FileSystem::kHostChanged},
      {"written at another time",
       [](const std::string& path) { fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1)); },
       dos::FileSystem::kHostChanged},
      {"deleted", [](const std::string& path) { fs::remove(path); }, 0},
      {"a second hard link", [](const std::string& path) { ::link(path.c_str(), (path + ".2").c_str()); },
       dos::FileSystem::kHostInPlace},
  };
  std::string path = home + "/f.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path + ".2");
    put(path, "text");
    EXPECT_EQ(readFile("C:\\F.TXT"), "text");
    c.make(path);
    EXPECT_EQ(state("C:\\F.TXT"), c.flags);
  }
  // What DOS writes itself is no change; a link DOS cannot see through is written in place.
  fs::remove(path + ".2");
  ASSERT_EQ(writeFile("C:\\F.TXT", "mine"), "");
  EXPECT_EQ(state("C:\\F.TXT"), 0);
  put(base + "/outside.txt", "o");
  fs::create_symlink(base + "/outside.txt", home + "/out.txt");
  EXPECT_EQ(state("C:\\OUT.TXT"), dos::FileSystem::kHostInPlace);
  if (geteuid() == 0 && ::chown(path.c_str(), 65534, 65534) == 0) {
    EXPECT_EQ(state("C:\\F.TXT"), dos::FileSystem::kHostInPlace) << "another user's file";
  }
}

// Each file's backup is its host name and ".bak", under a DOS name of its own.
TEST_F(DosSaving, BackupsAreNamedAfterTheWholeHostName) {
  for (const char* name : {"a.c", "a.h", "readme", "report_final_X.txt", "report_other_Y.bak", "old.bak"}) {
    put(home + "/" + name, name);
  }
  struct Case {
    const char* file;
    const char* backupHost;
  } cases[] = {
      {"C:\\A.C", "a.c.bak"},
      {"C:\\A.H", "a.h.bak"},
      {"C:\\README", "readme.bak"},
      {"C:\\REPORT~1.TXT", "report_final_X.txt.bak"},  // REPORT~1.BAK is report_other_Y.bak
      {"C:\\OLD.BAK", "old.bak.bak"},
      {"C:\\NEW.TXT", "new.txt.bak"},
  };
  std::vector<std::string> seen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string backup;
    state(c.file, &backup);
    ASSERT_EQ(backup.rfind("C:\\", 0), 0u) << backup;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), backup), 0) << backup << " is another's";
    seen.push_back(backup);
    // The DOS name reaches that host name and nothing else.
    ASSERT_EQ(writeFile(backup, "backup"), "");
    EXPECT_EQ(get(home + "/" + c.backupHost), "backup");
  }
  EXPECT_EQ(get(home + "/report_other_Y.bak"), "report_other_Y.bak");
  EXPECT_EQ(get(home + "/old.bak"), "old.bak");
}

// The copy has the file's bytes, owner and permissions, and replaces the older backup (or a
// link laid at its name, never followed) only once it is whole.
TEST_F(DosSaving, BackupCopiesKeepOwnerAndPermissions) {
  put(home + "/f.txt", "current text");
  ::chmod((home + "/f.txt").c_str(), 0640);
  bool root = geteuid() == 0 && ::chown((home + "/f.txt").c_str(), 65534, 65534) == 0;
  put(base + "/victim", "victim");
  fs::create_symlink(base + "/victim", home + "/f.txt.bak");
  std::string backup;
  state("C:\\F.TXT", &backup);
  Regs r = backupCopy("C:\\F.TXT", backup);
  ASSERT_FALSE(r.cf) << r.ax;
  EXPECT_FALSE(fs::is_symlink(home + "/f.txt.bak"));
  EXPECT_EQ(get(home + "/f.txt.bak"), "current text");
  EXPECT_EQ(get(base + "/victim"), "victim");
  EXPECT_EQ(modeOf(home + "/f.txt.bak"), 0640u);
  if (root) {
    struct stat st {};
    ::stat((home + "/f.txt.bak").c_str(), &st);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
  }
  EXPECT_EQ(listHost(home), (std::vector<std::string>{"f.txt", "f.txt.bak"})) << "no temporary is left";
  EXPECT_EQ(backupCopy("C:\\NONE.TXT", backup).ax, dos::kErrFileNotFound);
}

// A directory that takes no new file keeps no backup: it goes to the private drive T:,
// under the file's whole host path.
TEST_F(DosSaving, BackupsOfFilesInDirectoriesThatTakeNoFileGoToT) {
  put(home + "/ro/f.txt", "text");
  fs::permissions(home + "/ro", fs::perms::owner_read | fs::perms::owner_exec);
  if (::access((home + "/ro").c_str(), W_OK) == 0) {
    fs::permissions(home + "/ro", fs::perms::owner_all);
    GTEST_SKIP() << "this user writes anywhere";
  }
  std::string backup;
  EXPECT_EQ(state("C:\\RO\\F.TXT", &backup), dos::FileSystem::kHostInPlace);
  EXPECT_EQ(backup.rfind("T:\\", 0), 0u) << backup;
  ASSERT_FALSE(backupCopy("C:\\RO\\F.TXT", backup).cf);
  std::string flat;
  for (char ch : home + "/ro/f.txt") flat += ch == '/' ? std::string("%2F") : std::string(1, ch);
  EXPECT_EQ(get(base + "/t/" + flat + ".bak"), "text");
  fs::permissions(home + "/ro", fs::perms::owner_all);
}

}  // namespace

namespace {

// The host path of a DOS name (AX=7F08h), for messages: on every drive of host directories,
// for a file that is there or not; refused on Z:, for a device, and when it does not fit.
TEST_F(DosSaving, HostPathsOfDosNames) {
  put(home + "/notes.txt", "x");
  put(root + "/top.txt", "x");
  ASSERT_FALSE(withName(0x3900, "c:\\sub").cf);
  const struct {
    const char* name;
    uint16_t room;
    std::string path;  // empty: refused
    uint16_t error = 0;
  } cases[] = {
      {"c:\\notes.txt", 200, home + "/notes.txt"},
      {"C:\\NOTES.TXT", 200, home + "/notes.txt"},
      {"c:\\sub\\new.txt", 200, home + "/sub/new.txt"},
      {"d:\\top.txt", 200, root + "/top.txt"},
      {"c:\\notes.txt", uint16_t(home.size() + 10), "", 13},
      {"c:\\notes.txt", uint16_t(home.size() + 11), home + "/notes.txt"},
      {"z:\\command.com", 200, "", 5},
      {"c:\\nul", 200, "", 5},
      {"c:\\missing\\x.txt", 200, "", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Regs r;
    r.ax = 0x7F08;
    r.cx = c.room;
    FarPtr name = text(c.name, 0), out = text("?", 1);
    r.ds = name.seg;
    r.dx = name.off;
    r.es = out.seg;
    r.di = out.off;
    r = call(r);
    EXPECT_EQ(r.cf, c.path.empty());
    if (c.path.empty()) {
      EXPECT_EQ(r.ax, c.error);
      EXPECT_EQ(secondName(), "?");
    } else {
      EXPECT_EQ(secondName(), c.path);
    }
  }
}

}  // namespace
