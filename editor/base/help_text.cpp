/*
 * Expands the coded help text into separate lines, checking the length before each read.
 */
#include "editor/base/help_text.h"

std::vector<std::string> DecodeHelpText(const uint8_t* text, size_t n) {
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
        // FFh 84h 'x' gives 84h - 80h = 4 copies, so "xxxx"; both bytes are then skipped.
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
