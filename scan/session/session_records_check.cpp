#include "scan/session/session_records_check.h"

#include <algorithm>
#include <limits>

#include "disk/disk_source.h"
#include "filesystems/store/scan_entry_fields.h"
#include "filesystems/store/scan_entry_list.h"

namespace orvicel {
namespace {

// The largest NTFS file the MFT reader lists.
constexpr std::uint64_t largestNtfsEntry = std::uint64_t{1} << 44;
constexpr std::uint64_t largestFatEntry = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t ntfsRecordNumbers = std::uint64_t{1} << 48;

struct VolumeBounds {
  std::uint64_t lastCluster = 0;
  std::uint64_t sectors = 0;  // 0: unknown, no bound
  std::uint64_t sectorBytes = 0;
};

VolumeBounds boundsOf(const MountedVolume& volume) {
  VolumeBounds bounds;
  bounds.lastCluster = volume.lastCluster;
  // The larger of the sizes the mount knows: the file system's own and the
  // range the source gave it.
  if (volume.volumeSectors != noSector) bounds.sectors = volume.volumeSectors;
  if (volume.lastSector != noSector) bounds.sectors = std::max(bounds.sectors, volume.lastSector + 1);
  bounds.sectorBytes = volume.source != nullptr ? volume.source->sourceBytesPerSector() : 0;
  return bounds;
}

bool sectorInside(const VolumeBounds& bounds, std::uint64_t sector) {
  return bounds.sectors == 0 || sector < bounds.sectors;
}

bool carvedRecordHolds(const ScanEntry& entry, const VolumeBounds& bounds) {
  const std::uint64_t sector = entry.sector.get();
  if (!sectorInside(bounds, sector)) return false;
  if (bounds.sectors == 0 || bounds.sectorBytes == 0) return true;
  const std::uint64_t sectorsLeft = bounds.sectors - sector;
  if (sectorsLeft > std::numeric_limits<std::uint64_t>::max() / bounds.sectorBytes) return true;
  return entry.size.get() <= sectorsLeft * bounds.sectorBytes;
}

bool fileSystemRecordHolds(const ScanEntry& entry, FsKind kind, const VolumeBounds& bounds) {
  if (kind == FsKind::ntfs) {
    return entry.size.get() <= largestNtfsEntry && ntfsFirstLcn(entry) <= bounds.lastCluster &&
           entry.mftRecord.get() < ntfsRecordNumbers && sectorInside(bounds, entry.sector.get());
  }
  if (entry.firstCluster.get() > bounds.lastCluster) return false;
  return !isFatChainKind(kind) || entry.size.get() <= largestFatEntry;
}

template <typename Holds>
bool everyRecordHolds(const DynList& list, Holds holds) {
  const std::uint64_t count = scanEntryCount(list);
  for (std::uint64_t i = 0; i < count; ++i) {
    if (!holds(readScanEntry(list, i))) return false;
  }
  return true;
}

}  // namespace

std::optional<SessionBlockId> findRecordOutOfBounds(const ResultLists& lists, const MountedVolume& volume) {
  const VolumeBounds bounds = boundsOf(volume);
  const auto fileSystemRecord = [&](const ScanEntry& entry) {
    return fileSystemRecordHolds(entry, volume.fsKind, bounds);
  };
  if (!everyRecordHolds(lists.entryList, fileSystemRecord)) return SessionBlockId::entryList;
  if (!everyRecordHolds(lists.rebuildList, fileSystemRecord)) return SessionBlockId::rebuildList;
  if (!everyRecordHolds(lists.rawList, [&](const ScanEntry& entry) { return carvedRecordHolds(entry, bounds); }))
    return SessionBlockId::rawList;
  return std::nullopt;
}

}  // namespace orvicel
