#pragma once
#include <cstdint>

#include "runtime/program.h"

namespace rt {

// The most an environment block holds (32 KB).
inline constexpr uint16_t kMaxEnvironmentBytes = 0x8000;

// The value of the first entry of the program's environment that begins with name (which
// includes the "=", as in "COMSPEC="), copied with its NUL into out (at most 255 characters);
// an empty string when there is none. The result is the value's length.
uint16_t GetEnv(const Program& p, const char* name, FarPtr out);
// The first entry of the environment block at env (size bytes) that begins with name (with its
// "="): its offset in the block, or -1.
int32_t FindEnvironmentEntry(const Memory& m, uint32_t env, uint32_t size, const char* name);

}  // namespace rt
