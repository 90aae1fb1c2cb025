/*
 * Waits with epoll on a set that is rebuilt only when the caller's descriptors differ from those
 * last registered, and with poll when the set cannot be built. The slot number travels as the
 * event's data, so a result finds its place in ready without a search.
 */
#include "platform/host/wait_set.h"

#include <poll.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <cerrno>

WaitSet::~WaitSet() { forget(); }

void WaitSet::forget() {
  if (epoll_ >= 0) ::close(epoll_);
  epoll_ = -1;
  registered_.fill(-1);
}

bool WaitSet::build(const Fds& fds) {
  forget();
  epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
  if (epoll_ < 0) return false;
  for (size_t i = 0; i < kSlots; ++i) {
    if (fds[i] < 0) continue;
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.u32 = uint32_t(i);
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, fds[i], &e) != 0) {
      forget();
      return false;
    }
  }
  // Recorded only once every descriptor is in; after a failed build the set stays closed, and the
  // next wait tries again.
  registered_ = fds;
  return true;
}

int WaitSet::wait(const Fds& fds, int timeoutMs, Ready& ready) {
  ready.fill(false);
  if ((epoll_ < 0 || fds != registered_) && !build(fds)) {
    // A descriptor epoll does not take (or the same one twice): this wait polls.
    pollfd p[kSlots];
    for (size_t i = 0; i < kSlots; ++i) p[i] = {fds[i], POLLIN, 0};  // poll skips a negative one
    int n = ::poll(p, kSlots, timeoutMs);
    for (size_t i = 0; n > 0 && i < kSlots; ++i) ready[i] = p[i].revents != 0;
    return n;
  }
  epoll_event events[kSlots];
  int n = ::epoll_wait(epoll_, events, int(kSlots), timeoutMs);
  for (int i = 0; i < n; ++i) {
    if (events[i].data.u32 < kSlots) ready[events[i].data.u32] = true;
  }
  return n;
}
