#include "platform/host/terminal_relay.h"

#include "platform/host/quiet_thread.h"
#include "platform/host/write_all.h"

void TerminalRelay::pass(int fd, const char* bytes, size_t n) {
  if (n == 0) return;
  if (thread_.joinable() && fd != fd_) stop();
  if (!thread_.joinable()) {
    fd_ = fd;
    ending_ = false;
    thread_ = quietThread([this] { run(); });
  }
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return queue_.size() < kLimit; });
  // The thread waits only for an empty queue while it is not writing.
  const bool idle = queue_.empty() && !busy_;
  queue_.append(bytes, n);
  if (idle) changed_.notify_all();
}

void TerminalRelay::flush() {
  if (!thread_.joinable()) return;
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return queue_.empty() && !busy_; });
}

void TerminalRelay::stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
  fd_ = -1;
}

// The thread: writes the whole queue at a time, until it is ended with nothing left.
void TerminalRelay::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return ending_ || !queue_.empty(); });
    if (queue_.empty()) return;
    const bool full = queue_.size() >= kLimit;
    writing_.swap(queue_);
    busy_ = true;
    if (full) changed_.notify_all();  // a pass that waits for room has it
    lock.unlock();
    writeAll(fd_, writing_.data(), writing_.size());
    writing_.clear();
    lock.lock();
    busy_ = false;
    if (queue_.empty()) changed_.notify_all();  // a flush that waits is done
  }
}
