// Cutting a file's bytes into lines, over plain byte buffers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/text/line_scan.h"

namespace {

// Runs the line scanner over byte strings held in memory and compares the pieces it cuts, each
// with the kind of end it had. Scan collects the pieces and reports how many bytes were used up;
// Joined turns pieces back into bytes, so a whole file can be checked for loss. The first test
// scans complete files, the second a chunk with more to come, where an undecided rest must stay
// unconsumed.
struct Piece {
  std::string text;
  LineEnd end;
  bool operator==(const Piece& o) const { return text == o.text && end == o.end; }
};

// Used by gtest when a comparison fails; the text is cut to 20 bytes, and the size tells long
// pieces apart.
std::ostream& operator<<(std::ostream& os, const Piece& p) {
  return os << "{" << p.text.size() << " bytes \"" << p.text.substr(0, 20) << "\", end "
            << int(p.end) << "}";
}

// With atEnd false the scan may stop before the last byte; consumed then tells where the carried
// rest begins.
std::vector<Piece> Scan(const std::string& bytes, bool atEnd, uint32_t* consumed) {
  LineScanner s{reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), 0, atEnd};
  std::vector<Piece> out;
  ScannedLine line;
  while (NextScannedLine(s, &line)) {
    EXPECT_LE(line.length, kMaxLineLength);
    out.push_back({bytes.substr(line.start, line.length), line.end});
  }
  *consumed = s.at;
  return out;
}

// The pieces with the bytes their ends stand for give back the file.
std::string Joined(const std::vector<Piece>& pieces) {
  // None and Split add nothing, as no byte of the file stands behind them: 512 x's with Split,
  // then an empty piece with CrLf, give the x's and one CR LF.
  std::string s;
  for (const Piece& p : pieces) {
    s += p.text;
    if (p.end == LineEnd::Lf) s += "\n";
    if (p.end == LineEnd::CrLf) s += "\r\n";
    if (p.end == LineEnd::CtrlZ) s += "\x1a";
  }
  return s;
}

TEST(LineScan, AWholeFileIsCutAtItsLineEnds) {
  const std::string x512(512, 'x'), x600(600, 'y');
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Piece> lines;
  };
  const Case cases[] = {
      {"CR LF", "a\r\nb\r\n", {{"a", LineEnd::CrLf}, {"b", LineEnd::CrLf}}},
      {"LF only", "a\nb\n", {{"a", LineEnd::Lf}, {"b", LineEnd::Lf}}},
      {"no final end", "a\r\nb", {{"a", LineEnd::CrLf}, {"b", LineEnd::None}}},
      {"empty lines", "\n\r\n\n", {{"", LineEnd::Lf}, {"", LineEnd::CrLf}, {"", LineEnd::Lf}}},
      {"a lone CR is text", "a\rb\r\n", {{"a\rb", LineEnd::CrLf}}},
      {"CR CR LF keeps one CR", "a\r\r\n", {{"a\r", LineEnd::CrLf}}},
      {"final Ctrl-Z after a line end", "a\r\n\x1a", {{"a", LineEnd::CrLf}, {"", LineEnd::CtrlZ}}},
      {"Ctrl-Z before the line end is text", "a\x1a\r\n", {{"a\x1a", LineEnd::CrLf}}},
      {"Ctrl-Z ending the last line", "a\x1a", {{"a", LineEnd::CtrlZ}}},
      {"Ctrl-Z inside is text", "\x1a\x1a" "b", {{"\x1a\x1a" "b", LineEnd::None}}},
      {"empty file", "", {}},
      {"NUL and high bytes, tabs", std::string("\0\x80\xff\tz\n", 6),
       {{std::string("\0\x80\xff\tz", 5), LineEnd::Lf}}},
      {"512 and LF: one line", x512 + "\n", {{x512, LineEnd::Lf}}},
      {"512 and CR LF: split before the CR", x512 + "\r\n",
       {{x512, LineEnd::Split}, {"", LineEnd::CrLf}}},
      {"513 characters", x512 + "z\r\n", {{x512, LineEnd::Split}, {"z", LineEnd::CrLf}}},
      {"600 characters", x600 + "\n",
       {{x600.substr(0, 512), LineEnd::Split}, {x600.substr(512), LineEnd::Lf}}},
      {"600 without an end", x600,
       {{x600.substr(0, 512), LineEnd::Split}, {x600.substr(512), LineEnd::None}}},
      {"1024 and a Ctrl-Z", x512 + x512 + "\x1a",
       {{x512, LineEnd::Split}, {x512, LineEnd::Split}, {"", LineEnd::CtrlZ}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t consumed = 0;
    std::vector<Piece> got = Scan(c.bytes, true, &consumed);
    EXPECT_EQ(got, c.lines);
    // No byte may be left over at the end of a file, even without a final line end.
    EXPECT_EQ(consumed, c.bytes.size());
    EXPECT_EQ(Joined(got), c.bytes);
  }
}

TEST(LineScan, BeforeTheEndAnUnfinishedLineWaitsForMoreBytes) {
  const std::string x512(512, 'x');
  struct Case {
    const char* what;
    std::string bytes;
    size_t lines;
    uint32_t consumed;  // the rest is carried into the next chunk
  };
  // A rest of 512 bytes is held back because the next byte could be the LF that makes it one full
  // line. With 513 the cut is certain: 2 bytes for "a" and its LF plus 512 make 514, and the "z"
  // is carried. A last Ctrl-Z or CR waits too, since its meaning depends on what follows.
  const Case cases[] = {
      {"a short rest", "a\nbc", 1, 2},
      {"a rest of 512", "a\n" + x512, 1, 2},
      {"a rest of 513 is cut at 512", "a\n" + x512 + "z", 2, 514},
      {"a final Ctrl-Z is not known yet", "a\n\x1a", 1, 2},
      {"a CR waits for its LF", "a\r", 0, 0},
      {"nothing left", "a\r\n", 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t consumed = 0;
    EXPECT_EQ(Scan(c.bytes, false, &consumed).size(), c.lines);
    EXPECT_EQ(consumed, c.consumed);
  }
}

}  // namespace
