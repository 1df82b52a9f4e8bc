// Reads back the 24-bit top-down BMP a thumbnail is, for the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/little_endian.h"

namespace orvicel::test {

struct ReadBmp {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // packed rows, top first

  std::uint8_t luma(int row, int column) const {
    const std::uint8_t* p = rgb.data() + (static_cast<std::size_t>(row) * width + column) * 3;
    return static_cast<std::uint8_t>((299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000);
  }
};

// None unless the bytes are a whole 24-bit top-down BMP of the usual header.
inline std::optional<ReadBmp> readBmp(const std::vector<std::byte>& file) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(file.data());
  if (file.size() < 54 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
  if (loadLittleEndian<std::uint32_t>(b + 2) != file.size() || loadLittleEndian<std::uint32_t>(b + 10) != 54 ||
      loadLittleEndian<std::uint16_t>(b + 28) != 24) {
    return std::nullopt;
  }
  ReadBmp bmp;
  bmp.width = static_cast<std::int32_t>(loadLittleEndian<std::uint32_t>(b + 18));
  bmp.height = -static_cast<std::int32_t>(loadLittleEndian<std::uint32_t>(b + 22));
  if (bmp.width <= 0 || bmp.height <= 0) return std::nullopt;
  const std::size_t stride = (static_cast<std::size_t>(bmp.width) * 3 + 3) / 4 * 4;
  if (file.size() != 54 + stride * static_cast<std::size_t>(bmp.height)) return std::nullopt;
  for (int row = 0; row < bmp.height; ++row) {
    const std::uint8_t* in = b + 54 + stride * static_cast<std::size_t>(row);
    for (int column = 0; column < bmp.width; ++column, in += 3) bmp.rgb.insert(bmp.rgb.end(), {in[2], in[1], in[0]});
  }
  return bmp;
}

}  // namespace orvicel::test
