// Recognising exFAT structures in raw sectors: the start of an entry set in
// free space, the root folder (and its label), and a backup boot sector
// standing where a volume's main boot sector should be.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "disk/mounted_volume.h"

namespace orvicel {

// The offset of the first plausible entry set in `data` (a File entry
// followed by a Stream Extension, live or deleted, with SecondaryCount
// 2..18 and the low attribute byte below 0x80), with at least three slots
// from it to the end of the data; none when there is none.
std::optional<std::size_t> exfatFindEntrySet(std::span<const std::byte> data);

// exfatFindEntrySet for one set after another in the same data: each search
// goes on from where the last one ended, so a type byte that no longer
// occurs is searched for once, not once more for every set found (a cluster
// of a deleted folder holds hundreds of sets).
class ExfatEntrySetSearch {
 public:
  explicit ExfatEntrySetSearch(std::span<const std::byte> data);

  // The offset of the first plausible set at or after `from`. `from` is a
  // multiple of 32 and greater than the offset the call before answered
  // (a type byte once answered is not looked at again).
  std::optional<std::size_t> next(std::size_t from);

 private:
  static constexpr std::size_t searchWindowBytes = 16 * 1024;

  struct TypeBytes {
    std::uint8_t type = 0;
    std::size_t at = 0;  // the next occurrence when `hit`, else where the search goes on (the limit: it ended)
    bool hit = false;
    void findFrom(const std::uint8_t* bytes, std::size_t limit, std::size_t from);
  };

  const std::uint8_t* bytes_;
  std::size_t limit_;  // sets start below it
  TypeBytes inUse_;
  TypeBytes deleted_;
};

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
