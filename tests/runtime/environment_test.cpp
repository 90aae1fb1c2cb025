/*
 * Lays a DOS environment block into emulated memory by hand and checks which value rt::GetEnv
 * copies out for a name, what length it returns and where it stops writing.
 */
#include "runtime/environment.h"

#include <string>

#include "program_fixture.h"

namespace {

constexpr uint16_t kEnv = 0x3000;
constexpr FarPtr kOut(0x4000, 0);

class GetEnvTest : public BareProgramTest {
 protected:
  void environment(const std::string& block) {
    // DOS keeps the segment of a program's environment at offset 2Ch of its PSP.
    pc.mem.ww(FarPtr(kPsp, 0x2C), kEnv);
    pc.mem.write(FarPtr(kEnv, 0).linear(), block.data(), block.size());
    pc.mem.fill(kOut.linear(), 0xAA, 300);
  }
  std::string out() { return pc.mem.readString(kOut.linear(), 400); }
};

TEST_F(GetEnvTest, FirstEntryThatBeginsWithTheName) {
  using namespace std::string_literals;
  // The s suffix keeps the embedded NULs; an empty entry ends the variables.
  environment("PATHX=1\0PATH=Z:\\\0COMSPEC=Z:\\COMMAND.COM\0COMSPEC=second\0\0\1\0Z:\\P.EXE\0"s);
  struct Case {
    const char* name;
    std::string value;
  } cases[] = {{"COMSPEC=", "Z:\\COMMAND.COM"},
               {"PATH=", "Z:\\"},
               {"PATHX=", "1"},
               {"PROMPT=", ""},
               {"comspec=", ""},  // names are compared as they are
               {"Z:", ""}};       // the program name behind the block is not an entry
  for (const Case& c : cases) {
    pc.mem.fill(kOut.linear(), 0xAA, 300);
    EXPECT_EQ(rt::GetEnv(program, c.name, kOut), c.value.size()) << c.name;
    EXPECT_EQ(out(), c.value) << c.name;
  }
}

TEST_F(GetEnvTest, ValueIsCutAt255Characters) {
  std::string block = "LONG=" + std::string(300, 'v') + '\0' + '\0';
  environment(block);
  EXPECT_EQ(rt::GetEnv(program, "LONG=", kOut), 255);
  EXPECT_EQ(out(), std::string(255, 'v'));
  // 255 characters fill offsets 0 to 254 and the NUL takes 255, so 256 must keep its fill.
  EXPECT_EQ(pc.mem.rb(kOut.linear() + 256), 0xAA);
}

}  // namespace
