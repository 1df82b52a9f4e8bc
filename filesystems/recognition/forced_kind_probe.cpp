/*
 * Forces each forcible file-system kind on a whole disk whose first sector names none, and keeps
 * the kinds that mount with no boot sector between sector 1 and the data area found.
 * forcedKindFinds first mounts with detection to rule out a disk that names its kind, then mounts
 * and closes the volume once per kind. isForcedKindFind checks a name against the same list names.
 */
#include "filesystems/recognition/forced_kind_probe.h"

#include <algorithm>

#include "disk/disk_source.h"
#include "disk/file_system_opener.h"

namespace orvicel {
namespace {

// The structure searches look for a FAT within the first 16 MiB or so: a
// boot sector that owns what they found lies before it.
constexpr std::uint64_t sectorsLookedBefore = 65536;
// Number of sectors read at once while scanning for boot sectors.
constexpr std::uint32_t sectorsPerRead = 256;

// Whether no boot sector stands in sectors 1 .. the data area's start.
bool nothingBootsBeforeTheData(const MountedVolume& volume) {
  DiskSource& source = *volume.source;
  const std::uint32_t sectorBytes = source.sourceBytesPerSector();
  // The scan runs only up to the data area or the look-before limit; an end of 0 leaves nothing to
  // check and the kind is refused.
  const std::uint64_t end = std::min(volume.firstDataSector, sectorsLookedBefore);
  if (end == 0 || sectorBytes == 0) return false;
  std::vector<std::uint8_t> sectors(std::size_t{sectorsPerRead} * sectorBytes);
  // The scan starts at sector 1, since sector 0 is the one the forced kind is taken to own; for
  // example, an end of 300 reads sectors 1 to 256, then 43 sectors from 257.
  for (std::uint64_t first = 1; first < end; first += sectorsPerRead) {
    const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(sectorsPerRead, end - first));
    // Zeroed before each read, so sectors a read did not fill hold zeros rather than bytes left
    // from the previous batch.
    std::fill(sectors.begin(), sectors.end(), 0);
    // Only a vanished device gives up; after any other outcome, the sectors are checked as the
    // buffer holds them.
    if (source.readSectors(first, std::as_writable_bytes(std::span(sectors)), count) == ReadOutcome::deviceGone)
      return false;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::span<const std::uint8_t> sector(sectors.data() + std::size_t{i} * sectorBytes, sectorBytes);
      if (bootSectorKind(sector) != FsKind::none) return false;
    }
  }
  return true;
}

}  // namespace

std::vector<std::u16string> forcedKindFinds(MountedVolume& volume, const VolumeTarget& wholeDisk) {
  std::vector<std::u16string> names;
  if (!mountVolume(volume, {.where = wholeDisk, .kind = FsKind::detect, .load = MountLoad::kindOnly}).mounted) return names;
  const FsKind named = volume.fsKind;
  volume.source->closeSource();
  // Only a disk whose first sector names no kind, or an unrecognised one, goes on to the forced
  // kinds.
  if (named != FsKind::none && named != FsKind::unrecognised) return names;
  for (VolumeFileSystem* fileSystem : fileSystemTable().fileSystems) {
    for (const ForcibleKind& forced : fileSystem->opener()->forcibleKinds()) {
      if (!mountVolume(volume, {.where = wholeDisk, .kind = forced.kind, .load = MountLoad::kindOnly}).mounted) continue;
      // Checked while the forced mount is still open, since the check reads its source and uses
      // its data area's start.
      const bool ownsTheStart = nothingBootsBeforeTheData(volume);
      // Each forced mount is closed before the next kind is tried.
      volume.source->closeSource();
      if (ownsTheStart) names.emplace_back(forced.listName);
    }
  }
  return names;
}

bool isForcedKindFind(std::u16string_view fileSystemName) {
  for (VolumeFileSystem* fileSystem : fileSystemTable().fileSystems) {
    const std::span<const ForcibleKind> kinds = fileSystem->opener()->forcibleKinds();
    if (std::any_of(kinds.begin(), kinds.end(),
                    [&](const ForcibleKind& forced) { return forced.listName == fileSystemName; }))
      return true;
  }
  return false;
}

}  // namespace orvicel
