// The kinds of file system the mount knows. The numbers are stored in
// session files and volume records, so they never change.
#pragma once

#include <cstdint>

namespace orvicel {

enum class FsKind : std::int32_t {
  none = 0,  // also a forced kind: a plain range of sectors, no file system
  fat12 = 1,
  fat16 = 2,
  fat32 = 3,
  ntfs = 4,
  exfat = 5,
  unrecognised = 6,  // raw: handled as a plain cluster space
  detect = 7,        // only a request to the mount: find out what it is
};

// FAT12, FAT16 and FAT32: the kinds whose clusters are chained in a FAT of
// 12, 16 or 28 bits.
constexpr bool isFatChainKind(FsKind kind) {
  return kind == FsKind::fat12 || kind == FsKind::fat16 || kind == FsKind::fat32;
}

}  // namespace orvicel
