#pragma once
// The character primitives every text-changing command uses: at the cursor column X of the
// line buffer of length L. Each sets the buffer's dirty flag and asks for the cursor line.
#include <cstdint>

// Blanks up to the column before the cursor when it lies beyond the text.
void PadToCursor();
// ch at the cursor, the cursor one column right (it stays at 512).
void OverwriteChar(uint8_t ch);
// The rest of the line one column right first; at 512 characters the last one is lost.
void InsertChar(uint8_t ch);
void InsertString(const uint8_t* text, int16_t n);
void OverwriteString(const uint8_t* text, int16_t n);
void InsertCopies(uint8_t ch, int16_t n);
void OverwriteCopies(uint8_t ch, int16_t n);
// Up to n blanks inserted, as many as the line has room for: none of its text is pushed out.
void InsertBlanksInRoom(int16_t n);
// n characters at the cursor go (as many as there are); 0 beyond the text or for n < 1.
uint16_t DeleteChars(int16_t n);
// Beyond the text, or a blank under the cursor (a tab is no blank here).
bool IsBlankAtCursor();
// True beyond the text (nothing happens) or after deleting a blank; false on anything else.
bool DeleteBlankAtCursor();
void DeleteBlanksAtCursor();
