// Saving on a Unix host: symbolic links, owners and hard links, backups of their own, files
// changed behind the editor's back, names laid in the way, and WriteBlock on a full disk.
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/editor/files_scenario.h"

namespace {

namespace fs = std::filesystem;

using HostSave = FileScenario;

constexpr char kChangedQuestion[] = "File changed on disk.  Overwrite?";

// A directory outside every drive, removed at the end.
struct Outside {
  std::string path;
  Outside() {
    char pattern[] = "/tmp/pt-outside-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~Outside() { fs::remove_all(path); }
};

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

// The link stays a link and its file gets the text; the old text lies beside the file it
// leads to, or beside the link when no drive shows that file.
TEST_F(HostSave, SymbolicLinksAreWrittenThrough) {
  Outside outside;
  struct Case {
    const char* what;
    std::string target;  // the host path the link leads to
    std::string backup;  // where the old text goes
  };
  const Case cases[] = {
      {"a file on the drive", dir + "/dots/target.txt", dir + "/dots/target.txt.bak"},
      {"a file no drive shows", outside.path + "/target.txt", dir + "/link.txt.bak"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    fs::create_directories(dir + "/dots");
    std::ofstream(c.target, std::ios::binary) << "old\n";
    fs::create_symlink(c.target, dir + "/link.txt");
    atIdle([&] { type("new<Ctrl-K> s"); });
    atIdle([&] {
      EXPECT_EQ(errorBoxText(), "") << screenText();
      ASSERT_TRUE(fs::is_symlink(dir + "/link.txt"));
      EXPECT_EQ(fs::read_symlink(dir + "/link.txt"), c.target);
      EXPECT_EQ(readFile("link.txt"), "newold\n");
      std::ifstream backup(c.backup, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(backup), {}), "old\n");
      EXPECT_EQ(D().text.files.current.modified, 0);
    });
    EXPECT_EQ(run("link.txt"), 0);
    std::vector<std::string> beside = {"dots", "link.txt"};
    if (c.backup == dir + "/link.txt.bak") beside.push_back("link.txt.bak");
    EXPECT_EQ(listing(), beside) << "no temporary file is left";
    fs::remove(outside.path + "/target.txt");
    fs::remove(outside.path + "/target.txt.bak");
  }
}

// What a new file in its place could not have: the file keeps its inode, and with it its
// owner, group, permissions and other names; the backup is a copy that belongs to the owner.
TEST_F(HostSave, FilesThatANewFileCouldNotReplaceAreWrittenInPlace) {
  struct Case {
    const char* what;
    bool root;  // only root can give the file away
    std::function<bool(const std::string& path)> prepare;
  };
  const Case cases[] = {
      {"two hard links", false,
       [this](const std::string& path) { return ::link(path.c_str(), (dir + "/other.txt").c_str()) == 0; }},
      {"another user's file saved by root", true,
       [](const std::string& path) { return ::chown(path.c_str(), 65534, 65534) == 0; }},
      {"another group's file", true,
       [](const std::string& path) { return ::chown(path.c_str(), geteuid(), 65534) == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.root && geteuid() != 0) continue;  // CI runs as root
    clear();
    writeFile("a.txt", "old\n");
    std::string path = dir + "/a.txt";
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    if (!c.prepare(path)) continue;  // a host that will not give files away
    struct stat before = StatOf(path);
    atIdle([&] { type("new<Ctrl-K> s"); });
    atIdle([&] {
      EXPECT_EQ(errorBoxText(), "") << screenText();
      EXPECT_EQ(D().text.files.current.modified, 0);
    });
    EXPECT_EQ(run("a.txt"), 0);
    EXPECT_EQ(readFile("a.txt"), "newold\n");
    EXPECT_EQ(readFile("a.txt.bak"), "old\n");
    struct stat after = StatOf(path), backup = StatOf(dir + "/a.txt.bak");
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, before.st_nlink);
    for (const struct stat* st : {&after, &backup}) {
      EXPECT_EQ(st->st_uid, before.st_uid);
      EXPECT_EQ(st->st_gid, before.st_gid);
      EXPECT_EQ(st->st_mode & 07777, 0640u);
    }
    if (fs::exists(dir + "/other.txt")) EXPECT_EQ(readFile("other.txt"), "newold\n");
  }
}

// Each file's backup is its own: a.c and a.h keep theirs, and an alias shared with an
// unrelated file (REPORT~1.TXT and REPORT~1.BAK) reaches nothing of it.
TEST_F(HostSave, EveryFileHasABackupOfItsOwn) {
  writeFile("a.c", "c text\n");
  writeFile("a.h", "h text\n");
  writeFile("report_final_X.txt", "report\n");
  writeFile("report_other_Y.bak", "unrelated\n");
  atIdle([&] { type("1<Ctrl-K> s <Alt-N> 2<Ctrl-K> s <Alt-N> 3<Ctrl-K> s"); });
  atIdle([&] {
    EXPECT_EQ(errorBoxText(), "") << screenText();
    EXPECT_EQ(listing(), (std::vector<std::string>{"a.c", "a.c.bak", "a.h", "a.h.bak", "report_final_X.txt",
                                                   "report_final_X.txt.bak", "report_other_Y.bak"}));
    EXPECT_EQ(readFile("a.c.bak"), "c text\n");
    EXPECT_EQ(readFile("a.h.bak"), "h text\n");
    EXPECT_EQ(readFile("report_final_X.txt.bak"), "report\n");
    EXPECT_EQ(readFile("report_other_Y.bak"), "unrelated\n");
    EXPECT_EQ(readFile("a.c"), "1c text\n");
    EXPECT_EQ(readFile("a.h"), "2h text\n");
    EXPECT_EQ(readFile("report_final_X.txt"), "3report\n");
  });
  EXPECT_EQ(run("a.c a.h report~1.txt"), 0);  // the alias DOS gives report_final_X.txt
}

// A file that another program changed after it was read (its size, its time, or another file
// in its place) is written over only after Yes; once saved, it is the editor's again.
TEST_F(HostSave, AFileChangedOnDiskIsOverwrittenOnlyAfterYes) {
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"grown", [this] { std::ofstream(dir + "/f.txt", std::ios::app) << "more\n"; }},
      {"another file in its place",
       [this] {
         writeFile("g.txt", "disk\r\n");
         fs::rename(dir + "/g.txt", dir + "/f.txt");
       }},
      {"written at another time",
       [this] { fs::last_write_time(dir + "/f.txt", fs::last_write_time(dir + "/f.txt") - std::chrono::hours(1)); }},
  };
  for (const Change& c : changes) {
    for (bool yes : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (yes ? ", yes" : ", no"));
      clear();
      writeFile("f.txt", "mine\r\n");
      std::string onDisk;
      atIdle([&] {
        c.make();
        onDisk = readFile("f.txt");
        D().text.files.current.modified = 1;
        type("<Ctrl-K> s");
      });
      atIdle([&] {
        EXPECT_TRUE(onScreen(kChangedQuestion)) << screenText();
        type(yes ? "y" : "n");
      });
      atIdle([&] {
        EXPECT_EQ(D().text.files.current.modified, yes ? 0 : 1);
        EXPECT_EQ(readFile("f.txt"), yes ? "mine\r\n" : onDisk);
        if (!yes) return;
        EXPECT_EQ(readFile("f.txt.bak"), onDisk);
        type("<Ctrl-K> s");  // the editor's own file now: no question
        atIdle([&] { EXPECT_FALSE(onScreen(kChangedQuestion)) << screenText(); });
      });
      EXPECT_EQ(run("f.txt"), 0);
    }
  }
}

// Whatever lies at the names a save used to take for its temporary file, or at the backup's,
// is never written through: the victim keeps its bytes.
TEST_F(HostSave, NamesLaidInTheWayAreNeverFollowed) {
  Outside outside;
  std::string victim = outside.path + "/victim";
  struct Case {
    const char* what;
    std::function<void()> lay;
  };
  const Case cases[] = {
      {"a link at the temporary's name",
       [&] { fs::create_symlink(victim, dir + "/" + D().base.loop.tempName); }},
      {"a directory at the temporary's name", [&] { fs::create_directory(dir + "/" + D().base.loop.tempName); }},
      {"a link at the backup's name", [&] { fs::create_symlink(victim, dir + "/f.txt.bak"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    std::ofstream(victim, std::ios::binary) << "victim\n";
    writeFile("f.txt", "mine\r\n");
    atIdle([&] {
      c.lay();
      type("x<Ctrl-K> s");
    });
    atIdle([&] {
      EXPECT_EQ(errorBoxText(), "") << screenText();
      EXPECT_EQ(readFile("f.txt"), "xmine\r\n");
      EXPECT_EQ(readFile("f.txt.bak"), "mine\r\n");
      EXPECT_FALSE(fs::is_symlink(dir + "/f.txt.bak"));
      std::ifstream in(victim, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "victim\n");
    });
    EXPECT_EQ(run("f.txt"), 0);
  }
}

// WriteBlock over an existing file leaves it whole when the disk will not take the new text:
// an overlay goes through a temporary file, an append is cut back to the old end. A full
// disk is a small tmpfs where it can be mounted, and everywhere a file size limit, which the
// host refuses as it refuses a full disk.
TEST_F(HostSave, WriteBlockLeavesTheFileWholeWhenTheDiskIsFull) {
  std::string text;
  for (int i = 0; text.size() < 100000; ++i) text += "line " + std::to_string(i) + " of the text to write\n";
  const std::string old(30000, 'o');
  struct Case {
    const char* what;
    bool tmpfs;
    const char* choice;  // o overlay, a append
  };
  const Case cases[] = {
      {"overlay on a full tmpfs", true, "o"},
      {"append on a full tmpfs", true, "a"},
      {"overlay past the file size limit", false, "o"},
      {"append past the file size limit", false, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    SmallDisk disk(dir + "/small");
    if (c.tmpfs && !disk.mounted) continue;
    writeFile("text.txt", text);
    writeFile("small/out.txt", old + "\n");
    atIdle([&] {
      if (!c.tmpfs) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{50000, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      type("<Alt-W>");
    });
    answer("File to write:", "small\\out.txt");
    atIdle([&] { type(c.choice); });
    atIdle([&] {
      rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
      setrlimit(RLIMIT_FSIZE, &unlimited);
      EXPECT_TRUE(errorShown("Disk full.")) << screenText();
      type("<Esc>");
    });
    atIdle([&] {
      EXPECT_TRUE(onScreen("File to write:")) << screenText();  // asked again
      EXPECT_TRUE(readFile("small/out.txt") == old + "\n") << fs::file_size(dir + "/small/out.txt");
      std::vector<std::string> names;
      for (const auto& e : fs::directory_iterator(dir + "/small")) names.push_back(e.path().filename());
      EXPECT_EQ(names, std::vector<std::string>{"out.txt"}) << "no temporary file is left";
      type("<Esc>");
    });
    EXPECT_EQ(run("text.txt"), 0);
  }
}

// A file that could not be read whole is not written over its own disk file by WriteBlock
// either, under any of its names.
TEST_F(HostSave, WriteBlockDoesNotCutAPartlyLoadedFile) {
  for (const char* name : {"f.txt", "F.TXT"}) {
    SCOPED_TRACE(name);
    clear();
    writeFile("f.txt", "text\r\n");
    fs::resize_file(dir + "/f.txt", 100u << 20);  // NULs behind "text", more than memory holds
    registerWithConfig([](ConfigArea& a) { a.HeapLimit = 0x240; });
    std::function<void()> closeErrors = [&] {
      if (!errorBoxText().empty()) {
        type("<Esc>");
        atIdle(closeErrors);
        return;
      }
      type("<Alt-W>");
      answer("File to write:", name);
      atIdle([&] { type("o"); });
      expectError("Can't save partial files");
      atIdle([&] { type("<Esc>"); });
    };
    atIdle(closeErrors);
    EXPECT_EQ(run("f.txt"), 0);
    EXPECT_EQ(fs::file_size(dir + "/f.txt"), 100u << 20);
    EXPECT_EQ(listing(), std::vector<std::string>{"f.txt"});
  }
}

}  // namespace
