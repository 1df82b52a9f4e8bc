/*
 * Tallies entries into the recovery statistics and decides which entries the tally includes. It
 * routes each entry to the display filter of its file system.
 */
#include "scan/recovery/recovery_statistics.h"

#include "filesystems/exfat/exfat_filter.h"
#include "filesystems/listing/display_filter.h"
#include "filesystems/ntfs/folders/ntfs_display_filter.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {

void countRecoveryEntry(RecoveryStatistics& statistics, FsKind kind, const ScanEntry& entry, bool folder) {
  RecoveryStatistics::Counts& counts = folder ? statistics.folders : statistics.files;
  ++counts.total;
  if (!folder) statistics.fileBytes += static_cast<double>(entry.size.get());
  // Every entry counts in total, and every file in the bytes. On NTFS a status above
  // entryStatusFullyFree marks an existing entry, which is not counted as deleted.
  if (kind == FsKind::ntfs) {
    if (entry.status > entryStatusFullyFree) return;
    ++counts.deleted;
    ++(entry.status == entryStatusFullyFree ? counts.detected : counts.overwritten);
    return;
  }
  if (entry.kind == entryKindOverwritten) {
    ++counts.deleted;
    ++counts.overwritten;
  } else if (entry.deleted != 0 || entry.allocated == 0) {
    ++counts.deleted;
    ++counts.detected;
  }
}

bool countedByDisplayFilter(FsKind kind, const ScanEntry& entry, std::u16string_view name) {
  if (kind == FsKind::ntfs) return ntfsEntryPassesFilter(entry, name);
  if (kind == FsKind::exfat) return exfatEntryPassesFilter(entry, name);
  // Any kind other than NTFS and exFAT falls to the FAT filter.
  return fatEntryPassesFilter(entry, name);
}

}  // namespace orvicel
