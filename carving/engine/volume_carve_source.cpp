/*
 * Adapts a mounted volume to the carving engine. Unit size and count come from the volume and its
 * source, and reads are split into batches of at most unitsPerRead sectors. Found files are marked
 * in the volume's allocation map by cluster.
 */
#include "carving/engine/volume_carve_source.h"

#include <algorithm>

#include "disk/cluster_chain.h"

namespace orvicel {
namespace {

// Sectors asked of the source at once: what its reads handle in one count.
constexpr std::uint64_t unitsPerRead = 0x10000;

}  // namespace

VolumeCarveSource::VolumeCarveSource(MountedVolume& volume) : volume_(volume) {}

std::uint32_t VolumeCarveSource::unitBytes() const { return volume_.source->sourceBytesPerSector(); }

std::uint64_t VolumeCarveSource::unitCount() const { return volumeSectorCount(volume_); }

bool VolumeCarveSource::readUnits(std::uint64_t firstUnit, std::span<std::uint8_t> out) {
  const std::uint32_t unit = unitBytes();
  // A zero sector size would make the division below meaningless, and a buffer that is not a whole
  // number of sectors cannot be read, so both are refused before any read.
  if (unit == 0 || out.size() % unit != 0) return false;
  const std::uint64_t units = out.size() / unit;
  const std::uint64_t total = unitCount();
  // Written as units > total - firstUnit so the sum cannot wrap; firstUnit == total passes only
  // with an empty buffer.
  if (firstUnit > total || units > total - firstUnit) return false;
  for (std::uint64_t done = 0; done < units;) {
    // Each batch is capped at 0x10000 sectors, so the count fits the 32-bit argument; e.g. 0x18000
    // sectors go as 0x10000 then 0x8000.
    const auto count = static_cast<std::uint32_t>(std::min(units - done, unitsPerRead));
    const auto target = std::as_writable_bytes(out.subspan(static_cast<std::size_t>(done * unit),
                                                           static_cast<std::size_t>(std::uint64_t{count} * unit)));
    SectorReadInfo info;
    // Fewer valid sectors than asked fails the whole call, and bytes of earlier batches stay in
    // out.
    if (volume_.source->readSectors(firstUnit + done, target, count, &info) != ReadOutcome::read || info.sectorsValid < count) {
      return false;
    }
    done += count;
  }
  return true;
}

std::uint64_t volumeSectorCount(const MountedVolume& volume) {
  // lastSector is inclusive, hence the + 1.
  if (volume.lastSector != noSector) return volume.lastSector + 1;
  return volume.volumeSectors != noSector ? volume.volumeSectors : 0;
}

void VolumeClusterMarks::mark(std::uint64_t sector, std::uint8_t state) {
  // Every sector of one cluster marks the same map entry.
  allocMapMark(volume_.allocationMap, sectorToCluster(volume_, sector), state);
}

}  // namespace orvicel
