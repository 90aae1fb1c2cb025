/*
 * Cuts one line per call from the scanner's bytes and advances its position past the text and its
 * end.
 */
#include "editor/text/line_scan.h"

#include <cstring>

namespace {
constexpr uint8_t kLf = 10, kCr = 13, kCtrlZ = 26;
}

bool NextScannedLine(LineScanner& s, ScannedLine* line) {
  uint32_t remaining = s.count - s.at;
  if (remaining == 0) return false;
  const uint8_t* from = s.bytes + s.at;
  // One byte beyond the limit is searched, so 512 characters followed by LF are one whole line,
  // not a split.
  uint32_t look = remaining < kMaxLineLength + 1 ? remaining : kMaxLineLength + 1;
  const void* lf = std::memchr(from, kLf, look);
  line->start = s.at;
  if (lf) {
    uint32_t n = uint32_t(static_cast<const uint8_t*>(lf) - from);
    bool cr = n > 0 && from[n - 1] == kCr;
    line->length = uint16_t(cr ? n - 1 : n);
    line->end = cr ? LineEnd::CrLf : LineEnd::Lf;
    s.at += n + 1;
    return true;
  }
  if (remaining > kMaxLineLength) {
    line->length = kMaxLineLength;
    line->end = LineEnd::Split;
    s.at += kMaxLineLength;
    return true;
  }
  // Nothing is consumed here, so the same bytes can be offered again with more behind them.
  if (!s.atEnd) return false;
  bool ctrlZ = from[remaining - 1] == kCtrlZ;
  line->length = uint16_t(ctrlZ ? remaining - 1 : remaining);
  line->end = ctrlZ ? LineEnd::CtrlZ : LineEnd::None;
  s.at = s.count;
  return true;
}
