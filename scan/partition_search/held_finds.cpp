/*
 * Checks a volume held from an earlier search against the disk as it is now. It probes the volume
 * again at its start sector. If that fails, it rebuilds the volume from the NTFS boot-sector copy
 * near the volume's end. The result counts only when it has the same start, size and file system
 * name. The accepted record is the newly probed one, marked damaged by a structure check, and it
 * keeps the held record's image path and find time.
 */
#include "scan/partition_search/held_finds.h"

#include <limits>
#include <vector>

#include "scan/partition_search/found_partition_check.h"
#include "scan/partition_search/ntfs_boot_role.h"

namespace orvicel {
namespace {

// Only start, size and file system name are compared, so a label or other field read differently
// now does not reject a find.
bool sameFind(const VolumeRecord& a, const VolumeRecord& b) {
  return a.startSector.get() == b.startSector.get() && a.sectorCount.get() == b.sectorCount.get() &&
         a.fileSystemName.get() == b.fileSystemName.get();
}

std::optional<VolumeRecord> probedAt(VolumeProbe& probe, std::uint64_t start, std::vector<std::uint8_t> boot) {
  ProbeRequest request;
  request.start = start;
  // An empty vector leaves bootSector unset, so the probe reads the volume's own boot sector.
  if (!boot.empty()) request.bootSector = std::move(boot);
  VolumeRecord record;
  if (!probeVolume(probe, request, record)) return std::nullopt;
  countNtfsBackupIn(probe.disk, record);
  return record;
}

// An NTFS volume whose first sector is gone: the copy in its last sector
// (or just behind it) names the start, as the search's backup pass finds it.
std::optional<VolumeRecord> throughNtfsCopy(VolumeProbe& probe, const VolumeRecord& held) {
  const std::uint64_t start = held.startSector.get();
  const std::uint64_t count = held.sectorCount.get();
  if (held.fileSystemName.get() != u"NTFS" || count == 0 || start > std::numeric_limits<std::uint64_t>::max() - count)
    return std::nullopt;
  // The copy is looked for in the volume's last sector and in the sector just past it. For
  // example, start 2048 and count 1000 give sectors 3047 and 3048.
  for (const std::uint64_t at : {start + count - 1, start + count}) {
    std::vector<std::uint8_t> pair = readDiskSectors(probe.disk, at, 2);
    // When the two-sector read fails, for instance at the disk's last sector, one sector is read
    // instead, and the resize below pads the missing next sector with zeros.
    if (pair.empty()) pair = readDiskSector(probe.disk, at);
    if (pair.empty()) continue;
    pair.resize(2 * std::size_t{probe.disk.sectorBytes()}, 0);
    // Only a copy whose computed volume start is exactly this find's start is used.
    if (ntfsBootRole(probe.disk, at, pair).backupOf != start) continue;
    // Cut back to one sector, because the probe takes it as the boot sector itself.
    pair.resize(probe.disk.sectorBytes());
    if (auto record = probedAt(probe, start, std::move(pair))) {
      record->backupUsed.set(1);
      record->bootDiffersFromBackup.set(1);
      return record;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<VolumeRecord> confirmHeldFind(VolumeProbe& probe, const VolumeRecord& held) {
  std::optional<VolumeRecord> again = probedAt(probe, held.startSector.get(), {});
  // The copy is tried when the plain probe gives nothing or gives a different volume.
  if (!again || !sameFind(*again, held)) again = throughNtfsCopy(probe, held);
  if (!again || !sameFind(*again, held)) return std::nullopt;
  // As the search lists a find: FAT12 and finds without a sector size never.
  if (again->fileSystemName.get() == u"FAT12" || again->bytesPerSector.get() == 0) return std::nullopt;
  const FoundPartitionCheck check = checkFoundPartition(probe.disk, *again);
  // The volume is marked damaged only when the check actually examined the structures and they
  // failed.
  again->damaged.set(check.examined && !check.plausible ? 1 : 0);
  again->imagePath = held.imagePath;
  again->foundAt = held.foundAt;
  return again;
}

}  // namespace orvicel
