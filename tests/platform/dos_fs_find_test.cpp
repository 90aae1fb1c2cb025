#include <gtest/gtest.h>

#include "tests/platform/dos_fs_fixture.h"

namespace {

using Names = std::vector<std::string>;

class DosFsFindTest : public DosFsTest {
 protected:
  void SetUp() override {
    DosFsTest::SetUp();
    put(home + "/sub/a.txt", "aaa");
    put(home + "/sub/b.txt", "bb");
    put(home + "/sub/c.doc", "c");
    put(home + "/sub/.hidden", "h");
    put(home + "/sub/ro.txt", "r");
    chmod((home + "/sub/ro.txt").c_str(), 0444);
    fs::create_directories(home + "/sub/inner");
    put(home + "/sub/inner/deep.txt", "d");
  }
};

TEST_F(DosFsFindTest, PatternsAndAttributes) {
  struct Case {
    const char* pattern;
    uint8_t attr;
    Names names;
  } cases[] = {
      {"C:\\SUB\\*.*", 0x00, {"A.TXT", "B.TXT", "C.DOC", "RO.TXT"}},
      {"C:\\SUB\\*.*", 0x16, {".", "..", "A.TXT", "B.TXT", "C.DOC", "HIDDEN~1", "INNER", "RO.TXT"}},
      {"C:\\SUB\\*.*", 0x02, {"A.TXT", "B.TXT", "C.DOC", "HIDDEN~1", "RO.TXT"}},
      {"sub\\*.TXT", 0x00, {"A.TXT", "B.TXT", "RO.TXT"}},
      {"sub\\?.*", 0x00, {"A.TXT", "B.TXT", "C.DOC"}},
      {"sub\\??.txt", 0x00, {"A.TXT", "B.TXT", "RO.TXT"}},
      {"sub\\*", 0x10, {".", "..", "INNER"}},
      {"sub\\c.doc", 0x00, {"C.DOC"}},
      {"sub\\z*.*", 0x16, {}},
      {"C:\\*.*", 0x10, {"SUB"}},  // no "." and ".." in a root
      {"C:\\*.*", 0x08, {"HOME"}},  // the volume label alone
      {"C:\\SUB\\*.*", 0x08, {}},
  };
  for (const Case& c : cases) {
    uint16_t err = 0;
    EXPECT_EQ(findAll(c.pattern, c.attr, &err), c.names) << c.pattern << " " << int(c.attr);
    EXPECT_EQ(err, 18) << c.pattern;
  }
  // The entry fields of the DTA.
  struct Entry {
    const char* pattern;
    uint8_t attr;
    uint32_t size;
  } entries[] = {
      {"sub\\a.txt", 0x20, 3}, {"sub\\ro.txt", 0x21, 1}, {"sub\\hidden~1", 0x22, 1}, {"sub\\inner", 0x10, 0},
  };
  uint32_t dta = dos().dta().linear();
  for (const Entry& e : entries) {
    ASSERT_FALSE(withName(0x4E00, e.pattern, 0x16).cf) << e.pattern;
    EXPECT_EQ(pc->mem.rb(dta + 0x15), e.attr) << e.pattern;
    EXPECT_EQ(pc->mem.rd(dta + 0x1A), e.size) << e.pattern;
    EXPECT_GE(pc->mem.rw(dta + 0x18) >> 9, 40) << e.pattern;  // dated after 2020
  }
  // Bad paths and names.
  EXPECT_EQ(withName(0x4E00, "nodir\\*.*", 0).ax, 3);
  EXPECT_EQ(withName(0x4E00, "s*\\*.*", 0).ax, 3);
  EXPECT_EQ(withName(0x4E00, "sub\\a+b.*", 0).ax, 2);
}

TEST_F(DosFsFindTest, SearchesLiveInTheirDta) {
  FarPtr first(kBuffers, 0x1000), second(kBuffers, 0x2000), copy(kBuffers, 0x3000);
  auto setDta = [&](FarPtr p) {
    Regs r;
    r.ax = 0x1A00;
    r.ds = p.seg;
    r.dx = p.off;
    call(r);
  };
  auto name = [&](FarPtr p) { return pc->mem.readString(p.linear() + 0x1E, 13); };
  Regs next;
  next.ax = 0x4F00;

  setDta(first);
  ASSERT_FALSE(withName(0x4E00, "C:\\SUB\\*.TXT", 0).cf);
  EXPECT_EQ(name(first), "A.TXT");
  // A search of another directory in another DTA runs to its end in between.
  setDta(second);
  EXPECT_EQ(findAll("C:\\SUB\\INNER\\*.*", 0x10), (Names{".", "..", "DEEP.TXT"}));
  // The first search goes on from a copy of its DTA, also after its file went away.
  pc->mem.move(copy.linear(), first.linear(), 43);
  pc->mem.fill(first.linear(), 0, 43);
  ASSERT_FALSE(remove("C:\\SUB\\A.TXT").cf);
  setDta(copy);
  ASSERT_FALSE(call(next).cf);
  EXPECT_EQ(name(copy), "B.TXT");
  ASSERT_FALSE(call(next).cf);
  EXPECT_EQ(name(copy), "RO.TXT");
  Regs end = call(next);
  EXPECT_TRUE(end.cf);
  EXPECT_EQ(end.ax, 18);
  EXPECT_EQ(call(next).ax, 18);  // and stays at its end
  // A DTA that never saw a find first has nothing to go on with.
  setDta(first);
  EXPECT_EQ(call(next).ax, 18);
}

TEST_F(DosFsFindTest, DriveRootsAndTheSystemDrive) {
  dos::NativeProgram prog{"PUPDATE.EXE", 100, nullptr, home + "/sub/a.txt"};
  dos().registerProgram(prog);
  dos().registerProgram(dos::NativeProgram{"COMMAND.COM", 10, nullptr, ""});
  EXPECT_EQ(findAll("Z:\\*.*", 0), (Names{"COMMAND.COM", "PUPDATE.EXE"}));
  uint32_t dta = dos().dta().linear();
  ASSERT_FALSE(withName(0x4E00, "Z:\\PUPDATE.EXE", 0).cf);
  EXPECT_EQ(pc->mem.rb(dta + 0x15), 0x21);
  EXPECT_EQ(pc->mem.rd(dta + 0x1A), 3u);
  // D: is "/" without C:'s subtree.
  EXPECT_EQ(findAll("D:\\HOME\\*.*", 0x16), (Names{".", ".."}));
  EXPECT_EQ(withName(0x4E00, "D:\\HOME\\ME\\*.*", 0x16).ax, 3);
  EXPECT_EQ(open("D:\\HOME\\ME\\SUB\\B.TXT").ax, 3);
  EXPECT_EQ(withName(0x3B00, "D:\\HOME\\ME").ax, 3);
  EXPECT_EQ(create("D:\\HOME\\ME").ax, 5);  // not over what another drive shows
  EXPECT_EQ(withName(0x3900, "D:\\HOME\\ME").ax, 5);
  EXPECT_TRUE(fs::is_directory(home));
}

}  // namespace
