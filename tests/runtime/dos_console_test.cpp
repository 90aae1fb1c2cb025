/*
 * Checks that text written through DOS reaches the host's console and that the clock's date and
 * time arrive in the right fields.
 */
#include "runtime/dos_console.h"

#include "dos_fixture.h"

namespace {

using DosConsoleTest = DosProgramTest;

TEST_F(DosConsoleTest, CharactersAndDollarStringsReachTheConsole) {
  host.clearOutput();
  run(describe("SAY.EXE", [&](rt::Program& p) {
    rt::DosDirectOutput(p, 'A');
    // The $ ends the string and is not printed.
    p.mem().writeString(p.data(0x100).linear(), "bc\r\n$not this");
    rt::DosPrintString(p, p.data(0x100));
    return 0;
  }, 0x200));
  EXPECT_EQ(host.output(), "Abc\r\n");
}

TEST_F(DosConsoleTest, DateAndTimeKeepTheirFieldsApart) {
  // All values differ, so two swapped fields would show. Weekday 4 is Thursday, counted from
  // Sunday as 0.
  host.setLocalNow(DateTime{2026, 12, 24, 4, 13, 47, 5, 25});
  rt::DosTime t{};
  rt::DosDate d{};
  run(describe("TIME.EXE", [&](rt::Program& p) {
    t = rt::DosGetTime(p);
    d = rt::DosGetDate(p);
    return 0;
  }));
  EXPECT_EQ(d.year, 2026);
  EXPECT_EQ(d.month, 12);
  EXPECT_EQ(d.day, 24);
  EXPECT_EQ(d.weekday, 4);
  EXPECT_EQ(t.hour, 13);
  EXPECT_EQ(t.minute, 47);
  EXPECT_EQ(t.second, 5);
  EXPECT_EQ(t.hundredths, 25);
}

}  // namespace
