/*
 * Builds the table of drive letters and host root directories, either from defaults or from a text
 * such as "C:=/dir" without the colon, entries parted by semicolons, and finds the drive that owns
 * a host path. Both builders pass directories through realOrSame(), so driveOfHostPath() expects
 * resolved paths and compares plain text. The defaults are the home directory as C, the whole host
 * as D and, where one can be had, a private directory as T.
 */
#include "platform/dos/drive_map.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace dos {

namespace {

// A lone "/" is kept, since removing it would leave an empty path.
std::string trimSlashes(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

std::string homeDirectory() {
  // A HOME that is unset, empty or relative is passed over for the user database, and "/" is the
  // last resort.
  if (const char* h = std::getenv("HOME"); h && *h == '/') return h;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir == '/') {
    return pw->pw_dir;
  }
  return "/";
}

// The roots are kept as real paths so that a host path has one owner even behind symlinks.
std::string realOrSame(const std::string& p) {
  char* r = realpath(p.c_str(), nullptr);
  if (!r) return trimSlashes(p);
  std::string s = r;
  std::free(r);
  return s;
}

// The character behind the root must be a slash or the end: "/home/ab" starts with "/home/a" but
// is not under it. The root "/" needs its own case because it ends in the slash itself.
bool isUnder(const std::string& path, const std::string& root) {
  if (root == "/") return !path.empty() && path[0] == '/';
  return path.compare(0, root.size(), root) == 0 &&
         (path.size() == root.size() || path[root.size()] == '/');
}

}  // namespace

bool ensurePrivateDirectory(const std::string& path, std::string* error) {
  auto refuse = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  // An existing entry is no failure yet; the checks below decide whether it will do.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return refuse(std::strerror(errno));
  struct stat st;
  // lstat looks at the entry itself, where stat would report the target of a link and the next
  // test could not see it.
  if (lstat(path.c_str(), &st) != 0) return refuse(std::strerror(errno));
  if (S_ISLNK(st.st_mode)) return refuse("is a symbolic link");
  if (!S_ISDIR(st.st_mode)) return refuse("is not a directory");
  if (st.st_uid != geteuid()) return refuse("belongs to another user");
  if ((st.st_mode & 07777) != 0700 && chmod(path.c_str(), 0700) != 0) {
    return refuse(std::strerror(errno));
  }
  return true;
}

DriveMap defaultDriveMap() {
  DriveMap map;
  map.roots['C'] = realOrSame(homeDirectory());
  map.roots['D'] = "/";
  std::string priv;
  if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x == '/') {
    priv = trimSlashes(x) + "/pt";
    if (!ensurePrivateDirectory(priv, nullptr)) priv.clear();
  }
  if (priv.empty()) {
    priv = "/tmp/pt-" + std::to_string(geteuid());
    if (!ensurePrivateDirectory(priv, nullptr)) priv.clear();
  }
  // When neither place gives a private directory, the map simply has no T.
  if (!priv.empty()) map.roots['T'] = realOrSame(priv);
  return map;
}

std::optional<DriveMap> parseDriveMap(std::string_view text, std::string* error) {
  auto refuse = [&](const std::string& why) -> std::optional<DriveMap> {
    if (error) *error = why;
    return std::nullopt;
  };
  DriveMap map;
  size_t pos = 0;
  // pos ends up one past the text after the last entry, which stops the loop. Empty entries, as
  // from a trailing semicolon, are skipped.
  while (pos <= text.size()) {
    size_t end = text.find(';', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view entry = text.substr(pos, end - pos);
    pos = end + 1;
    if (entry.empty()) continue;
    if (entry.size() < 3 || entry[1] != '=') {
      return refuse("'" + std::string(entry) + "' is not LETTER=/directory");
    }
    // Clearing bit 20h turns a lower-case letter into upper case: 'd' (64h) becomes 'D' (44h).
    char letter = char(entry[0] & ~0x20);
    if (letter < 'A' || letter > 'Y') {
      return refuse("'" + std::string(1, entry[0]) + "' is not a drive letter A..Y (Z: is the system drive)");
    }
    std::string dir(entry.substr(2));
    if (dir[0] != '/') return refuse("the directory of " + std::string(1, letter) + ": must be absolute");
    if (map.roots.count(letter)) return refuse(std::string(1, letter) + ": is given twice");
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      return refuse(dir + " is not a directory");
    }
    map.roots[letter] = realOrSame(dir);
  }
  if (map.roots.empty()) return refuse("no drive given");
  return map;
}

// The longest matching root wins: with C on /home/u and D on "/", /home/u/x matches both and goes
// to C, 7 characters against 1. Of two letters with the same root the first in the alphabet wins,
// and 0 means no drive holds the path.
char driveOfHostPath(const DriveMap& map, const std::string& hostPath) {
  char best = 0;
  size_t bestLen = 0;
  for (const auto& [letter, root] : map.roots) {
    if (isUnder(hostPath, root) && (best == 0 || root.size() > bestLen)) {
      best = letter;
      bestLen = root.size();
    }
  }
  return best;
}

}  // namespace dos
