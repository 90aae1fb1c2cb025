#include "editor/text/line_cursor.h"

#include "editor/base/editor.h"
#include "editor/text/line_record.h"

namespace {

const LineRecord& Rec(FarPtr p) { return ed::Far<LineRecord>(p); }

}  // namespace

const uint8_t* LineCursor::text() const {
  return ed::mem().at(LineTextOf(record_).linear(), length());
}

uint16_t LineCursor::length() const { return uint16_t(Rec(record_).length & 0x7FFF); }

bool LineCursor::next() {
  if (number_ >= file_.lineCount) return false;
  ++number_;
  record_ = Rec(record_).next;
  return true;
}

bool LineCursor::prev() {
  if (number_ <= 1) return false;
  // From the virtual line back to the last line.
  record_ = number_ > file_.lineCount ? Rec(file_.head).prev : Rec(record_).prev;
  --number_;
  return true;
}

void LineCursor::seek(int16_t n) {
  // With no lines the head links to itself, so seeking would put the head's record under a line
  // number.
  if (n == number_ || file_.lineCount == 0) return;
  if (n <= 1) {
    number_ = 1;
    record_ = Rec(file_.head).next;
  } else if (n >= file_.lineCount) {
    number_ = file_.lineCount;
    record_ = Rec(file_.head).prev;
  } else {
    while (number_ < n && next()) {
    }
    while (number_ > n && prev()) {
    }
  }
}
