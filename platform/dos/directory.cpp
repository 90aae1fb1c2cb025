#include "platform/dos/directory.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/names.h"

namespace dos {

namespace {

// DOS knows files and directories only: devices, sockets, pipes and dangling links stay out.
bool shownType(const std::string& path, unsigned char type) {
  if (type == DT_REG || type == DT_DIR) return true;
  if (type != DT_LNK && type != DT_UNKNOWN) return false;
  // stat follows the link, so a link to a file or directory counts as its target, and a dangling
  // one fails here. File systems that report no type take this way too.
  struct stat st;
  return stat(path.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
}

}  // namespace

NameMemory::Dir* NameMemory::scan(const std::string& hostDir, bool force, const Hidden& hidden) {
  struct stat st;
  if (stat(hostDir.c_str(), &st) != 0) return nullptr;
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return nullptr;
  }
  // References into a std::map stay valid when other directories are added, so the returned
  // pointer does too.
  Dir& dir = dirs_[hostDir];
  // The same inode and the same modification time to the nanosecond mean that no name came or
  // went, so the last result stands.
  if (!force && dir.scanned && dir.ino == st.st_ino && dir.mtime.tv_sec == st.st_mtim.tv_sec &&
      dir.mtime.tv_nsec == st.st_mtim.tv_nsec) {
    return &dir;
  }
  DIR* d = opendir(hostDir.c_str());
  if (!d) return nullptr;
  std::string prefix = hostDir == "/" ? "/" : hostDir + "/";
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string path = prefix + name;
    if (!shownType(path, e->d_type) || (hidden && hidden(path))) continue;
    names.push_back(std::move(name));
  }
  closedir(d);
  // readdir gives no fixed order; sorting makes the alias numbers of new names independent of it.
  std::sort(names.begin(), names.end());

  dir.present = std::set<std::string>(names.begin(), names.end());
  dir.sortedValid = false;
  dir.scanned = true;
  dir.ino = st.st_ino;
  // This is the time from before the reading, so a change made meanwhile shows as a newer time at
  // the next scan.
  dir.mtime = st.st_mtim;

  // Plain names first, so that an alias never takes the name of a file that has it plainly.
  std::vector<std::string> needAlias;
  for (const std::string& name : names) {
    // A host name that has a DOS name keeps it, so names do not shift between scans.
    if (dir.hostToDos.count(name)) continue;
    auto plain = plainDosName(name);
    if (plain) {
      auto holder = dir.dosToHost.find(*plain);
      if (holder == dir.dosToHost.end()) {
        dir.dosToHost[*plain] = name;
        dir.hostToDos[name] = *plain;
        continue;
      }
      if (!dir.present.count(holder->second)) {
        // The name of a file that is gone goes to the file that has it now.
        dir.hostToDos.erase(holder->second);
        holder->second = name;
        dir.hostToDos[name] = *plain;
        continue;
      }
    }
    needAlias.push_back(name);
  }
  for (const std::string& name : needAlias) {
    for (int n = 1;; ++n) {
      std::string alias = aliasName(name, n);
      // Names of departed files are in this map as well, so their aliases count as taken and the
      // next number is tried.
      if (!dir.dosToHost.count(alias)) {
        dir.dosToHost[alias] = name;
        dir.hostToDos[name] = alias;
        break;
      }
    }
  }
  return &dir;
}

std::string NameMemory::hostNameFor(Dir& dir, const std::string& dosName, bool* present) const {
  auto it = dir.dosToHost.find(dosName);
  std::string host = it != dir.dosToHost.end() ? it->second : newHostName(dosName);
  *present = dir.present.count(host) > 0;
  return host;
}

std::string NameMemory::reserve(Dir& dir, const std::string& hostName) {
  if (auto it = dir.hostToDos.find(hostName); it != dir.hostToDos.end()) return it->second;
  std::string dosName;
  auto plain = plainDosName(hostName);
  if (plain && !dir.dosToHost.count(*plain)) {
    dosName = *plain;
  } else {
    for (int n = 1; dosName.empty(); ++n) {
      std::string alias = aliasName(hostName, n);
      if (!dir.dosToHost.count(alias)) dosName = alias;
    }
  }
  dir.dosToHost[dosName] = hostName;
  dir.hostToDos[hostName] = dosName;
  return dosName;
}

void NameMemory::remember(const std::string& hostDir, const std::string& hostName,
                          const std::string& dosName) {
  Dir& dir = dirs_[hostDir];
  auto old = dir.hostToDos.find(hostName);
  // Both old pairings are dropped before the new one is set: the host name's former DOS name, and
  // the former holder of this DOS name. Otherwise one map would still lead to a name that the
  // other gives differently.
  if (old != dir.hostToDos.end() && old->second != dosName) dir.dosToHost.erase(old->second);
  auto holder = dir.dosToHost.find(dosName);
  if (holder != dir.dosToHost.end() && holder->second != hostName) dir.hostToDos.erase(holder->second);
  dir.dosToHost[dosName] = hostName;
  dir.hostToDos[hostName] = dosName;
  dir.present.insert(hostName);
  dir.sortedValid = false;
}

void NameMemory::departed(const std::string& hostDir, const std::string& hostName, mode_t mode) {
  Dir& dir = dirs_[hostDir];
  // Only the presence goes; the name pair stays in both maps, so hostNameFor() still finds the
  // host name but reports it as not present.
  dir.present.erase(hostName);
  dir.sortedValid = false;
  if (mode) dir.modes[hostName] = mode & 07777;
}

mode_t NameMemory::takeMode(const std::string& hostDir, const std::string& hostName) {
  // find rather than [], so that asking about an unknown directory does not create an empty record
  // for it.
  auto d = dirs_.find(hostDir);
  if (d == dirs_.end()) return 0;
  auto it = d->second.modes.find(hostName);
  if (it == d->second.modes.end()) return 0;
  mode_t m = it->second;
  d->second.modes.erase(it);
  return m;
}

const std::vector<NameMemory::Dir::Entry>& NameMemory::entries(Dir& dir) const {
  if (dir.sortedValid) return dir.sorted;
  dir.sorted.clear();
  for (const std::string& host : dir.present) {
    auto it = dir.hostToDos.find(host);
    if (it != dir.hostToDos.end()) dir.sorted.push_back({toEntryForm(it->second), it->second, host});
  }
  std::sort(dir.sorted.begin(), dir.sorted.end(),
            [](const Dir::Entry& a, const Dir::Entry& b) { return a.form < b.form; });
  dir.sortedValid = true;
  return dir.sorted;
}

}  // namespace dos
