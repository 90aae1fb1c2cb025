#include "runtime/environment.h"

#include <cstring>

namespace rt {

uint16_t GetEnv(const Program& p, const char* name, FarPtr out) {
  constexpr uint16_t kMaxValue = 255;
  Memory& m = p.mem();
  uint32_t dst = out.linear();
  // Emptied first, so that each return without a match leaves an empty string.
  m.wb(dst, 0);
  uint16_t envSeg = m.rw(FarPtr(p.psp(), 0x2C));
  if (envSeg == 0) return 0;
  size_t nameLength = std::strlen(name);
  uint32_t at = FarPtr(envSeg, 0).linear();
  uint32_t end = at + 0x8000;  // an environment is at most 32 KB
  while (at < end && m.rb(at) != 0) {
    bool match = true;
    for (size_t i = 0; i < nameLength && match; ++i) match = m.rb(at + uint32_t(i)) == uint8_t(name[i]);
    if (match) {
      uint32_t value = at + uint32_t(nameLength);
      uint16_t n = 0;
      // A longer value is cut, not refused; with the NUL, out needs 256 bytes.
      while (n < kMaxValue && m.rb(value + n) != 0) {
        m.wb(dst + n, m.rb(value + n));
        ++n;
      }
      m.wb(dst + n, 0);
      return n;
    }
    while (at < end && m.rb(at) != 0) ++at;
    // Steps over the NUL to the next entry.
    ++at;
  }
  return 0;
}

int32_t FindEnvironmentEntry(const Memory& m, uint32_t env, uint32_t size, const char* name) {
  size_t n = std::strlen(name);
  uint32_t at = 0;
  while (at < size && m.rb(env + at) != 0) {
    bool match = at + n <= size;
    for (size_t i = 0; i < n && match; ++i) match = m.rb(env + at + uint32_t(i)) == uint8_t(name[i]);
    if (match) return int32_t(at);
    while (at < size && m.rb(env + at) != 0) ++at;
    ++at;
  }
  return -1;
}

}  // namespace rt
