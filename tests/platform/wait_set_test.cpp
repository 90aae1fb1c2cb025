// The terminal host's wait: which descriptors are ready, as the set of them changes from one
// wait to the next, and with a descriptor epoll does not take.
#include "platform/host/wait_set.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

namespace {

struct Pipe {
  int read = -1, write = -1;
  Pipe() {
    int fds[2];
    if (pipe(fds) == 0) {
      read = fds[0];
      write = fds[1];
    }
  }
  ~Pipe() {
    close(read);
    close(write);
  }
  void fill() { EXPECT_EQ(::write(write, "x", 1), 1); }
};

TEST(WaitSet, ReportsTheReadySlotsOfEachWaitAsTheSetChanges) {
  Pipe a, b, c;
  WaitSet waits;
  WaitSet::Ready ready;
  b.fill();
  EXPECT_EQ(waits.wait({a.read, b.read, -1, -1, -1}, 0, ready), 1);
  EXPECT_EQ(ready, (WaitSet::Ready{false, true, false, false, false}));
  // Another set: b is not in it any more, c comes into a slot of its own.
  c.fill();
  EXPECT_EQ(waits.wait({a.read, -1, -1, c.read, -1}, 0, ready), 1);
  EXPECT_EQ(ready, (WaitSet::Ready{false, false, false, true, false}));
  // Nothing ready: the timeout.
  EXPECT_EQ(waits.wait({a.read, -1, -1, -1, -1}, 10, ready), 0);
  EXPECT_EQ(ready, (WaitSet::Ready{}));
  // A hang-up counts as ready, as for poll.
  close(a.write);
  a.write = -1;
  EXPECT_EQ(waits.wait({a.read, -1, -1, -1, -1}, 0, ready), 1);
  EXPECT_TRUE(ready[0]);
}

TEST(WaitSet, AfterForgetANumberGivenToAnotherFileIsWatched) {
  WaitSet waits;
  WaitSet::Ready ready;
  int number = -1;
  {
    Pipe first;
    number = first.read;
    EXPECT_EQ(waits.wait({number, -1, -1, -1, -1}, 0, ready), 0);
  }  // closed: epoll drops it
  waits.forget();
  Pipe second;  // the lowest free numbers again
  ASSERT_EQ(second.read, number);
  second.fill();
  EXPECT_EQ(waits.wait({number, -1, -1, -1, -1}, 0, ready), 1);
  EXPECT_TRUE(ready[0]);
}

TEST(WaitSet, ADescriptorEpollRefusesIsPolled) {
  // A regular file cannot be registered with epoll; poll says it is always readable.
  char path[] = "/tmp/pt-wait-set-XXXXXX";
  int file = mkstemp(path);
  ASSERT_GE(file, 0);
  unlink(path);
  Pipe idle;
  WaitSet waits;
  WaitSet::Ready ready;
  EXPECT_EQ(waits.wait({idle.read, file, -1, -1, -1}, 0, ready), 1);
  EXPECT_EQ(ready, (WaitSet::Ready{false, true, false, false, false}));
  // The same slot twice cannot be registered either.
  EXPECT_EQ(waits.wait({file, file, -1, -1, -1}, 0, ready), 2);
  close(file);
}

}  // namespace
