// Tab expansion of a stored line and the two ways of writing an edited line back. For any line
// and width: the expansion holds no tab and at most 512 bytes, keeps every other character in
// order (a line without tabs comes out as it is), and compressing the expanded text and
// expanding it again gives the same text, never longer than it was. An edit of the shown text
// written back with the tabs it left alone expands to the edited text, never longer.
#include <algorithm>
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

  // An edit: some columns of the shown text replaced by blanks and letters, at a place the
  // first byte chooses.
  const size_t at = shown.empty() ? 0 : data[0] % (shown.size() + 1);
  const size_t gone = std::min<size_t>(data[0] % 7, shown.size() - at);
  std::string typed;
  for (size_t i = 1; i < size && typed.size() < size_t(data[0] % 11); ++i) {
    typed += data[i] % 3 == 0 ? ' ' : 'y';
  }
  std::string edited = shown.substr(0, at) + typed + shown.substr(at + gone);
  if (edited.size() <= kMaxExpanded && line.size() <= kMaxExpanded) {
    uint8_t out[kMaxExpanded];
    uint16_t n = KeepUntouchedTabs(reinterpret_cast<const uint8_t*>(line.data()), uint16_t(line.size()),
                                   reinterpret_cast<const uint8_t*>(edited.data()),
                                   uint16_t(edited.size()), width, out);
    FUZZ_CHECK(n <= edited.size());
    FUZZ_CHECK(Expanded(std::string(reinterpret_cast<const char*>(out), n), width) == edited);
  }
  return 0;
}
