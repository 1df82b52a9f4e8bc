/*
 * Decides whether a sector met during a scan begins an NTFS volume, or ends one as its backup boot
 * sector. It returns the start, size and sector size that the sector implies.
 */
#include "filesystems/ntfs/ntfs_partition_find.h"

#include <algorithm>

#include "filesystems/ntfs/backup_boot_sector.h"
#include "filesystems/ntfs/mft_record.h"

namespace orvicel {
namespace {

constexpr std::size_t signatureOffset = 510;

bool isBootSectorOfNtfs(std::span<const std::uint8_t> sector) {
  // Both marks must be present: 55 AA at 510 and "NTFS" at 3. That needs at least 512 bytes.
  return sector.size() >= signatureOffset + 2 && sector[signatureOffset] == 0x55 && sector[signatureOffset + 1] == 0xAA &&
         std::equal(sector.begin() + 3, sector.begin() + 7, "NTFS");
}

}  // namespace

std::optional<NtfsPartitionFind> ntfsPartitionAt(std::uint64_t sector, std::span<const std::uint8_t> sectors,
                                                 std::uint32_t sectorBytes) {
  // The halved size refuses a span that holds fewer than two whole sectors; for example, 1023
  // bytes of 512-byte sectors are refused.
  if (sector == 0 || sectorBytes < signatureOffset + 2 || sectors.size() / 2 < sectorBytes) return std::nullopt;
  const auto boot = sectors.first(sectorBytes);
  if (!isBootSectorOfNtfs(boot)) return std::nullopt;
  NtfsPartitionFind find;
  find.startSector = sector;
  // When ntfsBackupBootStart takes the sector for a backup, the start it gives replaces the
  // sector's own position.
  if (const std::optional<std::uint64_t> start = ntfsBackupBootStart(sector, sectors, sectorBytes)) {
    if (*start == 0) return std::nullopt;
    find.startSector = *start;
    find.metAtBackup = true;
  }
  // 0x28 is the total sector count that parseNtfsBootSector reads at 40.
  find.sectorCount = fieldAt<std::uint64_t>(boot, 0x28);
  find.bytesPerSector = fieldAt<std::uint16_t>(boot, 11);
  if (find.sectorCount < smallestFoundNtfsSectors) return std::nullopt;
  return find;
}

}  // namespace orvicel
