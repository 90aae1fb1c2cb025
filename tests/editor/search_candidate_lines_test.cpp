// Stepping a search over lines without its anchor character: the line reached and its record
// are those a walk line by line reaches, whether the records lie back to back (as a file is
// loaded) or apart (lines grown since), and whatever bytes the records' headers hold.
#include <random>

#include "editor/commands/search/candidate_lines.h"
#include "tests/editor/text_fixture.h"

namespace {

class CandidateLines : public TextFixture {
 protected:
  // Lines of a few letters, some empty; every seventh grown afterwards so that its record is
  // taken again elsewhere in the heap.
  std::vector<std::string> MakeText(std::mt19937& rng) {
    std::vector<std::string> lines;
    for (int i = 0; i < 300; ++i) {
      std::string l(rng() % 12, 'x');
      for (char& c : l) c = char("abcdxyz\x80\xff"[rng() % 9]);
      lines.push_back(l);
    }
    AddFile("c:\\t.txt", lines);
    for (int i = 7; i <= 300; i += 7) {
      MoveToLine(int16_t(i));
      lines[size_t(i - 1)] += "xyzxyzxyzxyzxyz";
      Type(lines[size_t(i - 1)]);
      EXPECT_TRUE(CommitLine());
    }
    return lines;
  }

  FarPtr RecordOfLine(int16_t n) {
    int16_t keep = Cur().lineNumber;
    FarPtr keptRecord = Cur().currentLine;
    GotoLineNumber(n);
    FarPtr r = Cur().currentLine;
    Cur().lineNumber = keep;
    Cur().currentLine = keptRecord;
    return r;
  }
};

TEST_F(CandidateLines, ReachesTheLineAWalkReaches) {
  std::mt19937 rng(11);
  std::vector<std::string> lines = MakeText(rng);
  const int16_t count = int16_t(lines.size());
  struct Case {
    bool back;
    int16_t from, stop;
  } cases[] = {
      {false, 1, count}, {false, 150, count}, {false, 10, 40}, {false, 60, 20},  // stop behind: to the end
      {true, count, 1},  {true, 150, 1},      {true, 80, 50},  {true, 20, 60},   // stop behind: to line 1
  };
  // Every byte as the anchor: some are in the records' headers, most in no line at all.
  for (int c = 0; c < 256; ++c) {
    for (bool twoForms : {false, true}) {
      AnchorForms anchor{uint8_t(c), uint8_t(twoForms ? 'a' : c)};
      for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "byte " << c << (twoForms ? " or a" : "") << (k.back ? " back" : "")
                                        << " from " << k.from << " stop " << k.stop);
        int16_t last = k.back ? (k.from > k.stop ? k.stop : int16_t(1)) : (k.from < k.stop ? k.stop : count);
        int16_t want = 0;  // 0: no line up to last holds it
        for (int16_t n = k.from; n != last;) {
          n = int16_t(k.back ? n - 1 : n + 1);
          const std::string& t = lines[size_t(n - 1)];
          if (t.find(char(anchor.a)) != std::string::npos || t.find(char(anchor.b)) != std::string::npos) {
            want = n;
            break;
          }
        }
        MoveToLine(k.from);
        uint32_t passed = 0;
        bool found = StepToCandidate(anchor, k.back, k.stop, &passed);
        int16_t reached = want ? want : last;
        ASSERT_EQ(found, want != 0);
        ASSERT_EQ(Cur().lineNumber, reached);
        ASSERT_EQ(Cur().currentLine, RecordOfLine(reached));
        ASSERT_EQ(passed, uint32_t(k.back ? k.from - reached : reached - k.from));
      }
    }
  }
}

// Off the text the first step is the list's own: from the virtual line back onto the last line.
TEST_F(CandidateLines, FromTheVirtualLineBackStepsOntoTheLastLine) {
  AddFile("c:\\t.txt", {"abc", "xyz", "last"});
  MoveToLine(3);
  ASSERT_TRUE(DeleteLine());
  ASSERT_EQ(Cur().lineNumber, 3);
  ASSERT_TRUE(Cur().currentLine.isNull());
  uint32_t passed = 0;
  EXPECT_TRUE(StepToCandidate({'q', 'q'}, true, 1, &passed));
  EXPECT_EQ(Cur().lineNumber, 2);
  EXPECT_EQ(Cur().currentLine, RecordOfLine(2));
  EXPECT_EQ(passed, 1u);
}

}  // namespace
