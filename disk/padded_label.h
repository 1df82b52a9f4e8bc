// The space-padded 8-bit labels of boot sectors and superblocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace orvicel {

// The label of `length` (at most 16) bytes at `offset`: up to a control
// byte or two spaces in a row, trailing spaces cut.
std::u16string paddedLabel(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t length);

}  // namespace orvicel
