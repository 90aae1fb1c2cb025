#pragma once
// The child's output on its way to the terminal, written by a thread of its own, so that pt
// reads the next piece of it while the terminal (a pseudo-terminal itself, whose emulator
// takes the bytes at its own pace) is still taking the last one. Whatever else is written to
// the terminal first waits (flush) until everything passed before it is there, so that no
// byte leaves its place. Passing waits only while kLimit bytes are still unwritten: the
// child then waits for the terminal as it would without pt. A terminal that is gone takes
// nothing: what is passed is dropped, as a direct write would drop it. The thread sleeps
// while nothing is passed.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

class TerminalRelay {
 public:
  // Bytes not yet written before passing waits.
  static constexpr size_t kLimit = 256u << 10;

  TerminalRelay() = default;
  ~TerminalRelay() { stop(); }
  TerminalRelay(const TerminalRelay&) = delete;
  TerminalRelay& operator=(const TerminalRelay&) = delete;

  // The bytes go to fd after everything passed before; the first bytes start the thread.
  void pass(int fd, const char* bytes, size_t n);
  // Waits until everything passed is written, or dropped by a terminal that is gone.
  void flush();
  // Flushes and ends the thread: the descriptor may be closed then.
  void stop();

 private:
  void run();

  int fd_ = -1;
  // Shared with the thread, under mutex_.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string queue_;     // passed, not yet taken by the thread
  std::string writing_;   // taken by the thread, which writes it without the lock
  bool busy_ = false;     // the thread is writing
  bool ending_ = false;
  std::thread thread_;
};
