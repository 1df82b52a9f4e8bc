// File types that get a built-in picture in the thumbnail view instead of
// their shell icon (shortcuts, scripts, certificates and a few more, whose
// shell icons say little or are missing on a recovery machine).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace orvicel {

inline constexpr std::size_t typePictureGroupCount = 15;

// The group of a lower-case extension without its dot; compared exactly,
// so "CER" gets no built-in picture.
std::optional<std::size_t> typePictureGroup(std::string_view extension);

// The program's resource that holds the group's PNG picture.
const wchar_t* typePictureResource(std::size_t group);

}  // namespace orvicel
