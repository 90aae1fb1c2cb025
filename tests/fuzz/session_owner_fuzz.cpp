// The owner record a session's lock holds, read at every start from whatever has the lock's
// name. For any bytes: a record only behind the title line, the whole second line or nothing,
// printable ASCII only, within the record's room, always terminated.
#include <cstdint>
#include <cstring>

#include "editor/model/session.h"
#include "fuzz_check.h"
#include "runtime/dos_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char out[rt::kOwnerRecordBytes + 1];
  std::memset(out, 0x55, sizeof out);
  size_t n = SessionOwner(data, size, out);
  FUZZ_CHECK(n < rt::kOwnerRecordBytes);
  FUZZ_CHECK(std::strlen(out) == n);
  FUZZ_CHECK(out[rt::kOwnerRecordBytes] == 0x55);  // nothing written past the room
  for (size_t i = 0; i < n; ++i) FUZZ_CHECK(out[i] >= ' ' && out[i] <= '~');
  if (n > 0) {
    constexpr size_t kTitle = sizeof "PT session\r\n" - 1;
    FUZZ_CHECK(size >= kTitle + n && std::memcmp(data, "PT session\r\n", kTitle) == 0);
    FUZZ_CHECK(std::memcmp(out, data + kTitle, n) == 0);
    FUZZ_CHECK(kTitle + n == size || data[kTitle + n] == '\r' || data[kTitle + n] == '\n');
  }
  return 0;
}
