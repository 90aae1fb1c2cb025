// The resident pt's side of `pt --open` and `pt --wait`: a caller's names become DOS names of
// a request the editor takes (through INT 21h AX=7F05h); --open hears at once, --wait when
// the editor has been left or every file of its request has been let go, with the editor's
// error when a file did not load; a request the reader refuses is answered so.
#include "host/open_service.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/boot.h"
#include "platform/dos/dos.h"
#include "platform/dos/open_requests.h"
#include "platform/host/headless_host.h"
#include "platform/host/open_channel.h"
#include "platform/host/open_request.h"
#include "platform/host/resident_marker.h"
#include "platform/int_call.h"
#include "platform/pc.h"
#include "platform/settings.h"

namespace {

namespace fs = std::filesystem;

class OpenServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pt-open-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home = fs::canonical(pattern).string();
    fs::create_directory(home + "/sub dir");
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    PcSettings s;
    s.dos.drives.roots = {{'C', home}};
    bootPc(pc, s);
    std::string error;
    ASSERT_TRUE(marker.create(error)) << error;
    std::string entry = marker.environmentEntry();
    setenv(kResidentSocketVariable, entry.substr(entry.find('=') + 1).c_str(), 1);
  }
  void TearDown() override {
    unsetenv(kResidentSocketVariable);
    unsetenv("XDG_RUNTIME_DIR");
    marker.remove();
    fs::remove_all(home);
  }

  // A caller's connection with its request sent.
  int call(OpenKind kind, const std::string& directory, const std::vector<std::string>& names) {
    std::string error, bytes;
    int fd = ResidentMarker::connectResident(error);
    EXPECT_GE(fd, 0) << error;
    OpenRequest request{kind, directory, names};
    EXPECT_TRUE(encodeOpenRequest(request, bytes, error)) << error;
    EXPECT_TRUE(sendMessage(fd, bytes));
    return fd;
  }
  // Whether an answer has come (without waiting), and which.
  static bool answered(int fd, OpenAnswer& answer) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) != 1) return false;
    std::string bytes;
    EXPECT_TRUE(receiveMessage(fd, kMaxAnswerBytes, 1000, bytes));
    EXPECT_TRUE(parseOpenAnswer(bytes, answer));
    return true;
  }
  // What the program on the PC does: takes the next request, and tells what came of it.
  std::string take(uint16_t& number) {
    FarPtr buffer(0x8000, 0);
    Regs r = IntCall(pc, 0x21, {.ax = 0x7F05, .di = buffer.off, .es = buffer.seg});
    EXPECT_FALSE(r.cf);
    number = r.ax;
    return number ? pc.mem.readString(buffer.linear()) : std::string();
  }
  void tell(uint16_t number, bool loaded, const std::string& message, const std::vector<uint16_t>& files) {
    FarPtr text(0x8100, 0), list(0x8200, 0);
    pc.mem.writeString(text.linear(), message);
    for (size_t i = 0; i < files.size(); ++i) pc.mem.ww(list.linear() + uint32_t(i * 2), files[i]);
    Regs r = IntCall(pc, 0x21, {.ax = 0x7F06, .bx = number, .cx = uint16_t(loaded ? 0 : 1),
                                .dx = text.off, .si = uint16_t(files.size()), .di = list.off,
                                .ds = text.seg, .es = list.seg});
    EXPECT_FALSE(r.cf);
  }
  void letGo(uint16_t file) { EXPECT_FALSE(IntCall(pc, 0x21, {.ax = 0x7F07, .bx = file}).cf); }

  std::string home;
  HeadlessHost host;
  Pc pc{host};
  ResidentMarker marker;
};

TEST_F(OpenServiceTest, OpenHearsAtOnceAndTheNamesComeFromItsDirectory) {
  ed::OpenService service(pc, marker);
  int caller = call(OpenKind::kOpen, home + "/sub dir", {"notes.txt", "../top.c", home + "/abs.txt"});
  EXPECT_TRUE(service.serveCallers());
  OpenAnswer answer;
  ASSERT_TRUE(answered(caller, answer));
  EXPECT_EQ(answer.outcome, OpenOutcome::kDone);
  ::close(caller);
  uint16_t number;
  std::string list = take(number);
  EXPECT_NE(number, 0);
  // The directory with a blank has an alias of its own: every name is one word.
  EXPECT_EQ(list, "C:\\SUBDIR~1\\notes.txt C:\\top.c C:\\abs.txt");
  take(number);
  EXPECT_EQ(number, 0) << "one request, taken once";
  EXPECT_EQ(service.waiting(), 0u);
}

TEST_F(OpenServiceTest, WaitEndsWhenEveryFileIsLetGoOrTheEditorIsLeft) {
  ed::OpenService service(pc, marker);
  int first = call(OpenKind::kWait, home, {"a.txt", "b.txt"});
  int second = call(OpenKind::kWait, home, {"c.txt"});
  EXPECT_TRUE(service.serveCallers());
  OpenAnswer answer;
  EXPECT_FALSE(answered(first, answer));
  uint16_t a, c;
  take(a);
  take(c);
  tell(a, true, "", {3, 4});
  tell(c, false, "Error reading file.", {5});
  letGo(3);
  letGo(9);  // another file
  EXPECT_FALSE(answered(first, answer)) << "b.txt is still in the editor";
  letGo(4);
  ASSERT_TRUE(answered(first, answer));
  EXPECT_EQ(answer.outcome, OpenOutcome::kDone);
  EXPECT_FALSE(answered(second, answer));
  // Goback: the files stay, but the caller is done; it hears the editor's error.
  service.editorLeft();
  ASSERT_TRUE(answered(second, answer));
  EXPECT_EQ(answer.outcome, OpenOutcome::kNotLoaded);
  EXPECT_EQ(answer.message, "Error reading file.");
  EXPECT_EQ(service.waiting(), 0u);
  ::close(first);
  ::close(second);
}

TEST_F(OpenServiceTest, AWaitWhoseFilesNeverCameHearsAtOnceAndOneNotYetTakenWaitsForTheEditor) {
  ed::OpenService service(pc, marker);
  int nothing = call(OpenKind::kWait, home, {"dir"});
  EXPECT_TRUE(service.serveCallers());
  uint16_t number;
  take(number);
  int later = call(OpenKind::kWait, home, {"later.txt"});
  EXPECT_TRUE(service.serveCallers());
  tell(number, false, "No file opened.", {});
  OpenAnswer answer;
  ASSERT_TRUE(answered(nothing, answer));
  EXPECT_EQ(answer.outcome, OpenOutcome::kNotLoaded);
  // Leaving the editor before it took the second request: that one goes on waiting.
  service.editorLeft();
  EXPECT_FALSE(answered(later, answer));
  EXPECT_TRUE(pc.dos()->openRequests().pending());
  // The editor leaves memory: it is told so.
  service.stop();
  ASSERT_TRUE(answered(later, answer));
  EXPECT_EQ(answer.outcome, OpenOutcome::kRefused);
  ::close(nothing);
  ::close(later);
}

TEST_F(OpenServiceTest, ARequestTheReaderRefusesIsAnsweredSoAndNothingReachesTheEditor) {
  ed::OpenService service(pc, marker);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"bad framing", "PTo1\x01garbage"},
      {"a name on no drive", [] {
         std::string b, e;
         encodeOpenRequest({OpenKind::kOpen, "/", {"/etc/hostname"}}, b, e);
         return b;
       }()},
      {"names too long for one request", [this] {
         std::string b, e;
         encodeOpenRequest({OpenKind::kWait, home, std::vector<std::string>(kMaxOpenNames, std::string(60, 'n') + ".txt")}, b, e);
         return b;
       }()},
  };
  for (const Case& c : cases) {
    std::string error;
    int fd = ResidentMarker::connectResident(error);
    ASSERT_GE(fd, 0) << error;
    ASSERT_TRUE(sendMessage(fd, c.bytes));
    EXPECT_FALSE(service.serveCallers()) << c.what;
    OpenAnswer answer;
    ASSERT_TRUE(answered(fd, answer)) << c.what;
    EXPECT_EQ(answer.outcome, OpenOutcome::kRefused) << c.what;
    EXPECT_NE(answer.message.find("refused"), std::string::npos) << c.what << ": " << answer.message;
    ::close(fd);
  }
  EXPECT_FALSE(pc.dos()->openRequests().pending());
  // A pt that only looks whether one is resident is no request.
  EXPECT_TRUE(ResidentMarker::residentFound());
  EXPECT_FALSE(service.serveCallers());
}

}  // namespace
