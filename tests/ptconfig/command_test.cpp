// The ptconfig command on copies of the built pt: it changes the executable (or writes a copy)
// through a temporary file and keeps its mode, refuses what is no pt executable as pupdate
// does, leaves the executable alone after a refusal, and pupdate carries what it changed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/base/commands.h"
#include "editor/base/config_area.h"
#include "editor/base/key_codes.h"
#include "ptconfig/executable.h"

namespace fs = std::filesystem;

namespace {

// Runs the built ptconfig and pupdate as child processes on copies of pt and then checks what they
// left on disk. For each test the fixture makes a temporary directory with its own pt. run()
// starts a program there through the shell and returns its exit code and both output streams as an
// Outcome. area(), mode() and others() then look at the files themselves, so a test relies on the
// bytes written and not on what the command reports.
struct Outcome {
  int code = -1;
  std::string out, err;
};

// Binary mode keeps the bytes as they are, so that two executables can be compared as strings. A
// file that cannot be opened reads as an empty string.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class PtconfigCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the name it chose over the X's, so it needs a writable array, and dir can be
    // set only after the call.
    char tmpl[] = "/tmp/ptconfig-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    fs::copy_file(PT_BINARY, path("pt"));
    // 0751 is neither the usual 0755 nor 0644, so a rewritten file that got a default mode instead
    // of the old one shows up in mode().
    fs::permissions(path("pt"), fs::perms(0751));
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string path(const std::string& name) const { return dir + "/" + name; }

  // A program with its arguments, in the directory, its output in files there.
  Outcome run(const std::string& program, const std::vector<std::string>& args) {
    // The cd lets tests name files without a path. Single quotes keep arguments such as "grey +"
    // in one piece and the shell away from ^ and @; an argument must not contain a single quote
    // itself. Standard input is /dev/null, so a program that reads gets end of file instead of
    // waiting on a terminal.
    std::string line =
        "cd '" + dir + "' && HOME='" + dir + "' PT_EMS_KB=0 PT_XMS_KB=0 '" + program + "'";
    for (const std::string& a : args) line += " '" + a + "'";
    line += " >'" + path("out.txt") + "' 2>'" + path("err.txt") + "' </dev/null";
    const int status = std::system(line.c_str());
    // system() returns a wait status, not the exit code: on Linux an exit with 2 arrives as 512,
    // and WEXITSTATUS gives the 2 back. -1 marks a run that did not exit normally and equals no
    // code the tests expect.
    Outcome o{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(path("out.txt")),
              Read(path("err.txt"))};
    // The captured output must be gone before others() lists the directory, or it would count as
    // files left behind by the program.
    fs::remove(path("out.txt"));
    fs::remove(path("err.txt"));
    return o;
  }
  Outcome ptconfig(const std::vector<std::string>& args) { return run(PTCONFIG_BINARY, args); }

  ConfigArea area(const std::string& name) {
    ptconfig::Executable exe;
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot stand in a
    // function that returns one.
    EXPECT_TRUE(ptconfig::LoadExecutable(path(name), &exe, &error)) << error;
    return exe.Area();
  }
  // What the directory holds besides the files named.
  std::vector<std::string> others(const std::vector<std::string>& known) {
    // A directory is listed in no fixed order, so the callers compare the result only with an
    // empty list.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string n = e.path().filename();
      if (std::find(known.begin(), known.end(), n) == known.end()) left.push_back(n);
    }
    return left;
  }
  unsigned mode(const std::string& name) {
    struct stat st;
    EXPECT_EQ(stat(path(name).c_str(), &st), 0);
    // The mask drops the file type: a regular file's 0100751 becomes 0751.
    return st.st_mode & 07777;
  }

  std::string dir;
};

TEST_F(PtconfigCommandTest, ChangesTheExecutableInPlaceKeepingItsMode) {
  const Outcome o = ptconfig({"--exe", "pt", "set", "EnhancedKeyboard", "1"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(area("pt").EnhancedKeyboard, 1);
  EXPECT_EQ(mode("pt"), 0751u);
  EXPECT_EQ(others({"pt"}), std::vector<std::string>{});  // no temporary file left

  // @E already has a command, so bind succeeds and prints the one it replaced.
  const Outcome b = ptconfig({"--exe", "pt", "bind", "@E", "GotoLine"});
  ASSERT_EQ(b.code, 0) << b.err;
  EXPECT_EQ(b.out, "@E was EditFile\n");
  EXPECT_EQ(area("pt").OneKeyTable[key::Alt('E')], cmd::GotoLine);
  const Outcome s = ptconfig({"--exe", "pt", "show", "EnhancedKeyboard"});
  // The name is padded to 23 characters and the value to 7, which makes the 30 compared here.
  EXPECT_EQ(s.out.substr(0, 30), "EnhancedKeyboard       1      ");
}

TEST_F(PtconfigCommandTest, WritesAChangedCopyWithDashO) {
  const std::string before = Read(path("pt"));
  // With -o the source must stay identical byte for byte, while the new file takes over its mode
  // as well as the change.
  const Outcome o = ptconfig({"--exe", "pt", "-o", "copy", "bind", "grey +", "Paste"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(Read(path("pt")), before);
  EXPECT_EQ(area("copy").OneKeyTable[key::kGreyPlus], cmd::Paste);
  EXPECT_EQ(mode("copy"), 0751u);
}

TEST_F(PtconfigCommandTest, WorksOnThePtBesideIt) {
  fs::copy_file(PTCONFIG_BINARY, path("ptconfig"));
  fs::permissions(path("ptconfig"), fs::perms(0755));
  // No --exe here: ptconfig itself has been copied next to pt, and the area read back shows that
  // this pt was the one changed.
  const Outcome o = run(path("ptconfig"), {"set", "TabsOut", "1"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(area("pt").TabsOut, 1);
}

TEST_F(PtconfigCommandTest, RefusalsLeaveTheExecutableAsItWas) {
  // The first line is valid and only the second is refused, so an unchanged pt also shows that no
  // part of a failed import is written. Each temporary stream closes at the end of its statement,
  // so the files are complete before ptconfig runs.
  std::ofstream(path("bad.cfg")) << "TabsOut 1\nEnhancedKeyboard maybe\n";
  std::ofstream(path("notes.txt")) << "just some text\n";
  std::ofstream(path("pelma.txt")) << "a Pelma without its marker\n";
  const std::string before = Read(path("pt"));
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;
  };
  // Code 1 is for a refused command or statement, 2 for a file that cannot be used as an
  // executable. notes.txt fails on the first check; pelma.txt holds the word Pelma, gets past that
  // and fails for lack of the patch area.
  const Case cases[] = {
      {{"--exe", "pt", "import", "bad.cfg"},
       1,
       "ptconfig: bad.cfg: line 2: EnhancedKeyboard: maybe is no number; pt is unchanged\n"},
      {{"--exe", "pt", "set", "NoSuch", "1"},
       1,
       "ptconfig: unknown name NoSuch; pt is unchanged\n"},
      {{"--exe", "pt", "bind", "^QZ", "NoSuch"},
       1,
       "ptconfig: unknown command NoSuch; pt is unchanged\n"},
      {{"--exe", "pt", "frobnicate"},
       1,
       "ptconfig: unknown command frobnicate; see ptconfig --help\n"},
      {{"--exe", "notes.txt", "show"}, 2, "ptconfig: notes.txt is not a valid Pelma version.\n"},
      {{"--exe", "pelma.txt", "show"}, 2, "ptconfig: patch area not found in pelma.txt\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = ptconfig(c.args);
    EXPECT_EQ(o.code, c.code) << c.args.back();
    EXPECT_EQ(o.err, c.err);
  }
  EXPECT_EQ(Read(path("pt")), before);
  EXPECT_EQ(others({"pt", "bad.cfg", "notes.txt", "pelma.txt"}), std::vector<std::string>{});
}

TEST_F(PtconfigCommandTest, ExportImportAndPupdateCarryTheChanges) {
  // Both copies are taken before pt is changed: fresh receives the settings as text, other through
  // pupdate, and both must end up identical to pt.
  fs::copy_file(path("pt"), path("fresh"));
  fs::copy_file(path("pt"), path("other"));
  ASSERT_EQ(ptconfig({"--exe", "pt", "set", "EnhancedKeyboard", "1"}).code, 0);
  ASSERT_EQ(ptconfig({"--exe", "pt", "bind", "^QZ", "GotoLine"}).code, 0);
  ASSERT_EQ(ptconfig({"--exe", "pt", "set", "TextColour", "0x1E"}).code, 0);
  ASSERT_EQ(ptconfig({"--exe", "pt", "export", "settings.cfg"}).code, 0);
  ASSERT_EQ(ptconfig({"--exe", "fresh", "import", "settings.cfg"}).code, 0);
  EXPECT_EQ(Read(path("fresh")), Read(path("pt")));

  const Outcome p = run(PUPDATE_BINARY, {"pt", "other"});
  ASSERT_EQ(p.code, 0) << p.out << p.err;
  EXPECT_EQ(Read(path("other")), Read(path("pt")));
  const ConfigArea a = area("other");
  EXPECT_EQ(a.EnhancedKeyboard, 1);
  EXPECT_EQ(uint16_t(a.TextColour), 0x1E);
}

// scripts/install strips the programs: the area stays where pupdate and ptconfig find it.
TEST_F(PtconfigCommandTest, AStrippedPtKeepsItsArea) {
  ASSERT_EQ(run("objcopy", {"--strip-all", "pt", "stripped"}).code, 0);
  ptconfig::Executable full, stripped;
  std::string error;
  ASSERT_TRUE(ptconfig::LoadExecutable(path("pt"), &full, &error)) << error;
  ASSERT_TRUE(ptconfig::LoadExecutable(path("stripped"), &stripped, &error)) << error;
  // The same offset alone would prove nothing if objcopy had removed nothing, hence the check that
  // the file got smaller.
  EXPECT_EQ(stripped.areaOffset, full.areaOffset);
  EXPECT_LT(stripped.bytes.size(), full.bytes.size());
  const ConfigArea a = full.Area(), b = stripped.Area();
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  ASSERT_EQ(ptconfig({"--exe", "stripped", "set", "EnhancedKeyboard", "1"}).code, 0);
  EXPECT_EQ(area("stripped").EnhancedKeyboard, 1);
}

}  // namespace
