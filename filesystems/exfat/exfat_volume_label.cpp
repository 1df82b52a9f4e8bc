/*
 * Reads the volume label from raw exFAT root folder data. It walks the 32-byte entries until a
 * zero type byte ends the folder, then returns the UTF-16 units of the first label entry it meets,
 * or an empty string when there is none.
 */
#include "filesystems/exfat/exfat_volume_label.h"

#include <algorithm>

#include "core/little_endian.h"
#include "filesystems/exfat/exfat_entries.h"

namespace orvicel {
namespace {

constexpr std::size_t rootEntryBytes = 32;

}  // namespace

std::u16string exfatReadVolumeLabel(std::span<const std::uint8_t> rootFolder) {
  for (std::size_t at = 0; at + rootEntryBytes <= rootFolder.size(); at += rootEntryBytes) {
    const std::uint8_t* entry = rootFolder.data() + at;
    if (entry[0] == 0) break;  // the end of the folder
    if (entry[0] != exfat::labelEntry) continue;
    // A damaged character count is clamped, so at most maxLabelUnits units are read.
    const std::size_t units = std::min<std::size_t>(entry[exfat::labelCharacterCount], exfat::maxLabelUnits);
    std::u16string label;
    for (std::size_t i = 0; i < units; ++i)
      label.push_back(static_cast<char16_t>(loadLittleEndian<std::uint16_t>(entry + exfat::labelUnitsOffset + 2 * i)));
    return label;
  }
  return {};
}

}  // namespace orvicel
