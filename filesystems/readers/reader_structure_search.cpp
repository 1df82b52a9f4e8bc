/*
 * Implements the mount's StructureSearch interface by forwarding each call to the free function of
 * the same name in the FAT, exFAT or NTFS code. The mount can then reach all of these through one
 * object without including the readers itself.
 */
#include "filesystems/readers/reader_structure_search.h"

#include "filesystems/exfat/exfat_structure_search.h"
#include "filesystems/fat/fat_structure_search.h"
#include "filesystems/ntfs/ntfs_tables.h"

namespace orvicel {

int ReaderStructureSearch::mountFat16WithoutBootSector(MountedVolume& volume) {
  // The namespace qualifier makes the call reach the free function rather than this member of the
  // same name.
  return orvicel::mountFat16WithoutBootSector(volume);
}

int ReaderStructureSearch::mountFat32WithoutBootSector(MountedVolume& volume) {
  return orvicel::mountFat32WithoutBootSector(volume);
}

int ReaderStructureSearch::mountExfatWithoutBootSector(MountedVolume& volume) {
  return orvicel::mountExfatWithoutBootSector(volume);
}

int ReaderStructureSearch::probeNtfsByMft(const MountedVolume& volume, std::uint64_t bootSector, std::uint64_t sizeHint, std::uint64_t lastSector,
                                          std::span<std::uint8_t> bootOut) {
  return orvicel::probeNtfsByMft(volume, bootSector, sizeHint, lastSector, bootOut);
}

int ReaderStructureSearch::loadNtfsTables(MountedVolume& volume, bool withBitmap) {
  return orvicel::loadNtfsTables(volume, withBitmap);
}

}  // namespace orvicel
