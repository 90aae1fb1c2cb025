/*
 * Checks the two byte searches of the run time against tables of texts and patterns. Each case
 * gets a fresh Memory with text and pattern in segments of their own, and expects the position of
 * the first match counted from 1, or 0 for none. The search that ignores case takes its pattern as
 * a table of byte pairs, so the last test pins down how rt::MakePairTable builds one.
 */
#include "runtime/search.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/case_name.h"

namespace {

constexpr FarPtr kText(0x1000, 0);
constexpr FarPtr kPattern(0x2000, 0);

struct SearchCase {
  std::string text;
  uint16_t textLength;  // may be shorter than the text in memory
  std::string pattern;
  uint16_t expected;
};

// GoogleTest finds this overload by the argument's type and uses it to show a failing case in
// readable form.
void PrintTo(const SearchCase& c, std::ostream* os) {
  *os << '"' << c.text << "\"/" << c.textLength << " for \"" << c.pattern << '"';
}

class FindBytesTest : public ::testing::TestWithParam<SearchCase> {
 protected:
  Memory m;
};

TEST_P(FindBytesTest, FindsTheFirstOccurrence) {
  const SearchCase& c = GetParam();
  // The whole text goes into memory even where textLength is smaller: in "xxdef" with length 4 the
  // f is there to be matched by a search that runs one byte too far.
  m.write(kText.linear(), c.text.data(), c.text.size());
  m.write(kPattern.linear(), c.pattern.data(), c.pattern.size());
  EXPECT_EQ(rt::FindBytes(m, kPattern, uint16_t(c.pattern.size()), kText, c.textLength), c.expected);
}

// In "aaab" a comparison at position 1 fails on its third byte, and the match at 2 begins inside
// the bytes that comparison covered.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindBytesTest,
    ::testing::Values(SearchCase{"hello world", 11, "world", 7},
                      SearchCase{"hello world", 11, "hello", 1},
                      SearchCase{"xxdef", 5, "def", 3},      // at the very end
                      SearchCase{"xxdef", 4, "def", 0},      // one byte short
                      SearchCase{"de", 2, "def", 0},         // text shorter than the pattern
                      SearchCase{"aaab", 4, "aab", 2},       // overlapping partial matches
                      SearchCase{"abababc", 7, "ababc", 3},
                      SearchCase{"abcxa", 5, "ab", 1},
                      SearchCase{"xxxab", 4, "ab", 0},       // first byte found, no room behind it
                      SearchCase{"abc", 3, "c", 3},
                      SearchCase{"ABC", 3, "abc", 0},        // case matters
                      SearchCase{"abc", 3, "", 0},
                      // Scanned for a rarer byte than the first: matches around it.
                      SearchCase{"a_b a_c", 7, "a_c", 5},
                      SearchCase{"_ab", 3, "_ab", 1},
                      SearchCase{"zz_", 3, "z_", 2},
                      SearchCase{"abQ", 2, "bQ", 0},         // the rare byte lies beyond the text
                      SearchCase{"Q ab", 4, "Q ab", 1}),
    [](const auto& info) { return caseName(info.param.pattern + " in " + info.param.text, info.index); });

class FindBytesIgnoreCaseTest : public ::testing::TestWithParam<SearchCase> {
 protected:
  Memory m;
};

TEST_P(FindBytesIgnoreCaseTest, MatchesEitherByteOfEachPair) {
  const SearchCase& c = GetParam();
  std::vector<uint8_t> pairs = rt::MakePairTable(c.pattern);
  m.write(kText.linear(), c.text.data(), c.text.size());
  m.write(kPattern.linear(), pairs.data(), pairs.size());
  // The length counts characters of the pattern, not bytes of the table: for "ab" it is 2 although
  // four bytes were written.
  EXPECT_EQ(rt::FindBytesIgnoreCase(m, kPattern, uint16_t(c.pattern.size()), kText, c.textLength),
            c.expected);
}

// In "xxaAB" the A at position 4 does not fit the second pair, so a match from 3 fails, but it
// fits the first pair and starts the match at 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindBytesIgnoreCaseTest,
    ::testing::Values(SearchCase{"AB", 2, "ab", 1}, SearchCase{"Ab", 2, "ab", 1},
                      SearchCase{"ab", 2, "ab", 1}, SearchCase{"aB", 2, "ab", 1},
                      SearchCase{"xxaAB", 5, "ab", 4},     // overlapping partial match
                      SearchCase{"xxAB", 3, "ab", 0},      // one byte short
                      SearchCase{"xxAB", 4, "ab", 3},
                      SearchCase{"a", 1, "ab", 0},
                      SearchCase{"Pelma TSR v1.1", 14, "pelma tsr v1.1", 1},
                      SearchCase{"v2 2", 4, "2 2", 2},      // digits and blanks are their own pair
                      SearchCase{"ac", 2, "ab", 0},
                      SearchCase{"a_x A_B", 7, "a_b", 5},  // around a byte with one form
                      SearchCase{"xA_Bx", 4, "a_b", 2},
                      SearchCase{"xA_B", 3, "a_b", 0}),
    [](const auto& info) { return caseName(info.param.pattern + " in " + info.param.text, info.index); });

TEST(PairTableTest, LettersHaveTwoCasesOtherBytesOne) {
  // The small letter comes first whichever case was given, so Z yields zZ. 82h is no ASCII letter
  // and is doubled like a digit.
  std::vector<uint8_t> pairs = rt::MakePairTable("aZ2 \x82");
  EXPECT_EQ(std::string(pairs.begin(), pairs.end()), std::string("aAzZ22  \x82\x82"));
}

}  // namespace
