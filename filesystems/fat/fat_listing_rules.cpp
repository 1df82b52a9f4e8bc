/*
 * Shows the access date flagged false, and lists only entries that the cluster rules accept and
 * that are neither the volume label nor marked unusableShortNameCluster.
 */
#include "filesystems/fat/fat_listing_rules.h"

#include "filesystems/filedata/entry_times.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {

std::optional<ShownDate> FatListingRules::shownDate(const ScanEntry& record) const {
  return ShownDate{dosDateTime(record.accessDate.get()), false};
}

bool FatListingRules::listsEntry(const ScanEntry& record, std::u16string_view name) const {
  return ClusterListingRules::listsEntry(record, name) && (record.attribute & attributeVolumeLabel) == 0 &&
         record.firstCluster.get() != unusableShortNameCluster;
}

}  // namespace orvicel
