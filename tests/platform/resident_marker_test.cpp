// The resident socket: a pt started in the shell finds the one that holds it; the directory
// of a pt that was killed (SIGKILL) is cleaned up by the next one, the live ones are not.
#include "platform/host/resident_marker.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class ResidentMarkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pt-marker-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    base = pattern;
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    hadRuntime = old != nullptr;
    if (old) oldRuntime = old;
    setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
  }
  void TearDown() override {
    if (hadRuntime) {
      setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    unsetenv(kResidentSocketVariable);
    fs::remove_all(base);
  }
  // A directory as a killed pt leaves it: the socket file, bound once and no longer held.
  void leaveDead(const std::string& name) {
    fs::create_directory(base + "/" + name);
    std::string path = base + "/" + name + "/resident";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  // The socket path a marker names in its environment entry.
  static std::string pathOf(const ResidentMarker& m) {
    std::string entry = m.environmentEntry();
    return entry.substr(entry.find('=') + 1);
  }

  std::string base, oldRuntime;
  bool hadRuntime = false;
};

TEST_F(ResidentMarkerTest, OnlyTheDirectoriesOfDeadPtsAreRemoved) {
  std::string error;
  ResidentMarker live;
  ASSERT_TRUE(live.create(error)) << error;
  leaveDead("pt-killed");
  leaveDead("pt-busy01");
  std::ofstream(base + "/pt-busy01/notes") << "x";
  leaveDead("pt-1000");  // not a name a pt gives its directory

  ResidentMarker next;
  ASSERT_TRUE(next.create(error)) << error;
  EXPECT_FALSE(fs::exists(base + "/pt-killed"));
  EXPECT_TRUE(fs::exists(base + "/pt-busy01/notes"));
  EXPECT_TRUE(fs::exists(base + "/pt-1000/resident"));
  EXPECT_TRUE(fs::exists(pathOf(live)));
  // The live one still answers.
  setenv(kResidentSocketVariable, pathOf(live).c_str(), 1);
  EXPECT_TRUE(ResidentMarker::residentFound());
  live.remove();
  EXPECT_FALSE(ResidentMarker::residentFound());
}

// Over a connection to the socket, each end learns the other's user from the system; a
// user other than the one expected is refused with both named.
TEST_F(ResidentMarkerTest, EachEndOfAConnectionChecksTheOthersUser) {
  std::string error;
  ResidentMarker marker;
  ASSERT_TRUE(marker.create(error)) << error;
  EXPECT_EQ(marker.acceptCaller(), -1) << "no caller waits: the accept must not block";
  setenv(kResidentSocketVariable, pathOf(marker).c_str(), 1);
  int caller = ResidentMarker::connectResident(error);
  ASSERT_GE(caller, 0) << error;
  int served = marker.acceptCaller();
  ASSERT_GE(served, 0);
  EXPECT_TRUE(peerIsUser(caller, geteuid(), error)) << error;
  EXPECT_TRUE(peerIsUser(served, geteuid(), error)) << error;
  uid_t other = geteuid() + 1;
  EXPECT_FALSE(peerIsUser(served, other, error));
  EXPECT_NE(error.find("user " + std::to_string(geteuid())), std::string::npos) << error;
  EXPECT_NE(error.find("user " + std::to_string(other)), std::string::npos) << error;
  // A pipe is no socket: nothing is known of who is at its other end.
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  EXPECT_FALSE(peerIsUser(pipeFds[0], geteuid(), error));
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
  ::close(caller);
  ::close(served);
}

TEST_F(ResidentMarkerTest, WithoutTheVariableOrItsSocketThereIsNoResidentPt) {
  std::string error;
  unsetenv(kResidentSocketVariable);
  EXPECT_LT(ResidentMarker::connectResident(error), 0);
  EXPECT_NE(error.find("no resident pt"), std::string::npos) << error;
  setenv(kResidentSocketVariable, (base + "/pt-gone00/resident").c_str(), 1);
  EXPECT_LT(ResidentMarker::connectResident(error), 0);
  EXPECT_NE(error.find("no resident pt"), std::string::npos) << error;
  EXPECT_FALSE(ResidentMarker::residentFound());
}

}  // namespace
