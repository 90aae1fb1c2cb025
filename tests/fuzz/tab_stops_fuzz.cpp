// Tab expansion of a stored line and the compression that writes it back. For any line and
// width: the expansion holds no tab and at most 512 bytes, keeps every other character in
// order (a line without tabs comes out as it is), and compressing the expanded text and
// expanding it again gives the same text, never longer than it was.
#include <cstdint>
#include <string>

#include "editor/text/tab_stops.h"
#include "fuzz_check.h"

namespace {

constexpr size_t kMaxExpanded = 512;

std::string Expanded(const std::string& line, uint16_t width) {
  uint8_t out[kMaxExpanded];
  uint16_t n = ExpandTabStops(reinterpret_cast<const uint8_t*>(line.data()),
                              uint16_t(line.size()), width, out);
  FUZZ_CHECK(n <= kMaxExpanded);
  return std::string(reinterpret_cast<const char*>(out), n);
}

// The characters that are neither blanks nor tabs.
std::string Printed(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c != ' ' && c != '\t') out += c;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 4096) return 0;
  uint16_t width = uint16_t(data[0] % 13);  // 0 stands for a record without a width
  std::string line(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::string shown = Expanded(line, width);
  FUZZ_CHECK(shown.find('\t') == std::string::npos);
  std::string printed = Printed(line), kept = Printed(shown);
  FUZZ_CHECK(printed.compare(0, kept.size(), kept) == 0);
  if (shown.size() < kMaxExpanded) FUZZ_CHECK(kept == printed);
  if (line.find('\t') == std::string::npos) FUZZ_CHECK(shown == line.substr(0, kMaxExpanded));

  std::string packed = shown;
  uint16_t n = CompressTabs(reinterpret_cast<uint8_t*>(packed.data()), uint16_t(packed.size()),
                            width);
  FUZZ_CHECK(n <= shown.size());
  packed.resize(n);
  FUZZ_CHECK(Expanded(packed, width) == shown);
  return 0;
}
