#pragma once
// A program running in a pseudo-terminal of its own: the user's shell while pt is
// resident. The program is exec'd directly with its argument vector (no shell ever reads
// a command line built here), as the leader of a new session whose controlling terminal
// is the pseudo-terminal's slave side. The host keeps the master side.
#include <sys/types.h>
#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class PseudoTerminal {
 public:
  PseudoTerminal() = default;
  // Closes the master side (the session gets SIGHUP) and reaps the child if it has ended.
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  struct Options {
    std::vector<std::string> argv;  // argv[0] is looked up on PATH when it holds no '/'
    int rows = 24, columns = 80;
    const termios* mode = nullptr;  // the slave's settings; the system's defaults when null
    std::vector<std::string> environment;  // "NAME=value" entries set over the host's own
    std::string directory;                 // where it starts; empty: where the host is
  };

  // Starts the program. False, with the reason in error, when the pseudo-terminal cannot
  // be made or the program cannot be run (not found, not executable).
  bool start(const Options& options, std::string& error);
  bool running() const { return pid_ > 0 && !ended_; }

  // The master side, non-blocking, for the caller's poll set.
  int masterFd() const { return master_; }
  // Becomes readable when the program ends (a pidfd); -1 where the system has none, then
  // the caller learns of the end from SIGCHLD.
  int exitFd() const { return exitFd_; }
  pid_t pid() const { return pid_; }

  // Output of the program: the bytes read (up to n), 0 when none are waiting, -1 when the
  // slave side is closed for good.
  ssize_t read(uint8_t* buffer, size_t n);
  // Input for the program: how many bytes the master took (0 while its buffer is full),
  // -1 when it is gone.
  ssize_t write(const uint8_t* bytes, size_t n);

  // The new size reaches the program at once: the kernel sends SIGWINCH to the
  // foreground process group.
  bool resize(int rows, int columns);

  // The program's exit status once it has ended: its exit code, or 128 + the signal that
  // ended it. tryWait does not block; wait does.
  bool tryWait(int& status);
  int wait();

  // The working directory of the process group in the foreground of the terminal (the
  // shell itself at its prompt, a program it runs otherwise); empty when unknown.
  std::string foregroundDirectory() const;
  // The terminal settings the program has now (its line discipline's mode). False when
  // there is no terminal.
  bool mode(termios& out) const;

 private:
  void reaped(int rawStatus);

  int master_ = -1;
  int exitFd_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
};
