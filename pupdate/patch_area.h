#pragma once
// Finding the configuration area ("patch area") in the bytes of an editor executable: by its
// marker, checked by the version signature in the window in front of it. PUPDATE.EXE and the
// configuration program both find it so, and refuse a file for the same reasons.
#include <cstddef>
#include <cstdint>
#include <string>

namespace patch {

inline constexpr size_t kSearchedBytes = 65520;  // only the file's first bytes are searched
inline constexpr size_t kMarkerOffset = 3014;    // marker's place in the area
// The version window: the 86 bytes in front of the area and its first byte.
inline constexpr size_t kWindowBefore = 86;
inline constexpr size_t kWindowBytes = 87;
inline constexpr size_t kMaxAreaBytes = 3079;
inline constexpr size_t kMinMarkerPosition = kMarkerOffset + kWindowBefore;
inline constexpr int kVersions = 5;
// The version code of every release whose area ends 65 bytes after its marker's first byte.
inline constexpr int kCurrentVersion = 3;

// Results, as reported.
enum Status : uint16_t {
  kOk = 0,
  kOpenError = 1,
  kReadError = 2,
  kNoPatchArea = 3,
  kWriteError = 4,
  kNotPelma = 5,
  kOlderDestination = 6,
};

// One line of the version table: a signature (lower case, matched without regard to case),
// the bytes the area has beyond the marker's offset, and the version code.
struct VersionLine {
  const char* signature;
  uint8_t extraBytes;
  uint8_t versionCode;
};
inline constexpr VersionLine kVersionTable[kVersions] = {
    {"pelma v2.07", 0, 1},
    {"pelma v2.08", 2, 2},
    {"pelma v2.1", 12, 3},
    {"pelma for os/2 v1.5", 12, 3},
    {"pelma tsr v1.1", 65, 3},
};

struct Located {
  Status status = kOk;
  size_t start = 0;   // the area's first byte in the file
  size_t length = 0;  // its bytes
  int versionCode = 0;  // 0 when no signature matched
};

// Locates the area in the first bytes of a file (n of them, at most kSearchedBytes are looked
// at): kNotPelma without the word pelma, kNoPatchArea without the marker or with an area or a
// window that would lie outside the bytes.
Located Locate(const uint8_t* bytes, size_t n);

// What is said for a status and a file name, without the line end.
std::string Describe(Status status, const std::string& name);

}  // namespace patch
