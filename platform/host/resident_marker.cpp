/*
 * Keeps the listening socket by which a resident pt is found, and holds the caller's side of
 * finding it. create clears leftovers, makes a private directory and listens in it;
 * environmentEntry passes the path to the shell, where connectResident reads it back. acceptCaller
 * takes the connections on the resident side, and peerIsUser lets either end check the other. fd_,
 * dir_ and path_ are set as each step succeeds, so remove can undo a partly finished create.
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

// A path that fills sun_path is refused, so the zeroed structure always leaves a closing NUL and
// callers can pass the full structure size.
bool socketAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

// sizeof counts the closing NUL, so the prefix length is sizeof kPrefix - 1 = 3 and a directory
// name of ours has 3 + 6 = 9 characters.
constexpr char kPrefix[] = "pt-";
constexpr char kSocketName[] = "resident";
constexpr int kBacklog = 16;

// A directory a pt left behind when it was killed without a chance to clean up (SIGKILL):
// ours, named as ours are, holding the socket, which no process holds any more (a connect
// is refused). The socket and the directory go; a directory with anything else in it stays.
void removeIfStale(const std::string& dir) {
  // lstat, not stat: a symbolic link with a fitting name must not lead the removal elsewhere.
  struct stat st;
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return;
  std::string path = dir + "/" + kSocketName;
  if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != geteuid()) return;
  sockaddr_un address;
  if (!socketAddress(path, address)) return;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  // Only a refused connection shows that nobody listens. Other errors, such as lack of permission,
  // say nothing about the holder, so the directory stays. errno is read here, before close can
  // change it.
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
  // A repeated create first gives up the earlier socket, so its directory is not left behind.
  remove();
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string base = runtime && *runtime ? runtime : "/tmp";
  removeStaleDirectories(base);
  std::string pattern = base + "/" + kPrefix + "XXXXXX";
  // mkdtemp writes the chosen name over the X's in pattern and creates the directory with mode
  // 0700, which keeps other users from reaching the socket.
  if (!mkdtemp(pattern.data())) {
    error = "no directory for the resident socket: " + std::string(std::strerror(errno));
    return false;
  }
  dir_ = pattern;
  path_ = dir_ + "/" + kSocketName;
  sockaddr_un address;
  // Close-on-exec matters for cleanup: a shell that inherited this descriptor would keep the
  // socket listening after pt was killed, and removeIfStale would not be refused. Non-blocking
  // lets acceptCaller return when nobody waits.
  fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0 || !socketAddress(path_, address) ||
      ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd_, kBacklog) != 0) {
    // The message is made before remove, whose system calls may overwrite errno.
    error = "no resident socket: " + std::string(std::strerror(errno));
    remove();
    return false;
  }
  return true;
}

std::string ResidentMarker::environmentEntry() const {
  return fd_ < 0 ? std::string() : std::string(kResidentSocketVariable) + "=" + path_;
}

// Closing a bound socket leaves its name in the file system, so it is unlinked, and that before
// rmdir, which needs an empty directory. With the fields reset a second call does nothing, as when
// the destructor follows an explicit remove.
void ResidentMarker::remove() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!path_.empty()) ::unlink(path_.c_str());
  if (!dir_.empty()) ::rmdir(dir_.c_str());
  path_.clear();
  dir_.clear();
}

// On Linux the accepted socket does not inherit the listener's non-blocking mode, so reads on it
// block unless the caller changes that. The caller owns the descriptor.
int ResidentMarker::acceptCaller() const {
  if (fd_ < 0) return -1;
  return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
}

int ResidentMarker::connectResident(std::string& error) {
  const char* path = std::getenv(kResidentSocketVariable);
  sockaddr_un address;
  if (!path || !*path) {
    error = "no resident pt: this shell is not one a pt runs";
    return -1;
  }
  if (!socketAddress(path, address)) {
    error = std::string("no resident pt: ") + kResidentSocketVariable + " names no socket";
    return -1;
  }
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::string("no socket: ") + std::strerror(errno);
    return -1;
  }
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // Saved because close may change errno before the message is built.
    int e = errno;
    ::close(fd);
    error = e == EACCES ? std::string("the resident pt at ") + path + " is another user's"
                        : std::string("no resident pt at ") + path + ": " + std::strerror(e);
    return -1;
  }
  return fd;
}

// Makes a real connection and drops it, so the resident pt may accept a caller that sends nothing
// and is at end of file at once.
bool ResidentMarker::residentFound() {
  std::string error;
  int fd = connectResident(error);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// For the end that connected, the recorded credentials are those of the process that called
// listen. The descriptor stays open whatever the answer; closing it is up to the caller.
bool peerIsUser(int fd, uid_t user, std::string& error) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer) {
    error = std::string("the other end's user is not known: ") + std::strerror(errno);
    return false;
  }
  if (peer.uid != user) {
    error = "the other end runs as user " + std::to_string(peer.uid) + ", not as user " + std::to_string(user);
    return false;
  }
  return true;
}
