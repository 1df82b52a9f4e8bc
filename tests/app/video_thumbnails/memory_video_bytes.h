// Bytes for the video reader's tests: a buffer, optionally with a read that
// fails from some offset on, and a count of what was asked.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "app/video_thumbnails/video_bytes.h"

namespace orvicel::test {

class MemoryVideoBytes final : public VideoBytes {
 public:
  explicit MemoryVideoBytes(std::vector<std::byte> bytes,
                            std::uint64_t failingFrom = std::numeric_limits<std::uint64_t>::max())
      : bytes_(std::move(bytes)), failingFrom_(failingFrom) {}

  std::uint64_t size() const override { return bytes_.size(); }
  std::size_t read(std::uint64_t offset, std::span<std::byte> destination) override {
    ++reads;
    if (offset >= failingFrom_ || offset >= bytes_.size()) return 0;
    const std::uint64_t end = std::min<std::uint64_t>({offset + destination.size(), failingFrom_, bytes_.size()});
    const auto count = static_cast<std::size_t>(end - offset);
    std::memcpy(destination.data(), bytes_.data() + offset, count);
    return count;
  }

  int reads = 0;

 private:
  std::vector<std::byte> bytes_;
  std::uint64_t failingFrom_;
};

// Zeros of any size, none of them stored.
class ZeroVideoBytes final : public VideoBytes {
 public:
  explicit ZeroVideoBytes(std::uint64_t size) : size_(size) {}
  std::uint64_t size() const override { return size_; }
  std::size_t read(std::uint64_t, std::span<std::byte> destination) override {
    std::fill(destination.begin(), destination.end(), std::byte{0});
    return destination.size();
  }

 private:
  std::uint64_t size_;
};

}  // namespace orvicel::test
