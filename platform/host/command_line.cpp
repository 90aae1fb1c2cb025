#include "platform/host/command_line.h"

#include <unistd.h>

#include <climits>
#include <vector>

#include "platform/dos/drive_map.h"
#include "platform/dos/file_system.h"

namespace {

constexpr size_t kMaxTail = 126;  // the PSP holds 127 bytes with the closing CR

// A directory and a path joined (an absolute path stands alone), "." and ".." taken out by
// name (the kernel takes ".." from the physical directory, which getcwd gives); a final "/"
// is kept. Whether a ".." climbed is told too.
std::string joinHostPath(const std::string& directory, const std::string& path, bool* climbs) {
  *climbs = false;
  std::string joined = path[0] == '/' ? path : directory + "/" + path;
  std::vector<std::string> parts;
  size_t from = 0;
  while (from <= joined.size()) {
    size_t end = joined.find('/', from);
    if (end == std::string::npos) end = joined.size();
    std::string part = joined.substr(from, end - from);
    from = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      *climbs = true;
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  if (out.empty() || path.back() == '/') out += "/";
  return out;
}

// The working directory and the path joined.
std::string absoluteHostPath(const std::string& path, bool* climbs) {
  char cwd[PATH_MAX];
  *climbs = false;
  if (!getcwd(cwd, sizeof cwd)) return path;
  return joinHostPath(cwd, path, climbs);
}

// Whether a DOS name stands as one word of a list the program splits at blanks and tabs.
bool oneWord(const std::string& word) { return !word.empty() && word.find_first_of(" \t") == std::string::npos; }

// A relative path stays relative (the tail stays short) while it leads down within the
// current drive; one that climbs or leads into another drive's tree is named from its drive's
// root, since DOS would look for it on the current drive.
std::string dosNameOf(dos::FileSystem& files, const std::string& hostPath) {
  if (hostPath.empty() || hostPath[0] == '/') return files.hostArgumentToDos(hostPath);
  bool climbs;
  std::string absolute = absoluteHostPath(hostPath, &climbs);
  char drive = dos::driveOfHostPath(files.drives(), absolute);
  if (!climbs && drive == char('A' + files.currentDrive())) return files.hostArgumentToDos(hostPath);
  return files.hostArgumentToDos(absolute);
}

}  // namespace

std::string hostSelfPath(const char* argv0) {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return argv0 ? argv0 : "";
  return std::string(buf, size_t(n));
}

bool buildCommandTail(dos::FileSystem& files, int argc, char** argv,
                      const std::function<bool(const std::string&)>& isOption, std::string& tail,
                      std::string& error) {
  tail.clear();
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string word = isOption(arg) ? arg : dosNameOf(files, arg);
    if (!oneWord(word)) {
      error = "\"" + arg + "\" does not make one word of a DOS command line";
      return false;
    }
    tail += " " + word;
  }
  if (tail.size() > kMaxTail) {
    error = "the arguments are too long for a DOS command line (" + std::to_string(tail.size()) +
            " characters, at most " + std::to_string(kMaxTail) + ")";
    return false;
  }
  return true;
}

bool dosNamesFrom(dos::FileSystem& files, const std::string& directory,
                  const std::vector<std::string>& names, std::string& list, std::string& error) {
  list.clear();
  for (const std::string& name : names) {
    bool climbs;
    std::string word = name.empty() ? name : files.hostArgumentToDos(joinHostPath(directory, name, &climbs));
    // A name on no drive comes back as the host path: DOS would take it for one on the
    // current drive, another file than the one named.
    if (word.size() < 3 || word[0] < 'A' || word[0] > 'Z' || word[1] != ':' || word[2] != '\\') {
      error = "\"" + name + "\" is on no drive of pt";
      return false;
    }
    if (!oneWord(word)) {
      error = "\"" + name + "\" does not make one word of a DOS name list";
      return false;
    }
    if (!list.empty()) list += ' ';
    list += word;
  }
  return true;
}
