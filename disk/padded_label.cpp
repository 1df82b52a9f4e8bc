/*
 * Turns a space-padded 8-bit label of at most 16 bytes into UTF-16 text.
 */
#include "disk/padded_label.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/text_copy.h"

namespace orvicel {

std::u16string paddedLabel(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t length) {
  std::array<char16_t, 17> label{};
  // The length is clipped to 16, leaving one slot of the 17 spare, and to the bytes past offset.
  // An offset at or past the end gives an empty label.
  length = std::min({length, label.size() - 1, bytes.size() > offset ? bytes.size() - offset : 0});
  const std::size_t units =
      narrowToWideUntilControl(std::string_view(reinterpret_cast<const char*>(bytes.data() + offset), length), label);
  std::u16string text(label.data(), units);
  while (!text.empty() && text.back() == u' ') text.pop_back();
  return text;
}

}  // namespace orvicel
