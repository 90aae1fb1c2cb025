#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>

#include "platform/host/console_host.h"
#include "platform/pc.h"

namespace {

// The console host over two pipes: one the test writes the input into, one it reads the
// output from.
class ConsoleHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    host = std::make_unique<ConsoleHost>(in[0], out[1]);
  }
  void TearDown() override {
    for (int fd : {in[0], in[1], out[0], out[1]}) {
      if (fd >= 0) close(fd);
    }
  }
  void type(const std::string& s) { ASSERT_EQ(::write(in[1], s.data(), s.size()), ssize_t(s.size())); }
  void endInput() {
    close(in[1]);
    in[1] = -1;
  }

  int in[2] = {-1, -1}, out[2] = {-1, -1};
  std::unique_ptr<ConsoleHost> host;
};

TEST_F(ConsoleHostTest, InputUntilTheEnd) {
  Pc pc(*host);
  EXPECT_TRUE(host->cooked());
  EXPECT_FALSE(host->inputReady());
  EXPECT_TRUE(host->wait(pc, 0));  // nothing yet, but more may come
  type("ab\n");
  EXPECT_TRUE(host->wait(pc, -1));
  EXPECT_TRUE(host->inputReady());
  EXPECT_EQ(host->readByte(), 'a');
  type("c");
  endInput();
  std::string rest;
  for (int c; (c = host->readByte()) >= 0;) rest.push_back(char(c));
  EXPECT_EQ(rest, "b\nc");
  // At the end a read does not block and nothing is left to wait for.
  EXPECT_TRUE(host->inputReady());
  EXPECT_EQ(host->readByte(), -1);
  EXPECT_FALSE(host->wait(pc, -1));
}

TEST_F(ConsoleHostTest, OutputIsWrittenWhole) {
  std::string big(100000, 'x');  // more than a pipe holds at once
  big.back() = '$';
  std::string got;
  {
    // Drain concurrently so the writer can finish.
    int readFd = out[0];
    std::thread reader([&] {
      char buf[4096];
      for (ssize_t n; (n = ::read(readFd, buf, sizeof buf)) > 0;) got.append(buf, size_t(n));
    });
    host->write(reinterpret_cast<const uint8_t*>(big.data()), big.size());
    host->write(reinterpret_cast<const uint8_t*>("!"), 1);
    close(out[1]);
    out[1] = -1;
    reader.join();
  }
  EXPECT_EQ(got, big + "!");
}

TEST_F(ConsoleHostTest, LocalTimeIsAPlausibleDosDate) {
  DateTime t = host->localNow();
  EXPECT_GE(t.year, 2020);
  EXPECT_TRUE(t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && t.weekday <= 6);
  EXPECT_TRUE(t.hour <= 23 && t.minute <= 59 && t.second <= 59 && t.hundredths <= 99);
}

}  // namespace
