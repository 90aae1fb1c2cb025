#include "runtime/dos_console.h"

#include "dos_fixture.h"

namespace {

using DosConsoleTest = DosProgramTest;

TEST_F(DosConsoleTest, CharactersAndDollarStringsReachTheConsole) {
  host.clearOutput();
  run(describe("SAY.EXE", [&](rt::Program& p) {
    rt::DosDirectOutput(p, 'A');
    p.mem().writeString(p.data(0x100).linear(), "bc\r\n$not this");
    rt::DosPrintString(p, p.data(0x100));
    return 0;
  }, 0x200));
  EXPECT_EQ(host.output(), "Abc\r\n");
}

TEST_F(DosConsoleTest, TheTimeOfDayKeepsItsFieldsApart) {
  DateTime now{};
  now.hour = 13;
  now.minute = 47;
  now.second = 5;
  now.hundredths = 25;
  host.setLocalNow(now);
  rt::DosTime t{};
  run(describe("TIME.EXE", [&](rt::Program& p) {
    t = rt::DosGetTime(p);
    return 0;
  }));
  EXPECT_EQ(t.hour, 13);
  EXPECT_EQ(t.minute, 47);
  EXPECT_EQ(t.second, 5);
  EXPECT_EQ(t.hundredths, 25);
}

}  // namespace
