/*
 * Shows each exFAT entry's date from its last-access timestamp, converted by exfatDateTime.
 */
#include "filesystems/exfat/exfat_listing_rules.h"

#include "filesystems/filedata/entry_times.h"

namespace orvicel {

std::optional<ShownDate> ExfatListingRules::shownDate(const ScanEntry& record) const {
  return ShownDate{exfatDateTime(record.lastAccessed.get()), true};
}

}  // namespace orvicel
