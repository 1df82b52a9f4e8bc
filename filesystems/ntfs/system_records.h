// Finding a system file's record among the first records of the MFT or of
// its mirror, by name, without the $MFT's runs (the mount uses it to find
// $MFT and $Bitmap).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "disk/mounted_volume.h"

namespace orvicel {

inline constexpr std::uint32_t systemRecordsSearched = 16;

// Whether a fixed-up record's (long) $FILE_NAME is exactly `name`.
bool recordFileNameIs(std::span<const std::uint8_t> record, std::u16string_view name);

// One of the first 16 records at the $MFT (or $MFTMirr) cluster whose
// $FILE_NAME is exactly `name`, read into `record` (one record) and fixed
// up. False when none is.
bool findMftNameAtMft(const MountedVolume& volume, std::u16string_view name, std::span<std::uint8_t> record);
bool findMftNameAtMirror(const MountedVolume& volume, std::u16string_view name, std::span<std::uint8_t> record);

}  // namespace orvicel
