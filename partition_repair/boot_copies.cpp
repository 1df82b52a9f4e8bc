/*
 * Decides whether a found volume's boot record must be restored from the copy its file system
 * keeps, and plans the writes that do it. bootRecordWrites reads the volume's first sector, and
 * bootRecordDamaged accepts it as damaged only when it names no kind, or names the volume's kind
 * with a geometry that fails, and the volume probe also finds the volume through its copy. Each
 * write takes its before bytes from the place to restore and its after bytes from the copy, both
 * read now.
 */
#include "partition_repair/boot_copies.h"

#include <algorithm>
#include <limits>

#include "core/little_endian.h"
#include "disk/file_system_opener.h"
#include "filesystems/recognition/probe_volume.h"
#include "partition_repair/backup_file.h"

namespace orvicel {
namespace {

// The probe as the drive list runs it on a partition of the volume's size:
// the volume must be found where it is, of its kind, through its copy.
bool probeTakesCopy(DiskSectors& disk, const VolumeRecord& volume) {
  const std::uint64_t start = volume.startSector.get();
  const std::uint64_t count = volume.sectorCount.get();
  // A volume at sector 0, or one whose end would pass the 64-bit range, is never taken through its
  // copy.
  if (start == 0 || start > std::numeric_limits<std::uint64_t>::max() - count) return false;
  GptEntry partition;
  // The entry holds the first and the inclusive last sector at offsets 32 and 40: start 2048 and
  // count 1000 give last 3047.
  storeLittleEndian<std::uint64_t>(partition.bytes.data() + 32, start);
  storeLittleEndian<std::uint64_t>(partition.bytes.data() + 40, start + count - 1);
  VolumeProbe probe(disk);
  ProbeRequest request;
  request.start = start;
  request.gptEntry = partition;
  VolumeRecord found;
  // The probe must have used the backup, placed the volume at the same start and named the same
  // file system.
  return probeVolume(probe, request, found) && found.backupUsed.get() != 0 && found.startSector.get() == start &&
         found.fileSystemName.get() == volume.fileSystemName.get();
}

bool bootRecordDamaged(DiskSectors& disk, const VolumeRecord& volume, FsKind kind, std::span<const std::uint8_t> first) {
  const FsKind named = bootSectorKind(first);
  // A first sector naming another kind, or this kind with a geometry that holds, is not damaged
  // and is kept; only the rest go on to the probe.
  if (named != FsKind::none && (named != kind || openerFor(kind)->geometryHolds(first, kind))) return false;
  return probeTakesCopy(disk, volume);
}

}  // namespace

bool holdsVolumeBootSector(std::span<const std::uint8_t> sector) { return bootSectorKind(sector) != FsKind::none; }

bool bootCopyJustPast(DiskSectors& disk, const VolumeRecord& volume) {
  const FsKind kind = fileSystemKindNamed(volume.fileSystemName.get());
  const FileSystemOpener* opener = openerFor(kind);
  if (opener == nullptr || !opener->keepsBootCopyAtEnd()) return false;
  const std::uint64_t start = volume.startSector.get();
  const std::uint64_t count = volume.sectorCount.get();
  // The sector just past the volume is start + count, which must not wrap.
  if (start > ~std::uint64_t{0} - count) return false;
  const std::vector<std::uint8_t> copy = readDiskSector(disk, start + count);
  // A failed read gives an empty sector and so false.
  return !copy.empty() && bootSectorKind(copy) == kind && opener->copyFitsPlace(copy, count);
}

std::optional<std::vector<PlannedWrite>> bootRecordWrites(DiskSectors& disk, const VolumeRecord& volume) {
  const FsKind kind = fileSystemKindNamed(volume.fileSystemName.get());
  const std::uint64_t start = volume.startSector.get();
  // An unknown kind or a zero size means nothing to write, which is not a failure.
  if (kind == FsKind::none || volume.sectorCount.get() == 0) return std::vector<PlannedWrite>{};
  const std::vector<std::uint8_t> first = readDiskSector(disk, start);
  // nullopt covers both an unreadable first sector and a damaged record with no usable copy;
  // planRepair records either as a boot without copy.
  if (first.empty()) return std::nullopt;
  if (!bootRecordDamaged(disk, volume, kind, first)) return std::vector<PlannedWrite>{};

  const std::uint32_t sectorBytes = disk.sectorBytes();
  const std::vector<BootRecordCopy> copies = openerFor(kind)->bootRecordCopies(disk, start, volume.sectorCount.get(), kind);
  if (copies.empty()) return std::nullopt;
  std::vector<PlannedWrite> writes;
  for (const BootRecordCopy& copy : copies) {
    // A part the backup made before the repair could not hold is not written.
    if (std::uint64_t{std::max(copy.sectors, copy.keptSectors)} * sectorBytes > backupAreaBytes) return std::nullopt;
    PlannedWrite write;
    write.step = copy.part == BootRecordPart::bootSector ? RepairStep::bootSector : RepairStep::fsInfo;
    write.firstSector = start + copy.offset;
    write.sectorCount = copy.sectors;
    // Both offsets are relative to the volume's start.
    write.copiedFrom = start + copy.copyOffset;
    write.areaSectors = copy.keptSectors;
    write.before = readDiskSectors(disk, write.firstSector, copy.sectors);
    write.after = readDiskSectors(disk, write.copiedFrom, copy.sectors);
    // A copy that cannot be read fails the whole volume, so no partial set of writes is ever
    // planned.
    if (write.before.empty() || write.after.empty()) return std::nullopt;
    writes.push_back(std::move(write));
  }
  return writes;
}

}  // namespace orvicel
