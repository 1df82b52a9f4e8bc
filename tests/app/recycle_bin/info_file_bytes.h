// A Recycle Bin information file of either layout, as Windows writes it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace orvicel::test {

std::vector<std::uint8_t> infoFileBytes(std::uint8_t version, std::uint64_t deletedAt, std::u16string_view path);

}  // namespace orvicel::test
