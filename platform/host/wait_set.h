#pragma once
// The descriptors the terminal host waits on, kept registered with the kernel from one wait
// to the next (epoll), so that a wait does not set every descriptor up and take it down
// again: shell output passed through is a wait per piece of at most 4 KB. Each wait names
// the descriptors it is for; the set follows when they change. A descriptor that was closed
// may come back under its number for another file: forget() drops the set before that.
#include <array>
#include <cstddef>

class WaitSet {
 public:
  static constexpr size_t kSlots = 5;
  using Fds = std::array<int, kSlots>;      // -1: nothing in that slot
  using Ready = std::array<bool, kSlots>;

  WaitSet() = default;
  ~WaitSet();
  WaitSet(const WaitSet&) = delete;
  WaitSet& operator=(const WaitSet&) = delete;

  // Waits up to timeoutMs (-1: without end) until a descriptor of fds can be read, has hung
  // up or failed; ready tells which. The number of those, 0 at the timeout, -1 with errno on
  // an error (EINTR: a signal came).
  int wait(const Fds& fds, int timeoutMs, Ready& ready);
  void forget();

 private:
  bool build(const Fds& fds);

  int epoll_ = -1;
  Fds registered_{-1, -1, -1, -1, -1};
};
