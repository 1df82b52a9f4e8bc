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
  // IFD0 offsets above this are taken for damage, and IFD0 is looked for
  // right behind the header.
  static constexpr std::uint32_t farthestFirstDirectory = 16'384;

  // "MM" at the start means big-endian values, anything else little-endian.
  explicit TiffHeader(std::span<const std::uint8_t> bytes);

  std::span<const std::uint8_t> bytes() const { return bytes_; }
  bool bigEndian() const { return bigEndian_; }
  std::uint32_t firstDirectory() const;

  // The directory at `offset`; none when it declares more than maxEntries
  // entries or its count does not lie inside the bytes.
  std::optional<TiffDirectory> directory(std::uint32_t offset) const;

  // The first `length` bytes at `offset`, or as many of them as lie inside
  // the header's bytes.
  std::span<const std::uint8_t> slice(std::uint32_t offset, std::uint32_t length) const;

 private:
  std::span<const std::uint8_t> bytes_;
  bool bigEndian_;
};

}  // namespace orvicel
