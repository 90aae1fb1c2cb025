#pragma once
// Which host directory each DOS drive stands for.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace dos {

// Letters A..Y map to host directories; Z: is always the system drive and not in the map.
struct DriveMap {
  std::map<char, std::string> roots;  // 'C' -> host directory (absolute, no trailing '/')
};

// C: = $HOME, D: = "/" (without the C: subtree), T: = the user's private directory.
DriveMap defaultDriveMap();

// The PT_DRIVES format: "C=/home/me;D=/;T=/run/user/1000/pt" (letter A..Y, '=', an absolute
// directory; entries separated by ';'). Nothing on error, with the reason in *error.
std::optional<DriveMap> parseDriveMap(std::string_view text, std::string* error);

// Makes sure path is a directory of ours that nobody else can read: created mode 0700 when
// missing, refused when it is a symlink or owned by another user, tightened to 0700.
bool ensurePrivateDirectory(const std::string& path, std::string* error);

// The drive a host path lies on: the drive with the longest root that contains it, 0 when none.
char driveOfHostPath(const DriveMap& map, const std::string& hostPath);

}  // namespace dos
