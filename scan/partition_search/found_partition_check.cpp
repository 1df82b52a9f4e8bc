/*
 * Checks whether a found NTFS or FAT32 partition still holds the structures its boot sector
 * describes. It also counts an NTFS volume's trailing backup sector in its record.
 * checkFoundPartition dispatches on the recorded name. ntfsMftHolds reads the first MFT record
 * where the boot sector places it. fat32RootHolds inspects up to 16 root folder entries. Offsets
 * go through byteOffset, so a geometry that would overflow fails the check instead of wrapping.
 */
#include "scan/partition_search/found_partition_check.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "filesystems/fat/fat_boot_sector.h"
#include "filesystems/ntfs/mft_record.h"
#include "filesystems/ntfs/ntfs_boot_sector.h"
#include "disk/partitions/volume_bytes.h"

namespace orvicel {
namespace {

constexpr std::size_t folderEntryBytes = 32;
// The root folder's first entries tell a live folder from overwritten bytes.
constexpr std::size_t rootEntriesLooked = 16;
constexpr std::uint8_t longNameAttributes = 0x0F;
// An attribute byte above this marks overwritten data rather than a folder entry.
constexpr std::uint8_t highestPlausibleAttributes = 0x63;
constexpr std::uint64_t fat32BackupSector = 6;

// A byte offset of `sectors` file-system sectors of `bytes` bytes, or
// nothing when it does not fit 64 bits.
std::optional<std::uint64_t> byteOffset(std::uint64_t sectors, std::uint64_t bytes) {
  // 2^62 sectors of 8 bytes overflow and give nothing; a size of 0 bytes gives 0.
  if (bytes != 0 && sectors > std::numeric_limits<std::uint64_t>::max() / bytes) return std::nullopt;
  return sectors * bytes;
}

bool ntfsMftHolds(DiskSectors& disk, const VolumeRecord& record) {
  const VolumeBytes volume(disk, record.startSector.get());
  std::vector<std::uint8_t> boot = volume.read(0, disk.sectorBytes());
  if (!hasNtfsSignature(boot)) {
    const std::uint64_t count = record.sectorCount.get();
    if (count == 0) return false;
    // A volume whose first sector lacks the signature is judged by its record's last sector
    // instead.
    boot = readDiskSector(disk, record.startSector.get() + (count - 1));
    if (!hasNtfsSignature(boot)) return false;
  }
  // The geometry's checks bound the record size before it sizes a read.
  const std::optional<NtfsBootGeometry> geometry = parseNtfsBootSector(boot);
  if (!geometry) return false;
  // The MFT offset is mftCluster × sectorsPerCluster × bytesPerSector, in two overflow-checked
  // steps. Cluster 786432 with 8 sectors per cluster and 512-byte sectors gives 3221225472.
  const auto clusterSectors = byteOffset(geometry->mftCluster, geometry->sectorsPerCluster);
  const auto mftBytes = clusterSectors ? byteOffset(*clusterSectors, geometry->bytesPerSector) : std::nullopt;
  if (!mftBytes) return false;
  std::vector<std::uint8_t> mftRecord = volume.read(*mftBytes, geometry->recordBytes);
  // The record must carry the FILE signature and pass its update-sequence fixups. A torn or
  // overwritten record fails.
  return hasFileSignature(mftRecord) && fixupsApplied(applyFixups(mftRecord));
}

bool fat32RootHolds(DiskSectors& disk, const VolumeRecord& record) {
  const VolumeBytes volume(disk, record.startSector.get());
  std::optional<FatBootGeometry> geometry = parseFat32BootSector(volume.read(0, disk.sectorBytes()));
  // A volume found through its backup boot sector is judged by that copy,
  // as NTFS is by the copy in its last sector.
  if (!geometry) geometry = parseFat32BootSector(readDiskSector(disk, record.startSector.get() + fat32BackupSector));
  if (!geometry) return false;
  // Data clusters are numbered from 2, so root cluster 2 with data starting at sector 16384 puts
  // the root at 16384.
  const std::uint64_t rootSector =
      geometry->firstDataSector + std::uint64_t{geometry->rootCluster - 2} * geometry->sectorsPerCluster;
  const auto rootBytes = byteOffset(rootSector, geometry->bytesPerSector);
  if (!rootBytes) return false;
  const std::vector<std::uint8_t> root = volume.read(*rootBytes, rootEntriesLooked * folderEntryBytes);
  // An unreadable root, or one that starts with an end marker, is implausible.
  if (root.empty() || root[0] == 0) return false;
  std::size_t plausible = 0;
  // The walk stops at the first end marker, and long-name entries are passed over without
  // counting.
  for (std::size_t at = 0; at < root.size() && root[at] != 0; at += folderEntryBytes) {
    const std::uint8_t attributes = root[at + 11];
    if (attributes == longNameAttributes) continue;
    // The first cluster joins the high word at offset 20 with the low word at offset 26.
    const std::uint32_t firstCluster = std::uint32_t{loadLittleEndian<std::uint16_t>(&root[at + 20])} << 16 |
                                       loadLittleEndian<std::uint16_t>(&root[at + 26]);
    // One implausible entry fails the whole check.
    if (attributes > highestPlausibleAttributes || firstCluster > geometry->lastCluster) return false;
    ++plausible;
  }
  return plausible != 0;
}

}  // namespace

FoundPartitionCheck checkFoundPartition(DiskSectors& disk, const VolumeRecord& record) {
  const std::u16string name = record.fileSystemName.get();
  if (name == u"NTFS") return {.examined = true, .plausible = ntfsMftHolds(disk, record)};
  if (name == u"FAT32") return {.examined = true, .plausible = fat32RootHolds(disk, record)};
  // Other file systems come back unexamined and plausible.
  return {};
}

VolumeRecord unnamedNtfsRecord(std::uint32_t diskIndex, std::uint64_t start, std::uint64_t sectors,
                               std::uint32_t bytesPerSector) {
  VolumeRecord record;
  record.diskIndex.set(diskIndex);
  record.startSector.set(start);
  record.sectorCount.set(sectors);
  record.bytesPerSector.set(bytesPerSector);
  record.fileSystemName.set(u"NTFS");
  record.displayLabel.set(u"NO NAME");
  return record;
}

void countNtfsBackupIn(DiskSectors& disk, VolumeRecord& record) {
  const std::uint64_t count = record.sectorCount.get();
  const std::uint64_t start = record.startSector.get();
  if (record.fileSystemName.get() != u"NTFS" || count == 0 || count > std::numeric_limits<std::uint64_t>::max() - start)
    return;
  const std::vector<std::uint8_t> behind = readDiskSector(disk, start + count);
  // The sector behind must be an NTFS boot sector whose count at offset 40 equals this record's
  // count. Only then is that sector counted in.
  if (behind.size() >= 48 && hasNtfsSignature(behind) && loadLittleEndian<std::uint64_t>(behind.data() + 40) == count)
    record.sectorCount.set(count + 1);
}

}  // namespace orvicel
