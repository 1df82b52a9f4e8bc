/*
 * Scans a window of raw sectors for FILE records and appends each one the parser accepts to the
 * EntryList, one entry per append.
 */
#include "scan/mft_window_records.h"

#include "core/activity_table.h"
#include "disk/cluster_chain.h"
#include "filesystems/ntfs/mft_record.h"
#include "scan/mft_entry_append.h"

namespace orvicel {

std::uint64_t parseMftRecords(const MountedVolume& volume, ResultLists& lists, ScanControl& control,
                              MftRecordParser& parser, std::uint64_t firstSector, std::span<const std::uint8_t> window) {
  const ActivityScope activity{ActivityId::parseMftRecords};
  // The sector size comes from the cluster geometry. A zero or inconsistent geometry walks 0
  // sectors instead of dividing by zero.
  if (volume.sectorsPerCluster == 0 || volume.bytesPerCluster < volume.sectorsPerCluster) return 0;
  const std::size_t sectorBytes = volume.bytesPerCluster / volume.sectorsPerCluster;
  const std::size_t recordBytes = volume.mftRecordBytes;
  std::uint64_t sector = 0;
  // The step is one sector while a record may span several, so a record is tried at every sector
  // offset. A 4096-byte window with 512-byte sectors and 1024-byte records walks 7 sectors.
  for (std::size_t at = 0; recordBytes != 0 && window.size() - at >= recordBytes; at += sectorBytes, ++sector) {
    const auto record = window.subspan(at, recordBytes);
    if (!hasFileSignature(record)) continue;
    const std::uint64_t cluster = sectorToCluster(volume, firstSector + sector);
    ScanEntry entry;
    if (parser.parseMftRecord(record, entry, cluster, true, &lists.lostNames) != 1) continue;
    entry.sector.set(firstSector + sector);
    // Abort is checked only after a record has parsed, just before its append. An aborted walk
    // returns 0 and leaves that record out.
    if (control.abortAll.load(std::memory_order_relaxed)) return 0;
    appendMftEntries(lists, control, std::span<const ScanEntry>(&entry, 1));
  }
  return sector;
}

}  // namespace orvicel
