// File and handle functions of INT 21h.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/dos/file_system.h"
#include "platform/dos/fs_host.h"
#include "platform/dos/names.h"

namespace dos {

namespace {
// Carries out the INT 21h calls on files and handles. A DOS handle is an index into the current
// program's handle table in PC memory; the byte found there picks an entry of table_, which holds
// the host descriptor, the device, the access mode and the names. A call takes its arguments from
// the registers, resolves names with parse, applies DOS's checks, does its main host work through
// hostCall and answers in the registers. The calls that make, delete or rename files also keep
// names_, the stamps and temporaries_ in step, because saving a file spans several of them.
uint32_t randomNumber() {
  uint32_t n = 0;
  while (getrandom(&n, sizeof n, 0) != ssize_t(sizeof n)) {
    if (errno != EINTR) break;
  }
  return n;
}

// A transfer buffer in PC memory, cut at the end of the address space.
uint8_t* transferBuffer(Memory& m, uint16_t seg, uint16_t off, size_t* n) {
  uint32_t lin = FarPtr(seg, off).linear();
  if (lin >= Memory::kSize) {
    *n = 0;
    return nullptr;
  }
  // The caller's count shrinks with the buffer, so a transfer running past the end of memory
  // reports the shorter count in AX.
  if (*n > Memory::kSize - lin) *n = Memory::kSize - lin;
  return m.at(lin, *n ? *n : 1);
}
}  // namespace

// Gives the linear address of the handle table and its size, both read from the PSP on each call
// because a program may move or enlarge its table. Without a PSP the count is 0, so sftOf and
// freeHandle find nothing and the address is not used.
uint32_t FileSystem::jft(uint16_t* count) const {
  uint16_t psp = dos_.currentPsp();
  *count = 0;
  if (psp == 0) return 0;
  const Memory& m = dos_.pc().mem;
  uint32_t base = uint32_t(psp) << 4;
  *count = m.rw(base + 0x32);
  return m.rfar(base + 0x34).linear();
}

int FileSystem::sftOf(uint16_t handle) {
  uint16_t count;
  uint32_t table = jft(&count);
  if (handle >= count) return -1;
  // The table lies in the program's own memory and may hold anything, so a byte other than 0xFF
  // counts only if table_ has that entry in use.
  uint8_t s = dos_.pc().mem.rb(table + handle);
  if (s == 0xFF || !table_.inUse(s)) return -1;
  return s;
}

// The lowest free handle wins, as DOS programs expect: after closing handle 1, the next duplicate
// lands on 1.
int FileSystem::freeHandle() {
  uint16_t count;
  uint32_t table = jft(&count);
  for (uint16_t h = 0; h < count; ++h) {
    if (dos_.pc().mem.rb(table + h) == 0xFF) return h;
  }
  return -1;
}

// Needs a free handle, which the caller has checked with freeHandle: a result of -1 here would
// write to the byte before the table. The reference is added for a new entry and for a duplicated
// one alike.
int FileSystem::openOnHandle(Regs& r, uint8_t sft) {
  uint16_t count;
  uint32_t table = jft(&count);
  int h = freeHandle();
  dos_.pc().mem.wb(table + uint32_t(h), sft);
  table_.addRef(sft);
  r.ax = uint16_t(h);
  Dos::succeed(r);
  return h;
}

// A plain file always carries the archive bit. ".profile" without write permission gives 0x20 |
// 0x02 | 0x01 = 0x23; a directory is never shown as read-only.
uint8_t FileSystem::attributesOf(const std::string& hostName, const struct stat& st) const {
  uint8_t a = S_ISDIR(st.st_mode) ? 0x10 : 0x20;
  if (!hostName.empty() && hostName[0] == '.') a |= 0x02;
  if (!S_ISDIR(st.st_mode) && !userMay(st, S_IWUSR)) a |= 0x01;
  return a;
}

// Replaces the former list. Patterns are stored in upper case and entry form, the same form
// isPrivateName gives a name before matching.
void FileSystem::setPrivateNames(const std::vector<std::string>& patterns) {
  privateNames_.clear();
  for (const std::string& pattern : patterns) privateNames_.push_back(toEntryForm(upper(pattern)));
}

bool FileSystem::isPrivateName(const std::string& name) const {
  std::string entry = toEntryForm(upper(name));
  for (const std::string& pattern : privateNames_)
    if (matchesEntry(pattern, entry)) return true;
  return false;
}

// True if the path may be used as a private file: nothing is there, or a plain file of this user's
// with a single link. lstat looks at a symbolic link itself, which is not a plain file and so is
// refused. A failure other than ENOENT is refused too, with *absent left false.
bool FileSystem::ownOrAbsent(const std::string& hostPath, bool* absent) {
  struct stat st;
  *absent = false;
  if (lstat(hostPath.c_str(), &st) != 0) {
    *absent = errno == ENOENT;
    return *absent;
  }
  return S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1;
}

namespace {
// An open private file is the one that was checked: a plain file of this user's with one name.
bool ownOpenFile(int fd) {
  struct stat st;
  // Asks the descriptor, not the name, since the name may have come to mean another file after
  // ownOrAbsent looked at it.
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1;
}
}  // namespace

// With how 0 an existing file is emptied, with 1 the name is made up here, and with 2 an existing
// name is an error. The DOS checks come first, then the handle and table entry, then the host
// file.
void FileSystem::create(Regs& r, int how) {
  std::string text = readName(r.ds, r.dx);
  // A volume label (0x08) or a directory (0x10) cannot be made by this call.
  if (r.cx & 0x18) return dos_.fail(r, kErrAccessDenied);
  Path p;
  if (how == 1) {
    // Create unique: the directory is given, DOS makes up the name and appends it.
    if (!text.empty() && text.back() != '\\' && text.back() != '/' && text.back() != ':') text += '\\';
    // A name taken by anything, a dangling link too, is passed over, never reused.
    for (int tries = 0;; ++tries) {
      char name[16];
      // Eight hex digits fill the base name of an 8.3 name without an extension, such as 0A1B2C3D.
      std::snprintf(name, sizeof name, "%08X", uniqueSource_ ? uniqueSource_() : randomNumber());
      p = parse(text + name, kErrPathNotFound);
      // Ends at a free name or a path error, and gives up after 1000 retries. In that last case
      // the name is still taken, and the checks below report it.
      if (p.error || !(p.exists || p.hidden) || tries > 1000) {
        text += name;
        break;
      }
    }
  } else {
    p = parse(text, kErrPathNotFound);
  }
  if (p.error) return dos_.fail(r, p.error);
  if (p.device != Device::kNone) {
    if (how != 0) return dos_.fail(r, kErrFileExists);
    // Creating a device just opens it for reading and writing: AL becomes 2 and open reads the
    // same name at DS:DX again.
    r.ax = 0x3D02;
    return open(r);
  }
  if (p.name.empty()) return dos_.fail(r, p.exists ? kErrAccessDenied : kErrPathNotFound);
  if (p.drive == kSystemDrive) return failOrIgnore(r, writeProtect(p.drive, false), kErrWriteProtect);
  bool own = how != 1 && isPrivateName(p.name);
  bool absent = !p.exists;
  // For a private name, ownOrAbsent's fresh answer replaces the one from p.exists. It decides
  // below whether the file must be made new or may be emptied.
  if (own && !ownOrAbsent(p.hostPath(), &absent)) {
    return dos_.fail(r, how == 2 ? kErrFileExists : kErrAccessDenied);
  }
  if (p.hidden) return dos_.fail(r, kErrAccessDenied);
  if (p.exists) {
    if (how != 0) return dos_.fail(r, kErrFileExists);
    if (p.isDir || !userMay(p.st, S_IWUSR)) return dos_.fail(r, kErrAccessDenied);
  }
  // Checked before the host is touched, so that a full handle table neither creates nor empties a
  // file.
  if (freeHandle() < 0) return dos_.fail(r, kErrTooManyOpenFiles);
  int s = table_.allocate();
  if (s < 0) return dos_.fail(r, kErrTooManyOpenFiles);
  std::string path = p.hostPath();
  // A mode kept for this name when its former file was deleted or renamed away. It is taken out of
  // names_ here, so a failed open has to put it back.
  mode_t kept = p.exists ? 0 : names_.takeMode(p.hostDir, p.hostName);
  // With O_EXCL the host tests and creates in one step, so a file that appeared since parse is not
  // overwritten.
  int flags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | (how ? O_EXCL : O_TRUNC);
  // The program's own file: made new where none is, else opened only as the file checked.
  if (own) flags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | (absent ? O_CREAT | O_EXCL : O_TRUNC);
  long fd;
  // A temporary file holds the user's text: nobody else reads it before it is renamed.
  mode_t mode = how == 1 || own ? 0600 : 0666;
  uint16_t e = hostCall(p.drive, true, false, [&] {
    int d = ::open(path.c_str(), flags, mode);
    if (d >= 0 && own && !ownOpenFile(d)) {
      ::close(d);
      // Set after close, which may change errno itself.
      errno = EACCES;
      return -1L;
    }
    return long(d);
  }, &fd, kErrPathNotFound);
  if (e) {
    if (kept) names_.departed(p.hostDir, p.hostName, kept);
    return failOrIgnore(r, e, kErrAccessDenied);
  }
  // The mode passed to open counts only for a file it creates, so a private file that was already
  // there is brought to 0600 here.
  if (mode == 0600 && p.exists) fchmod(int(fd), 0600);
  // A file that takes the place of one saved over gets its permissions back.
  if (kept) fchmod(int(fd), kept);
  // Read-only takes away the write bits, for example 0644 becomes 0444. The descriptor is already
  // open for writing, so the creating program can still fill the file.
  if (r.cx & 1) {
    struct stat st;
    if (fstat(int(fd), &st) == 0) fchmod(int(fd), st.st_mode & 07555);
  }
  names_.remember(p.hostDir, p.hostName, p.name);
  // rename looks here to learn that a file still has the narrow 0600 mode and must get an ordinary
  // one.
  if (how == 1) temporaries_.insert(path);
  noteStamp(path, int(fd));
  OpenFile& f = table_.at(uint8_t(s));
  f.fd = int(fd);
  f.mode = 2;
  f.drive = p.drive;
  f.hostPath = path;
  f.dosName = p.canonical();
  // The buffer gets the full name only once the file is open: "C:\TMP" comes back as
  // "C:\TMP\0A1B2C3D", while a failed call leaves it unchanged.
  if (how == 1) dos_.pc().mem.writeString(FarPtr(r.ds, r.dx).linear(), text);
  openOnHandle(r, uint8_t(s));
}

// The low three bits of AL give the access: 0 reads, 1 writes, 2 does both. The whole byte is kept
// in the entry's mode.
void FileSystem::open(Regs& r) {
  uint8_t mode = r.al();
  if ((mode & 7) > 2) return dos_.fail(r, kErrInvalidAccessCode);
  Path p = parse(readName(r.ds, r.dx), kErrFileNotFound);
  if (p.error) return dos_.fail(r, p.error);
  if (p.device == Device::kNone) {
    if (p.name.empty()) return dos_.fail(r, p.exists ? kErrAccessDenied : kErrPathNotFound);
    if (!p.exists) return dos_.fail(r, kErrFileNotFound);
    if (p.isDir) return dos_.fail(r, kErrAccessDenied);
    // Mode 0 needs the read bit, mode 1 the write bit and mode 2 both. A 0444 file therefore opens
    // only with mode 0, even for root, since userMay goes by the bits.
    if (p.drive != kSystemDrive && (((mode & 7) != 1 && !userMay(p.st, S_IRUSR)) ||
                                    ((mode & 7) != 0 && !userMay(p.st, S_IWUSR)))) {
      return dos_.fail(r, kErrAccessDenied);
    }
  }
  if (freeHandle() < 0) return dos_.fail(r, kErrTooManyOpenFiles);
  int s = table_.allocate();
  if (s < 0) return dos_.fail(r, kErrTooManyOpenFiles);
  OpenFile& f = table_.at(uint8_t(s));
  f.mode = mode;
  f.drive = p.drive;
  // A device has no host descriptor; the entry's device field steers later calls.
  if (p.device != Device::kNone) {
    f.device = p.device;
    f.dosName = p.name;
    openOnHandle(r, uint8_t(s));
    return;
  }
  std::string path = p.hostPath();
  bool system = p.drive == kSystemDrive;
  if (system && path.empty()) path = "/dev/null";  // a program without a file reads as empty
  bool own = !system && isPrivateName(p.name);
  // Files of the system drive are opened read-only on the host whatever the program asks. Asking
  // for write access still succeeds; the write itself then meets writeProtected.
  int flags = system || (mode & 7) == 0 ? O_RDONLY : (mode & 7) == 1 ? O_WRONLY : O_RDWR;
  // O_NONBLOCK keeps the open from waiting for the other end of a FIFO, which the type check below
  // then turns away.
  flags |= O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (own ? O_NOFOLLOW : 0);
  long fd;
  uint16_t e = hostCall(p.drive, (mode & 7) != 0, false, [&] {
    int d = ::open(path.c_str(), flags);
    if (d < 0) return long(d);
    struct stat st;
    if (fstat(d, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode)) || (own && !ownOpenFile(d))) {
      ::close(d);
      errno = EACCES;
      return -1L;
    }
    // The flag served the open only; later reads and writes are to block as usual.
    fcntl(d, F_SETFL, fcntl(d, F_GETFL) & ~O_NONBLOCK);
    return long(d);
  }, &fd);
  if (e) return failOrIgnore(r, e, kErrAccessDenied);
  if (!system) noteStamp(path, int(fd));
  f.fd = int(fd);
  f.writeProtected = system;
  f.hostPath = path;
  f.dosName = p.canonical();
  openOnHandle(r, uint8_t(s));
}

void FileSystem::close(Regs& r) {
  int s = sftOf(r.bx);
  if (s < 0) return dos_.fail(r, kErrInvalidHandle);
  uint16_t count;
  // The entry number had to be fetched first: once the byte is 0xFF, sftOf no longer finds it.
  dos_.pc().mem.wb(jft(&count) + r.bx, 0xFF);
  closeSystemHandle(uint8_t(s));
  Dos::succeed(r);
}

void FileSystem::read(Regs& r) {
  int s = sftOf(r.bx);
  if (s < 0) return dos_.fail(r, kErrInvalidHandle);
  OpenFile& f = table_.at(uint8_t(s));
  if (f.access() == 1) return dos_.fail(r, kErrAccessDenied);
  size_t n = r.cx;
  uint8_t* buf = transferBuffer(dos_.pc().mem, r.ds, r.dx, &n);
  switch (f.device) {
    case Device::kCon:
      r.ax = uint16_t(conInput_.read(dos_.pc().host().console(), buf, n, f.raw));
      return Dos::succeed(r);
    case Device::kAux:
    case Device::kPrn:
    // These devices give no input, so a read looks like end of file.
    case Device::kNul:
      r.ax = 0;
      return Dos::succeed(r);
    case Device::kNone:
      break;
  }
  int fd = f.fd;
  long got = 0;
  uint16_t e = hostCall(f.drive, false, true, [&] {
    size_t total = 0;
    // One host read may return less than asked, so the loop goes on until the buffer is full or
    // the file ends. A DOS program takes a short count for the end of the file.
    while (total < n) {
      ssize_t k = ::read(fd, buf + total, n - total);
      if (k < 0 && errno == EINTR) continue;
      // Bytes already read are not lost to a later error: if 1000 of 4096 arrived, AX is 1000 and
      // the call succeeds.
      if (k < 0) return total ? long(total) : -1L;
      if (k == 0) break;
      total += size_t(k);
    }
    return long(total);
  }, &got);
  // An ignored disk error counts as a successful read of 0 bytes.
  if (e == kIgnored) got = 0;
  else if (e) return dos_.fail(r, e);
  r.ax = uint16_t(got);
  Dos::succeed(r);
}

void FileSystem::write(Regs& r) {
  int s = sftOf(r.bx);
  if (s < 0) return dos_.fail(r, kErrInvalidHandle);
  OpenFile& f = table_.at(uint8_t(s));
  if (f.access() == 0) return dos_.fail(r, kErrAccessDenied);
  size_t n = r.cx;
  uint8_t* buf = transferBuffer(dos_.pc().mem, r.ds, r.dx, &n);
  switch (f.device) {
    case Device::kCon:
      if (n) dos_.pc().host().console().write(buf, n);
      // Console output is always reported as complete, like output to the devices below.
      [[fallthrough]];
    case Device::kAux:
    case Device::kNul:
      r.ax = uint16_t(n);
      return Dos::succeed(r);
    case Device::kPrn:
      // Repeats the whole buffer for as long as the critical error handler answers retry. When
      // printerNotReady returns false it has already put the error in the registers.
      for (;;) {
        if (n == 0 || printer_.write(buf, n)) {
          r.ax = uint16_t(n);
          return Dos::succeed(r);
        }
        if (!printerNotReady(r)) return;
      }
    case Device::kNone:
      break;
  }
  if (f.writeProtected) {
    uint16_t e = writeProtect(f.drive, true);
    // An ignored write-protect error claims that all bytes were written, though the file is
    // unchanged.
    if (e != kIgnored) return dos_.fail(r, e);
    r.ax = uint16_t(n);
    return Dos::succeed(r);
  }
  int fd = f.fd;
  long done = 0;
  uint16_t e;
  if (n == 0) {
    // A write of nothing cuts the file at the position.
    e = hostCall(f.drive, true, true, [&] {
      // With the position at 100, a file of 500 bytes is cut to 100; with the position at 800, it
      // grows to 800.
      off_t at = lseek(fd, 0, SEEK_CUR);
      return at < 0 ? -1L : long(ftruncate(fd, at));
    }, nullptr);
  } else {
    e = hostCall(f.drive, true, true, [&] {
      size_t total = 0;
      while (total < n) {
        ssize_t k = ::write(fd, buf + total, n - total);
        if (k < 0 && errno == EINTR) continue;
        if (k < 0 && errno == ENOSPC) break;  // a full disk shows as a short count
        if (k < 0) return total ? long(total) : -1L;
        total += size_t(k);
      }
      return long(total);
    }, &done);
  }
  // Ignoring the error means the program is told that everything was written.
  if (e == kIgnored) done = long(n);
  else if (e) return dos_.fail(r, e);
  // Clears bit 0x40 of the information word that ioctl reports for this file.
  f.written = true;
  r.ax = uint16_t(done);
  Dos::succeed(r);
}

void FileSystem::remove(Regs& r) {
  Path p = parse(readName(r.ds, r.dx), kErrFileNotFound);
  if (p.error) return dos_.fail(r, p.error);
  if (p.device != Device::kNone || p.isDir) return dos_.fail(r, kErrAccessDenied);
  if (p.name.empty()) return dos_.fail(r, kErrPathNotFound);
  if (!p.exists) return dos_.fail(r, kErrFileNotFound);
  if (p.drive == kSystemDrive) return failOrIgnore(r, writeProtect(p.drive, false), kErrWriteProtect);
  // The host asks only for write permission on the directory, but DOS refuses to delete a
  // read-only file.
  if (!userMay(p.st, S_IWUSR)) return dos_.fail(r, kErrAccessDenied);
  std::string path = p.hostPath();
  bool absent;
  if (isPrivateName(p.name) && !ownOrAbsent(path, &absent)) return dos_.fail(r, kErrAccessDenied);
  // Comes before unlink because the stamp is found by the real path, which can no longer be
  // resolved once the file is gone.
  forgetStamp(path);
  uint16_t e = hostCall(p.drive, true, false, [&] { return long(unlink(path.c_str())); }, nullptr);
  if (e) return failOrIgnore(r, e, kErrAccessDenied);
  temporaries_.erase(path);
  // The mode is kept for the name. When a program deletes a 0640 file and then creates or renames
  // another to that name, the new one becomes 0640 again.
  names_.departed(p.hostDir, p.hostName, p.st.st_mode);
  Dos::succeed(r);
}

void FileSystem::seek(Regs& r) {
  int s = sftOf(r.bx);
  if (s < 0) return dos_.fail(r, kErrInvalidHandle);
  if (r.al() > 2) return dos_.fail(r, kErrInvalidFunction);
  OpenFile& f = table_.at(uint8_t(s));
  if (f.device != Device::kNone) {
    r.ax = r.dx = 0;
    return Dos::succeed(r);
  }
  uint32_t raw = uint32_t(r.cx) << 16 | r.dx;
  // CX:DX is unsigned from the start of the file and signed otherwise. FFFF:FFF6 means 4294967286
  // with AL 0, but -10 with AL 1 or 2.
  off_t offset = r.al() == 0 ? off_t(raw) : off_t(int32_t(raw));
  int whence = r.al() == 0 ? SEEK_SET : r.al() == 1 ? SEEK_CUR : SEEK_END;
  int fd = f.fd;
  long pos = 0;
  uint16_t e = hostCall(f.drive, false, true, [&] { return long(lseek(fd, offset, whence)); }, &pos);
  // A seek has to return a position, so an ignored error cannot pass for success.
  if (e == kIgnored) e = kErrGeneralFailure;
  if (e) return dos_.fail(r, e);
  // DX:AX holds 32 bits, so a position beyond that is reported as FFFF:FFFF.
  uint32_t p32 = pos > 0xFFFFFFFFL ? 0xFFFFFFFFu : uint32_t(pos);
  r.ax = uint16_t(p32);
  r.dx = uint16_t(p32 >> 16);
  Dos::succeed(r);
}

void FileSystem::attributes(Regs& r) {
  if (r.al() > 1) return dos_.fail(r, kErrInvalidFunction);
  Path p = parse(readName(r.ds, r.dx), kErrFileNotFound);
  if (p.error) return dos_.fail(r, p.error);
  if (!p.exists) return dos_.fail(r, p.name.empty() ? kErrPathNotFound : kErrFileNotFound);
  if (p.device != Device::kNone) {
    if (r.al() == 1) return dos_.fail(r, kErrAccessDenied);
    r.cx = r.ax = 0;
    return Dos::succeed(r);
  }
  if (p.name.empty() && p.dirs.empty()) {
    if (r.al() == 1) return dos_.fail(r, kErrAccessDenied);
    r.cx = r.ax = 0x10;  // the root
    return Dos::succeed(r);
  }
  // Files of the system drive are never hidden: the empty name skips the test for a leading dot.
  uint8_t now = attributesOf(p.drive == kSystemDrive ? std::string() : p.hostName, p.st);
  if (r.al() == 0) {
    r.cx = r.ax = now;
    return Dos::succeed(r);
  }
  // The directory bit can't be changed, so it must match what the entry is; the volume label bit
  // is always refused.
  if ((r.cx & 0x08) || (r.cx & 0x10) != (now & 0x10)) return dos_.fail(r, kErrAccessDenied);
  if (p.drive == kSystemDrive) return failOrIgnore(r, writeProtect(p.drive, false), kErrWriteProtect);
  if (p.isDir || ((r.cx & 1) == (now & 1))) return Dos::succeed(r);  // hidden and archive follow the host
  // Setting read-only drops the write bits of all, 0664 to 0444. Clearing it returns only the
  // owner's, 0444 to 0644.
  mode_t mode = (r.cx & 1) ? (p.st.st_mode & 07555) : (p.st.st_mode | S_IWUSR);
  std::string path = p.hostPath();
  uint16_t e = hostCall(p.drive, true, false, [&] { return long(chmod(path.c_str(), mode)); }, nullptr);
  if (e) return failOrIgnore(r, e, kErrAccessDenied);
  Dos::succeed(r);
}

void FileSystem::ioctl(Regs& r) {
  uint8_t sub = r.al();
  if (sub == 0x08 || sub == 0x09) {
    // BL counts from 1 for A:, with 0 for the current drive, while drives are numbered from 0
    // here.
    uint8_t drive = r.bl() == 0 ? currentDrive_ : uint8_t(r.bl() - 1);
    if (!validDrive(drive)) return dos_.fail(r, kErrInvalidDrive);
    if (sub == 0x08) r.ax = 1;  // fixed
    else r.dx = 0;              // local
    return Dos::succeed(r);
  }
  int s = sftOf(r.bx);
  if (s < 0) return dos_.fail(r, kErrInvalidHandle);
  OpenFile& f = table_.at(uint8_t(s));
  switch (sub) {
    case 0x00: {
      uint16_t info;
      switch (f.device) {
        case Device::kCon: info = 0x80D3; break;
        case Device::kNul: info = 0x80C4; break;
        case Device::kAux: info = 0x80C0; break;
        case Device::kPrn: info = 0xA0C0; break;
        // A disk file shows its drive number, plus 0x40 until it is written to: on C: that is 0x42
        // at first and 0x02 afterwards.
        default: info = uint16_t(f.drive | (f.written ? 0 : 0x40)); break;
      }
      if (f.device != Device::kNone && f.raw) info |= 0x20;
      r.dx = r.ax = info;
      return Dos::succeed(r);
    }
    case 0x01:
      if (f.device == Device::kNone || r.dh() != 0) return dos_.fail(r, kErrInvalidFunction);
      // Only the raw bit can be changed; it reaches the console's read and shows again in the
      // information word.
      f.raw = (r.dl() & 0x20) != 0;
      return Dos::succeed(r);
    case 0x06: {
      bool ready = true;
      if (f.device == Device::kCon) ready = dos_.pc().host().console().inputReady();
      else if (f.device == Device::kNone) {
        struct stat st;
        off_t at = lseek(f.fd, 0, SEEK_CUR);
        // A file has input ready as long as the position is before its end.
        ready = fstat(f.fd, &st) == 0 && at < st.st_size;
      } else ready = false;
      r.al() = ready ? 0xFF : 0x00;
      return Dos::succeed(r);
    }
    case 0x07:
      r.al() = 0xFF;
      return Dos::succeed(r);
    case 0x0A:
      r.dx = 0;
      return Dos::succeed(r);
    default:
      return dos_.fail(r, kErrInvalidFunction);
  }
}

// Both handles then refer to one entry, and so share the file position and the raw and written
// flags.
void FileSystem::duplicate(Regs& r) {
  int s = sftOf(r.bx);
  if (s < 0) return dos_.fail(r, kErrInvalidHandle);
  if (freeHandle() < 0) return dos_.fail(r, kErrTooManyOpenFiles);
  openOnHandle(r, uint8_t(s));
}

void FileSystem::forceDuplicate(Regs& r) {
  int s = sftOf(r.bx);
  uint16_t count;
  uint32_t table = jft(&count);
  // CX need not be open, but it must lie inside the table, since its byte is overwritten below.
  if (s < 0 || r.cx >= count) return dos_.fail(r, kErrInvalidHandle);
  // Without this, the close below would close the very file that is to be duplicated.
  if (r.cx == r.bx) return Dos::succeed(r);
  int old = sftOf(r.cx);
  if (old >= 0) closeSystemHandle(uint8_t(old));
  dos_.pc().mem.wb(table + r.cx, uint8_t(s));
  table_.addRef(uint8_t(s));
  Dos::succeed(r);
}

void FileSystem::rename(Regs& r) {
  Path from = parse(readName(r.ds, r.dx), kErrFileNotFound);
  if (from.error) return dos_.fail(r, from.error);
  Path to = parse(readName(r.es, r.di), kErrPathNotFound);
  if (to.error) return dos_.fail(r, to.error);
  if (from.drive != to.drive) return dos_.fail(r, kErrNotSameDevice);
  if (from.device != Device::kNone || to.device != Device::kNone) return dos_.fail(r, kErrAccessDenied);
  if (from.name.empty()) return dos_.fail(r, kErrPathNotFound);
  if (!from.exists) return dos_.fail(r, kErrFileNotFound);
  // DOS never renames over an existing file, while the host's rename would silently replace it.
  if (to.name.empty() || to.exists || to.hidden) return dos_.fail(r, kErrAccessDenied);
  if (from.drive == kSystemDrive) return failOrIgnore(r, writeProtect(from.drive, false), kErrWriteProtect);
  std::string a = from.hostPath(), b = to.hostPath();
  // Done while the old name can still be resolved to its real path.
  if (!from.isDir) forgetStamp(a);
  uint16_t e = hostCall(from.drive, true, false, [&] { return long(::rename(a.c_str(), b.c_str())); }, nullptr);
  if (e) return failOrIgnore(r, e, kErrAccessDenied);
  names_.departed(from.hostDir, from.hostName, from.isDir ? 0 : from.st.st_mode);
  names_.remember(to.hostDir, to.hostName, to.name);
  // Saving through a temporary file: the new file takes the permissions of the one it replaces,
  // a temporary that replaces none those of a new file.
  mode_t kept = names_.takeMode(to.hostDir, to.hostName);
  bool temporary = temporaries_.erase(a) > 0;
  // A kept mode goes first. A temporary without one gets the mode of a new file: with a umask of
  // 022, 0666 becomes 0644.
  if (!from.isDir && (kept || temporary)) chmod(b.c_str(), kept ? kept : 0666 & ~umask_);
  if (!from.isDir) noteStamp(b);
  Dos::succeed(r);
}

void FileSystem::fileTime(Regs& r) {
  if (r.al() > 1) return dos_.fail(r, kErrInvalidFunction);
  int s = sftOf(r.bx);
  if (s < 0) return dos_.fail(r, kErrInvalidHandle);
  OpenFile& f = table_.at(uint8_t(s));
  if (f.device != Device::kNone) {
    // A device reports the current time, and setting its time succeeds without effect.
    if (r.al() == 0) toDosTime(std::time(nullptr), &r.cx, &r.dx);
    return Dos::succeed(r);
  }
  if (r.al() == 0) {
    struct stat st;
    if (fstat(f.fd, &st) != 0) return dos_.fail(r, kErrInvalidHandle);
    toDosTime(st.st_mtime, &r.cx, &r.dx);
    return Dos::succeed(r);
  }
  if (f.writeProtected) return failOrIgnore(r, writeProtect(f.drive, false), kErrWriteProtect);
  timespec times[2];
  times[0].tv_sec = 0;
  // Only the modification time is set; the access time stays.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = fromDosTime(r.cx, r.dx);
  times[1].tv_nsec = 0;
  int fd = f.fd;
  uint16_t e = hostCall(f.drive, true, false, [&] { return long(futimens(fd, times)); }, nullptr);
  if (e) return failOrIgnore(r, e, kErrAccessDenied);
  Dos::succeed(r);
}

// True means the caller should try again. False means the registers already hold the failure;
// ignore is treated as a failure here too.
bool FileSystem::printerNotReady(Regs& r) {
  uint8_t action = dos_.criticalError(0x81, 0, 0x02);
  if (action == 1) return true;
  dos_.fail(r, action == 3 ? kErrFailOnInt24 : kErrNotReady);
  return false;
}

void FileSystem::commit(Regs& r) {
  int s = sftOf(r.bx);
  if (s < 0) return dos_.fail(r, kErrInvalidHandle);
  OpenFile& f = table_.at(uint8_t(s));
  // The printer's job ends here: a command that failed it makes the printer not ready. The
  // job is over, so a retry cannot print it again: it fails as well.
  if (f.device == Device::kPrn && !printer_.finish()) {
    if (printerNotReady(r)) dos_.fail(r, kErrNotReady);
    return;
  }
  // Devices and write-protected files have nothing to bring to disk.
  if (f.device == Device::kNone && !f.writeProtected) {
    int fd = f.fd;
    uint16_t e = hostCall(f.drive, true, true, [&] { return long(fsync(fd)); }, nullptr);
    if (e && e != kIgnored) return dos_.fail(r, e);
  }
  Dos::succeed(r);
}

}  // namespace dos
