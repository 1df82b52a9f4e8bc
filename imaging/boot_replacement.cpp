/*
 * Picks a backup boot sector to image in place of a partition's first sector. The partition is
 * probed first, and only when the probe does not recognise it is the backup read from the sector
 * the named file system keeps it in. FAT32's candidates must also carry the FAT32 name before one
 * is used.
 */
#include "imaging/boot_replacement.h"

#include <algorithm>
#include <cstring>

#include "core/case_tables.h"
#include "disk/disk_source.h"
#include "disk/partitions/source_sectors.h"
#include "disk/volume_record.h"
#include "filesystems/recognition/probe_volume.h"

namespace orvicel {

namespace {

// This is the offset of the file-system type text in a FAT32 boot sector; only its five characters
// are compared, not the terminator of fat32Name.
constexpr std::size_t fat32NameOffset = 82;
constexpr char fat32Name[] = "FAT32";

std::optional<BootReplacement> readBackup(DiskSource& source, std::uint64_t sector) {
  BootReplacement backup;
  backup.sector.resize(source.sourceBytesPerSector());
  backup.from = sector;
  // A read that does not come back fully read gives no backup, so the caller tries the next
  // candidate or returns nothing.
  if (source.readSectors(sector, backup.sector, 1) != ReadOutcome::read) return std::nullopt;
  return backup;
}

bool namesFat32(const BootReplacement& backup) {
  return backup.sector.size() >= fat32NameOffset + 5 &&
         std::memcmp(backup.sector.data() + fat32NameOffset, fat32Name, 5) == 0;
}

}  // namespace

std::optional<BootReplacement> findBootReplacement(DiskSource& source, std::u16string_view fileSystemName,
                                                   std::uint64_t totalSectors) {
  SourceSectors disk(source);
  VolumeProbe probe(disk);
  ProbeRequest request;
  request.start = source.partitionBase();
  VolumeRecord scratch{};
  // The record is only scratch: what matters here is whether the sector was recognised from the
  // partition's base.
  if (probeVolume(probe, request, scratch)) return std::nullopt;

  // The last sector is totalSectors - 1; a length of zero would wrap around, so NTFS then yields
  // nothing.
  if (sameNameIgnoringCase(fileSystemName, u"NTFS") && totalSectors > 0) return readBackup(source, totalSectors - 1);
  if (sameNameIgnoringCase(fileSystemName, u"EXFAT")) return readBackup(source, 12);
  if (sameNameIgnoringCase(fileSystemName, u"FAT32")) {
    // Sector 6 is tried before sector 2; one that reads but lacks the name is passed over, so a
    // zeroed sector 6 with a good sector 2 yields sector 2.
    for (const std::uint64_t sector : {6, 2}) {
      auto backup = readBackup(source, sector);
      if (backup && namesFat32(*backup)) return backup;
    }
  }
  return std::nullopt;
}

}  // namespace orvicel
