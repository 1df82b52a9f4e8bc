// An entry's data held in memory for the preview search: a buffer, a size
// that may claim more (the rest reads as zeros), an offset where reads
// start to fail, and the furthest byte any read asked for.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "app/thumbnails/preview_search.h"

namespace orvicel::test {

class BufferPreviewReads final : public PreviewReads {
 public:
  explicit BufferPreviewReads(std::vector<std::byte> bytes) : bytes_(std::move(bytes)), size_(bytes_.size()) {}
  BufferPreviewReads(std::vector<std::byte> bytes, std::uint64_t claimedSize)
      : bytes_(std::move(bytes)), size_(claimedSize) {}

  void failFrom(std::uint64_t offset) { failFrom_ = offset; }
  std::uint64_t furthestAsked() const { return furthestAsked_; }

  std::uint64_t size() const override { return size_; }

  std::size_t read(std::uint64_t offset, std::span<std::byte> destination) override {
    if (offset >= size_) return 0;
    std::uint64_t end = std::min<std::uint64_t>(size_, offset + destination.size());
    furthestAsked_ = std::max(furthestAsked_, end);
    if (failFrom_) end = std::clamp<std::uint64_t>(*failFrom_, offset, end);
    const std::uint64_t held = std::clamp<std::uint64_t>(bytes_.size(), offset, end);
    if (held > offset) std::memcpy(destination.data(), bytes_.data() + offset, static_cast<std::size_t>(held - offset));
    std::memset(destination.data() + (held - offset), 0, static_cast<std::size_t>(end - held));
    return static_cast<std::size_t>(end - offset);
  }

 private:
  std::vector<std::byte> bytes_;
  std::uint64_t size_;
  std::optional<std::uint64_t> failFrom_;
  std::uint64_t furthestAsked_ = 0;
};

}  // namespace orvicel::test
