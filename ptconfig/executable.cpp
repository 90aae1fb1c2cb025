#include "ptconfig/executable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "pupdate/patch_area.h"

namespace ptconfig {

namespace {

std::string Reason(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= size_t(w);
  }
  return true;
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

ConfigArea Executable::Area() const {
  ConfigArea a;
  std::memcpy(&a, bytes.data() + areaOffset, sizeof a);
  return a;
}

bool LoadExecutable(const std::string& path, Executable* exe, std::string* error) {
  exe->path = path;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = patch::Describe(patch::kOpenError, path) + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  exe->mode = st.st_mode & 07777;
  exe->bytes.clear();
  uint8_t buf[1 << 16];
  for (ssize_t n; ok && (n = read(fd, buf, sizeof buf)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    exe->bytes.insert(exe->bytes.end(), buf, buf + n);
  }
  close(fd);
  if (!ok || exe->bytes.empty()) {
    *error = patch::Describe(patch::kReadError, path);
    return false;
  }
  const patch::Located at = patch::Locate(exe->bytes.data(), exe->bytes.size());
  if (at.status != patch::kOk) {
    *error = patch::Describe(at.status, path);
    return false;
  }
  if (at.versionCode == 0) {
    *error = patch::Describe(patch::kNotPelma, path);
    return false;
  }
  if (at.length != kConfigBlockSize) {
    *error = path + " holds the configuration area of an older Pelma version (" +
             std::to_string(at.length) + " bytes), not pt's";
    return false;
  }
  exe->areaOffset = at.start - kConfigBlockOffset;
  return true;
}

bool SaveExecutable(const Executable& exe, const ConfigArea& area, const std::string& to,
                    std::string* error) {
  // A name that is a link: the file it names is replaced, the link stays.
  std::string target = to;
  if (char* real = realpath(to.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  std::vector<uint8_t> bytes = exe.bytes;
  std::memcpy(bytes.data() + exe.areaOffset, &area, sizeof area);

  std::string temp = DirectoryOf(target) + "/.ptconfig-XXXXXX";
  // mkstemp creates the file exclusively (no link followed), readable and writable by us only.
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = Reason("cannot create a file beside", target);
    return false;
  }
  bool ok = WriteAll(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
  if (!ok) *error = Reason("error writing", temp);
  if (ok && fchmod(fd, exe.mode) != 0) {
    ok = false;
    *error = Reason("cannot set the mode of", temp);
  }
  if (close(fd) != 0 && ok) {
    ok = false;
    *error = Reason("error writing", temp);
  }
  if (ok && rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    *error = Reason("cannot replace", target);
  }
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  // The rename itself on disk.
  const int dir = open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

}  // namespace ptconfig
