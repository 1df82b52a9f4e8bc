/*
 * Adds one entry to the recovery statistics: its total, its bytes when it is a file, and its
 * deleted counts as the file system judges them.
 */
#include "recovery/recovery_statistics.h"

namespace orvicel {

void countRecoveryEntry(RecoveryStatistics& statistics, const FileSystem& fileSystem, const ScanEntry& entry,
                        bool folder) {
  RecoveryStatistics::Counts& counts = folder ? statistics.folders : statistics.files;
  ++counts.total;
  if (!folder) statistics.fileBytes += static_cast<double>(entry.size.get());
  // Present entries stop here, while detected and overwritten ones also count as deleted.
  switch (fileSystem.deletionOf(entry)) {
    case EntryDeletion::present: return;
    case EntryDeletion::detected: ++counts.detected; break;
    case EntryDeletion::overwritten: ++counts.overwritten; break;
  }
  ++counts.deleted;
}

}  // namespace orvicel
