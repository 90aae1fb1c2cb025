#pragma once
// The PC's screen as frames on the terminal: one when the program waits for the host, and
// while it is busy (a long load, a search) as many as show progress, at most about 30 a
// second and none in the first 33 ms of work, so a keystroke's own work does not show half
// done.
#include <cstdint>
#include <string>

#include "platform/host/screen_renderer.h"
#include "platform/memory.h"

class FrameOutput {
 public:
  static constexpr uint64_t kBusyFrameMicros = 33333;

  ScreenRenderer& renderer() { return renderer_; }

  // Appends the bytes that bring the terminal up to date to out.
  void frame(const Memory& mem, uint64_t nowMicros, std::string& out);
  // The program stopped waiting and went to work.
  void busyFrom(uint64_t nowMicros) { busySince_ = nowMicros; }
  // Whether the busy program's screen is due on the terminal.
  bool busyFrameDue(uint64_t nowMicros) const;

 private:
  ScreenRenderer renderer_;
  uint64_t lastFrame_ = 0;
  uint64_t busySince_ = 0;
};
