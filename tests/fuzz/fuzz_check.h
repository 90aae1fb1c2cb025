#pragma once
// What a fuzz target checks of each input. A property that does not hold ends the run as a
// crash would, so libFuzzer and the plain driver both keep the input.
#include <cstdio>
#include <cstdlib>

namespace fuzz {

[[noreturn]] inline void PropertyFailed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, what);
  std::abort();
}

}  // namespace fuzz

#define FUZZ_CHECK(condition) \
  ((condition) ? void(0) : ::fuzz::PropertyFailed(#condition, __FILE__, __LINE__))
