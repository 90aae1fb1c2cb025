#pragma once
// The expanded memory behind the manager: 16 KB pages owned by handles, with their names.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ems/status.h"

namespace ems {

inline constexpr uint32_t kPageBytes = 16384;
inline constexpr uint16_t kHandleCount = 255;  // handle 0 is the operating system's
using HandleName = std::array<uint8_t, 8>;

class PagePool {
 public:
  explicit PagePool(uint16_t totalPages);

  uint16_t totalPages() const { return total_; }
  uint16_t freePages() const { return uint16_t(total_ - used_); }
  bool isOpen(uint16_t handle) const { return handle < kHandleCount && handles_[handle].open; }
  uint16_t openCount() const;
  // Pages of an open handle.
  uint16_t pages(uint16_t handle) const { return uint16_t(handles_[handle].bytes.size() / kPageBytes); }

  // A new handle with count pages (zeroed), the lowest free number.
  Status allocate(uint16_t count, uint16_t& handle);
  // Grows or shrinks an open handle; the pages it keeps keep their data.
  Status reallocate(uint16_t handle, uint16_t count);
  // Closes an open handle; handle 0 stays open with no pages.
  void release(uint16_t handle);

  // The bytes of a logical page of an open handle, or nullptr past its pages.
  uint8_t* page(uint16_t handle, uint16_t logical);

  const HandleName& name(uint16_t handle) const { return handles_[handle].name; }
  void setName(uint16_t handle, const HandleName& name) { handles_[handle].name = name; }
  // The open handle with that name, or -1.
  int findName(const HandleName& name) const;

 private:
  struct Handle {
    bool open = false;
    std::vector<uint8_t> bytes;
    HandleName name{};
  };
  Status checkCount(uint16_t count, uint16_t heldNow) const;

  uint16_t total_;
  uint16_t used_ = 0;
  std::array<Handle, kHandleCount> handles_;
};

}  // namespace ems
