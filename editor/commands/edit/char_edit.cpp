/*
 * Edits the line held in the line buffer at the cursor column and marks it dirty; nothing here
 * writes it back to the file. Inserting opens a gap and then overwrites it, so inserted text also
 * goes through OverwriteChar, which pads, stores and steps right. The string and repeat forms rely
 * on that step to advance. Inserting and deleting carry along the marks of a character block on
 * the cursor line.
 */
#include "editor/commands/edit/char_edit.h"

#include <algorithm>
#include <cstring>

#include "editor/commands/edit/edit_context.h"
#include "editor/commands/edit/position.h"

using namespace edit;

namespace {

void Changed() {
  Buf().dirty = 1;
  RepaintCursorLine();
}

bool CharacterBlockHere() { return HoldsBlock() && IsCharBlock(ed::Block().type); }

}  // namespace

void PadToCursor() {
  LineBuffer& b = Buf();
  // With 5 characters and the cursor at column 9, columns 6 to 8 become blanks and the length 8.
  if (X() > L() + 1) {
    std::memset(b.text + b.length, ' ', size_t(X() - 1 - L()));
    b.length = uint16_t(X() - 1);
  }
  b.dirty = 1;
}

void OverwriteChar(uint8_t ch) {
  LineBuffer& b = Buf();
  Changed();
  if (X() > L() + 1) PadToCursor();
  b.text[X() - 1] = ch;
  if (L() < X()) b.length = uint16_t(X());
  StepRight();
}

void InsertChar(uint8_t ch) {
  LineBuffer& b = Buf();
  int16_t x = X();
  if (x <= L()) {
    // A full line shifts only its first 511 characters, or the move would write past the buffer.
    int16_t keep = std::min<int16_t>(L(), int16_t(kLineBufferSize - 1));
    std::memmove(b.text + x, b.text + x - 1, size_t(keep - x + 1));
    if (b.length < kLineBufferSize) ++b.length;
  }
  if (CharacterBlockHere()) {
    BlockState& k = ed::Block();
    int16_t line = Cur().lineNumber;
    // A character typed at the begin mark lands in front of the block, one typed at the end mark
    // joins it.
    if (k.beginLine == line && k.beginColumn >= x) ++k.beginColumn;
    if (k.endLine == line && k.endColumn >= x) ++k.endColumn;
  }
  OverwriteChar(ch);
}

void InsertString(const uint8_t* text, int16_t n) {
  for (int16_t i = 0; i < n; ++i) InsertChar(text[i]);
}

void OverwriteString(const uint8_t* text, int16_t n) {
  for (int16_t i = 0; i < n; ++i) OverwriteChar(text[i]);
}

void InsertCopies(uint8_t ch, int16_t n) {
  for (int16_t i = 0; i < n; ++i) InsertChar(ch);
}

void OverwriteCopies(uint8_t ch, int16_t n) {
  for (int16_t i = 0; i < n; ++i) OverwriteChar(ch);
}

void InsertBlanksInRoom(int16_t n) {
  InsertCopies(' ', std::min<int16_t>(n, int16_t(kLineBufferSize - L())));
}

uint16_t DeleteChars(int16_t n) {
  LineBuffer& b = Buf();
  int16_t x = X();
  if (x > L() || n < 1) return 0;
  n = std::min<int16_t>(n, int16_t(L() - x + 1));
  EditState& s = State();
  // Collected text must be copied before the memmove below overwrites it; only what still fits in
  // the scratch buffer is taken.
  if (s.collecting) {
    uint16_t room = uint16_t(kLineBufferSize - s.scratchLength);
    uint16_t take = std::min<uint16_t>(uint16_t(n), room);
    std::memcpy(s.scratch + s.scratchLength, b.text + x - 1, take);
    s.scratchLength = uint16_t(s.scratchLength + take);
  }
  std::memmove(b.text + x - 1, b.text + x - 1 + n, size_t(L() - (x - 1 + n)));
  b.length = uint16_t(b.length - n);
  if (CharacterBlockHere() && b.adjustBlock) {
    BlockState& k = ed::Block();
    int16_t line = Cur().lineNumber;
    // A mark inside the deleted stretch stops at the cursor: with x 4 and n 3, column 10 becomes 7
    // and column 5 becomes 4.
    if (k.beginLine == line && k.beginColumn > x) k.beginColumn = std::max<int16_t>(x, int16_t(k.beginColumn - n));
    if (k.endLine == line && k.endColumn > x) k.endColumn = std::max<int16_t>(x, int16_t(k.endColumn - n));
    k.marked = BlockNonEmpty();
  }
  Changed();
  return 1;
}

bool IsBlankAtCursor() { return X() > L() || Buf().text[X() - 1] == ' '; }

bool DeleteBlankAtCursor() {
  if (X() > L()) return true;
  if (Buf().text[X() - 1] != ' ') return false;
  DeleteChars(1);
  return true;
}

void DeleteBlanksAtCursor() {
  // The length test ends the loop, since DeleteBlankAtCursor also answers true beyond the text.
  while (X() <= L() && DeleteBlankAtCursor()) {
  }
}
