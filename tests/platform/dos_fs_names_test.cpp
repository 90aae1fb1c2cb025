/*
 * Checks how host file names and DOS 8.3 names translate into each other. The first three tests
 * call the name, drive map and directory helpers directly on strings and temporary directories.
 * The fixture tests put files on the host below home, which is drive C:, or below root, which is
 * drive D:, and then reach them through DOS calls by their short names. Expected results are DOS
 * error codes, directory listings and what the host directory holds afterwards.
 */
#include <gtest/gtest.h>

#include "platform/dos/drive_map.h"
#include "platform/dos/names.h"
#include "tests/platform/dos_fs_fixture.h"

namespace {

TEST(DosNamesTest, ComponentsAndEntryForms) {
  struct Case {
    const char* text;
    // Wildcards are an option of the parse: "*.txt" is refused without it and accepted with it.
    bool wildcards;
    const char* parsed;  // nullptr: refused
    const char* entry;
  } cases[] = {
      {"readme.md", false, "README.MD", "README  MD "},
      {"A", false, "A", "A          "},
      {"file.", false, "FILE", "FILE       "},
      {"12345678.123", false, "12345678.123", "12345678123"},
      {"123456789", false, nullptr, nullptr},
      {"a.1234", false, nullptr, nullptr},
      {"a.b.c", false, nullptr, nullptr},
      {".bashrc", false, nullptr, nullptr},
      {"a b", false, nullptr, nullptr},
      {"a+b", false, nullptr, nullptr},
      {"a[1]", false, nullptr, nullptr},
      {"x\x01", false, nullptr, nullptr},
      {"*.txt", false, nullptr, nullptr},
      {"*.txt", true, "*.TXT", "????????TXT"},
      {"a?c*.*", true, "A?C*.*", "A?C????????"},
      {"..", false, "..", "..         "},
  };
  for (const Case& c : cases) {
    auto p = dos::parseComponent(c.text, c.wildcards);
    // A refused row has no entry form, so the loop moves on before p is dereferenced.
    if (!c.parsed) {
      EXPECT_FALSE(p) << c.text;
      continue;
    }
    ASSERT_TRUE(p) << c.text;
    EXPECT_EQ(*p, c.parsed);
    EXPECT_EQ(dos::toEntryForm(*p), c.entry);
  }
  EXPECT_TRUE(dos::matchesEntry("A?      TXT", "A       TXT"));   // '?' takes a blank
  EXPECT_FALSE(dos::matchesEntry("????????   ", "A       TXT"));  // "*" alone: no extension
  EXPECT_EQ(dos::fromEntryForm("README  MD "), "README.MD");
}

// The setting is a list of letter=directory pairs separated by semicolons. A lower-case letter is
// stored in upper case, so "d=/" is found under 'D'.
TEST(DosNamesTest, DriveMapSetting) {
  char tmpl[] = "/tmp/dosfs-map-XXXXXX";
  // The directory has to exist, because a root that is missing on the host is refused, as the last
  // bad setting below shows.
  std::string dir = mkdtemp(tmpl);
  std::string err;
  auto map = dos::parseDriveMap("C=" + dir + ";d=/", &err);
  ASSERT_TRUE(map) << err;
  EXPECT_EQ(map->roots.size(), 2u);
  EXPECT_EQ(map->roots.at('D'), "/");
  // Both roots contain this path, "/" as well as dir; the deeper root decides the drive.
  EXPECT_EQ(dos::driveOfHostPath(*map, dir + "/x/y"), 'C');
  EXPECT_EQ(dos::driveOfHostPath(*map, dir + "x"), 'D');  // a sibling of C:'s root is on D:
  for (const char* bad : {"Z=/", "C=relative", "C:/", "C=/;C=/", "", "1=/", "C=/no/such/dir"}) {
    EXPECT_FALSE(dos::parseDriveMap(bad, &err)) << bad;
    EXPECT_FALSE(err.empty());
  }
  rmdir(dir.c_str());
}

// A missing directory is created and an existing one is tightened to mode 0700, but a symbolic
// link is refused even when its target is a directory that has just passed.
TEST(DosNamesTest, PrivateDirectory) {
  char tmpl[] = "/tmp/dosfs-priv-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::string fresh = dir + "/pt", loose = dir + "/loose", link = dir + "/link";
  mkdir(loose.c_str(), 0755);
  ASSERT_EQ(symlink(loose.c_str(), link.c_str()), 0);
  std::string err;
  for (const std::string& p : {fresh, loose}) {
    ASSERT_TRUE(dos::ensurePrivateDirectory(p, &err)) << err;
    struct stat st;
    ASSERT_EQ(lstat(p.c_str(), &st), 0);
    // The mask 07777 also covers the set-id and sticky bits, so these must be clear too.
    EXPECT_EQ(st.st_mode & 07777, 0700u) << p;
  }
  EXPECT_FALSE(dos::ensurePrivateDirectory(link, &err));
  EXPECT_NE(err.find("symbolic link"), std::string::npos);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// A name that does not fit 8.3 is cut to at most six characters plus ~ and a number. Characters
// DOS refuses are dropped and the last dot starts the extension, so x.tar.gz gives XTAR~1.GZ. The
// number goes up when the alias is a real file's name: CMakeCache.txt gets ~2 here.
TEST_F(DosFsTest, HostNamesGetAliases) {
  struct Case {
    const char* host;
    const char* dos;
  } cases[] = {
      {"CMakeLists.txt", "CMAKEL~1.TXT"}, {"CMakeCache.txt", "CMAKEC~2.TXT"},  // see cmakec~1.txt
      {"notes.markdown", "NOTES~1.MAR"},  {".bashrc", "BASHRC~1"},
      {"README.md", "README.MD"},         {"Makefile", "MAKEFILE"},
      {"A.TXT", "A.TXT"},                 {"a.txt", "A~1.TXT"},
      {"my file.c", "MYFILE~1.C"},        {"h\xc3\xa9llo.txt", "HLLO~1.TXT"},
      {"\xff\xfe.txt", "_~1.TXT"},        {"x.tar.gz", "XTAR~1.GZ"},
      {"cmakec~1.txt", "CMAKEC~1.TXT"},   {"plain.c", "PLAIN.C"},
      // A device's name in DOS whatever the extension: the file needs an alias to be reached.
      {"aux.c", "AUX~1.C"},               {"con", "CON~1"},
      {"PRN.TXT", "PRN~1.TXT"},           {"nul.h", "NUL~1.H"},
      {"lpt1.log", "LPT1~1.LOG"},         {"com1", "COM1~1"},
  };
  // Each file holds its own host name, so reading it through an alias tells which file was
  // reached.
  for (const Case& c : cases) put(home + "/names/" + c.host, c.host);
  std::vector<std::string> expected;
  for (const Case& c : cases) expected.push_back(c.dos);
  // Attribute 02h asks for hidden files as well; directories would need 10h.
  std::vector<std::string> listed = findAll("C:\\NAMES\\*.*", 0x02);
  // A sorted copy is compared, because expected must stay parallel to cases for the loop that
  // reads the files.
  std::vector<std::string> sortedExpected = expected;
  std::sort(sortedExpected.begin(), sortedExpected.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, sortedExpected);
  // Each DOS name reaches its own host file, in any case.
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(readFile("C:\\NAMES\\" + expected[i]), cases[i].host) << expected[i];
  }
  EXPECT_EQ(readFile("c:\\names\\cmakel~1.txt"), "CMakeLists.txt");
  EXPECT_EQ(readFile("c:/Names/ReadMe.Md"), "README.md");
}

// AH selects the call: 3Dh open, 3Ch create, 5Bh create new, 41h delete, 3Bh change directory. A
// malformed last component is error 2 (file not found) for open but 3 (path not found) for create;
// a bad directory part gives 3 for both.
TEST_F(DosFsTest, BadNamesFailAsDosDoes) {
  put(home + "/dir/file.txt", "x");
  struct Case {
    uint16_t ax;
    const char* name;
    uint16_t error;
  } cases[] = {
      {0x3D00, "nothere.txt", 2},        {0x3D00, "nodir\\file.txt", 3},
      {0x3D00, "bad*name.txt", 2},       {0x3D00, "toolongname.txt", 2},
      {0x3D00, "a.b.c", 2},              {0x3D00, "a|b\\file.txt", 3},
      {0x3D00, "dir\\\\file.txt", 3},    {0x3D00, "Q:\\file.txt", 3},
      {0x3D00, "C:\\..\\file.txt", 3},   {0x3C00, "toolongname.txt", 3},
      {0x3C00, "a+b.txt", 3},            {0x5B00, "a;b", 3},
      {0x3C00, "nodir\\new.txt", 3},     {0x4100, "dir\\x?.txt", 2},
      {0x4100, "dir\\nothere", 2},       {0x3B00, "dir\\file.txt", 3},
      {0x5B00, "dir\\file.txt", 80},     {0x3D00, "dir", 5},
  };
  for (const Case& c : cases) {
    Regs r = withName(c.ax, c.name);
    EXPECT_TRUE(r.cf) << c.name;
    EXPECT_EQ(r.ax, c.error) << std::hex << c.ax << " " << c.name;
  }
  // ".." and "." and forward slashes are fine where they lead somewhere.
  EXPECT_EQ(readFile("dir\\..\\.\\dir/FILE.TXT"), "x");
}

// An editor saves by writing a temporary file, removing or renaming the original and giving the
// temporary file the old DOS name. The long host name has to survive the moment when no file
// carries it.
TEST_F(DosFsTest, SavingThroughATemporaryFileKeepsHostNames) {
  struct Case {
    const char* host;
    const char* dos;
    bool backup;
    const char* backupHost;
  } cases[] = {
      {"README.md", "README.MD", false, nullptr},
      {"CMakeLists.txt", "CMAKEL~1.TXT", false, nullptr},
      {"README.md", "README.MD", true, "readme.bak"},
      {"CMakeLists.txt", "CMAKEL~1.TXT", true, "cmakel~1.bak"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.host) + (c.backup ? " with backup" : ""));
    std::string dir = home + "/proj";
    fs::remove_all(dir);
    put(dir + "/" + c.host, "old");
    // The execute bits make this mode recognizable after the save.
    chmod((dir + "/" + c.host).c_str(), 0750);
    boot();
    // The editor knows the file by the name a listing gave it.
    EXPECT_EQ(findAll("C:\\PROJ\\*.*", 0), std::vector<std::string>{c.dos});
    std::string name = std::string("C:\\PROJ\\") + c.dos;
    ASSERT_EQ(writeFile("C:\\PROJ\\1234.QQQ", "new text"), "");
    if (c.backup) {
      // CMAKEL~1.TXT becomes CMAKEL~1.BAK, a name without a host file of its own, so it appears on
      // the host as cmakel~1.bak.
      std::string bak = std::string(name).substr(0, name.rfind('.')) + ".BAK";
      // The result is not checked: the directory was emptied above, so there is no earlier backup
      // to delete.
      remove(bak);
      ASSERT_FALSE(rename(name, bak).cf);
    } else {
      ASSERT_FALSE(remove(name).cf);
    }
    Regs r = rename("C:\\PROJ\\1234.QQQ", name);
    ASSERT_FALSE(r.cf) << r.ax;
    // The whole listing is compared, so a leftover temporary file would fail the test.
    std::vector<std::string> want{c.host};
    if (c.backup) want.push_back(c.backupHost);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(listHost(dir), want);
    EXPECT_EQ(get(dir + "/" + c.host), "new text");
    if (c.backup) {
      EXPECT_EQ(get(dir + "/" + c.backupHost), "old");
    }
    struct stat st;
    ASSERT_EQ(stat((dir + "/" + c.host).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0750u);  // the permissions of the file it replaced
  }
  // A name DOS has never seen becomes a lower-case host name; a case variant of a known one
  // reaches the known file.
  ASSERT_EQ(writeFile("C:\\PROJ\\NewFile.TXT", "n"), "");
  EXPECT_TRUE(fs::exists(home + "/proj/newfile.txt"));
  // The last case left CMakeLists.txt in the directory, and this alias must still lead to it.
  ASSERT_EQ(writeFile("c:\\proj\\cmakel~1.txt", "m"), "");
  EXPECT_EQ(get(home + "/proj/CMakeLists.txt"), "m");
}

// Slashes become backslashes and an absolute path gets its drive letter. A component is replaced
// by its alias where the host file needs one; other components keep their spelling, also when
// nothing of that name exists.
TEST_F(DosFsTest, HostArgumentsBecomeDosNames) {
  put(home + "/proj/CMakeLists.txt", "");
  put(home + "/proj/README.md", "");
  put(root + "/etc/Passwd.conf", "");
  // Relative arguments are looked up from here, which is how CMakeLists.txt finds its alias.
  ASSERT_TRUE(files().setCurrentFromHost(home + "/proj"));
  struct Case {
    std::string host, dos;
  } cases[] = {
      {"CMakeLists.txt", "CMAKEL~1.TXT"},
      {"missing.Txt", "missing.Txt"},
      {"./README.md", ".\\README.md"},  // an 8.3 name keeps its spelling
      {"../proj/README.md", "..\\proj\\README.md"},
      {"nodir/README.md", "nodir\\README.md"},
      {home + "/proj/README.md", "C:\\proj\\README.md"},
      {home, "C:\\"},
      {root + "/etc/Passwd.conf", "D:\\etc\\PASSWD~1.CON"},
      {root + "/etc/", "D:\\etc\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(files().hostArgumentToDos(c.host), c.dos) << c.host;
  // Unlike hostArgumentToDos, resolve returns the full DOS name in upper case together with the
  // real host path.
  auto r = files().resolve("readme.md");
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.name, "C:\\PROJ\\README.MD");
  EXPECT_EQ(r.hostPath, home + "/proj/README.md");
  EXPECT_TRUE(r.exists);
  EXPECT_EQ(files().resolve("C:\\NODIR\\X").error, 3);
}

}  // namespace
