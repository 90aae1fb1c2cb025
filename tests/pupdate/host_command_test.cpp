// The pupdate command run as a subprocess, in a temporary directory that is also its HOME
// (so drive C: and the current directory are that directory), input from a pipe.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "executables.h"

namespace fs = std::filesystem;
using namespace pupdate_test;

namespace {

// How the command ended and what it wrote. An exitCode of -1 means it did not exit by itself, for
// instance because a signal ended it; 126 and 127 come from run()'s child, when the directory
// could not be entered or the binary could not be started.
struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Collects bytes until read() returns 0, which happens only once every copy of the pipe's write
// end is closed, so the caller must close its own copy first. An error ends the loop like end of
// file and keeps what had arrived.
std::string drain(int fd) {
  std::string s;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, size_t(n));
  return s;
}

class PupdateCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pupdate-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
  }

  std::string path(const std::string& name) const { return dir + "/" + name; }

  // Runs the command to its end and returns its output with line ends as written. The child gets
  // its whole input at the start and then end of file, so a test must foresee the answers to all
  // prompts.
  Outcome run(const std::vector<std::string>& args, const std::string& input = "",
          const std::vector<std::string>& extraEnv = {}) {
    int in[2], out[2], err[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    EXPECT_EQ(pipe(err), 0);
    std::string home = "HOME=" + dir;
    std::vector<std::string> env = {home, "PATH=/usr/bin:/bin", "PT_EMS_KB=0", "PT_XMS_KB=0"};
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    // The input waits in the pipe before the program starts: a program that refuses at once
    // and exits must not leave a write to a pipe without a reader (SIGPIPE) behind.
    EXPECT_LE(input.size(), size_t(4096)) << "more than a pipe surely holds";
    if (!input.empty()) {
      EXPECT_EQ(write(in[1], input.data(), input.size()), ssize_t(input.size()));
    }
    pid_t pid = fork();
    if (pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(err[1], 2);
      // Once the ends stand on 0, 1 and 2 the originals must go. A child that kept in[1] would
      // itself be a writer of its own input and would wait forever for the end of it.
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
      if (chdir(dir.c_str()) != 0) _exit(126);
      std::vector<char*> argv{const_cast<char*>(PUPDATE_BINARY)};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      std::vector<char*> envp;
      for (auto& e : env) envp.push_back(e.data());
      envp.push_back(nullptr);
      execve(PUPDATE_BINARY, argv.data(), envp.data());
      // _exit, not exit: the child is a copy of the test process and must not run its exit
      // handlers or flush its buffered output a second time.
      _exit(127);
    }
    // The parent drops its copies of the child's ends: with out[1] or err[1] open, drain() would
    // never see end of file. Closing in[1] ends the input after the bytes already waiting.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    close(in[1]);
    Outcome r;
    r.out = drain(out[0]);
    r.err = drain(err[0]);
    close(out[0]);
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }

  std::string dir;
};

// Compared byte for byte, CR LF included. It is printed only when a path is missing from the
// command line; with both given, the tests expect kSuccess alone.
const char* const kUsage =
    "PUPDATE - Pelma configuration update utility.  Copyright (C) 1990 Pelma Software.\r\n"
    "\r\n"
    "Usage: PUPDATE SourceFile DestinationFile\r\n"
    "\r\n"
    "    Copies any custom configuration done with PCONFIG from Pelma\r\n"
    "    v2.07-2.08 to Pelma v2.1. Especially useful if you used PCONFIG to\r\n"
    "    change any of Pelma's defaults, including colors, keyboard\r\n"
    "    assignments, or other options.\r\n"
    "\r\n"
    "    SourceFile      = Pelma v2.07-2.08 path + filename\r\n"
    "    DestinationFile = Pelma v2.1 path + filename\r\n"
    "\r\n"
    "  Examples:\r\n"
    "    pupdate \\pelma\\p.exe \\pel\\p.exe\r\n"
    "    pupdate a:p.exe p.exe\r\n"
    "\r\n"
    "  Warning: Remember to run this program on a COPY of your distribution\r\n"
    "    disk - NOT on the original disk!\r\n"
    "\r\n"
    "  REMEMBER: To use any new commands, you MUST: add them to your pconfig.dat\r\n"
    "    file; run the new PCONFIG.EXE, using the NEW Pelma 2.1 .EXE file;\r\n"
    "    select the 'Keys' option.\r\n";
const std::string kOldPrompt = "Enter the complete path of the OLD P.EXE:\r\n";
const std::string kNewPrompt = "Enter the complete path of the NEW P.EXE:\r\n";
const std::string kSuccess = "Pelma Advanced updated successfully.\r\n";

// An empty line and the end of input count the same: exit code 0 and no further prompt.
TEST_F(PupdateCommandTest, WithoutArgumentsAsksForBothPaths) {
  Outcome empty = run({}, "\n");
  EXPECT_EQ(empty.exitCode, 0);
  EXPECT_EQ(empty.out, kUsage + kOldPrompt);
  Outcome endOfInput = run({});
  EXPECT_EQ(endOfInput.exitCode, 0);
  EXPECT_EQ(endOfInput.out, kUsage + kOldPrompt);

  writeFile(path("old.exe"), makeExecutable(kV208, 1).bytes);
  writeFile(path("new.exe"), makeExecutable(kTsr, 2).bytes);
  Outcome noDestination = run({}, "old.exe\n\n");
  EXPECT_EQ(noDestination.exitCode, 0);
  EXPECT_EQ(noDestination.out, kUsage + kOldPrompt + kNewPrompt);

  Outcome both = run({}, "old.exe\nnew.exe\n");
  EXPECT_EQ(both.exitCode, 0) << both.out << both.err;
  EXPECT_EQ(both.out, kUsage + kOldPrompt + kNewPrompt + kSuccess);
}

TEST_F(PupdateCommandTest, OneArgumentAsksOnlyForTheDestination) {
  Executable source = makeExecutable(kV21, 1), dest = makeExecutable(kTsr, 2);
  writeFile(path("old.exe"), source.bytes);
  writeFile(path("new.exe"), dest.bytes);
  Outcome r = run({"old.exe"}, "new.exe\n");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out, kUsage + kNewPrompt + kSuccess);
  EXPECT_NE(readFile(path("new.exe")), dest.bytes);
}

// Transfers between every kind of release: what is copied, and how much.
TEST_F(PupdateCommandTest, TransfersBetweenVersions) {
  // copied depends on both ends: kTsr into kTsr carries 3079 bytes, but into kV21 or kOs2 only
  // 3026. Direction matters too: kV207 into kV208 is done, kV208 into kV207 refused.
  struct Case {
    const Version& source;
    const Version& dest;
    size_t copied;  // 0: refused as older
  } cases[] = {
      {kV207, kTsr, 3014}, {kTsr, kV21, 3026}, {kV21, kV208, 0},  {kV208, kV21, 3016},
      {kV207, kV208, 3014}, {kOs2, kTsr, 3026}, {kTsr, kOs2, 3026}, {kTsr, kTsr, 3079},
      {kV207, kV207, 3014}, {kV208, kV207, 0},  {kTsr, kV208, 0},   {kV21, kOs2, 3026},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source.name) + " into " + c.dest.name);
    // Source and destination have their areas at different places in files of different sizes,
    // 4000 in 9000 bytes and 5000 in 14000, so using one file's offset for the other shows up as a
    // mismatch.
    Executable source = makeExecutable(c.source, 1, 4000, 9000);
    // false stores the fields as they stand before the transfer, true further down as the utility
    // has to leave them.
    putFields(source, false);
    Executable dest = makeExecutable(c.dest, 2, 5000, 14000);
    writeFile(path("old.exe"), source.bytes);
    writeFile(path("new.exe"), dest.bytes);
    Outcome r = run({"old.exe", "new.exe"});
    Bytes after = readFile(path("new.exe"));
    if (c.copied == 0) {
      EXPECT_EQ(r.exitCode, 2);
      EXPECT_EQ(r.out, "Can't transfer from an older version to a newer version.\r\n");
      EXPECT_EQ(after, dest.bytes);
      continue;
    }
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out, kSuccess);
    // The source's area, its fields converted, over the first bytes of the destination's.
    Executable expected = dest;
    Executable converted = source;
    putFields(converted, true);
    std::copy_n(converted.bytes.begin() + long(source.areaStart), c.copied,
                expected.bytes.begin() + long(dest.areaStart));
    // The size is asserted because the single-byte checks below index into after.
    ASSERT_EQ(after.size(), dest.bytes.size());
    EXPECT_EQ(after, expected.bytes);
    // Check the intent, not only the sum: the bytes behind the copied part are the dest's.
    size_t end = dest.areaStart + c.copied;
    // For kV207 into kTsr, end is 5000 + 3014 = 8014: byte 8014 must still be the destination's,
    // and byte 8013 must be the source's byte 4000 + 3013 = 7013, after conversion.
    EXPECT_EQ(after[end], dest.bytes[end]);
    EXPECT_EQ(after[end - 1], converted.bytes[source.areaStart + c.copied - 1]);
  }
}

TEST_F(PupdateCommandTest, EditorIntoEditorOnlyConvertsTheFields) {
  // The tightest file: the window at its first byte, the area ending with its last.
  Executable source = makeExecutable(kTsr, 1, 86, 86 + 3079);
  putFields(source, false);
  writeFile(path("a.exe"), source.bytes);
  writeFile(path("b.exe"), source.bytes);
  Outcome r = run({"a.exe", "b.exe"});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  Executable expected = source;
  putFields(expected, true);
  EXPECT_EQ(readFile(path("b.exe")), expected.bytes);
  EXPECT_EQ(readFile(path("a.exe")), source.bytes);
}

// Every failure names its file, ends with 2 and leaves the destination as it was.
TEST_F(PupdateCommandTest, FailuresAreReportedAndChangeNothing) {
  Executable good = makeExecutable(kV208, 1);
  Executable target = makeExecutable(kTsr, 2);
  Executable noMarker = makeExecutable(kTsr, 3);
  noMarker.bytes[noMarker.areaStart + kMarkerOffset] = 0x04;
  Bytes early = filler(9000, 5);
  std::memcpy(&early[0], "Pelma TSR v1.1", 14);
  // The first possible place is 3100: 86 bytes from the name window to the area, and 3014 from
  // there to the marker. A marker at 3099 would put the window at -1, before the file.
  std::memcpy(&early[3099], kMarker, 4);  // one byte before the first possible place
  Executable truncated = makeExecutable(kTsr, 6);
  truncated.bytes.resize(truncated.areaStart + 3078);  // one byte of the area missing
  Executable unknown = makeExecutable(kV21, 7);
  // The name window starts 86 bytes before the area. The marker stays valid, so only the unknown
  // name can cause the refusal.
  std::memcpy(&unknown.bytes[unknown.areaStart - 86], "Pelma v3.0", 10);
  // Without a name the complaint is about the version, not the patch area: the name is judged
  // first.
  Bytes noPelma = filler(9000, 8);

  writeFile(path("good.exe"), good.bytes);
  writeFile(path("target.exe"), target.bytes);
  writeFile(path("nomarker.exe"), noMarker.bytes);
  writeFile(path("early.exe"), early);
  writeFile(path("trunc.exe"), truncated.bytes);
  writeFile(path("unknown.exe"), unknown.bytes);
  writeFile(path("other.exe"), noPelma);
  writeFile(path("empty.exe"), {});
  fs::create_directory(path("dir.exe"));
  fs::create_symlink(path("gone.exe"), path("dangling.exe"));

  struct Case {
    std::string source, dest, message;
  } cases[] = {
      {"missing.exe", "target.exe", "error opening missing.exe"},
      {"good.exe", "missing.exe", "error opening missing.exe"},
      {"dir.exe", "target.exe", "error opening dir.exe"},
      {"good.exe", "dir.exe", "error opening dir.exe"},
      {"dangling.exe", "target.exe", "error opening dangling.exe"},  // no file to DOS,
      {"good.exe", "a|b.exe", "error opening a|b.exe"},  // a character DOS forbids
      {"empty.exe", "target.exe", "error reading empty.exe"},
      {"good.exe", "empty.exe", "error reading empty.exe"},
      {"nomarker.exe", "target.exe", "patch area not found in nomarker.exe"},
      {"good.exe", "nomarker.exe", "patch area not found in nomarker.exe"},
      {"early.exe", "target.exe", "patch area not found in early.exe"},
      {"good.exe", "trunc.exe", "patch area not found in trunc.exe"},
      {"other.exe", "target.exe", "other.exe is not a valid Pelma version."},
      {"good.exe", "other.exe", "other.exe is not a valid Pelma version."},
      {"unknown.exe", "target.exe", "unknown.exe is not a valid Pelma version."},
      {"good.exe", "unknown.exe", "unknown.exe is not a valid Pelma version."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source + " into " + c.dest);
    // The destination can be missing or a directory, and neither can be read as a file; the same
    // condition guards the comparison after the run.
    Bytes before = fs::is_regular_file(path(c.dest)) ? readFile(path(c.dest)) : Bytes{};
    Outcome r = run({c.source, c.dest});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, c.message + "\r\n");
    if (fs::is_regular_file(path(c.dest))) {
      EXPECT_EQ(readFile(path(c.dest)), before);
    }
  }
  EXPECT_EQ(readFile(path("target.exe")), target.bytes);
  // A destination that does not exist must not be created by the attempt to open it.
  EXPECT_FALSE(fs::exists(path("missing.exe")));
}

TEST_F(PupdateCommandTest, UnreadableFiles) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  Executable good = makeExecutable(kV208, 1), target = makeExecutable(kTsr, 2);
  writeFile(path("good.exe"), good.bytes);
  writeFile(path("target.exe"), target.bytes);
  writeFile(path("locked.exe"), target.bytes);
  fs::permissions(path("locked.exe"), fs::perms::none);
  EXPECT_EQ(run({"locked.exe", "target.exe"}).out, "error opening locked.exe\r\n");
  // Readable but not writable: as a destination this already fails at opening, not at writing.
  fs::permissions(path("locked.exe"), fs::perms::owner_read);
  Outcome r = run({"good.exe", "locked.exe"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "error opening locked.exe\r\n");
  fs::permissions(path("locked.exe"), fs::perms::owner_all);
  EXPECT_EQ(readFile(path("locked.exe")), target.bytes);
}

TEST_F(PupdateCommandTest, TooLongCommandLineIsRefused) {
  // A DOS command tail holds at most 126 characters, and this name alone is longer. The refusal
  // goes to stderr and stdout stays empty, so the DOS program printed nothing.
  std::string longName(130, 'x');
  Outcome r = run({longName, "b.exe"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("too long"), std::string::npos);
}

// A path that cannot stand as one word of the command tail would shift the paths: the wrong
// file could be read or rewritten.
TEST_F(PupdateCommandTest, PathsThatAreNotOneWordAreRefused) {
  Executable a = makeExecutable(kV21, 1), b = makeExecutable(kTsr, 2);
  writeFile(path("a"), a.bytes);
  writeFile(path("b.exe"), b.bytes);
  // Joined with spaces, "a b.exe" and "c.exe" would read as source a and destination b.exe, both
  // of which exist here, and b.exe would be rewritten. An empty path would vanish from the tail
  // and leave one argument.
  const std::vector<std::string> cases[] = {
      {"a b.exe", "c.exe"}, {"a\tb.exe", "c.exe"}, {"", "b.exe"}, {"a", ""}};
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(args[0] + " | " + args[1]);
    Outcome r = run(args, "a\nb.exe\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("one word"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(path("b.exe")), b.bytes);
  }
}

TEST_F(PupdateCommandTest, BadSettingIsRefused) {
  // Neither file exists, yet stdout has no "error opening" line: the setting is judged before the
  // files are touched.
  Outcome r = run({"a.exe", "b.exe"}, "", {"PT_ADAPTER=teletype"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("PT_ADAPTER"), std::string::npos) << r.err;
}

}  // namespace

namespace {

// Where the marker stands in a file, every time.
std::vector<size_t> markerPlaces(const std::vector<uint8_t>& bytes) {
  std::vector<size_t> at;
  // i + 4 is on the left because bytes.size() - 4 would wrap to a huge number for a file shorter
  // than four bytes.
  for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
    if (bytes[i] == 3 && bytes[i + 1] == 'V' && bytes[i + 2] == 'O' && bytes[i + 3] == 'V') {
      at.push_back(i);
    }
  }
  return at;
}

// The built editor carries its configuration once where the utility looks, and a user's
// changes to one copy reach another copy with nothing else of the file touched.
TEST_F(PupdateCommandTest, CarriesTheConfigurationBetweenTwoCopiesOfTheEditor) {
  std::vector<uint8_t> pt = readFile(PT_BINARY);
  std::vector<size_t> places = markerPlaces(pt);
  ASSERT_EQ(places.size(), 1u);
  ASSERT_GE(places[0], 3100u);
  ASSERT_LT(places[0], 65520u);
  size_t block = places[0] - 3014;  // the copied block starts at the area's colours
  std::vector<uint8_t> old = pt;
  old[block + 4] = 0x1E;       // TextColour: yellow on blue
  // The offsets are counted from the name window, so 0x56 = 86 is taken off to count from the
  // area: 0xA0 - 0x56 = 74.
  old[block + 0xA0 - 0x56] = 0;  // QuitToPrompt off
  // 0xC31 - 0x56 = 3035, past the marker's four bytes at 3014 and past 3026 as well, so this
  // letter arrives only with the 3079-byte copy.
  old[block + 0xC31 - 0x56] = 'X';  // a letter of HotkeyName, behind the marker
  writeFile(path("old.exe"), old);
  writeFile(path("new.exe"), pt);
  Outcome r = run({"old.exe", "new.exe"});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out, kSuccess);
  EXPECT_EQ(readFile(path("new.exe")), old);
}

}  // namespace
