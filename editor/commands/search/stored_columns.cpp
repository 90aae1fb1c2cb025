/*
 * Converts between screen columns and stored places by walking the line from column 1 and adding
 * up character widths.
 */
#include "editor/commands/search/stored_columns.h"

#include "editor/commands/edit/edit_context.h"

namespace {

// Columns the stored character at a place takes when it starts at a column.
int16_t WidthAt(const uint8_t* text, uint16_t length, uint16_t index, int16_t column) {
  if (index >= length || text[index] != '\t' || !edit::Cfg().TabsExpand) return 1;
  uint16_t tab = edit::Cur().physicalTabWidth != 0 ? uint16_t(edit::Cur().physicalTabWidth) : 8;
  // With tab width 8, a tab at column 3 takes 8 - 2 = 6 columns and the next character stands at
  // 9.
  return int16_t(tab - (column - 1) % tab);
}

}  // namespace

uint16_t StoredIndexOf(const uint8_t* text, uint16_t length, int16_t column) {
  uint16_t index = 0;
  int16_t at = 1;
  while (index < length) {
    int16_t next = int16_t(at + WidthAt(text, length, index, at));
    // A column anywhere inside a tab gives the tab's own place.
    if (column < next) return index;
    at = next;
    ++index;
  }
  return uint16_t(index + (column > at ? column - at : 0));
}

int16_t ScreenColumnOf(const uint8_t* text, uint16_t length, uint16_t index) {
  int16_t at = 1;
  for (uint16_t i = 0; i < index && i < length; ++i) at = int16_t(at + WidthAt(text, length, i, at));
  if (index > length) at = int16_t(at + (index - length));
  return at;
}
