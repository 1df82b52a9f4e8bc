#include "disk/mounted_volume.h"
// Recognising exFAT structures in raw sectors: the start of an entry set in
// free space, the root folder (and its label), and a backup boot sector
// standing where a volume's main boot sector should be.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace orvicel {

// The offset of the first plausible entry set in `data` (a File entry
// followed by a Stream Extension, live or deleted, with SecondaryCount
// 2..18 and the low attribute byte below 0x80), with at least three slots
// from it to the end of the data; none when there is none.
std::optional<std::size_t> exfatFindEntrySet(std::span<const std::byte> data);

// The label of the volume whose root folder data this is: "NO NAME" for a
// label entry whose label is not set, its characters (at most 11) for a set
// one, empty without a label entry before the end of the folder.
std::u16string exfatReadVolumeLabel(std::span<const std::byte> rootData);

// Whether folder data starts as a root folder does: a label entry (set or
// not), then the allocation bitmap and up-case table entries.
bool startsExfatRoot(std::span<const std::byte> sector);

// startsExfatRoot on the first sector of a cluster of the mounted volume.
bool isExfatRootDirectory(const MountedVolume& volume, std::uint32_t cluster);

// For the partition search: whether `bootSector` (found at `sector`,
// relative to the partition base) is an exFAT backup boot sector, i.e. the
// volume's FAT lies not FatOffset sectors after it but 12 sectors earlier.
// Then `correction` becomes 12 (the volume starts 12 sectors before).
bool isExfatBootSector(const MountedVolume& volume, std::uint64_t sector, std::span<const std::uint8_t> bootSector, std::uint32_t& correction);

}  // namespace orvicel
