/*
 * Converts between tabs and blanks by counting columns from the start of the line, with a width of
 * 0 read as 8 in both directions.
 */
#include "editor/text/tab_stops.h"

namespace {
constexpr uint16_t kMaxExpanded = 512;  // the line buffer
constexpr uint16_t kDefaultWidth = 8;   // for a record that never had a width
}  // namespace

uint16_t ExpandTabStops(const uint8_t* text, uint16_t length, uint16_t tabWidth, uint8_t* out) {
  if (tabWidth == 0) tabWidth = kDefaultWidth;
  uint16_t k = 0;
  for (uint16_t i = 0; i < length && k < kMaxExpanded; ++i) {
    if (text[i] != '\t') {
      out[k++] = text[i];
      continue;
    }
    // At width 8 a tab at k = 3 gives 5 blanks, at k = 8 it gives 8.
    for (uint16_t n = uint16_t(tabWidth - k % tabWidth); n && k < kMaxExpanded; --n) out[k++] = ' ';
  }
  return k;
}

uint16_t CompressTabs(uint8_t* text, uint16_t length, uint16_t tabWidth) {
  if (tabWidth == 0) tabWidth = kDefaultWidth;
  uint16_t out = 0, blanks = 0;
  bool compressing = true;
  for (uint16_t column = 1; column <= length; ++column) {
    uint8_t c = text[column - 1];
    if (compressing && c == ' ') {
      ++blanks;
      if (column % tabWidth == 0) {
        text[out++] = blanks > 1 ? '\t' : ' ';
        blanks = 0;
      }
      continue;
    }
    // Blanks short of a stop go back as they were. No step writes more than has been read, so out
    // cannot overtake column.
    for (; blanks; --blanks) text[out++] = ' ';
    if (c == '\'' || c == '"' || c == '\t') compressing = false;
    text[out++] = c;
  }
  for (; blanks; --blanks) text[out++] = ' ';
  return out;
}

