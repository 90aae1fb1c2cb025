#include "platform/ems/ems.h"

#include <memory>

#include "platform/ems/manager.h"

namespace ems {

namespace {
// The manager's segment starts with a character device header, as a loaded EMM driver's does.
constexpr uint8_t kDeviceHeader[] = {
    0xFF, 0xFF, 0xFF, 0xFF,  // no next driver
    0x00, 0xC0,              // character device, IOCTL supported
    0x13, 0x00,              // strategy: a RETF
    0x13, 0x00,              // interrupt: the same RETF
    'E', 'M', 'M', 'X', 'X', 'X', 'X', '0'};
static_assert(sizeof kDeviceHeader == kDeviceNameOffset + 8);
constexpr uint16_t kHandlerOffset = 0x12;
constexpr uint8_t kRetf = 0xCB;
}  // namespace

void install(Pc& pc, uint32_t sizeKb) {
  uint32_t base = uint32_t(pcmap::kEmsDriverSeg) << 4;
  pc.mem.write(base, kDeviceHeader, sizeof kDeviceHeader);
  pc.mem.wb(base + kHandlerOffset + 1, kRetf);
  auto manager = std::make_shared<Manager>(pc, uint16_t(sizeKb * 1024 / kPageBytes),
                                           pcmap::kEmsFrameSeg);
  FarPtr handler(pcmap::kEmsDriverSeg, kHandlerOffset);
  pc.defineRoutineAt(handler, kIretCode, [manager](Regs& r) { manager->call(r); });
  pc.setVector(vec::kEms, handler);
}

}  // namespace ems
