#pragma once
// Which host directory each DOS drive stands for. (Being written.)
#include <map>
#include <string>

namespace dos {

struct DriveMap {
  std::map<char, std::string> roots;  // 'C' -> host directory
};

DriveMap defaultDriveMap();

}  // namespace dos
