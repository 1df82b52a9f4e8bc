// Little-endian integers inside packed records. A record that is written raw
// into a file must read the same on every build, so its multi-byte fields are
// byte arrays decoded by shifts, never native integers: the layout then has
// no padding, no alignment and no dependence on the host's byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace orvicel {

template <typename T>
constexpr T loadLittleEndian(const std::uint8_t* bytes) {
  static_assert(std::is_unsigned_v<T>);
  T value = 0;
  for (std::size_t i = sizeof(T); i-- > 0;) value = static_cast<T>((value << 8) | bytes[i]);
  return value;
}

template <typename T>
constexpr void storeLittleEndian(std::uint8_t* bytes, T value) {
  static_assert(std::is_unsigned_v<T>);
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    bytes[i] = static_cast<std::uint8_t>(value);
    value = static_cast<T>(value >> 8);
  }
}

// A little-endian field of a packed record; zero unless set.
template <typename T>
class LittleEndian {
 public:
  constexpr T get() const { return loadLittleEndian<T>(bytes_); }
  constexpr void set(T value) { storeLittleEndian<T>(bytes_, value); }

 private:
  std::uint8_t bytes_[sizeof(T)]{};
};

using LeU16 = LittleEndian<std::uint16_t>;
using LeU32 = LittleEndian<std::uint32_t>;
using LeU64 = LittleEndian<std::uint64_t>;

static_assert(sizeof(LeU16) == 2 && alignof(LeU16) == 1);
static_assert(sizeof(LeU32) == 4 && alignof(LeU32) == 1);
static_assert(sizeof(LeU64) == 8 && alignof(LeU64) == 1);

}  // namespace orvicel
