/*
 * Checks the routines that work on strings in emulated memory through far pointers. The fixture's
 * put and get carry NUL-terminated text between C++ strings and that memory. The two buffers lie
 * 1000h bytes apart, so these short texts never meet.
 */
#include "runtime/strings.h"

#include <string>

#include <gtest/gtest.h>

namespace {

constexpr FarPtr kA(0x1000, 0);
constexpr FarPtr kB(0x1100, 0);

class StringsTest : public ::testing::Test {
 protected:
  void put(FarPtr at, const std::string& s) { m.writeString(at.linear(), s); }
  std::string get(FarPtr at) { return m.readString(at.linear()); }
  Memory m;
};

TEST_F(StringsTest, DecimalToInt) {
  // 65535 comes out as -1 because the result keeps 16 bits, and in " - 3" the blank after the sign
  // ends the number before any digit.
  struct Case {
    const char* text;
    int16_t value;
  } cases[] = {{"42", 42},     {"  \t 42", 42}, {"-17", -17}, {"+5x", 5},   {"", 0},
               {"x5", 0},      {"32767", 32767}, {"-32768", -32768}, {"65535", -1}, {" - 3", 0}};
  for (const Case& c : cases) {
    put(kA, c.text);
    EXPECT_EQ(rt::DecimalToInt(m, kA), c.value) << '"' << c.text << '"';
  }
}

TEST_F(StringsTest, UIntToDecimal) {
  struct Case {
    uint16_t value;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {10, "10"}, {65535, "65535"}};
  for (const Case& c : cases) {
    // With this fill the NUL behind the digits can only come from the routine.
    m.fill(kA.linear(), 0xAA, 8);
    EXPECT_EQ(rt::UIntToDecimal(m, c.value, kA), std::string(c.text).size());
    EXPECT_EQ(get(kA), c.text);
    char host[6];
    EXPECT_EQ(rt::UIntToDecimal(c.value, host), std::string(c.text).size());
    EXPECT_STREQ(host, c.text);
  }
}

TEST_F(StringsTest, SplitWordCutsBlankOrTabSeparatedWords) {
  put(kA, "  old.exe\tnew.exe  rest");
  FarPtr cursor = kA;
  // The cursor carries the place from call to call, so the order of these calls matters.
  EXPECT_EQ(get(rt::SplitWord(m, &cursor)), "old.exe");
  EXPECT_EQ(get(rt::SplitWord(m, &cursor)), "new.exe");
  EXPECT_EQ(get(rt::SplitWord(m, &cursor)), "rest");
  EXPECT_TRUE(rt::SplitWord(m, &cursor).isNull());
  put(kA, " \t ");
  cursor = kA;
  EXPECT_TRUE(rt::SplitWord(m, &cursor).isNull());
}

TEST_F(StringsTest, CharPosStopsAtNulAndCount) {
  // The explicit length of 5 takes the d behind the NUL into memory as well.
  m.write(kA.linear(), "abc\0d", 5);
  EXPECT_EQ(rt::CharPos(m, kA, 5, 'c'), 3);
  EXPECT_EQ(rt::CharPos(m, kA, 5, 'd'), 0);  // behind the NUL
  EXPECT_EQ(rt::CharPos(m, kA, 2, 'c'), 0);  // beyond n
  EXPECT_EQ(rt::CharPos(m, kA, 5, 'a'), 1);
}

TEST_F(StringsTest, CompareAndCopy) {
  put(kA, "abcd");
  put(kB, "abce");
  EXPECT_EQ(rt::FarCompare(m, kA, kB, 3), 0);
  EXPECT_EQ(rt::FarCompare(m, kA, kB, 4), -1);
  EXPECT_EQ(rt::FarCompare(m, kB, kA, 4), 1);
  EXPECT_EQ(rt::StrCmp(m, kA, kB), 'd' - 'e');
  put(kB, "ab");
  // The c is compared with the NUL that ends "ab", so the difference is 'c' - 0.
  EXPECT_EQ(rt::StrCmp(m, kA, kB), 'c');
  EXPECT_EQ(rt::StrLen(m, kA), 4);
  rt::StrCat(m, kB, kA);
  EXPECT_EQ(get(kB), "ababcd");
  rt::StrCopy(m, kB, kA);
  EXPECT_EQ(get(kB), "abcd");
  // Overlapping moves both ways keep the bytes.
  put(kA, "123456");
  // A plain copy from the front would reread bytes it had just written and give 121212.
  rt::FarMove(m, kA.advanced(2), kA, 4);
  EXPECT_EQ(get(kA), "121234");
  rt::FarMove(m, kA, kA.advanced(2), 4);
  EXPECT_EQ(get(kA), "123434");
  rt::FarFill(m, kA, 3, 'x');
  EXPECT_EQ(get(kA), "xxx434");
}

TEST_F(StringsTest, CaseOfNBytesIsAsciiOnly) {
  put(kA, "aB1\x81z");
  // The count of 4 ends before the z, which therefore stays small.
  rt::UpperBytes(m, kA, 4);
  EXPECT_EQ(get(kA), "AB1\x81z");
  rt::FlipCaseBytes(m, kA, 5);
  EXPECT_EQ(get(kA), "ab1\x81Z");
  rt::LowerBytes(m, kA, 5);
  EXPECT_EQ(get(kA), "ab1\x81z");
}

}  // namespace
