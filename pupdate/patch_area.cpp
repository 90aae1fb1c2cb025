#include "pupdate/patch_area.h"

#include <algorithm>
#include <string_view>

namespace patch {

namespace {

uint8_t lower(uint8_t c) { return c >= 'A' && c <= 'Z' ? uint8_t(c + 32) : c; }

// The first place of the lower-case text in bytes[0..n), without regard to case.
bool containsIgnoreCase(const uint8_t* bytes, size_t n, std::string_view text) {
  if (text.size() > n) return false;
  for (size_t i = 0; i + text.size() <= n; ++i) {
    size_t k = 0;
    while (k < text.size() && lower(bytes[i + k]) == uint8_t(text[k])) ++k;
    if (k == text.size()) return true;
  }
  return false;
}

}  // namespace

Located Locate(const uint8_t* bytes, size_t n) {
  n = std::min(n, kSearchedBytes);
  Located r;
  // The first five letters of every signature.
  if (!containsIgnoreCase(bytes, n, std::string_view(kVersionTable[0].signature, 5))) {
    r.status = kNotPelma;
    return r;
  }
  // Built byte by byte through a volatile: the marker's four bytes must not stand together
  // anywhere in an executable that carries a configuration area too (pt links this code), or
  // the area would no longer be the marker's first occurrence.
  volatile uint8_t built[4];
  built[0] = 0x03;
  built[1] = 'V';
  built[2] = 'O';
  built[3] = 'V';
  const uint8_t marker[4] = {built[0], built[1], built[2], built[3]};
  const uint8_t* end = bytes + n;
  const uint8_t* at = std::search(bytes, end, marker, marker + 4);
  // A marker too near the start would put the area's window in front of the file.
  if (at == end || size_t(at - bytes) < kMinMarkerPosition) {
    r.status = kNoPatchArea;
    return r;
  }
  r.start = size_t(at - bytes) - kMarkerOffset;
  r.length = kMarkerOffset;
  const uint8_t* window = bytes + r.start - kWindowBefore;
  for (const VersionLine& v : kVersionTable) {
    if (containsIgnoreCase(window, kWindowBytes, v.signature)) {
      r.length += v.extraBytes;
      r.versionCode = v.versionCode;
      break;
    }
  }
  if (r.start + r.length > n) r.status = kNoPatchArea;
  return r;
}

std::string Describe(Status status, const std::string& name) {
  switch (status) {
    case kOpenError: return "error opening " + name;
    case kReadError: return "error reading " + name;
    case kNoPatchArea: return "patch area not found in " + name;
    case kWriteError: return "error writing " + name;
    case kNotPelma: return name + " is not a valid Pelma version.";
    case kOlderDestination: return "Can't transfer from an older version to a newer version.";
    case kOk: break;
  }
  return "";
}

}  // namespace patch
