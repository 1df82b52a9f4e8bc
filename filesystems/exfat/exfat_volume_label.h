// The volume label an exFAT root folder holds (for the volume recognition).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace orvicel {

// The label of the root folder's first label entry: up to 11 UTF-16 units.
// Empty when the folder's first entries hold none, or an unset one.
std::u16string exfatReadVolumeLabel(std::span<const std::uint8_t> rootFolder);

}  // namespace orvicel
