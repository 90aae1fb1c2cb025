#include "platform/host/resident_marker.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool socketAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

}  // namespace

bool ResidentMarker::create(std::string& error) {
  remove();
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string pattern = std::string(runtime && *runtime ? runtime : "/tmp") + "/pt-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    error = "no directory for the resident socket: " + std::string(std::strerror(errno));
    return false;
  }
  dir_ = pattern;
  path_ = dir_ + "/resident";
  sockaddr_un address;
  fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0 || !socketAddress(path_, address) ||
      ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    error = "no resident socket: " + std::string(std::strerror(errno));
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
  bool found = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return found;
}
