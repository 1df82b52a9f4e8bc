// Buffers for the search tests, written as readable literals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace orvicel::test {

// The bytes of a literal; use the sv suffix to keep embedded zero bytes.
inline std::vector<std::uint8_t> bytesOf(std::string_view text) {
  return {text.begin(), text.end()};
}

// UTF-16 little-endian bytes of a text, as it is stored on disk.
inline std::vector<std::uint8_t> utf16le(std::u16string_view text) {
  std::vector<std::uint8_t> out;
  for (const char16_t unit : text) {
    out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    out.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return out;
}

// `filler` bytes with `insert` written at `offset`, `size` bytes in all.
inline std::vector<std::uint8_t> placed(std::size_t size, std::uint8_t filler, std::size_t offset,
                                        const std::vector<std::uint8_t>& insert) {
  std::vector<std::uint8_t> out(size, filler);
  for (std::size_t i = 0; i < insert.size(); ++i) {
    out.at(offset + i) = insert[i];
  }
  return out;
}

}  // namespace orvicel::test
