#pragma once
// Cutting a text file's bytes into lines: LF ends a line and a CR just before it goes with
// it, a line longer than the line buffer is cut into pieces of 512, and a Ctrl-Z that is the
// file's very last byte is dropped. Works on any byte buffer; the loader feeds it chunks.
#include <cstdint>

enum class LineEnd : uint8_t {
  Lf,     // LF
  CrLf,   // CR LF
  Split,  // no end: 512 characters of a longer line, which goes on in the next line
  None,   // the file's last line, without an end
  CtrlZ,  // the file's last line, without an end, the Ctrl-Z behind it dropped
};

// How many of the file's bytes the end stands for.
inline uint16_t LineEndBytes(LineEnd end) {
  switch (end) {
    case LineEnd::Lf: return 1;
    case LineEnd::CrLf: return 2;
    case LineEnd::CtrlZ: return 1;
    default: return 0;
  }
}

inline constexpr uint16_t kMaxLineLength = 512;

struct ScannedLine {
  uint32_t start;   // offset of the text in the bytes
  uint16_t length;  // 0 .. 512
  LineEnd end;
};

struct LineScanner {
  const uint8_t* bytes;
  uint32_t count;
  uint32_t at;   // bytes consumed so far
  bool atEnd;    // the bytes reach the end of the file
};

// The next line. False when nothing is left, or when the rest (at most 512 bytes without an
// LF, bytes from `at` on) is the beginning of a line that ends in bytes not given yet.
// A final Ctrl-Z alone gives a line of length 0 that stands for no line of the file.
bool NextScannedLine(LineScanner& s, ScannedLine* line);
