#include "imaging/imaging_source.h"

#include <algorithm>

#include "disk/disk_source.h"
#include "disk/mount_requests.h"
#include "disk/mounted_volume.h"

namespace orvicel {

std::optional<std::uint64_t> mountForImaging(MountedVolume& volume, VolumeTarget& target) {
  if (!mountPlainSectors(volume, target)) return std::nullopt;
  const DiskSource& source = *volume.source;
  const std::uint64_t deviceSectors = source.sourceSectorCount();
  const std::uint64_t base = source.partitionBase();
  std::uint64_t total = target.sectorCount == 0 ? noSector : target.sectorCount;
  if (deviceSectors != noSector) {
    const std::uint64_t available = deviceSectors > base ? deviceSectors - base : 0;
    total = std::min(total, available);
  }
  if (total == 0 || total == noSector) return std::nullopt;
  // Reads are cut at the volume's last sector: make it the image's.
  volume.lastSector = total - 1;
  return total;
}

}  // namespace orvicel
