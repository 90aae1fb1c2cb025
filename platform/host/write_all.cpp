/*
 * Loops over write, which may take only part of the bytes, and sleeps in poll rather than spinning
 * when a non-blocking descriptor is full.
 */
#include "platform/host/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

void writeAll(int fd, const void* bytes, size_t n) {
  const char* p = static_cast<const char*>(bytes);
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w > 0) {
      p += w;
      n -= size_t(w);
    } else if (w < 0 && errno == EINTR) {
      continue;
    } else if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd pfd{fd, POLLOUT, 0};
      ::poll(&pfd, 1, -1);
    } else {
      return;
    }
  }
}
