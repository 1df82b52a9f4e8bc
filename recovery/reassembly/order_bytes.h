// Bounds-checked reads of the bytes an order assembled, for the format
// checks: every read past the end gives nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace orvicel {

class OrderBytes {
 public:
  explicit OrderBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint64_t size() const { return bytes_.size(); }
  std::span<const std::uint8_t> whole() const { return bytes_; }
  // `at` is tested first so that size - at cannot wrap. With size 10, at 8 and count 3, 3 > 2
  // gives false; has(size, 0) is true.
  bool has(std::uint64_t at, std::uint64_t count) const { return at <= bytes_.size() && count <= bytes_.size() - at; }
  std::span<const std::uint8_t> span(std::uint64_t at, std::uint64_t count) const {
    // A range that does not fit gives an empty span, the same as a request for zero bytes.
    return has(at, count) ? bytes_.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(count))
                          : std::span<const std::uint8_t>();
  }
  std::optional<std::uint8_t> u8(std::uint64_t at) const {
    if (!has(at, 1)) return std::nullopt;
    return bytes_[static_cast<std::size_t>(at)];
  }
  // Counts above 8 shift the earliest bytes out of the 64-bit value.
  std::optional<std::uint64_t> be(std::uint64_t at, unsigned count) const { return read(at, count, true); }
  std::optional<std::uint64_t> le(std::uint64_t at, unsigned count) const { return read(at, count, false); }
  // An empty pattern matches at any offset up to the size.
  bool matches(std::uint64_t at, std::span<const std::uint8_t> pattern) const {
    if (!has(at, pattern.size())) return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      if (bytes_[static_cast<std::size_t>(at) + i] != pattern[i]) return false;
    }
    return true;
  }
  // Four bytes that name a box, chunk or tag: letters, digits, space.
  bool isFourCc(std::uint64_t at) const {
    if (!has(at, 4)) return false;
    for (std::size_t i = 0; i < 4; ++i) {
      const std::uint8_t b = bytes_[static_cast<std::size_t>(at) + i];
      const bool letter = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == ' ' || b == 0xA9;
      if (!letter) return false;
    }
    return true;
  }

 private:
  std::optional<std::uint64_t> read(std::uint64_t at, unsigned count, bool bigEndian) const {
    if (!has(at, count)) return std::nullopt;
    std::uint64_t value = 0;
    for (unsigned i = 0; i < count; ++i) {
      // For bytes 12 34, big-endian reads index 0 then 1, giving 0x1234; little-endian reads index
      // 1 first, giving 0x3412.
      const std::uint8_t b = bytes_[static_cast<std::size_t>(at) + (bigEndian ? i : count - 1 - i)];
      value = (value << 8) | b;
    }
    return value;
  }

  // Only a view: the caller's buffer must outlive this object.
  std::span<const std::uint8_t> bytes_;
};

}  // namespace orvicel
