#include "platform/host/console_host.h"

#include "platform/host/host_clock.h"
#include "platform/host/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>

ConsoleHost::ConsoleHost(int inFd, int outFd) : in_(inFd), out_(outFd) {}

uint64_t ConsoleHost::monotonicMicros() { return hostMonotonicMicros(); }

DateTime ConsoleHost::localNow() { return hostLocalNow(); }

void ConsoleHost::write(const uint8_t* bytes, size_t n) {
  // An output that is gone has no way to say so on DOS's console.
  writeAll(out_, bytes, n);
}

void ConsoleHost::fill(bool block) {
  if (ended_ || next_ < buffer_.size()) return;
  if (!block) {
    pollfd p{in_, POLLIN, 0};
    int r;
    do {
      r = ::poll(&p, 1, 0);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return;
    if (r < 0 || (p.revents & POLLNVAL)) {
      ended_ = true;
      return;
    }
  }
  uint8_t chunk[4096];
  ssize_t n;
  do {
    n = ::read(in_, chunk, sizeof chunk);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    ended_ = true;
    return;
  }
  buffer_.assign(chunk, chunk + n);
  next_ = 0;
}

bool ConsoleHost::inputReady() {
  fill(false);
  return ended_ || next_ < buffer_.size();
}

int ConsoleHost::readByte() {
  // A non-blocking descriptor would come back empty: wait for it.
  while (!ended_ && next_ >= buffer_.size()) {
    fill(true);
    if (!ended_ && next_ >= buffer_.size()) {
      pollfd p{in_, POLLIN, 0};
      ::poll(&p, 1, -1);
    }
  }
  if (next_ >= buffer_.size()) return -1;
  return buffer_[next_++];
}

bool ConsoleHost::wait(Pc&, int timeoutMs) {
  if (next_ < buffer_.size()) return true;
  if (!ended_) {
    pollfd p{in_, POLLIN, 0};
    int r;
    do {
      r = ::poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return true;  // the time is up; more may come
    fill(false);
    if (!ended_) return true;
  }
  // Nothing more can come from the input; only the passing of time is left.
  if (timeoutMs < 0) return false;
  ::poll(nullptr, 0, timeoutMs);
  return true;
}
