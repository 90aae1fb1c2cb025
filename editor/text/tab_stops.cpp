#include "editor/text/tab_stops.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint16_t kMaxExpanded = 512;  // the line buffer
constexpr uint16_t kDefaultWidth = 8;   // for a record that never had a width

struct Expansion {
  uint16_t shown;  // bytes written
  uint16_t taken;  // bytes of the text they come from
};

// Every tab becomes blanks up to the next stop, at most 512 bytes; with start, the column each
// byte taken begins at (and, behind the last, the length shown).
Expansion Expand(const uint8_t* text, uint16_t length, uint16_t tabWidth, uint8_t* out,
                 uint16_t* start) {
  if (tabWidth == 0) tabWidth = kDefaultWidth;
  uint16_t k = 0, i = 0;
  for (; i < length && k < kMaxExpanded; ++i) {
    if (start) start[i] = k;
    if (text[i] != '\t') {
      out[k++] = text[i];
      continue;
    }
    for (uint16_t n = uint16_t(tabWidth - k % tabWidth); n && k < kMaxExpanded; --n) out[k++] = ' ';
  }
  if (start) start[i] = k;
  return {k, i};
}

}  // namespace

uint16_t ExpandTabStops(const uint8_t* text, uint16_t length, uint16_t tabWidth, uint8_t* out) {
  return Expand(text, length, tabWidth, out, nullptr).shown;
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


uint16_t KeepUntouchedTabs(const uint8_t* old, uint16_t oldLength, const uint8_t* edited,
                           uint16_t editedLength, uint16_t tabWidth, uint8_t* out) {
  if (tabWidth == 0) tabWidth = kDefaultWidth;
  // The old text as it was shown, and the column each of its bytes began at.
  uint8_t shown[kMaxExpanded];
  uint16_t start[kMaxExpanded + 1];
  const Expansion e = Expand(old, std::min<uint16_t>(oldLength, kMaxExpanded), tabWidth, shown, start);
  const uint16_t shownLength = e.shown, taken = e.taken;
  // An edit that moved nothing (a case change, an overwrite): every tab whose blanks are still
  // blanks stays a tab, wherever it lies.
  if (taken == oldLength && editedLength == shownLength) {
    uint16_t n = 0;
    for (uint16_t i = 0; i < oldLength; ++i) {
      const uint16_t from = start[i], to = start[i + 1];
      bool blanks = old[i] == '\t';
      for (uint16_t c = from; blanks && c < to; ++c) blanks = edited[c] == ' ';
      if (blanks) {
        out[n++] = '\t';
      } else {
        std::memcpy(out + n, edited + from, size_t(to - from));
        n = uint16_t(n + to - from);
      }
    }
    return n;
  }
  // In front of the first change: the old bytes whose columns all lie there.
  uint16_t same = 0;
  while (same < shownLength && same < editedLength && shown[same] == edited[same]) ++same;
  uint16_t front = 0;
  while (front < taken && start[front + 1] <= same) ++front;
  const uint16_t frontColumns = start[front];
  // Behind the last change, when all of the old text was shown and the edit moved the rest by
  // whole stops, so that its tabs still fill the same blanks.
  uint16_t back = oldLength, backColumns = 0;
  const uint16_t moved = editedLength > shownLength ? uint16_t(editedLength - shownLength)
                                                    : uint16_t(shownLength - editedLength);
  if (taken == oldLength && moved % tabWidth == 0) {
    const uint16_t room = uint16_t(std::min(shownLength, editedLength) - frontColumns);
    uint16_t tail = 0;
    while (tail < room && shown[shownLength - 1 - tail] == edited[editedLength - 1 - tail]) ++tail;
    back = front;
    while (back < oldLength && start[back] < shownLength - tail) ++back;
    backColumns = uint16_t(shownLength - start[back]);
  }
  uint16_t n = 0;
  std::memcpy(out, old, front);
  n = front;
  const uint16_t middle = uint16_t(editedLength - frontColumns - backColumns);
  std::memcpy(out + n, edited + frontColumns, middle);
  n = uint16_t(n + middle);
  std::memcpy(out + n, old + back, size_t(oldLength - back));
  return uint16_t(n + oldLength - back);
}
