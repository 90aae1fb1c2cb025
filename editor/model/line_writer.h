#pragma once
// Writing a text file line by line, as a save writes it: each line's bytes as the file keeps
// them (the PC's bytes, or their UTF-8 for a UTF-8 file), a line end behind each but a piece
// that goes on in the next line, through a write buffer in the far heap (the small buffer of
// the data segment when the heap has no room), and at the end everything committed to disk.
#include <cstdint>

#include "editor/text/text_encoding.h"
#include "platform/far_ptr.h"

struct LineWriter {
  uint16_t handle;
  FarPtr buffer;
  uint32_t size;
  uint32_t used;
  bool failed;
  bool utf8;
  const StandIns* standIns;  // the characters of a UTF-8 file's stand-in bytes
  const char* lineEnd;
};

// A writer on the open file, for a file of this loaded mark (kLfOnlyFlag, kUtf8Flag).
void BeginLines(LineWriter& w, uint16_t handle, uint8_t loadedMark, const StandIns& standIns);
// One line's text (host bytes, at most 512). False once a write failed (shown).
bool WriteLine(LineWriter& w, const uint8_t* text, uint16_t length, bool goesOn);
// The rest written and committed, the buffer given back. False when anything failed (shown).
bool EndLines(LineWriter& w);
