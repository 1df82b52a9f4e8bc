// The bytes a video thumbnail is decoded from: an entry on a volume, or a
// buffer. The decoder's I/O context reads through this and nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace orvicel {

class VideoBytes {
 public:
  virtual ~VideoBytes() = default;
  // The number of bytes the data holds.
  virtual std::uint64_t size() const = 0;
  // Copies the bytes from `offset` on into `destination` (not empty, and
  // within the size) and returns how many are valid: fewer only before a
  // read that fails.
  virtual std::size_t read(std::uint64_t offset, std::span<std::byte> destination) = 0;
};

}  // namespace orvicel
