/*
 * Maps a FAT, exFAT or carved entry to its deletion state for the statistics.
 */
#include "filesystems/listing/entry_deletion.h"

#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {

EntryDeletion clusterEntryDeletion(const ScanEntry& entry) {
  if (entry.kind == entryKindOverwritten) return EntryDeletion::overwritten;
  // A likely-overwritten entry counts by its flags alone.
  if (entry.deleted != 0 || entry.allocated == 0) return EntryDeletion::detected;
  return EntryDeletion::present;
}

}  // namespace orvicel
