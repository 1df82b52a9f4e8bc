// The information files the Recycle Bin keeps beside each deleted item
// ("$I..." in "X:\$Recycle.Bin\<user SID>\"): when the item was deleted and
// where it came from. Two layouts exist, told apart by the first byte:
//
//   offset  size  version 1                 version 2
//    0       8    format version (1)        format version (2)
//    8       8    original size             original size
//   16       8    deletion time, FILETIME   deletion time, FILETIME
//   24     520    path, UTF-16, zero-ended  u32 path length in characters
//   28                                      path, UTF-16, zero-ended
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace orvicel {

// Enough for a version 2 file with the longest path Windows allows; the
// reader reads no more than this of any file.
inline constexpr std::size_t maxRecycleBinInfoBytes = 28 + 2 * 32768;

struct RecycleBinInfo {
  std::uint64_t deletedAt = 0;  // FILETIME: 100 ns units since 1601, UTC
  std::u16string originalPath;
};

// The file's facts; none for a file too short to hold the deletion time and
// a path, or whose path is empty.
std::optional<RecycleBinInfo> parseRecycleBinInfo(std::span<const std::uint8_t> bytes);

}  // namespace orvicel
