#include "scan/partition_search/partitions_met_while_scanning.h"

#include <limits>
#include <utility>

#include "scan/partition_search/found_partition_check.h"
#include "scan/partition_search/found_partition_list.h"

namespace orvicel {
namespace {

// Old tools put partitions on track boundaries: a boot sector's copy may
// give a start a little behind the true one.
constexpr std::uint64_t sectorsPerTrack = 63;

}  // namespace

PartitionsMetWhileScanning::PartitionsMetWhileScanning(ScannedDisk disk, FoundPartitionEvents& events)
    : disk_(std::move(disk)),
      events_(events),
      sectors_(disk_.source),
      probe_(sectors_),
      volumeBase_(disk_.source.partitionBase()) {
  probe_.diskIndex = disk_.diskIndex;
  probe_.image = !disk_.imagePath.empty();
}

VolumeRecord PartitionsMetWhileScanning::recordAt(const NtfsPartitionFind& find, std::uint64_t start) {
  VolumeRecord record;
  ProbeRequest request;
  request.start = start;
  if (!probeVolume(probe_, request, record) || record.fileSystemName.get() != u"NTFS") {
    // The first sector is gone (met through its backup) or holds something
    // else now: the record is what the boot sector met says.
    record = unnamedNtfsRecord(disk_.diskIndex, start, find.sectorCount, find.bytesPerSector);
  }
  record.imagePath.set(disk_.imagePath);
  countNtfsBackupIn(sectors_, record);
  return record;
}

std::optional<VolumeRecord> PartitionsMetWhileScanning::checkedRecord(const NtfsPartitionFind& find,
                                                                      std::uint64_t start) {
  VolumeRecord record = recordAt(find, start);
  const FoundPartitionCheck check = checkFoundPartition(sectors_, record);
  if (!check.examined || check.plausible) return record;
  const std::uint64_t onTrack = start / sectorsPerTrack * sectorsPerTrack;
  if (onTrack == start) return std::nullopt;
  VolumeRecord tracked = recordAt(find, onTrack);
  const FoundPartitionCheck again = checkFoundPartition(sectors_, tracked);
  if (again.examined && !again.plausible) return std::nullopt;
  return tracked;
}

void PartitionsMetWhileScanning::ntfsPartitionFound(const NtfsPartitionFind& find, bool physicalPosition) {
  std::uint64_t start = find.startSector;
  if (!physicalPosition) {
    // Volume sectors to disk sectors: the volume's are whole multiples.
    const std::uint32_t diskSectorBytes = disk_.source.sourceBytesPerSector();
    if (diskSectorBytes == 0 || disk_.volumeSectorBytes % diskSectorBytes != 0) return;
    const std::uint64_t scale = disk_.volumeSectorBytes / diskSectorBytes;
    if (start > (std::numeric_limits<std::uint64_t>::max() - volumeBase_) / scale) return;
    start = volumeBase_ + start * scale;
  }
  const std::optional<VolumeRecord> record = checkedRecord(find, start);
  if (!record) return;
  if (!addFoundPartitionUnique(told_, disk_.tableVolumes, *record)) return;
  events_.partitionFound(*record);
}

}  // namespace orvicel
