#pragma once
// libvterm, in a process of its own: it crashes or hangs on some output (random bytes
// from a binary file shown by mistake), and that must never take pt and the user's
// unsaved text down with it. A keeper that dies or stops answering is replaced by a fresh
// one with a blank screen.
//
// libvterm parses slower than a pseudo-terminal carries a full-screen program's output, so
// what is written never waits for it: it goes into a queue that a thread of pt's hands to
// the keeper as fast as the keeper takes it, in the order it was written, while pt goes on
// passing output through. Only a queue grown beyond kQueueLimit makes a write wait, and a
// snapshot waits until the keeper has taken all of it; so a snapshot shows exactly what
// the keeper would show had it parsed every byte at once. The thread sleeps until the queue
// holds a batch (64 KB) or a snapshot is asked for.
#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "platform/host/screen_cell.h"

class VtermKeeper {
 public:
  // Bytes the queue holds before a write waits for the keeper.
  static constexpr size_t kQueueLimit = 16u << 20;

  VtermKeeper(int rows, int columns);
  ~VtermKeeper();
  VtermKeeper(const VtermKeeper&) = delete;
  VtermKeeper& operator=(const VtermKeeper&) = delete;

  void write(const char* bytes, size_t n);
  // Like a terminal, a resize gives back the full scroll region and keeps the cursor on
  // the screen.
  void resize(int rows, int columns);
  // The screen as libvterm has it after everything written so far.
  void snapshot(ScreenSnapshot& out);

  // How long a keeper may take to take input or to answer before it counts as hung (2 s).
  // Tests that compare with libvterm on a loaded machine give it longer.
  static void setPatience(int milliseconds);
  static int patience();

  // The keeper process, and how many keepers were replaced (for tests).
  pid_t process() const { return pid_; }
  int restarts() const { return restarts_; }
  // Bytes written that the keeper has not taken yet (for tests).
  size_t queued();

 private:
  bool spawn();
  void stop();
  void restart();
  void enqueue(char type, const void* payload, size_t n);
  // Waits until the thread has handed the whole queue over, or lost the keeper; true when
  // it was handed over. The lock is held on return.
  bool drain(std::unique_lock<std::mutex>& lock);
  void handOver();

  int rows_, columns_;
  int socket_ = -1;
  pid_t pid_ = -1;
  int restarts_ = 0;

  // Shared with the thread, under mutex_.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string queue_;              // messages for the keeper, each a header and its payload
  bool sending_ = false;           // the thread is handing a batch over
  bool draining_ = false;          // a snapshot waits for the whole queue
  bool lost_ = false;              // the keeper took no more: it is replaced at the next call
  bool ending_ = false;
  std::thread thread_;
};
