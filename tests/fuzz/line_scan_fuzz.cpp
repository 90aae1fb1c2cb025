// The file loader's cutting of bytes into lines. For any file: the lines, each joined with
// the bytes its end stands for, give back the file's bytes in order; no line is longer than
// the line buffer; only a line of exactly 512 characters goes on in the next; only the last
// line may lack an end. The same holds when the bytes come in two pieces, the first taken as
// far as it goes and the rest given with what it left behind, as the loader's carry area does.
#include <cstdint>
#include <string>
#include <vector>

#include "editor/text/line_scan.h"
#include "fuzz_check.h"

namespace {

// The file as its lines give it back, scanned from `bytes`.
std::string Rejoined(const std::string& bytes, bool atEnd, uint32_t* consumed) {
  LineScanner s{reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), 0, atEnd};
  std::string out;
  ScannedLine line{};
  bool last = false;
  while (NextScannedLine(s, &line)) {
    FUZZ_CHECK(!last);  // nothing follows a line without an end
    FUZZ_CHECK(line.length <= kMaxLineLength);
    FUZZ_CHECK(line.start + line.length <= bytes.size());
    if (line.end == LineEnd::Split) FUZZ_CHECK(line.length == kMaxLineLength);
    if (line.end == LineEnd::None || line.end == LineEnd::CtrlZ) last = true;
    out.append(bytes, line.start, line.length);
    switch (line.end) {
      case LineEnd::Lf: out += '\n'; break;
      case LineEnd::CrLf: out += "\r\n"; break;
      case LineEnd::CtrlZ: out += '\x1a'; break;
      default: break;
    }
  }
  *consumed = s.at;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
  uint32_t consumed = 0;
  FUZZ_CHECK(Rejoined(file, true, &consumed) == file);
  FUZZ_CHECK(consumed == file.size());

  // In two pieces: what the first leaves unscanned is carried in front of the second.
  size_t cut = file.empty() ? 0 : data[0] % (file.size() + 1);
  std::string first = file.substr(0, cut);
  std::string head = Rejoined(first, false, &consumed);
  FUZZ_CHECK(consumed <= first.size());
  FUZZ_CHECK(head == first.substr(0, consumed));
  std::string rest = file.substr(consumed);
  uint32_t restConsumed = 0;
  FUZZ_CHECK(head + Rejoined(rest, true, &restConsumed) == file);
  return 0;
}
