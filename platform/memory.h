#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/far_ptr.h"

// The real-mode address space: 1 MiB and the 64 KiB above it (the HMA).
// Accesses that would reach past the end read as FFh and are not written.
class Memory {
 public:
  static constexpr uint32_t kSize = 0x110000;

  // Zeroed by the allocator: the pages the PC never uses are never touched.
  Memory() : bytes_(static_cast<uint8_t*>(std::calloc(kSize, 1))) {
    if (!bytes_) throw std::bad_alloc();
  }

  bool inRange(uint32_t lin, size_t n) const { return lin <= kSize && n <= kSize - lin; }

  uint8_t rb(uint32_t lin) const { return lin < kSize ? bytes_[lin] : 0xFF; }
  uint16_t rw(uint32_t lin) const { return uint16_t(rb(lin) | rb(lin + 1) << 8); }
  uint32_t rd(uint32_t lin) const { return uint32_t(rw(lin)) | uint32_t(rw(lin + 2)) << 16; }
  FarPtr rfar(uint32_t lin) const { return FarPtr(rw(lin + 2), rw(lin)); }

  void wb(uint32_t lin, uint8_t v) {
    if (lin < kSize) bytes_[lin] = v;
  }
  void ww(uint32_t lin, uint16_t v) {
    wb(lin, uint8_t(v));
    wb(lin + 1, uint8_t(v >> 8));
  }
  void wd(uint32_t lin, uint32_t v) {
    ww(lin, uint16_t(v));
    ww(lin + 2, uint16_t(v >> 16));
  }
  void wfar(uint32_t lin, FarPtr p) {
    ww(lin, p.off);
    ww(lin + 2, p.seg);
  }

  uint8_t rb(FarPtr p) const { return rb(p.linear()); }
  uint16_t rw(FarPtr p) const { return rw(p.linear()); }
  uint32_t rd(FarPtr p) const { return rd(p.linear()); }
  void wb(FarPtr p, uint8_t v) { wb(p.linear(), v); }
  void ww(FarPtr p, uint16_t v) { ww(p.linear(), v); }
  void wd(FarPtr p, uint32_t v) { wd(p.linear(), v); }

  void read(uint32_t lin, void* dst, size_t n) const {
    auto* d = static_cast<uint8_t*>(dst);
    for (size_t i = 0; i < n; ++i) d[i] = rb(uint32_t(lin + i));
  }
  void write(uint32_t lin, const void* src, size_t n) {
    const auto* s = static_cast<const uint8_t*>(src);
    if (inRange(lin, n)) {
      std::memcpy(&bytes_[lin], s, n);
      return;
    }
    for (size_t i = 0; i < n; ++i) wb(uint32_t(lin + i), s[i]);
  }
  void fill(uint32_t lin, uint8_t v, size_t n) {
    for (size_t i = 0; i < n && lin + i < kSize; ++i) bytes_[lin + i] = v;
  }
  // Copies correctly when the areas overlap.
  void move(uint32_t dst, uint32_t src, size_t n) {
    if (inRange(dst, n) && inRange(src, n)) std::memmove(&bytes_[dst], &bytes_[src], n);
  }

  // A zero-terminated string of at most max bytes (the terminator not included).
  std::string readString(uint32_t lin, size_t max = 0xFFFF) const {
    std::string s;
    for (size_t i = 0; i < max; ++i) {
      uint8_t c = rb(uint32_t(lin + i));
      if (c == 0) break;
      s.push_back(char(c));
    }
    return s;
  }
  // Writes the string and its terminating NUL.
  void writeString(uint32_t lin, const std::string& s) {
    write(lin, s.data(), s.size());
    wb(uint32_t(lin + s.size()), 0);
  }

  // Direct access to n bytes at lin; nullptr when they are not all inside memory.
  uint8_t* at(uint32_t lin, size_t n = 1) { return inRange(lin, n) ? &bytes_[lin] : nullptr; }
  const uint8_t* at(uint32_t lin, size_t n = 1) const {
    return inRange(lin, n) ? &bytes_[lin] : nullptr;
  }

  // A structure with a byte layout, laid over memory at lin. Its fields are bytes and the
  // little-endian types, so it may lie at any address.
  template <class T>
  T* as(uint32_t lin) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T>);
    static_assert(alignof(T) == 1, "a field of a multi-byte integer type, not Le16 or Le32");
    return reinterpret_cast<T*>(at(lin, sizeof(T)));
  }
  template <class T>
  T* as(FarPtr p) {
    return as<T>(p.linear());
  }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t[], Free> bytes_;
};
