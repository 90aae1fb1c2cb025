#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// An integer as the PC's memory holds it: little-endian bytes of alignment 1, so a field of a
// structure laid over that memory may lie at any address and every access is defined.
// It converts to and from the integer, so fields read, assign and initialise like plain
// integers. Beside a plain integer in `c ? field : n`, one side needs a cast: either could
// become the other's type.
template <class T>
class LittleEndian {
  static_assert(std::is_integral_v<T>);
  using Bits = std::make_unsigned_t<T>;

 public:
  LittleEndian() = default;
  constexpr LittleEndian(T v) { set(v); }

  constexpr operator T() const {
    if constexpr (std::endian::native == std::endian::little) {
      if (!std::is_constant_evaluated()) {
        T v;
        std::memcpy(&v, bytes_, sizeof v);
        return v;
      }
    }
    Bits v = 0;
    for (size_t i = sizeof(T); i-- > 0;) v = Bits(v << 8 | bytes_[i]);
    return T(v);
  }

  constexpr LittleEndian& operator=(T v) {
    set(v);
    return *this;
  }
  constexpr LittleEndian& operator+=(T v) { return *this = T(*this + v); }
  constexpr LittleEndian& operator-=(T v) { return *this = T(*this - v); }
  constexpr LittleEndian& operator*=(T v) { return *this = T(*this * v); }
  constexpr LittleEndian& operator/=(T v) { return *this = T(*this / v); }
  constexpr LittleEndian& operator%=(T v) { return *this = T(*this % v); }
  constexpr LittleEndian& operator&=(T v) { return *this = T(*this & v); }
  constexpr LittleEndian& operator|=(T v) { return *this = T(*this | v); }
  constexpr LittleEndian& operator^=(T v) { return *this = T(*this ^ v); }
  constexpr LittleEndian& operator<<=(int n) { return *this = T(*this << n); }
  constexpr LittleEndian& operator>>=(int n) { return *this = T(*this >> n); }
  constexpr LittleEndian& operator++() { return *this += 1; }
  constexpr LittleEndian& operator--() { return *this -= 1; }
  constexpr T operator++(int) {
    T old = *this;
    ++*this;
    return old;
  }
  constexpr T operator--(int) {
    T old = *this;
    --*this;
    return old;
  }

 private:
  constexpr void set(T v) {
    Bits b = Bits(v);
    for (size_t i = 0; i < sizeof(T); ++i, b = Bits(b >> 8)) bytes_[i] = uint8_t(b);
  }
  uint8_t bytes_[sizeof(T)];
};

using Le16 = LittleEndian<uint16_t>;
using LeS16 = LittleEndian<int16_t>;
using Le32 = LittleEndian<uint32_t>;
using LeS32 = LittleEndian<int32_t>;

static_assert(alignof(Le16) == 1 && sizeof(Le16) == 2 && alignof(Le32) == 1 && sizeof(Le32) == 4);
static_assert(std::is_trivially_copyable_v<Le16> && std::is_standard_layout_v<Le16>);
