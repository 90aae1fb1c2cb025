/*
 * Carries one message over a connected stream socket, retrying interrupted calls; neither function
 * closes fd, so an answer can come back after the sending side is shut.
 */
#include "platform/host/open_channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace {

int64_t nowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

bool sendMessage(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(size_t(n));
  }
  ::shutdown(fd, SHUT_WR);
  return true;
}

bool receiveMessage(int fd, size_t max, int timeoutMs, std::string& bytes) {
  bytes.clear();
  // Fixed once, so a sender that trickles bytes cannot stretch the wait.
  int64_t deadline = timeoutMs < 0 ? 0 : nowMs() + timeoutMs;
  char buf[4096];
  for (;;) {
    int wait = -1;
    if (timeoutMs >= 0) {
      int64_t left = deadline - nowMs();
      if (left <= 0) return false;
      wait = int(left);
    }
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return false;
    if (ready == 0) continue;  // the deadline is checked above
    // Readiness can be gone by now; without MSG_DONTWAIT the call could block past the deadline,
    // whereas EAGAIN leads back to the time check.
    ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    // On failure the bytes collected so far stay in the caller's string.
    if (bytes.size() + size_t(n) > max) return false;
    bytes.append(buf, size_t(n));
  }
}
