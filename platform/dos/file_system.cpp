/*
 * Translates DOS names into host paths and carries out the drive and directory calls of INT 21h on
 * the host's directories. A handler reads the name from the program's memory and has parse split
 * it, apply the drive's current directory and look the parts up on the host; it then checks the
 * resulting Path and does its work through hostCall, which turns host errors into DOS codes or an
 * INT 24h dialogue. The current drive, the current directory of each drive and the remembered name
 * pairs are shared by these steps. install must run first, since it fills the drive map that
 * lookups depend on and registers the handlers.
 */
#include "platform/dos/file_system.h"

#include <strings.h>

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/dos/names.h"

namespace dos {

namespace {

// An empty name gives the directory itself, which Path::hostPath relies on when a path names a
// directory. The root is handled apart so that "/" and "a" give "/a" and not "//a".
std::string joinHost(const std::string& dir, const std::string& name) {
  if (name.empty()) return dir;
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// Stops at the root: "/a/b" gives "/a", while "/a" and "/" both give "/".
std::string parentOf(const std::string& hostDir) {
  size_t slash = hostDir.rfind('/');
  if (slash == 0 || slash == std::string::npos) return "/";
  return hostDir.substr(0, slash);
}

// DOS keeps a current directory of at most 63 characters behind "X:\"; the first letter a
// substitute drive may take comes after the hard disks C: and D:.
constexpr size_t kMaxCurrentDirectory = 63;
constexpr char kFirstSubstitute = 'E';

// Counts the separators between the names but not the leading "X:\", so it can be compared with
// kMaxCurrentDirectory: "AB" and "C" count 4, as in "AB\C".
size_t DirectoryPathLength(const std::vector<std::string>& dirs) {
  size_t n = 0;
  for (const std::string& d : dirs) n += d.size() + (n ? 1 : 0);
  return n;
}

// Leading, doubled and trailing slashes yield no empty parts: "/a//b/" gives "a" and "b".
std::vector<std::string> splitHost(const std::string& path) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    if (end > pos) out.push_back(path.substr(pos, end - pos));
    pos = end + 1;
  }
  return out;
}

}  // namespace

FileSystem::FileSystem(Dos& dos) : dos_(dos) {}
FileSystem::~FileSystem() = default;

// The backslash of "X:\" already separates the first part, so one is added before the name only
// when there are directories: "C:\F", but "C:\A\F".
std::string FileSystem::Path::canonical() const {
  std::string s(1, char('A' + drive));
  s += ":\\";
  for (size_t i = 0; i < dirs.size(); ++i) {
    if (i) s += '\\';
    s += dirs[i];
  }
  if (!name.empty()) {
    if (!dirs.empty()) s += '\\';
    s += name;
  }
  return s;
}

// For a program on Z: this is its host file, which may be empty. For a path that names a directory
// hostName is empty, and the result is hostDir.
std::string FileSystem::Path::hostPath() const {
  if (program) return program->hostFile;
  return joinHost(hostDir, hostName);
}

// Takes a raw drive number from a program: numbers beyond 25 turn into characters that are no key
// in either map, so they are refused without a range check.
bool FileSystem::validDrive(uint8_t drive) const {
  char letter = char('A' + drive);
  return drive == kSystemDrive || drives_.roots.count(letter) > 0 || substitutes_.count(letter) > 0;
}

// A configured drive is looked up before a substitute one. Z: and unknown drives give an empty
// string, so callers deal with Z: before they use the root.
std::string FileSystem::rootOf(uint8_t drive) const {
  char letter = char('A' + drive);
  if (auto it = drives_.roots.find(letter); it != drives_.roots.end()) return it->second;
  if (auto it = substitutes_.find(letter); it != substitutes_.end()) return it->second;
  return std::string();
}

char FileSystem::ownerOf(char letter) const {
  auto it = substitutes_.find(letter);
  return it == substitutes_.end() ? letter : driveOfHostPath(drives_, it->second);
}

std::string FileSystem::readName(uint16_t seg, uint16_t off) const {
  return dos_.pc().mem.readString(FarPtr(seg, off).linear(), 260);
}

// The callback marks entries that belong to another drive. With C: at "/home/me" and D: at "/", a
// scan of "/home" for D: finds that "me" belongs to C:. Callers take a null result as a directory
// that cannot be read, and repeat a failed lookup with force set before they give a name up.
NameMemory::Dir* FileSystem::scanDir(uint8_t drive, const std::string& hostDir, bool force) {
  char letter = ownerOf(char('A' + drive));
  return names_.scan(hostDir, force, [this, letter](const std::string& path) {
    return driveOfHostPath(drives_, path) != letter;
  });
}

// Callers must look at error first, because the other fields are only partly filled when it is
// set. A last name that does not exist is no error: exists stays false and hostName holds the host
// name to create. Example: "..\X.TXT" with the current directory \A\B starts from A, B, drops B
// and ends with dirs = A and name = X.TXT.
FileSystem::Path FileSystem::parse(const std::string& text, uint16_t badName, bool wildcards) {
  Path p;
  std::string_view rest(text);
  p.drive = currentDrive_;
  if (rest.size() >= 2 && rest[1] == ':') {
    // Clearing bit 5 folds lower case to upper case: 'c' (63h) becomes 'C' (43h). What is not a
    // letter fails the range check that follows.
    char c = char(rest[0] & ~0x20);
    if (c < 'A' || c > 'Z') {
      p.error = kErrPathNotFound;
      return p;
    }
    p.drive = uint8_t(c - 'A');
    rest.remove_prefix(2);
  }
  if (!validDrive(p.drive)) {
    p.error = kErrPathNotFound;
    return p;
  }
  std::vector<std::string> comps;
  if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) {
    rest.remove_prefix(1);
  } else {
    // A name without a leading separator starts from the directory of its own drive, so "D:X" uses
    // D:'s even while C: is current. A drive not used yet gets an empty list, which is its root.
    comps = cwd_[p.drive];
  }
  std::vector<std::string_view> raw;
  while (!rest.empty()) {
    size_t cut = rest.find_first_of("\\/");
    raw.push_back(rest.substr(0, cut));
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
    // A trailing separator leaves an empty last part. "A\" becomes "A" and "", so "A" is not the
    // last part and counts as a directory, and name stays empty. An empty part anywhere else is an
    // error.
    if (rest.empty()) raw.push_back(std::string_view());
  }
  bool endsWithName = false;
  for (size_t i = 0; i < raw.size(); ++i) {
    bool last = i + 1 == raw.size();
    std::string_view part = raw[i];
    if (part.empty()) {
      if (last) break;
      p.error = kErrPathNotFound;
      return p;
    }
    if (part == ".") continue;
    if (part == "..") {
      // Going above the root is refused; it does not stay at the root.
      if (comps.empty()) {
        p.error = kErrPathNotFound;
        return p;
      }
      comps.pop_back();
      continue;
    }
    auto c = parseComponent(part, wildcards && last);
    if (!c) {
      // Only the last part gets the caller's error code, and only there are wildcards accepted; a
      // bad directory name is path not found.
      p.error = last ? badName : uint16_t(kErrPathNotFound);
      return p;
    }
    comps.push_back(*c);
    endsWithName = last;
  }
  if (endsWithName) {
    p.name = comps.back();
    comps.pop_back();
  }
  p.dirs = std::move(comps);
  // Devices are recognised before any directory is looked up, so a device name counts as existing
  // even behind directories that do not exist.
  if (!p.name.empty() && !hasWildcards(p.name)) p.device = deviceNamed(p.name);
  if (p.device != Device::kNone) {
    p.exists = true;
    return p;
  }

  // Z: has no directories and never touches the host's tree: a name either is a registered program
  // or does not exist.
  if (p.drive == kSystemDrive) {
    if (!p.dirs.empty()) {
      p.error = kErrPathNotFound;
    } else if (p.name.empty()) {
      p.exists = p.isDir = true;
      p.st.st_mode = S_IFDIR | 0555;
    } else if (!hasWildcards(p.name)) {
      p.program = dos_.findProgram(p.name);
      p.hostName = p.name;
      p.exists = p.program != nullptr;
      if (p.program) {
        // Size and times come from the host file when there is one and are zero otherwise. The
        // mode is set afterwards in both cases, so the file shows as read-only whatever the host
        // file's permissions are.
        if (p.program->hostFile.empty() || stat(p.program->hostFile.c_str(), &p.st) != 0) {
          p.st = {};
        }
        p.st.st_mode = S_IFREG | 0444;
      }
    }
    return p;
  }

  // A return inside this block leaves only the disk work; parse goes on to return p with what has
  // been filled in so far.
  onDisk([&] {
    std::string host = rootOf(p.drive);
    for (const std::string& d : p.dirs) {
      std::string next;
      // The first pass uses what is remembered of the directory. If the name is not there, or stat
      // no longer finds a directory under it, the second pass forces a scan, so that changes made
      // by other host programs are noticed.
      for (bool force : {false, true}) {
        NameMemory::Dir* dir = scanDir(p.drive, host, force);
        if (!dir) break;
        bool present;
        std::string h = names_.hostNameFor(*dir, d, &present);
        struct stat st;
        if (present && stat(joinHost(host, h).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
          next = joinHost(host, h);
          break;
        }
      }
      if (next.empty()) {
        p.error = kErrPathNotFound;
        return;
      }
      host = next;
    }
    if (p.name.empty()) {
      p.hostDir = host;
      p.exists = p.isDir = stat(host.c_str(), &p.st) == 0;
      return;
    }
    p.hostDir = host;
    // A pattern has no single host file: hostDir is set for the caller's search, and exists stays
    // false.
    if (hasWildcards(p.name)) return;
    for (bool force : {false, true}) {
      NameMemory::Dir* dir = scanDir(p.drive, host, force);
      if (!dir) {
        p.error = kErrPathNotFound;
        return;
      }
      bool present;
      p.hostName = names_.hostNameFor(*dir, p.name, &present);
      if (present && stat(p.hostPath().c_str(), &p.st) == 0) {
        p.exists = true;
        p.isDir = S_ISDIR(p.st.st_mode);
        return;
      }
    }
    // lstat does not follow links, so a symbolic link whose target is missing also counts as
    // hidden, although stat found nothing there.
    struct stat st;
    // Something there that this drive does not show (another drive's subtree, a device node):
    // DOS must not create over it.
    if (lstat(p.hostPath().c_str(), &st) == 0) p.hidden = true;
  });
  return p;
}

// hostPath must lie at or below the drive's root, since the root's length is cut off its front. On
// false, out holds only the parts translated so far.
bool FileSystem::dosComponents(uint8_t drive, const std::string& hostPath, std::vector<std::string>* out) {
  std::string root = rootOf(drive);
  std::string rel = root == "/" ? hostPath : hostPath.substr(root.size());
  std::string host = root;
  out->clear();
  bool ok = true;
  onDisk([&] {
    for (const std::string& comp : splitHost(rel)) {
      NameMemory::Dir* dir = scanDir(drive, host, false);
      if (!dir) {
        ok = false;
        return;
      }
      auto it = dir->hostToDos.find(comp);
      // A name can still have its DOS alias after it has left the directory, so both the alias and
      // the presence are checked, and checked again after a forced scan.
      if (it == dir->hostToDos.end() || !dir->present.count(comp)) {
        dir = scanDir(drive, host, true);
        it = dir ? dir->hostToDos.find(comp) : it;
        if (!dir || it == dir->hostToDos.end() || !dir->present.count(comp)) {
          ok = false;
          return;
        }
      }
      out->push_back(it->second);
      host = joinHost(host, comp);
    }
  });
  return ok;
}

bool FileSystem::setCurrentFromHost(const std::string& hostDir) {
  // The drive roots are real paths, so symbolic links are resolved here before the two are
  // compared. The current drive and directory stay as they were when any step up to the
  // translation fails.
  char* real = realpath(hostDir.c_str(), nullptr);
  if (!real) return false;
  std::string path = real;
  std::free(real);
  char letter = driveOfHostPath(drives_, path);
  if (!letter) return false;
  uint8_t drive = uint8_t(letter - 'A');
  std::vector<std::string> comps;
  if (!dosComponents(drive, path, &comps)) return false;
  if (DirectoryPathLength(comps) > kMaxCurrentDirectory) {
    std::vector<std::string> there;
    // When no letter is left, the long path stays on its own drive; parse can still use it, but
    // currentDirectory reports just its first 63 characters.
    if (char substitute = substituteFor(path, &there)) {
      drive = uint8_t(substitute - 'A');
      comps = std::move(there);
    }
  }
  currentDrive_ = drive;
  cwd_[drive] = std::move(comps);
  return true;
}

char FileSystem::substituteFor(const std::string& hostDir, std::vector<std::string>* comps) {
  // The substitute nearest above the directory, when the path from it fits.
  char best = 0;
  size_t bestLength = 0;
  for (const auto& [letter, root] : substitutes_) {
    // The slash test keeps "/a/bc" from counting as below "/a/b". A directory shorter than the
    // root already fails the comparison, so the index stays within the string.
    bool under = hostDir == root || (hostDir.compare(0, root.size(), root) == 0 && hostDir[root.size()] == '/');
    if (under && root.size() >= bestLength) {
      best = letter;
      bestLength = root.size();
    }
  }
  if (best && dosComponents(uint8_t(best - 'A'), hostDir, comps) &&
      DirectoryPathLength(*comps) <= kMaxCurrentDirectory) {
    return best;
  }
  // The new drive has the directory itself as its root, so its path there is empty. comps is
  // cleared because the attempt above may have left names in it.
  for (char letter = kFirstSubstitute; letter <= 'Y'; ++letter) {
    if (drives_.roots.count(letter) || substitutes_.count(letter)) continue;
    substitutes_[letter] = hostDir;
    comps->clear();
    return letter;
  }
  return 0;
}

void FileSystem::install() {
  drives_ = dos_.config().drives;
  // The roots must be resolved before setCurrentFromHost compares them with a real path. A root
  // that cannot be resolved stays as configured.
  for (auto& [letter, root] : drives_.roots) {
    if (char* real = realpath(root.c_str(), nullptr)) {
      root = real;
      std::free(real);
    }
  }
  printer_.configure(dos_.config().printer);
  // This is the fallback for a working directory that no drive shows: C: if mapped, else the
  // lowest mapped letter, else Z:.
  currentDrive_ = drives_.roots.count('C') ? 2 : drives_.roots.empty() ? kSystemDrive : uint8_t(drives_.roots.begin()->first - 'A');
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf)) setCurrentFromHost(buf);

  Dos& d = dos_;
  d.setFunction(0x0E, [this](Regs& r) { selectDrive(r); });
  d.setFunction(0x19, [this](Regs& r) { r.al() = currentDrive_; });
  d.setFunction(0x1A, [this](Regs& r) { dos_.setDta(FarPtr(r.ds, r.dx)); });
  d.setFunction(0x2F, [this](Regs& r) {
    FarPtr p = dos_.dta();
    r.es = p.seg;
    r.bx = p.off;
  });
  d.setFunction(0x36, [this](Regs& r) { freeSpace(r); });
  d.setFunction(0x39, [this](Regs& r) { makeDirectory(r); });
  d.setFunction(0x3A, [this](Regs& r) { removeDirectory(r); });
  d.setFunction(0x3B, [this](Regs& r) { changeDirectory(r); });
  d.setFunction(0x3C, [this](Regs& r) { create(r, 0); });
  d.setFunction(0x3D, [this](Regs& r) { open(r); });
  d.setFunction(0x3E, [this](Regs& r) { close(r); });
  d.setFunction(0x3F, [this](Regs& r) { read(r); });
  d.setFunction(0x40, [this](Regs& r) { write(r); });
  d.setFunction(0x41, [this](Regs& r) { remove(r); });
  d.setFunction(0x42, [this](Regs& r) { seek(r); });
  d.setFunction(0x43, [this](Regs& r) { attributes(r); });
  d.setFunction(0x44, [this](Regs& r) { ioctl(r); });
  d.setFunction(0x45, [this](Regs& r) { duplicate(r); });
  d.setFunction(0x46, [this](Regs& r) { forceDuplicate(r); });
  d.setFunction(0x47, [this](Regs& r) { currentDirectory(r); });
  d.setFunction(0x4E, [this](Regs& r) { findFirst(r); });
  d.setFunction(0x4F, [this](Regs& r) { findNext(r); });
  d.setFunction(0x56, [this](Regs& r) { rename(r); });
  d.setFunction(0x57, [this](Regs& r) { fileTime(r); });
  d.setFunction(0x5A, [this](Regs& r) { create(r, 1); });
  d.setFunction(0x5B, [this](Regs& r) { create(r, 2); });
  d.setFunction(0x60, [this](Regs& r) { trueName(r); });
  d.setFunction(0x68, [this](Regs& r) { commit(r); });
  d.setFunction(0x7F, [this](Regs& r) { hostFiles(r); });
  // umask gives the old mask only in exchange for a new one, so the old one is put back at once.
  mode_t mask = umask(022);
  umask(mask);
  umask_ = mask;
}

void FileSystem::setPrinter(std::string target) { printer_.configure(std::move(target)); }

// FFh marks a free entry. Each of the five handles takes a reference of its own, so CON is counted
// three times and closing one of its handles leaves the others usable.
std::array<uint8_t, 20> FileSystem::standardHandles() {
  std::array<uint8_t, 20> jft;
  jft.fill(0xFF);
  jft[0] = jft[1] = jft[2] = FileTable::kCon;
  jft[3] = FileTable::kAux;
  jft[4] = FileTable::kPrn;
  for (int i = 0; i < 5; ++i) table_.addRef(jft[i]);
  return jft;
}

void FileSystem::duplicateSystemHandle(uint8_t sft) {
  if (table_.inUse(sft)) table_.addRef(sft);
}

void FileSystem::closeSystemHandle(uint8_t sft) {
  if (!table_.inUse(sft)) return;
  // f refers into the table, so the printer and stamp work comes before the release. The stamp is
  // taken only when the last reference to a file opened for writing goes away.
  const OpenFile& f = table_.at(sft);
  if (f.device == Device::kPrn) printer_.finish();
  // What DOS wrote is what the file holds now.
  if (f.refs == 1 && f.fd >= 0 && f.access() != 0 && !f.writeProtected) noteStamp(f.hostPath, f.fd);
  table_.release(sft);
}

// A missing file is not an error here; callers learn of it from exists. A device gives its bare
// name without a drive.
FileSystem::Resolved FileSystem::resolve(const std::string& dosName) {
  Path p = parse(dosName, kErrFileNotFound);
  if (p.error) return Resolved{p.error, "", "", false};
  if (p.device != Device::kNone) return Resolved{0, p.name, "", true};
  return Resolved{0, p.canonical(), p.hostPath(), p.exists};
}

std::string FileSystem::hostArgumentToDos(const std::string& hostPath) {
  if (hostPath.empty()) return hostPath;
  uint8_t drive = currentDrive_;
  std::string host, rest, out;
  if (hostPath[0] == '/') {
    char letter = driveOfHostPath(drives_, hostPath);
    if (!letter) return hostPath;
    drive = uint8_t(letter - 'A');
    host = rootOf(drive);
    // With C: at "/home/me", "/home/me/notes.txt" loses 9 characters and leaves "notes.txt". The
    // minimum covers the root itself, which is one character shorter than the cut.
    rest = host == "/" ? hostPath.substr(1) : hostPath.substr(std::min(hostPath.size(), host.size() + 1));
    out = std::string(1, letter) + ":\\";
  } else {
    // On Z: there is no host directory to start from, so a relative argument is handed back
    // unchanged.
    Path here = parse(".", kErrPathNotFound);
    if (here.error || here.hostDir.empty()) return hostPath;
    host = here.hostDir;
    rest = hostPath;
  }
  bool trailing = !rest.empty() && rest.back() == '/';
  std::vector<std::string> parts = splitHost(rest);
  bool lost = false;
  onDisk([&] {
    for (size_t i = 0; i < parts.size(); ++i) {
      const std::string& comp = parts[i];
      if (i) out += '\\';
      // After a part that was not found the host directory is unknown, so the remaining parts are
      // copied as they are. Until then ".." also moves the lookup up, so that the next part is
      // sought in the right directory.
      if (lost || comp == "." || comp == "..") {
        out += comp;
        if (!lost && comp == "..") host = parentOf(host);
        continue;
      }
      const std::string* dosName = nullptr;
      for (bool force : {false, true}) {
        NameMemory::Dir* dir = scanDir(drive, host, force);
        if (!dir) break;
        auto it = dir->hostToDos.find(comp);
        if (it != dir->hostToDos.end() && dir->present.count(comp)) {
          // The pointer leads into the scanned directory's own map, so it is used before the next
          // scan.
          dosName = &it->second;
          break;
        }
      }
      if (dosName) {
        // A name DOS can hold as it is keeps the user's spelling; others become their alias.
        out += strcasecmp(dosName->c_str(), comp.c_str()) == 0 ? comp : *dosName;
        host = joinHost(host, comp);
      } else {
        out += comp;  // DOS reports a bad name when it is used
        lost = true;
      }
    }
  });
  // A path that is only a root already ends in a backslash and gets no second one.
  if (trailing && !parts.empty()) out += '\\';
  return out;
}

// --- Drives and directories ---

void FileSystem::selectDrive(Regs& r) {
  // An invalid drive is ignored, as this function has no error result; a program notices by asking
  // for the current drive. AL reports 26 drives either way.
  if (validDrive(r.dl())) currentDrive_ = r.dl();
  r.al() = 26;
}

void FileSystem::freeSpace(Regs& r) {
  uint8_t drive = r.dl() == 0 ? currentDrive_ : uint8_t(r.dl() - 1);
  if (!validDrive(drive)) {
    r.ax = 0xFFFF;
    return;
  }
  uint64_t freeBytes = 0, totalBytes = 0;
  // Z:, and a drive whose statvfs fails, report no space at all rather than an error.
  if (drive != kSystemDrive) {
    struct statvfs vfs;
    int rc = -1;
    std::string root = rootOf(drive);
    onDisk([&] { rc = statvfs(root.c_str(), &vfs); });
    if (rc == 0) {
      freeBytes = uint64_t(vfs.f_bavail) * vfs.f_frsize;
      totalBytes = uint64_t(vfs.f_blocks) * vfs.f_frsize;
    }
  }
  // 512-byte sectors, clusters of up to 32 KB (so that their size fits in 16 bits), at most
  // FFFFh of them: the free bytes come out right to the cluster up to 2 GB.
  uint16_t spc = 1;
  while (spc < 64 && freeBytes / (uint64_t(spc) * 512) > 0xFFFF) spc = uint16_t(spc * 2);
  // Example: 1 GB free doubles up to 64 sectors, a cluster of 32768 bytes, and gives 32768
  // clusters. With 4 GB free the size stops there too, and the 131072 clusters are cut to FFFFh,
  // just under 2 GB.
  uint64_t cluster = uint64_t(spc) * 512;
  uint64_t freeClusters = freeBytes / cluster, totalClusters = totalBytes / cluster;
  if (freeClusters > 0xFFFF) freeClusters = 0xFFFF;
  if (totalClusters > 0xFFFF) totalClusters = 0xFFFF;
  if (totalClusters < freeClusters) totalClusters = freeClusters;
  r.ax = spc;
  r.bx = uint16_t(freeClusters);
  r.cx = 512;
  r.dx = uint16_t(totalClusters);
}

void FileSystem::makeDirectory(Regs& r) {
  Path p = parse(readName(r.ds, r.dx), kErrPathNotFound);
  if (p.error) return dos_.fail(r, p.error);
  // An empty name means a root or a path ending in a separator or dots. Hidden entries are refused
  // as well, since the host has something there that DOS cannot see.
  if (p.name.empty() || p.device != Device::kNone || p.exists || p.hidden) {
    return dos_.fail(r, kErrAccessDenied);
  }
  if (p.drive == kSystemDrive) return failOrIgnore(r, writeProtect(p.drive, false), kErrWriteProtect);
  std::string path = p.hostPath();
  uint16_t e = hostCall(p.drive, true, false, [&] { return long(mkdir(path.c_str(), 0777)); }, nullptr,
                        kErrPathNotFound);
  // parse found nothing, but the host may have created the name since then; the program gets the
  // same answer as for a name that existed from the start.
  if (e == kErrFileExists) e = kErrAccessDenied;
  if (e) return failOrIgnore(r, e, kErrAccessDenied);
  names_.remember(p.hostDir, p.hostName, p.name);
  Dos::succeed(r);
}

void FileSystem::removeDirectory(Regs& r) {
  Path p = parse(readName(r.ds, r.dx), kErrPathNotFound);
  if (p.error) return dos_.fail(r, p.error);
  if (!p.exists || !p.isDir) return dos_.fail(r, kErrPathNotFound);
  // The last directory may be in name or, after a trailing separator, already in dirs; joining
  // both makes the comparison with the current directory independent of how it was written.
  std::vector<std::string> full = p.dirs;
  if (!p.name.empty()) full.push_back(p.name);
  if (full.empty()) return dos_.fail(r, kErrAccessDenied);  // a root
  if (full == cwd_[p.drive]) return dos_.fail(r, kErrRemoveCurrentDir);
  if (p.drive == kSystemDrive) return failOrIgnore(r, writeProtect(p.drive, false), kErrWriteProtect);
  std::string path = p.hostPath();
  uint16_t e = hostCall(p.drive, true, false, [&] { return long(rmdir(path.c_str())); }, nullptr,
                        kErrPathNotFound);
  if (e) return failOrIgnore(r, e, kErrAccessDenied);
  if (!p.name.empty()) names_.departed(p.hostDir, p.hostName, p.st.st_mode);
  Dos::succeed(r);
}

void FileSystem::changeDirectory(Regs& r) {
  Path p = parse(readName(r.ds, r.dx), kErrPathNotFound);
  if (p.error) return dos_.fail(r, p.error);
  if (!p.exists || !p.isDir) return dos_.fail(r, kErrPathNotFound);
  std::vector<std::string> full = p.dirs;
  if (!p.name.empty()) full.push_back(p.name);
  // Only the directory of the named drive changes, not the current drive. It is kept as DOS names
  // and looked up on the host again whenever a relative name is parsed.
  cwd_[p.drive] = std::move(full);
  Dos::succeed(r);
}

void FileSystem::currentDirectory(Regs& r) {
  uint8_t drive = r.dl() == 0 ? currentDrive_ : uint8_t(r.dl() - 1);
  if (!validDrive(drive)) return dos_.fail(r, kErrInvalidDrive);
  std::string s;
  for (const std::string& d : cwd_[drive]) {
    if (!s.empty()) s += '\\';
    s += d;
  }
  // The string has neither drive nor leading backslash, so a root gives an empty one. 63
  // characters and the terminator fill the 64 bytes DOS programs provide.
  dos_.pc().mem.writeString(FarPtr(r.ds, r.si).linear(), s.substr(0, 63));
  r.ax = 0x0100;
  Dos::succeed(r);
}

void FileSystem::trueName(Regs& r) {
  Path p = parse(readName(r.ds, r.si), kErrFileNotFound, true);
  if (p.error) return dos_.fail(r, p.error);
  std::string name = p.device != Device::kNone ? std::string(1, char('A' + p.drive)) + ":/" + p.name
                                                : p.canonical();
  // As DOS sees through SUBST and JOIN, the true name of a host symbolic link is the name of
  // the file it leads to, where DOS can name it.
  if (p.device == Device::kNone && p.exists && !p.isDir) {
    std::string target = linkTarget(p);
    // A target too long for the 128-byte buffer is passed over, not cut, because a cut name would
    // lead to a different file.
    if (!target.empty() && target.size() <= 127) name = target;
  }
  dos_.pc().mem.writeString(FarPtr(r.es, r.di).linear(), name.substr(0, 127));
  Dos::succeed(r);
}

// --- Host calls ---

void FileSystem::onDisk(const std::function<void()>& work) {
  // Callers read variables captured by the work right after this returns, so the work must be
  // finished by then on either path.
  Pc& pc = dos_.pc();
  if (pc.hasRoutine(pc.vector(vec::kDisk))) {
    pc.diskAccess(work);
  } else {
    work();
  }
}

// The caller chooses the code for a missing entry: directory functions pass 3, while hostCall's
// default is 2. hostCall deals with EIO and EROFS before it comes here.
uint16_t FileSystem::dosError(int err, uint16_t notFound) {
  switch (err) {
    case ENOENT: return notFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENOTEMPTY:
    case EBUSY:
    case ETXTBSY: return kErrAccessDenied;
    case EEXIST: return kErrFileExists;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kErrPathNotFound;
    case EMFILE:
    case ENFILE: return kErrTooManyOpenFiles;
    case EXDEV: return kErrNotSameDevice;
    default: return kErrGeneralFailure;
  }
}

// Returns 0 on success and sets result only then. op may run several times, after an interrupted
// call or a retry answer, so it must be repeatable.
uint16_t FileSystem::hostCall(uint8_t drive, bool write, bool data, const std::function<long()>& op,
                              long* result, uint16_t notFound) {
  for (;;) {
    long rc = -1;
    int err = 0;
    onDisk([&] {
      errno = 0;
      rc = op();
      // errno is saved inside the work, before leaving INT 13h can run other host calls that
      // change it.
      err = errno;
    });
    if (rc >= 0) {
      if (result) *result = rc;
      return 0;
    }
    if (err == EINTR) continue;
    if (err != EIO && err != EROFS) return dosError(err, notFound);
    // Bit 0 means writing, and bits 1 and 2 name the disk area: 4 for directory, 6 for data. A
    // mkdir on a read-only host file system gives 1 | 4 = 5. EROFS counts as writing whatever the
    // caller said.
    uint8_t flags = uint8_t((write || err == EROFS ? 1 : 0) | (data ? 6 : 4));
    uint8_t code = err == EROFS ? 0x00 : write ? 0x0A : 0x0B;
    uint8_t action = dos_.criticalError(flags, drive, code);
    if (action == 1) continue;
    return action == 3 ? uint16_t(kErrFailOnInt24) : kIgnored;
  }
}

// Holds the same dialogue for Z:, where there is no host call to make. A retry can only ask again,
// and the result is never 0, so callers always end in a failure.
uint16_t FileSystem::writeProtect(uint8_t drive, bool data) {
  for (;;) {
    uint8_t action = dos_.criticalError(uint8_t(1 | (data ? 6 : 4)), drive, 0x00);
    if (action == 1) continue;
    return action == 3 ? uint16_t(kErrFailOnInt24) : kIgnored;
  }
}

// Keeps the internal kIgnored out of AX. After an ignore the work is still not done, so the
// program gets the function's own code, such as access denied for makeDirectory.
void FileSystem::failOrIgnore(Regs& r, uint16_t code, uint16_t ignoredCode) {
  dos_.fail(r, code == kIgnored ? ignoredCode : code);
}

}  // namespace dos
