#pragma once
// The INT 67h functions of the expanded memory manager over its pool and page frame.
#include <array>
#include <cstdint>
#include <optional>

#include "platform/ems/page_frame.h"
#include "platform/ems/page_pool.h"
#include "platform/ems/status.h"
#include "platform/pc.h"

namespace ems {

class Manager {
 public:
  Manager(Pc& pc, uint16_t pages, uint16_t frameSeg);

  // One INT 67h call: AH the function in, the status out.
  void call(Regs& r);

 private:
  Status dispatch(Regs& r);
  bool open(uint16_t handle) const { return pool_.isOpen(handle); }
  Status allocate(Regs& r, bool allowZero);
  Status deallocate(uint16_t handle);
  Status reallocate(Regs& r);
  Status mapPage(uint16_t handle, uint16_t physical, uint16_t logical);
  Status mapMultiple(Regs& r);
  Status savePageMap(uint16_t handle);
  Status restorePageMap(uint16_t handle);
  Status pageMapArray(Regs& r);
  Status partialPageMap(Regs& r);
  Status attributes(Regs& r);
  Status handleName(Regs& r);
  Status handleDirectory(Regs& r);
  Status mappableArray(Regs& r);
  // region_move.cpp: function 57h.
  Status moveRegion(Regs& r);

  HandleName readName(FarPtr at) const;
  void writePageMap(FarPtr at, const PageMap& m);
  std::optional<PageMap> readPageMap(FarPtr at) const;

  Pc& pc_;
  PagePool pool_;
  PageFrame frame_;
  std::array<std::optional<PageMap>, kHandleCount> saved_;
};

}  // namespace ems
