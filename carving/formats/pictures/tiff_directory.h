// The image file directories of a TIFF header held in memory (a TIFF file's
// start, or the EXIF block of a JPEG). Offsets are from the header's first
// byte; every read stays inside the bytes given.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace orvicel {

struct TiffEntry {
  std::uint16_t tag = 0;
  std::uint16_t type = 0;
  std::uint32_t count = 0;
  std::uint32_t value = 0;     // the value itself, or its offset when it is longer than four bytes
  std::uint32_t position = 0;  // offset of the entry
};

// A directory of at most `maxEntries` entries, as far as its entries lie
// inside the header's bytes.
struct TiffDirectory {
  static constexpr std::size_t maxEntries = 64;

  std::array<TiffEntry, maxEntries> entries{};
  std::size_t count = 0;
  std::uint32_t next = 0;  // offset of the next directory; 0 when none or unreadable

  std::span<const TiffEntry> list() const { return std::span(entries).first(count); }
};

class TiffHeader {
 public:
  // IFD0 offsets above this are taken for damage by the EXIF readers, which
  // look for IFD0 right behind the header instead.
  static constexpr std::uint32_t farthestFirstDirectory = 16'384;

  // The bytes from the header's first byte on. "MM" at the start means
  // big-endian values, anything else little-endian.
  explicit TiffHeader(std::span<const std::uint8_t> bytes);
  // Bytes of the file from `windowStart` on, for a file whose IFD0 lies far
  // behind its header (writers put it after the image data), with the byte
  // order and IFD0 offset the header gave.
  TiffHeader(std::span<const std::uint8_t> window, std::uint32_t windowStart, bool bigEndian,
             std::uint32_t statedFirstDirectory);

  std::span<const std::uint8_t> bytes() const { return bytes_; }
  bool bigEndian() const { return bigEndian_; }
  // IFD0's offset as the header states it.
  std::uint32_t statedFirstDirectory() const { return statedFirstDirectory_; }
  // IFD0's offset, or 8 where the stated one lies beyond
  // farthestFirstDirectory.
  std::uint32_t firstDirectory() const;

  // The directory at `offset`; none when it declares more than maxEntries
  // entries or its count does not lie inside the bytes.
  std::optional<TiffDirectory> directory(std::uint32_t offset) const;

  // The first `length` bytes at `offset`, or as many of them as lie inside
  // the bytes held.
  std::span<const std::uint8_t> slice(std::uint32_t offset, std::uint32_t length) const;

 private:
  std::span<const std::uint8_t> bytes_;
  std::uint32_t windowStart_ = 0;
  bool bigEndian_;
  std::uint32_t statedFirstDirectory_;
};

}  // namespace orvicel
