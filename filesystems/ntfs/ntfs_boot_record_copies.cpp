#include "filesystems/ntfs/ntfs_boot_record_copies.h"

#include <algorithm>
#include <limits>

#include "disk/partitions/sector_reader.h"
#include "filesystems/ntfs/ntfs_boot_sector.h"

namespace orvicel {
namespace {

// $Boot: the boot sector and the loader code behind it.
constexpr std::uint32_t bootAreaBytes = 8192;

}  // namespace

std::vector<BootRecordCopy> ntfsBootRecordCopies(DiskSectors& disk, std::uint64_t start, std::uint64_t volumeSectors) {
  // A partition's size may count the copy's sector or end before it, so
  // both places are tried; the copy must name the place it lies at.
  for (const std::uint64_t offset : {volumeSectors, volumeSectors - 1}) {
    if (volumeSectors == 0 || offset == 0 || start > std::numeric_limits<std::uint64_t>::max() - offset) continue;
    const std::optional<NtfsBootGeometry> copy = parseNtfsBootSector(readDiskSector(disk, start + offset));
    if (!copy || copy->volumeSectors != offset || copy->bytesPerSector != disk.sectorBytes()) continue;
    return {{.part = BootRecordPart::bootSector,
             .offset = 0,
             .copyOffset = offset,
             .sectors = 1,
             .keptSectors = std::max<std::uint32_t>(1, bootAreaBytes / disk.sectorBytes())}};
  }
  return {};
}

}  // namespace orvicel
