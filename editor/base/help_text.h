#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The help text's coding: lines ended by a zero byte; FFh n (n below 80h) stands for n blanks,
// FFh (80h + n) c for n copies of c; an empty line ends the text.
namespace help {

inline constexpr uint8_t kRun = 0xFF;
inline constexpr size_t kMaxRun = 0x7F;

// Appends the coded line and its zero byte to out[pos..cap). Returns the position behind it,
// or 0 when it does not fit (nothing is promised about out then). The line holds no zero byte.
constexpr size_t EncodeLine(std::string_view line, uint8_t* out, size_t pos, size_t cap) {
  auto put = [&](uint8_t b) {
    if (pos >= cap) return false;
    out[pos++] = b;
    return true;
  };
  size_t i = 0;
  while (i < line.size()) {
    const uint8_t c = uint8_t(line[i]);
    size_t n = 1;
    while (i + n < line.size() && uint8_t(line[i + n]) == c && n < kMaxRun) ++n;
    // A run pays for itself from 3 blanks or 4 copies; an FFh byte can only be written as one.
    if (c == ' ' && n >= 3) {
      if (!put(kRun) || !put(uint8_t(n))) return 0;
    } else if (n >= 4 || c == kRun) {
      if (!put(kRun) || !put(uint8_t(0x80 + n)) || !put(c)) return 0;
    } else {
      for (size_t k = 0; k < n; ++k)
        if (!put(c)) return 0;
    }
    i += n;
  }
  return put(0) ? pos : 0;
}

}  // namespace help

// The lines of a coded help text of n bytes, up to the empty line that ends it. A text that
// runs out before its end gives what was complete, the cut line included.
inline std::vector<std::string> DecodeHelpText(const uint8_t* text, size_t n) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < n && text[i] != 0) {
    std::string line;
    while (i < n && text[i] != 0) {
      const uint8_t b = text[i++];
      if (b != help::kRun) {
        line.push_back(char(b));
      } else if (i < n && text[i] < 0x80) {
        line.append(text[i++], ' ');
      } else if (i + 1 < n) {
        const size_t count = text[i] - 0x80;
        line.append(count, char(text[i + 1]));
        i += 2;
      } else {
        i = n;  // a run cut by the end of the text
      }
    }
    lines.push_back(std::move(line));
    ++i;  // the line's zero byte
  }
  return lines;
}
