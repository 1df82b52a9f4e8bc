// A hex view source of a made-up size whose byte at each offset is a
// function of the offset, so no bytes need to be held; ranges can be made
// to fail, and every read is counted.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "app/hex_view/hex_page_cache.h"

namespace orvicel::test {

inline std::byte byteAt(std::uint64_t offset) { return static_cast<std::byte>((offset * 7 + (offset >> 12)) & 0xFF); }

class FakeByteSource final : public HexByteSource {
 public:
  explicit FakeByteSource(std::uint64_t size) : size_(size) {}

  // Reads reaching [from, to) stop before it, as a device read that fails.
  void failBetween(std::uint64_t from, std::uint64_t to) { failing_.emplace_back(from, to); }
  std::uint64_t reads() const { return reads_; }
  std::uint64_t bytesRead() const { return bytesRead_; }

  std::uint64_t size() const override { return size_; }
  std::size_t read(std::uint64_t offset, std::span<std::byte> destination) override {
    ++reads_;
    std::size_t valid = 0;
    for (; valid < destination.size() && offset + valid < size_; ++valid) {
      if (failing(offset + valid)) break;
      destination[valid] = byteAt(offset + valid);
    }
    bytesRead_ += valid;
    return valid;
  }

 private:
  bool failing(std::uint64_t offset) const {
    for (const auto& [from, to] : failing_) {
      if (offset >= from && offset < to) return true;
    }
    return false;
  }

  std::uint64_t size_;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> failing_;
  std::uint64_t reads_ = 0;
  std::uint64_t bytesRead_ = 0;
};

}  // namespace orvicel::test
