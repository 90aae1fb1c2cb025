#pragma once
// libvterm, in a process of its own: it crashes or hangs on some output (random bytes
// from a binary file shown by mistake), and that must never take pt and the user's
// unsaved text down with it. A keeper that dies or stops answering is replaced by a fresh
// one with a blank screen.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "platform/host/screen_cell.h"

class VtermKeeper {
 public:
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

 private:
  bool spawn();
  void stop();
  void restart();
  bool send(char type, const void* payload, size_t n);

  int rows_, columns_;
  int socket_ = -1;
  pid_t pid_ = -1;
  int restarts_ = 0;
};
