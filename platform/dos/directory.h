#pragma once
// The name memory: for each host directory the DOS layer has looked at, the DOS name of every
// host name it has shown or resolved there. Names stay remembered after their file is gone,
// so that a file created or renamed to that DOS name gets the host name back.
#include <sys/types.h>

#include <ctime>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace dos {

class NameMemory {
 public:
  struct Dir {
    std::map<std::string, std::string> dosToHost;  // "CMAKEL~1.TXT" -> "CMakeLists.txt"
    std::map<std::string, std::string> hostToDos;
    std::set<std::string> present;                 // host names there at the last scan
    std::map<std::string, mode_t> modes;           // permissions of files deleted or renamed away
    struct Entry {
      std::string form;  // 11-byte entry form of the DOS name: the order of a listing
      std::string dos;
      std::string host;
    };
    std::vector<Entry> sorted;  // the present entries, made when asked for
    bool sortedValid = false;
    bool scanned = false;
    ino_t ino = 0;
    timespec mtime{};
  };

  // Host paths that are not on the directory's drive are left out (the C: subtree under D:).
  using Hidden = std::function<bool(const std::string& hostPath)>;

  // The names of a host directory, read from the host when it changed since the last scan (or
  // always with force). Nothing when the directory cannot be read; errno tells why.
  Dir* scan(const std::string& hostDir, bool force, const Hidden& hidden);

  // The host name for a DOS name (upper case) in a scanned directory: a present file, a
  // remembered one, or a new lower-case name. *present tells whether it is there now.
  std::string hostNameFor(Dir& dir, const std::string& dosName, bool* present) const;

  // The DOS name of a host name that may not exist yet (a backup to be made): its name when it
  // has one, else its plain name or the first free alias, kept for it from now on.
  std::string reserve(Dir& dir, const std::string& hostName);

  // Records a host name that DOS created or renamed to under a DOS name.
  void remember(const std::string& hostDir, const std::string& hostName, const std::string& dosName);
  // Records that a file left (deleted or renamed away), with its permissions (0: none kept).
  void departed(const std::string& hostDir, const std::string& hostName, mode_t mode);
  // The remembered permissions of a departed host name (taken once), or 0.
  mode_t takeMode(const std::string& hostDir, const std::string& hostName);

  // The present entries of a scanned directory in the order of their entry form.
  const std::vector<Dir::Entry>& entries(Dir& dir) const;

 private:
  std::map<std::string, Dir> dirs_;
};

}  // namespace dos
