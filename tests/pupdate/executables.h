#pragma once
// Synthetic editor executables: filler bytes with no letters in them, a version window with a
// signature, a configuration area with the marker 3014 bytes in, and the string fields of the
// older releases with their length bytes in front.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pupdate_test {

using Bytes = std::vector<uint8_t>;

inline constexpr size_t kMarkerOffset = 3014;
inline constexpr uint8_t kMarker[4] = {0x03, 'V', 'O', 'V'};

struct Version {
  const char* name;
  const char* signature;  // as it stands in the file
  size_t areaLength;
  int code;
};

inline const Version kV207{"2.07", "Pelma v2.07  (c) 1988", 3014, 1};
inline const Version kV208{"2.08", "PELMA V2.08", 3016, 2};
inline const Version kV21{"2.1", "pelma v2.1 Copyright", 3026, 3};
inline const Version kOs2{"OS/2 1.5", "Pelma for OS/2 v1.5", 3026, 3};
inline const Version kTsr{"TSR 1.1", "Pelma TSR v1.1  Feb 1990", 3079, 3};

// Bytes 80h..EFh only: no letters, no marker.
inline Bytes filler(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(0x80 + (i * 13 + seed * 7) % 0x70);
  return b;
}

struct Executable {
  Bytes bytes;
  size_t areaStart = 0;
};

// An executable of that version with its area at areaStart (the window lies in front of it).
inline Executable makeExecutable(const Version& v, uint8_t seed, size_t areaStart = 4000,
                                 size_t size = 12000) {
  Executable e{filler(size, seed), areaStart};
  size_t window = areaStart - 86;
  std::memset(&e.bytes[window], 0, 86);
  std::memcpy(&e.bytes[window], v.signature, std::strlen(v.signature));
  std::memcpy(&e.bytes[areaStart + kMarkerOffset], kMarker, 4);
  return e;
}

// The string fields as an older release keeps them, and what they become.
struct Field {
  size_t offset;
  Bytes raw;
  Bytes converted;
};
inline std::vector<Field> oldStyleFields() {
  auto s = [](const char* text, size_t n) { return Bytes(text, text + n); };
  return {
      {89, s("<<<<>>>>", 8), s("([\"{)]\"}", 8)},  // the pairs become the defaults
      {97, s("\x02IG", 3), s("IG\0", 3)},           // find options
      {103, s("\x00", 1), s("\x00", 1)},            // replace options, empty
      {111, s("\x02.c", 3), s(".c\0", 3)},          // default extensions
      {116, s(".pas\0", 5), s(".pas\0", 5)},        // already NUL-terminated
      {121, s("\x04.inc", 5), s(".inc\0", 5)},
      {126, s("\x1F""abcd", 5), s("abcd\0", 5)},    // a length beyond the field stops at it
      {143, s("\x02.c\x04\x00\x04\x00", 7), s(".c\0\x04\x00\x04\x00", 7)},  // tab table
      {153, s("\x04.asm\x08\x00", 7), s(".asm\0\x08\x00", 7)},
      {163, s("\x00", 1), s("\x00", 1)},
  };
}

inline void putFields(Executable& e, bool converted) {
  for (const Field& f : oldStyleFields()) {
    const Bytes& b = converted ? f.converted : f.raw;
    std::copy(b.begin(), b.end(), e.bytes.begin() + long(e.areaStart + f.offset));
  }
}

inline void writeFile(const std::string& path, const Bytes& b) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

inline Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace pupdate_test
