/*
 * Walks each restored list record by record and reports the first list holding a record this
 * volume could not produce. Entry and rebuild lists are judged by the file system's own rule. Raw,
 * carved records are judged by their start sector and size against the volume bounds.
 */
#include "scan/session/session_records_check.h"

#include <limits>

#include "filesystems/file_system/file_system.h"
#include "filesystems/store/scan_entry_list.h"

namespace orvicel {
namespace {

bool carvedRecordHolds(const ScanEntry& entry, const VolumeBounds& bounds) {
  const std::uint64_t sector = entry.sector.get();
  if (!bounds.holdsSector(sector)) return false;
  // With no sector count or sector size known, only the start check applies.
  if (bounds.sectors == 0 || bounds.sectorBytes == 0) return true;
  const std::uint64_t sectorsLeft = bounds.sectors - sector;
  // When the remaining bytes would overflow 64 bits, no stored size can exceed them. Otherwise,
  // with sectorsLeft 100 and sectorBytes 512, sizes up to 51200 pass.
  if (sectorsLeft > std::numeric_limits<std::uint64_t>::max() / bounds.sectorBytes) return true;
  return entry.size.get() <= sectorsLeft * bounds.sectorBytes;
}

template <typename Holds>
bool everyRecordHolds(const DynList& list, Holds holds) {
  // Stops at the first record that fails.
  const std::uint64_t count = scanEntryCount(list);
  for (std::uint64_t i = 0; i < count; ++i) {
    if (!holds(readScanEntry(list, i))) return false;
  }
  return true;
}

}  // namespace

std::optional<SessionBlockId> findRecordOutOfBounds(const ResultLists& lists, const MountedVolume& volume) {
  const VolumeBounds bounds = boundsOf(volume);
  const FileSystem& fileSystem = fileSystemOf(volume);
  const auto fileSystemRecord = [&](const ScanEntry& entry) { return fileSystem.holdsSessionRecord(entry, bounds); };
  if (!everyRecordHolds(lists.entryList, fileSystemRecord)) return SessionBlockId::entryList;
  if (!everyRecordHolds(lists.rebuildList, fileSystemRecord)) return SessionBlockId::rebuildList;
  if (!everyRecordHolds(lists.rawList, [&](const ScanEntry& entry) { return carvedRecordHolds(entry, bounds); }))
    return SessionBlockId::rawList;
  return std::nullopt;
}

}  // namespace orvicel
