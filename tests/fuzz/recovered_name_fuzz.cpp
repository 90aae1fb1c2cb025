// The name a recovery copy's name file holds, shown at the next start. For any bytes: the
// name is the whole first line or nothing, and holds only printable ASCII characters (no
// blank, no control sequence reaches the terminal), at most the editor's longest file name.
#include <cstdint>
#include <cstring>

#include "editor/model/file_ring.h"
#include "editor/model/recovery.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char out[100];
  std::memset(out, 0x55, sizeof out);
  size_t n = RecoveredName(data, size, out);
  FUZZ_CHECK(n <= kMaxFileName);
  FUZZ_CHECK(std::strlen(out) == n);
  FUZZ_CHECK(n == 0 || std::memcmp(out, data, n) == 0);  // data may be null when size is 0
  for (size_t i = 0; i < n; ++i) FUZZ_CHECK(out[i] > ' ' && out[i] <= '~');
  // A name is the whole first line.
  if (n > 0) FUZZ_CHECK(n == size || data[n] == '\r' || data[n] == '\n');
  return 0;
}
