/*
 * Binds the disk and its last sector to buildBootSectorFromStructures, giving the probe's callback
 * of start, size and output buffer.
 */
#include "filesystems/recognition/structure_probe.h"

#include "disk/file_system_opener.h"

namespace orvicel {

std::function<bool(std::uint64_t, std::uint64_t, std::span<std::uint8_t>)> structureSearch(
    const MountedVolume& disk, std::uint64_t lastSector) {
  // The disk is captured by reference, so it must outlive the returned function.
  return [&disk, lastSector](std::uint64_t start, std::uint64_t sectors, std::span<std::uint8_t> bootOut) {
    return buildBootSectorFromStructures(disk, start, sectors, lastSector, bootOut);
  };
}

}  // namespace orvicel
