/*
 * Loads volume tables in chunks and allocates their memory, reporting a failed allocation through
 * the source's disk events; loadFat combines both for the FAT.
 */
#include "disk/volume_tables.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <span>

#include "disk/disk_events.h"
#include "disk/disk_source.h"

namespace orvicel {
namespace {

using platform::PageMemory;

// Sectors read at once when loading a table: keeps deviceLock free for
// others between chunks.
constexpr std::uint32_t tableReadSectors = 2048;

}  // namespace

bool readTable(const MountedVolume& volume, std::uint64_t first, std::uint64_t sectors, PageMemory& into) {
  const std::uint32_t sectorBytes = volume.source->sourceBytesPerSector();
  for (std::uint64_t done = 0; done < sectors;) {
    // At most 2048 sectors per call: 5000 sectors go as 2048, 2048 and 904.
    const auto chunk = static_cast<std::uint32_t>(std::min<std::uint64_t>(sectors - done, tableReadSectors));
    // into must hold at least sectors times the sector size bytes.
    const std::span<std::byte> target = into.bytes().subspan(static_cast<std::size_t>(done * sectorBytes),
                                                             std::size_t{chunk} * sectorBytes);
    // Only deviceGone stops the load; any other outcome moves on to the next chunk.
    if (volume.source->readSectors(first + done, target, chunk) == ReadOutcome::deviceGone) return false;
    done += chunk;
  }
  return true;
}

bool allocateOrReport(const MountedVolume& volume, PageMemory& target, std::uint64_t bytes) {
  // The size_t check matters where size_t is narrower than 64 bits.
  if (bytes == 0 || bytes > std::numeric_limits<std::size_t>::max()) {
    volume.source->diskEvents().allocationFailed(DiskAllocationFailure::volumeTables);
    return false;
  }
  target = PageMemory::allocate(static_cast<std::size_t>(bytes));
  if (target.empty()) {
    volume.source->diskEvents().allocationFailed(DiskAllocationFailure::volumeTables);
    return false;
  }
  return true;
}

OpenOutcome loadFat(MountedVolume& volume, std::uint64_t fatStart, std::uint32_t fatSectors, bool damaged) {
  // A damaged volume opens with volume.fat neither allocated nor read.
  if (damaged) return OpenOutcome::opened;
  if (!allocateOrReport(volume, volume.fat, volume.fatBytes)) return OpenOutcome::readError;
  // fatSectors sectors must fit in volume.fatBytes; a false read becomes stoppedByUser.
  return readTable(volume, fatStart, fatSectors, volume.fat) ? OpenOutcome::opened : OpenOutcome::stoppedByUser;
}

}  // namespace orvicel
