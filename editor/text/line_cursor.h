#pragma once
// A read-only cursor over a file's lines: it walks the text as the current line moves, without
// moving the file's current line or telling anyone. The painter reads the text with it; the
// line store's own moves are made with it.
#include <cstdint>

#include "editor/text/file_record.h"
#include "platform/far_ptr.h"

class LineCursor {
 public:
  // At the file's current line (0 on the head; the line behind the last on the virtual line).
  explicit LineCursor(const FileRecord& file)
      : file_(file), number_(file.lineNumber), record_(file.currentLine) {}

  int16_t number() const { return number_; }
  FarPtr record() const { return record_; }
  // A line of the file (neither the head nor the virtual line).
  bool inFile() const { return number_ >= 1 && number_ <= file_.lineCount; }
  // The line's text and length; only for a line of the file.
  const uint8_t* text() const;
  uint16_t length() const;

  // One line on or back; false (nothing moves) past the last line or before line 1.
  bool next();
  bool prev();
  // To line n, clamped to the file's lines; nothing moves in a file without lines.
  void seek(int16_t n);

 private:
  const FileRecord& file_;
  int16_t number_;
  FarPtr record_;
};
