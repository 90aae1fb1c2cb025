#pragma once
// An editor executable on the host: its bytes, where its configuration area lies, and writing a
// changed copy back through a temporary file.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/base/config_area.h"

namespace ptconfig {

struct Executable {
  std::string path;
  std::vector<uint8_t> bytes;
  size_t areaOffset = 0;  // of the area's first byte (the signature) in the file
  mode_t mode = 0;

  ConfigArea Area() const;
};

// Reads the file and finds its area as the transfer utility does; refused (with pupdate's
// message) when it is not an executable of this editor version.
bool LoadExecutable(const std::string& path, Executable* exe, std::string* error);

// The executable with this area, written to `to` (the executable itself, or another file):
// through a temporary file in the same directory, created exclusively and readable by the user
// only, then given the executable's mode and renamed over `to`.
bool SaveExecutable(const Executable& exe, const ConfigArea& area, const std::string& to,
                    std::string* error);

}  // namespace ptconfig
