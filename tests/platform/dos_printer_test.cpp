// PRN (handle 4) over the printer target: a file appended to, or a command fed on its input.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/platform/dos_fs_fixture.h"

namespace {

class DosPrinterTest : public DosFsTest {
 protected:
  static constexpr uint16_t kPrinter = 4;
  static constexpr uint16_t kNotReady = 2;  // the driver's error code in DI
  static constexpr uint16_t kFailOnInt24 = 83;

  // Every critical error is answered "fail".
  void SetUp() override {
    DosFsTest::SetUp();
    answerCriticalErrors({});
  }
  Regs commit() { return handleCall(0x6800, kPrinter); }
  // The driver errors INT 24h was called with, in order.
  std::vector<uint16_t> driverErrors() {
    std::vector<uint16_t> codes;
    for (uint32_t c : criticalCalls) codes.push_back(uint16_t(c & 0xFF));
    return codes;
  }
};

TEST_F(DosPrinterTest, NoPrinterIsNotReady) {
  answerCriticalErrors({3, 0});
  EXPECT_EQ(write(kPrinter, "x").ax, kFailOnInt24);
  EXPECT_EQ(write(kPrinter, "x").ax, 21);  // ignored: the error DOS then reports
  EXPECT_EQ(driverErrors(), (std::vector<uint16_t>{kNotReady, kNotReady}));
}

TEST_F(DosPrinterTest, FileIsAppendedToJobByJob) {
  std::string file = base + "/printer.txt";
  put(file, "before\n");
  files().setPrinter(file);
  EXPECT_EQ(write(kPrinter, "page\r\n\f").ax, 7);
  EXPECT_FALSE(commit().cf);
  EXPECT_EQ(write(kPrinter, "next").ax, 4);
  EXPECT_FALSE(commit().cf);
  EXPECT_EQ(get(file), "before\npage\r\n\fnext");
  EXPECT_TRUE(criticalCalls.empty());
  // A file that cannot be opened is a printer that is not ready.
  files().setPrinter(base + "/no/such/dir/printer.txt");
  Regs w = write(kPrinter, "lost");
  EXPECT_TRUE(w.cf);
  EXPECT_EQ(w.ax, kFailOnInt24);
  EXPECT_EQ(driverErrors(), std::vector<uint16_t>{kNotReady});
}

TEST_F(DosPrinterTest, CommandGetsTheJobOnItsInput) {
  struct Case {
    const char* what;
    std::string target;  // behind the "|"; OUT stands for the output file
    std::string outName;
  };
  const Case cases[] = {
      {"a command and its argument", "tee OUT", "out.txt"},
      {"blanks and tabs only separate words", "  tee \t OUT  ", "out.txt"},
      // Through a shell these would run a second command, expand a variable and a wildcard.
      {"no shell sees the words", "tee OUT", "a;b*$HOME`x`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out = base + "/" + c.outName;
    std::string target = c.target;
    target.replace(target.find("OUT"), 3, out);
    files().setPrinter("|" + target);
    EXPECT_EQ(write(kPrinter, "line 1\r\n").ax, 8);
    EXPECT_EQ(write(kPrinter, "\f").ax, 1);
    Regs done = commit();  // the job ends: the command sees the end of its input
    EXPECT_FALSE(done.cf) << done.ax;
    EXPECT_EQ(get(out), "line 1\r\n\f");
    fs::remove(out);
  }
  EXPECT_TRUE(criticalCalls.empty());
}

TEST_F(DosPrinterTest, CommandThatFailsIsNotReady) {
  // A command that is not there: the first write fails.
  files().setPrinter("|pt-no-such-printer-command -x");
  EXPECT_EQ(write(kPrinter, "x").ax, kFailOnInt24);
  EXPECT_EQ(driverErrors(), std::vector<uint16_t>{kNotReady});
  // A command that takes the bytes and then fails: the end of the job reports it.
  criticalCalls.clear();
  files().setPrinter("|grep pt-never-printed");
  EXPECT_EQ(write(kPrinter, "text\r\n").ax, 6);
  Regs done = commit();
  EXPECT_TRUE(done.cf);
  EXPECT_EQ(done.ax, kFailOnInt24);
  EXPECT_EQ(driverErrors(), std::vector<uint16_t>{kNotReady});
  // Answered "retry": the job has ended and cannot be printed again, so it still failed.
  criticalCalls.clear();
  answerCriticalErrors({1});
  EXPECT_EQ(write(kPrinter, "text\r\n").ax, 6);
  done = commit();
  EXPECT_TRUE(done.cf);
  EXPECT_EQ(done.ax, 21);  // not ready
  EXPECT_EQ(driverErrors(), std::vector<uint16_t>{kNotReady});
}

TEST_F(DosPrinterTest, CommandThatGoesAwayIsNotReadyAndNoSignal) {
  // With the default action SIGPIPE would end this test program.
  auto previous = std::signal(SIGPIPE, SIG_DFL);
  files().setPrinter("|true");
  // The writes go into the socket's buffer until the command has gone; then they fail.
  const std::string chunk(4000, 'x');
  for (int i = 0; i < 100000 && criticalCalls.empty(); ++i) write(kPrinter, chunk);
  EXPECT_EQ(driverErrors(), std::vector<uint16_t>{kNotReady});
  // Printing goes on with the next job.
  criticalCalls.clear();
  files().setPrinter("|tee " + base + "/again.txt");
  EXPECT_EQ(write(kPrinter, "again").ax, 5);
  EXPECT_FALSE(commit().cf);
  EXPECT_EQ(get(base + "/again.txt"), "again");
  std::signal(SIGPIPE, previous);
}

}  // namespace
