/*
 * Decides whether a sector carrying an NTFS boot sector is the first sector of its volume or the
 * backup copy. It works from the size the sector gives. It first checks the MFT and a matching
 * copy measured forward from `at`, and a match makes the sector a first sector. It then checks the
 * same structures measured back from `at`, and a match makes it the backup of the volume that
 * starts there. After that the sector pair itself is examined. When nothing tells, the sector
 * counts as a first sector.
 */
#include "scan/partition_search/ntfs_boot_role.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "filesystems/ntfs/backup_boot_sector.h"
#include "filesystems/ntfs/mft_record.h"
#include "filesystems/ntfs/ntfs_boot_sector.h"
#include "disk/partitions/volume_bytes.h"

namespace orvicel {
namespace {

// The boot sector's fields that describe the volume (the copies agree on them).
constexpr std::size_t volumeDescribingBytes = 84;

// The MFT offset is mftCluster times the cluster size. For example, 8 sectors of 512 bytes make
// 4096-byte clusters, and cluster 786432 sits 3221225472 bytes into the volume. A zero cluster
// size or an overflowing offset gives false.
bool mftBeginsAt(DiskSectors& disk, std::uint64_t volumeStart, const NtfsBootGeometry& geometry) {
  const std::uint64_t clusterBytes = std::uint64_t{geometry.sectorsPerCluster} * geometry.bytesPerSector;
  if (clusterBytes == 0 || geometry.mftCluster > std::numeric_limits<std::uint64_t>::max() / clusterBytes) return false;
  return hasFileSignature(VolumeBytes(disk, volumeStart).read(geometry.mftCluster * clusterBytes, geometry.recordBytes));
}

bool sameBootSectorAt(DiskSectors& disk, std::uint64_t sector, std::span<const std::uint8_t> boot) {
  const std::vector<std::uint8_t> other = readDiskSector(disk, sector);
  // A short or failed read gives false.
  return other.size() >= volumeDescribingBytes && std::equal(boot.begin(), boot.begin() + volumeDescribingBytes, other.begin());
}

NtfsBootRole firstOfVolume() {
  NtfsBootRole role;
  role.firstOfVolume = true;
  return role;
}

NtfsBootRole backupOf(std::uint64_t start) {
  NtfsBootRole role;
  role.backupOf = start;
  return role;
}

}  // namespace

NtfsBootRole ntfsBootRole(DiskSectors& disk, std::uint64_t at, std::span<const std::uint8_t> pair) {
  const std::uint32_t sectorBytes = disk.sectorBytes();
  // Both sectors must be present in full; otherwise the result has neither flag set.
  if (sectorBytes == 0 || pair.size() < 2 * std::size_t{sectorBytes}) return {};
  const auto boot = pair.first(sectorBytes);
  const std::optional<NtfsBootGeometry> geometry = parseNtfsBootSector(boot);
  if (!geometry) return {};
  // The volume's sectors without the backup's, in the disk's sectors.
  const std::uint64_t bytes = geometry->volumeSectors > std::numeric_limits<std::uint64_t>::max() / geometry->bytesPerSector
                                  ? std::numeric_limits<std::uint64_t>::max()
                                  : geometry->volumeSectors * geometry->bytesPerSector;
  // For example, 2097151 volume sectors of 512 bytes on a 512-byte disk give 2097151. An
  // overflowing product saturates.
  const std::uint64_t total = bytes / sectorBytes;
  const bool backupFits = total != 0 && total <= at;
  // The first-sector tests run before the backup tests, so when both would hold, the sector is
  // taken as a first sector.
  if (mftBeginsAt(disk, at, *geometry) ||
      (at <= std::numeric_limits<std::uint64_t>::max() - total && sameBootSectorAt(disk, at + total, boot)))
    return firstOfVolume();
  // For example, at 2099199 with a total of 2097151, the backup belongs to the volume starting at
  // 2048.
  if (backupFits && (mftBeginsAt(disk, at - total, *geometry) || sameBootSectorAt(disk, at - total, boot)))
    return backupOf(at - total);
  if (const std::optional<std::uint64_t> start = ntfsBackupBootStart(at, pair, sectorBytes))
    return backupOf(*start);
  return firstOfVolume();
}

}  // namespace orvicel
