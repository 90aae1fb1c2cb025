#include "platform/host/frame_output.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint64_t kGap = FrameOutput::kBusyFrameMicros;

// While the program is busy a frame is due once it has worked a frame's gap since it left
// its wait and since the last frame, whichever came later.
TEST(FrameOutputTest, BusyFramesKeepTheirGap) {
  Memory mem;
  mem.wb(0x449, 3);
  mem.ww(0x44A, 80);
  FrameOutput f;
  std::string out;
  const uint64_t t0 = 10'000'000;
  f.frame(mem, t0, out);  // the frame of a wait
  f.busyFrom(t0 + 1000);
  const struct {
    uint64_t at;
    bool due;
  } checks[] = {{t0 + 1000, false}, {t0 + kGap, false}, {t0 + 1000 + kGap - 1, false},
                {t0 + 1000 + kGap, true}};
  for (const auto& c : checks) EXPECT_EQ(f.busyFrameDue(c.at), c.due) << c.at - t0;
  const uint64_t t1 = t0 + 5 * kGap;
  f.frame(mem, t1, out);
  EXPECT_FALSE(f.busyFrameDue(t1 + kGap - 1));
  EXPECT_TRUE(f.busyFrameDue(t1 + kGap));
}

}  // namespace
