/*
 * Both predicates open an activity scope and pass the entry to the FAT reader's predicates. The
 * folder one receives the exFAT handle's shared head, which holds its own flags and mask.
 */
#include "filesystems/exfat/exfat_filter.h"

#include "core/activity_table.h"
#include "filesystems/listing/display_filter.h"

namespace orvicel {

bool exfatDirEntryPassesFilter(const ScanEntry& entry, const ExfatDirHandle& handle) {
  const ActivityScope activity{ActivityId::exfatDirEntryPassesFilter};
  return fatDirEntryPassesFilter(entry, handle.common);
}

bool exfatEntryPassesFilter(const ScanEntry& entry, std::u16string_view name, const StatisticsFilter& filter) {
  const ActivityScope activity{ActivityId::exfatEntryPassesFilter};
  return fatEntryPassesFilter(entry, name, filter);
}

}  // namespace orvicel
