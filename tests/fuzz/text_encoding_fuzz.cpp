// Reading a file's bytes as UTF-8 into the PC's characters, and writing them back. For any
// bytes: the streaming reader and the line decoder agree on whether they are UTF-8; UTF-8
// whose characters all kept their bytes encodes back to exactly those bytes; any other input
// is refused (the loader then keeps it byte for byte); the text is never longer than its
// bytes, also when decoded in place; any text encodes to UTF-8 that decodes back to it; and a
// line cut anywhere ends on a whole character once its carried tail is taken off.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "editor/text/text_encoding.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses a cut; lines are at most 512 bytes.
  size_t n = size - 1 > 512 ? 512 : size - 1;
  const uint8_t* in = data + 1;
  StandIns t;
  std::memset(&t, 0, sizeof t);

  Utf8Reader r;
  for (size_t i = 0; i < n; ++i) r.take(in[i]);
  std::vector<uint8_t> text(n + 1);
  Decoded d = DecodeUtf8(in, uint16_t(n), text.data(), t);
  FUZZ_CHECK(d.valid == r.valid());
  std::vector<uint8_t> encoded(n * kMaxEncodedBytes + 1);
  if (d.valid) {
    FUZZ_CHECK(d.length <= n);
    uint32_t bytes = EncodeUtf8(text.data(), d.length, encoded.data(), t);
    if (d.kept) FUZZ_CHECK(bytes == n && std::memcmp(encoded.data(), in, n) == 0);

    // In place, with the table as it now is: the same text.
    std::vector<uint8_t> same(in, in + n);
    Decoded again = DecodeUtf8(same.data(), uint16_t(n), same.data(), t);
    FUZZ_CHECK(again.valid && again.length == d.length);
    FUZZ_CHECK(std::equal(same.begin(), same.begin() + d.length, text.begin()));

    // Cut anywhere, the piece before the carried tail is whole characters.
    size_t cut = data[0] % (n + 1);
    uint16_t tail = Utf8TailToCarry(in, uint16_t(cut));
    FUZZ_CHECK(tail <= cut && tail < kMaxEncodedBytes);
    Utf8Reader piece;
    for (size_t i = 0; i + tail < cut; ++i) piece.take(in[i]);
    FUZZ_CHECK(piece.valid());
  }

  // Any text, taken as the PC's bytes, goes out as UTF-8 and comes back as it was.
  uint32_t bytes = EncodeUtf8(in, uint16_t(n), encoded.data(), t);
  FUZZ_CHECK(bytes <= n * kMaxEncodedBytes);
  Utf8Reader out;
  for (uint32_t i = 0; i < bytes; ++i) out.take(encoded[i]);
  FUZZ_CHECK(out.valid());
  std::vector<uint8_t> back(bytes + 1);
  Decoded b = DecodeUtf8(encoded.data(), uint16_t(bytes), back.data(), t);
  FUZZ_CHECK(b.valid && b.length == n && std::memcmp(back.data(), in, n) == 0);
  return 0;
}
