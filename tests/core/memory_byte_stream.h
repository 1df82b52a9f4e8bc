// A compressed stream kept in memory: what a sink was given, read back by a
// source in the same order.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "core/compression/compressed_stream.h"

namespace orvicel::test {

class MemorySink final : public ByteSink {
 public:
  // A sink that refuses any write that would take it past `capacity` bytes.
  explicit MemorySink(std::size_t capacity = std::numeric_limits<std::size_t>::max()) : capacity_(capacity) {}

  bool write(std::span<const std::uint8_t> bytes) override {
    if (bytes.size() > capacity_ - std::min(capacity_, written.size())) return false;
    written.insert(written.end(), bytes.begin(), bytes.end());
    return true;
  }

  std::vector<std::uint8_t> written;

 private:
  std::size_t capacity_;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

  bool read(std::span<std::uint8_t> out) override {
    if (out.size() > bytes_.size() - at_) return false;
    std::memcpy(out.data(), bytes_.data() + at_, out.size());
    at_ += out.size();
    return true;
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t at_ = 0;
};

}  // namespace orvicel::test
