/*
 * Opens a disk image read-only at the requested sector size and returns the volumes its partition
 * tables give, or the volumes the lost-partition search finds, at most volumeRoom of them. When
 * the image's sector count is known, the probe also searches the image's structures up to its last
 * sector. Both line functions build on volumeFields, so a found partition prints the same fields
 * as a listed one, plus its damage flag and status.
 */
#include "tests/driver/disk_partitions.h"

#include "disk/source_with_volume.h"
#include "disk/partitions/source_sectors.h"
#include "filesystems/recognition/lost_partitions.h"
#include "filesystems/recognition/structure_probe.h"
#include "filesystems/recognition/volume_enumeration.h"
#include "platform/utf.h"
#include "tests/driver/json_line.h"

namespace orvicel::test {
namespace {

// As many volumes as the program's drive list takes from one disk.
constexpr std::size_t volumeRoom = 128;

JsonLine volumeFields(std::size_t number, const VolumeRecord& volume) {
  JsonLine line;
  line.number("partition", number)
      .number("start", volume.startSector.get())
      .number("sectors", volume.sectorCount.get())
      .text("fs", volume.fileSystemName.get())
      .text("label", volume.foundLabel.get());
  return line;
}

}  // namespace

std::optional<std::vector<VolumeRecord>> diskPartitions(const DiskPartitionsRequest& request) {
  SourceWithVolume disk;
  DiskSource& source = disk.source;
  const std::u16string path = platform::utf8ToUtf16(request.image);
  if (source.openDeviceSource(path, platform::DeviceAccess::readOnly) != SourceOpening::opened) return std::nullopt;
  // Set before any probe read, so table sectors count in the image's own size (4,096 for a 4Kn
  // image).
  source.setSourceBytesPerSector(request.sectorBytes);
  SourceSectors sectors(source);
  VolumeProbe probe(sectors);
  probe.image = true;
  // As the start window probes an image: NTFS without boot sectors is
  // looked for by its $MFT.
  const std::uint64_t diskSectors = source.sourceSectorCount();
  if (diskSectors != 0 && diskSectors != noSector)
    probe.bootFromStructures = structureSearch(disk.volume, diskSectors - 1);
  std::vector<VolumeRecord> volumes = request.search ? searchLostPartitions(probe, {}, path, volumeRoom).volumes
                                                     : enumeratePartitions(probe, {}, path, volumeRoom).volumes;
  source.closeSource();
  return volumes;
}

std::string partitionLine(std::size_t number, const VolumeRecord& volume) {
  return volumeFields(number, volume).finish();
}

std::string foundPartitionLine(std::size_t number, const VolumeRecord& volume, FoundStatus status) {
  // The extra fields come after the shared ones, so each found line starts exactly like a
  // partitionLine.
  return volumeFields(number, volume)
      .flag("damaged", volume.damaged.get() != 0)
      .text("status", foundStatusName(status))
      .finish();
}

}  // namespace orvicel::test
