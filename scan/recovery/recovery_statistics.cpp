#include "scan/recovery/recovery_statistics.h"

#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {

void countRecoveryEntry(RecoveryStatistics& statistics, FsKind kind, const ScanEntry& entry, bool folder) {
  RecoveryStatistics::Counts& counts = folder ? statistics.folders : statistics.files;
  ++counts.total;
  if (!folder) statistics.fileBytes += static_cast<double>(entry.size.get());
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

}  // namespace orvicel
