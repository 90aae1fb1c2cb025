// INT 13h: DOS does its host disk work inside this call, so a hook on it sees the disk busy.
#include "platform/bios/bios.h"

namespace bios {

void Bios::installDisk() {
  hook(vec::kDisk, [this](Regs& r) {
    if (pc_.pendingDiskTransfer) {
      auto work = std::move(pc_.pendingDiskTransfer);
      pc_.pendingDiskTransfer = nullptr;
      work();
    }
    r.ah() = 0;
    r.cf = false;
  });
}

}  // namespace bios
