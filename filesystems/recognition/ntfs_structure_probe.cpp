/*
 * Wraps the NTFS reader's boot-sector rebuild as a callback over a whole disk.
 */
#include "filesystems/recognition/ntfs_structure_probe.h"

#include "disk/file_system_opener.h"

namespace orvicel {

std::function<bool(std::uint64_t, std::uint64_t, std::span<std::uint8_t>)> ntfsStructureSearch(
    const MountedVolume& disk, std::uint64_t lastSector) {
  // Holds `disk` by reference, so it must outlive the callback; with no NTFS opener the callback
  // returns false.
  return [&disk, lastSector](std::uint64_t start, std::uint64_t sectors, std::span<std::uint8_t> bootOut) {
    FileSystemOpener* ntfs = openerFor(FsKind::ntfs);
    return ntfs != nullptr && ntfs->buildBootSector(disk, start, sectors, lastSector, bootOut);
  };
}

}  // namespace orvicel
