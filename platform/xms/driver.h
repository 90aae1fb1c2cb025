#pragma once
// The functions behind the XMS driver's far entry (AH the function; AX = 1 on success,
// AX = 0 and BL the error otherwise).
#include <cstdint>

#include "platform/pc.h"
#include "platform/xms/block_pool.h"
#include "platform/xms/errors.h"

namespace xms {

class Driver {
 public:
  Driver(Pc& pc, uint32_t sizeKb) : pc_(pc), pool_(sizeKb) {}

  void call(Regs& r);

 private:
  Error dispatch(Regs& r);
  Error queryFree(Regs& r);
  Error lock(Regs& r);
  Error handleInfo(Regs& r);
  // block_move.cpp: function 0Bh.
  Error moveBlock(const Regs& r);

  Pc& pc_;
  BlockPool pool_;
  bool hmaTaken_ = false;
  uint32_t localA20_ = 0;
};

}  // namespace xms
