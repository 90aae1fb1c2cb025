/*
 * Renders frames and paces busy ones: last frame at 50000, work from 60000, next due at 93333.
 */
#include "platform/host/frame_output.h"

#include <algorithm>

void FrameOutput::frame(const Memory& mem, uint64_t nowMicros, std::string& out) {
  renderer_.render(mem, out);
  lastFrame_ = nowMicros;
}

bool FrameOutput::busyFrameDue(uint64_t nowMicros) const {
  return nowMicros >= std::max(lastFrame_, busySince_) + kBusyFrameMicros;
}
