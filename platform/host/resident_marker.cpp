/*
 * Marks a running instance by a bound datagram socket, and tests for one by connecting to it.
 * create() clears out leftovers, makes a private directory and binds the socket there;
 * environmentEntry() then gives the path that residentFound() reads from the environment of a
 * descendant process. The kernel drops the binding when its holder dies, so a socket file that
 * refuses connections is a leftover.
 */
#include "platform/host/resident_marker.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool socketAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  // The limit leaves room for the terminating zero, already there from the clearing above. An
  // empty path would not name a file.
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

constexpr char kPrefix[] = "pt-";
constexpr char kSocketName[] = "resident";

// A directory a pt left behind when it was killed without a chance to clean up (SIGKILL):
// ours, named as ours are, holding the socket, which no process holds any more (a connect
// is refused). The socket and the directory go; a directory with anything else in it stays.
void removeIfStale(const std::string& dir) {
  struct stat st;
  // lstat does not follow symbolic links, so a link to a directory is passed over.
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return;
  std::string path = dir + "/" + kSocketName;
  // A directory whose owner has not bound its socket yet stops here and is kept.
  if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != geteuid()) return;
  sockaddr_un address;
  if (!socketAddress(path, address)) return;
  int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  // errno is read before close can change it. Other connect failures do not prove the holder is
  // gone, so they leave the directory alone.
  bool refused = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno == ECONNREFUSED;
  ::close(fd);
  if (!refused) return;
  ::unlink(path.c_str());
  ::rmdir(dir.c_str());
}

void removeStaleDirectories(const std::string& base) {
  DIR* d = opendir(base.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    // mkdtemp's six characters behind the prefix.
    if (name.size() == sizeof kPrefix - 1 + 6 && name.compare(0, sizeof kPrefix - 1, kPrefix) == 0) {
      removeIfStale(base + "/" + name);
    }
  }
  closedir(d);
}

}  // namespace

bool ResidentMarker::create(std::string& error) {
  // A repeated call first gives up the earlier socket and directory, so neither is leaked.
  remove();
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string base = runtime && *runtime ? runtime : "/tmp";
  removeStaleDirectories(base);
  std::string pattern = base + "/" + kPrefix + "XXXXXX";
  // mkdtemp writes the chosen name over the X's in pattern itself.
  if (!mkdtemp(pattern.data())) {
    error = "no directory for the resident socket: " + std::string(std::strerror(errno));
    return false;
  }
  dir_ = pattern;
  path_ = dir_ + "/" + kSocketName;
  sockaddr_un address;
  fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0 || !socketAddress(path_, address) ||
      ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    error = "no resident socket: " + std::string(std::strerror(errno));
    // The message is built first, since the cleanup may change errno.
    remove();
    return false;
  }
  return true;
}

std::string ResidentMarker::environmentEntry() const {
  return fd_ < 0 ? std::string() : std::string(kResidentSocketVariable) + "=" + path_;
}

void ResidentMarker::remove() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // The socket file goes before the directory, as rmdir takes only an empty one. Clearing the
  // members makes a second call harmless, so the destructor can follow an explicit remove().
  if (!path_.empty()) ::unlink(path_.c_str());
  if (!dir_.empty()) ::rmdir(dir_.c_str());
  path_.clear();
  dir_.clear();
}

bool ResidentMarker::residentFound() {
  const char* path = std::getenv(kResidentSocketVariable);
  sockaddr_un address;
  if (!path || !socketAddress(path, address)) return false;
  int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Connecting a datagram socket sends nothing, so the resident instance is not disturbed by the
  // test.
  bool found = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return found;
}
