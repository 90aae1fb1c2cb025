#include "platform/xms/xms.h"

#include <memory>

#include "platform/xms/driver.h"

namespace xms {

namespace {
// The entry starts with a short jump over three NOPs, the place where a later program that
// hooks the driver puts its far jump.
constexpr uint8_t kEntryCode[] = {0xEB, 0x03, 0x90, 0x90, 0x90, 0xCB};
constexpr uint16_t kInstalled = 0x4300;
constexpr uint16_t kEntryAddress = 0x4310;
}  // namespace

void install(Pc& pc, uint32_t sizeKb) {
  auto driver = std::make_shared<Driver>(pc, sizeKb);
  CodeArea code{pcmap::kXmsDriverSeg, 0, 0x100};
  FarPtr entry = pc.defineRoutine(code, kEntryCode, [driver](Regs& r) { driver->call(r); });
  FarPtr previous = pc.vector(vec::kMultiplex);
  FarPtr multiplex = pc.defineRoutine(code, kIretCode, [&pc, entry, previous](Regs& r) {
    if (r.ax == kInstalled) {
      r.al() = 0x80;
    } else if (r.ax == kEntryAddress) {
      r.es = entry.seg;
      r.bx = entry.off;
    } else if (!previous.isNull()) {
      pc.callFar(previous, r);
    }
  });
  pc.setVector(vec::kMultiplex, multiplex);
}

}  // namespace xms
