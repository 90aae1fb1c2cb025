// The host's arguments as the DOS command tail: relative host paths, from wherever the user
// stands, name the files they name on the host.
#include <unistd.h>

#include "platform/host/command_line.h"
#include "tests/platform/dos_fs_fixture.h"

namespace {

class CommandTail : public DosFsTest {
 protected:
  void SetUp() override {
    DosFsTest::SetUp();
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    was = cwd;
  }
  void TearDown() override {
    EXPECT_EQ(chdir(was.c_str()), 0);
    DosFsTest::TearDown();
  }
  // The user's shell stands in the directory; DOS's current directory follows it.
  void standIn(const std::string& hostDir) {
    ASSERT_EQ(chdir(hostDir.c_str()), 0);
    ASSERT_TRUE(files().setCurrentFromHost(hostDir));
  }
  std::string tail(std::vector<std::string> args) {
    std::vector<char*> argv{const_cast<char*>("pt")};
    for (std::string& a : args) argv.push_back(a.data());
    std::string out, error;
    EXPECT_TRUE(buildCommandTail(files(), int(argv.size()), argv.data(),
                                 [](const std::string& a) { return a[0] == '-'; }, out, error))
        << error;
    return out;
  }
  std::string was;
};

TEST_F(CommandTail, RelativePathsNameTheSameFileFromTheCurrentDirectory) {
  put(home + "/sub/a.txt", "");
  put(home + "/work/notes.txt", "");
  put(root + "/other/s.exe", "");
  struct Case {
    std::string standIn;
    std::string arg;
    std::string word;
  };
  const Case cases[] = {
      // Down within the current drive: relative, as typed.
      {home, "sub/a.txt", "sub\\a.txt"},
      {home + "/work", "notes.txt", "notes.txt"},
      // Down into another drive's tree: the home directory lies below D:'s directory.
      {root, "home/me/sub/a.txt", "C:\\sub\\a.txt"},
      {root + "/home", "me/sub/", "C:\\sub\\"},
      // Up and out of the drive, or up within it: named from the drive's root.
      {home + "/work", "../../../other/s.exe", "D:\\other\\s.exe"},
      {home + "/work", "../sub/a.txt", "C:\\sub\\a.txt"},
      {home + "/work", "./../work/./notes.txt", "C:\\work\\notes.txt"},
      // Options are left alone.
      {root, "-n12", "-n12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.standIn + " " + c.arg);
    standIn(c.standIn);
    EXPECT_EQ(tail({c.arg}), " " + c.word);
  }
}

// The names another pt hands over, from its own directory: one DOS word each on a drive, or
// refused with the name; a host path that only looks like a DOS name is on no drive.
TEST_F(CommandTail, HandedOverNamesAreWordsOnADriveOrRefused) {
  put(home + "/sub/a.txt", "");
  struct Case {
    std::string directory;
    std::vector<std::string> names;
    std::string list;  // empty: refused
  };
  const Case cases[] = {
      {home + "/sub", {"a.txt", "../b.txt"}, "C:\\sub\\a.txt C:\\b.txt"},
      {root, {"home/me/sub/a.txt"}, "C:\\sub\\a.txt"},
      {home, {"new\ffile"}, "C:\\new\ffile"},  // a control stays inside its word
      {"/:\\p", {"a"}, ""},                        // looks like a drive, is none
      {"/nowhere-of-pt", {"a.txt"}, ""},
      {home, {"two words"}, ""},
      {home, {"tab\tbed"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory + " " + c.names[0]);
    std::string list, error;
    bool taken = dosNamesFrom(files(), c.directory, c.names, list, error);
    EXPECT_EQ(taken, !c.list.empty()) << error;
    if (taken) {
      EXPECT_EQ(list, c.list);
    } else {
      EXPECT_NE(error.find(c.names[0]), std::string::npos) << error;
    }
  }
}

}  // namespace
