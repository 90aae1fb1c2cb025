// What a program that saves files needs of the host beyond DOS: whether a file changed behind
// DOS's back, whether it must be written in place, its backup's name and the backup's copy,
// and the true name of a symbolic link.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/dos/file_system.h"
#include "platform/dos/open_requests.h"
#include "platform/host/process_owner.h"

namespace dos {

namespace {

// Gives a DOS program that saves files what it has to know and do on the host. Stamps, kept by
// real path, record a file's identity, size and time when DOS last handled it, and fileState
// compares them with the file as it is now. fileState also tells whether the file must be written
// in place and proposes a backup name, which the program can pass on to backupCopy. replacePrivate
// moves one private file over another. These calls arrive through hostFiles, chosen by AL.
std::string realPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return std::string();
  std::string s = real;
  std::free(real);
  return s;
}

// A host path as one file name: "%" and "/" written as "%25" and "%2F".
std::string flatName(const std::string& path) {
  std::string out;
  for (char c : path) {
    // Escaping "%" as well keeps different paths apart: "/a/b" gives "%2Fa%2Fb", while a name that
    // already contains "%2F" gives "%252F".
    if (c == '%') out += "%25";
    else if (c == '/') out += "%2F";
    else out += c;
  }
  return out;
}

// Copies one open file into another; false with errno set.
bool copyBytes(int in, int out) {
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    // A write may take only part of the block, so the rest is offered again from where it stopped.
    for (ssize_t done = 0; done < got;) {
      ssize_t k = ::write(out, buffer + done, size_t(got - done));
      if (k < 0 && errno == EINTR) continue;
      if (k < 0) return false;
      done += k;
    }
  }
}

}  // namespace

// With a descriptor the open file itself is measured, otherwise the file now at the path. If the
// path can't be resolved or isn't a plain file, an earlier stamp stays as it was.
void FileSystem::noteStamp(const std::string& hostPath, int fd) {
  std::string key = realPath(hostPath);
  if (key.empty()) return;
  struct stat st;
  if ((fd >= 0 ? fstat(fd, &st) : stat(key.c_str(), &st)) != 0 || !S_ISREG(st.st_mode)) return;
  stamps_[key] = Stamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

// Works only while the file exists, since a missing path has no real path to look up.
void FileSystem::forgetStamp(const std::string& hostPath) {
  std::string key = realPath(hostPath);
  if (!key.empty()) stamps_.erase(key);
}

// A file without a stamp counts as unchanged. The inode is compared too, so a file replaced by
// another of the same size and time is still noticed.
bool FileSystem::changedSince(const std::string& hostPath, const struct stat& now) const {
  auto it = stamps_.find(realPath(hostPath));
  if (it == stamps_.end()) return false;
  const Stamp& s = it->second;
  return s.dev != now.st_dev || s.ino != now.st_ino || s.size != now.st_size ||
         s.mtime.tv_sec != now.st_mtim.tv_sec || s.mtime.tv_nsec != now.st_mtim.tv_nsec;
}

// Returns the DOS name of what a symbolic link leads to. The result is empty for anything that is
// not a link, for a dangling one, and for a target that no drive reaches or that has no DOS name.
std::string FileSystem::linkTarget(const Path& p) {
  if (p.drive == kSystemDrive) return std::string();
  std::string path = p.hostPath(), real;
  struct stat st;
  onDisk([&] {
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) real = realPath(path);
  });
  char letter = real.empty() ? 0 : driveOfHostPath(drives_, real);
  std::vector<std::string> comps;
  if (!letter || !dosComponents(uint8_t(letter - 'A'), real, &comps) || comps.empty()) return std::string();
  std::string name(1, letter);
  name += ":";
  for (const std::string& c : comps) name += "\\" + c;
  return name;
}

// Chooses the backup's name and reserves a DOS name for it without creating the file. It stands
// beside the original as "memo.txt.bak", or on drive T: if the directory can't be written. An
// empty result means there is no place for a backup.
std::string FileSystem::backupFor(const Path& p, bool dirWritable) {
  std::string hostDir = p.hostDir, hostName = p.hostName + ".bak";
  uint8_t drive = p.drive;
  if (!dirWritable) {
    auto t = drives_.roots.find('T');
    std::string real = realPath(p.hostPath());
    if (t == drives_.roots.end() || real.empty()) return std::string();
    hostDir = t->second;
    // Files from many directories meet in T:'s root, so the whole path goes into the name to keep
    // equal names apart.
    hostName = flatName(real) + ".bak";
    drive = uint8_t('T' - 'A');
  }
  // A flattened path can easily exceed what the host allows for one name.
  if (hostName.size() > NAME_MAX) return std::string();
  std::string dosName;
  onDisk([&] {
    if (NameMemory::Dir* dir = scanDir(drive, hostDir, false)) dosName = names_.reserve(*dir, hostName);
  });
  if (dosName.empty()) return std::string();
  Path b;
  b.drive = drive;
  // On T: the directory list stays empty, because the backup lies in the root.
  if (dirWritable) b.dirs = p.dirs;
  b.name = dosName;
  return b.canonical();
}

void FileSystem::hostFiles(Regs& r) {
  switch (r.al()) {
    case 0x00: return fileState(r);
    case 0x01: return backupCopy(r);
    case 0x02: {
      // This process's owner record, for the files of a session it starts.
      std::string record = host_process::ownerRecord();
      // Leaves one byte of the caller's buffer for the terminator.
      record.resize(std::min<size_t>(record.size(), kOwnerRecordBytes - 1));
      dos_.pc().mem.writeString(FarPtr(r.es, r.di).linear(), record);
      return Dos::succeed(r);
    }
    case 0x03: {
      // Whether the owner a session's record names still runs.
      std::string record = dos_.pc().mem.readString(FarPtr(r.ds, r.dx).linear(), kOwnerRecordBytes);
      r.ax = host_process::ownerRuns(record) ? 1 : 0;
      return Dos::succeed(r);
    }
    case 0x04: return replacePrivate(r);
    case 0x08: return hostPathOf(r);
    default:
      // The files the host asks the program to open.
      if (dos_.openRequests().serve(dos_.pc().mem, r)) return;
      return dos_.fail(r, kErrInvalidFunction);
  }
}

// A file that doesn't exist yet gets its path too, as p.exists is not asked.
void FileSystem::hostPathOf(Regs& r) {
  Path p = parse(readName(r.ds, r.dx), kErrFileNotFound);
  if (p.error) return dos_.fail(r, p.error);
  if (p.device != Device::kNone || p.drive == kSystemDrive || p.hidden) return dos_.fail(r, kErrAccessDenied);
  std::string path = p.hostPath();
  // CX is the size of the buffer with the terminator: a path of 20 bytes needs at least 21.
  if (path.size() + 1 > r.cx) return dos_.fail(r, kErrInvalidData);
  dos_.pc().mem.writeString(FarPtr(r.es, r.di).linear(), path);
  Dos::succeed(r);
}

// Returns flags in AX and the backup's name at ES:DI. For a file that doesn't exist the flags are
// 0.
void FileSystem::fileState(Regs& r) {
  Path p = parse(readName(r.ds, r.dx), kErrFileNotFound);
  if (p.error) return dos_.fail(r, p.error);
  if (p.device != Device::kNone || p.name.empty() || p.isDir || p.hidden || p.drive == kSystemDrive) {
    return dos_.fail(r, kErrAccessDenied);
  }
  std::string path = p.hostPath();
  uint16_t flags = 0;
  bool dirWritable = true;
  onDisk([&] {
    dirWritable = faccessat(AT_FDCWD, p.hostDir.c_str(), W_OK, AT_EACCESS) == 0;
    if (!p.exists) return;
    if (changedSince(path, p.st)) flags |= kHostChanged;
    // A new file gets this user, and the group of a set-group-ID directory or this user's.
    struct stat link, dir;
    gid_t group = getegid();
    if (stat(p.hostDir.c_str(), &dir) == 0 && (dir.st_mode & S_ISGID)) group = dir.st_gid;
    bool isLink = lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    // Replacing the file by a new one would lose the link, the owner, the group or the tie to its
    // other hard links, or is impossible in this directory. In these cases the old file has to be
    // overwritten instead.
    if (isLink || !dirWritable || p.st.st_uid != geteuid() || p.st.st_gid != group || p.st.st_nlink > 1) {
      flags |= kHostInPlace;
    }
  });
  std::string backup = backupFor(p, dirWritable);
  // A name that is too long is dropped, not cut, since a cut name would mean another file.
  if (backup.size() > 127) backup.clear();
  dos_.pc().mem.writeString(FarPtr(r.es, r.di).linear(), backup);
  r.ax = flags;
  Dos::succeed(r);
}

// The copy is built under a temporary name and renamed at the end, so an earlier backup stays
// whole until the new one is complete.
void FileSystem::backupCopy(Regs& r) {
  Path from = parse(readName(r.ds, r.dx), kErrFileNotFound);
  if (from.error) return dos_.fail(r, from.error);
  Path to = parse(readName(r.es, r.di), kErrPathNotFound);
  if (to.error) return dos_.fail(r, to.error);
  if (from.device != Device::kNone || to.device != Device::kNone || from.isDir || to.isDir || to.hidden ||
      to.name.empty() || from.drive == kSystemDrive || to.drive == kSystemDrive) {
    return dos_.fail(r, kErrAccessDenied);
  }
  if (!from.exists) return dos_.fail(r, kErrFileNotFound);
  std::string source = from.hostPath(), target = to.hostPath();
  int err = 0;
  onDisk([&] {
    int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (in < 0) {
      err = errno;
      return;
    }
    struct stat st;
    // In the target's own directory, because rename can't cross file systems. mkostemp fills in
    // the X's and opens the file with mode 0600, so no one else reads it half done.
    std::string temporary = to.hostDir + "/." + to.hostName + ".XXXXXX";
    int out = fstat(in, &st) == 0 ? mkostemp(temporary.data(), O_CLOEXEC) : -1;
    if (out < 0) {
      err = errno;
      ::close(in);
      return;
    }
    bool done = copyBytes(in, out);
    if (!done) err = errno;
    ::close(in);
    // The backup belongs to whom the file belongs, as far as this user may give it.
    if (done && fchown(out, geteuid() == 0 ? st.st_uid : uid_t(-1), st.st_gid) != 0 && geteuid() == 0) {
      err = errno;
      done = false;
    }
    // The mode follows fchown, which may clear the set-user-ID and set-group-ID bits. fsync comes
    // before the rename, so that the final name never stands for data not yet on disk.
    if (done && (fchmod(out, st.st_mode & 07777) != 0 || fsync(out) != 0)) {
      err = errno;
      done = false;
    }
    // Some file systems report a failed write only at close, so this result counts as well.
    if (::close(out) != 0 && done) {
      err = errno;
      done = false;
    }
    if (done && ::rename(temporary.c_str(), target.c_str()) != 0) {
      err = errno;
      done = false;
    }
    if (!done) unlink(temporary.c_str());
  });
  if (err) return dos_.fail(r, err == ENOSPC ? uint16_t(kErrWriteFault) : dosError(err, kErrPathNotFound));
  names_.remember(to.hostDir, to.hostName, to.name);
  Dos::succeed(r);
}

// Unlike rename, this may replace an existing target, and therefore both names must be private and
// both files pass ownOrAbsent.
void FileSystem::replacePrivate(Regs& r) {
  Path from = parse(readName(r.ds, r.dx), kErrFileNotFound);
  if (from.error) return dos_.fail(r, from.error);
  Path to = parse(readName(r.es, r.di), kErrPathNotFound);
  if (to.error) return dos_.fail(r, to.error);
  if (from.drive != to.drive) return dos_.fail(r, kErrNotSameDevice);
  // Only a program's own files, in one directory: nothing else is ever replaced this way.
  if (from.device != Device::kNone || to.device != Device::kNone || from.name.empty() || to.name.empty() ||
      from.drive == kSystemDrive || from.hostDir != to.hostDir || !isPrivateName(from.name) ||
      !isPrivateName(to.name) || to.hidden) {
    return dos_.fail(r, kErrAccessDenied);
  }
  if (!from.exists) return dos_.fail(r, kErrFileNotFound);
  std::string source = from.hostPath(), target = to.hostPath();
  bool absent;
  // Only the verdict matters here, not absent: the rename works with or without an old target.
  if (!ownOrAbsent(source, &absent) || !ownOrAbsent(target, &absent)) return dos_.fail(r, kErrAccessDenied);
  int err = 0;
  onDisk([&] {
    // The host replaces the target in one step, so its name stands for either the old file or the
    // new one, never for a partial one.
    if (::rename(source.c_str(), target.c_str()) != 0) {
      err = errno;
      return;
    }
    // The new name on disk too, before the caller counts on it.
    int dir = ::open(to.hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A directory that can't be opened or synced is not an error, since the rename has already
    // happened.
    if (dir >= 0) {
      fsync(dir);
      ::close(dir);
    }
  });
  if (err) return dos_.fail(r, dosError(err, kErrAccessDenied));
  forgetStamp(source);
  names_.departed(from.hostDir, from.hostName, from.st.st_mode);
  names_.remember(to.hostDir, to.hostName, to.name);
  // Taken after the rename, so that the program's own replacement is not later reported as a
  // change made by the host.
  noteStamp(target);
  Dos::succeed(r);
}

}  // namespace dos
