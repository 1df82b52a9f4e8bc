// How the views show exFAT entries: the last-access timestamp with its
// time of day, and folders opened with their record (its entry set says
// where the folder's data lies and whether it follows the FAT).
#pragma once

#include "filesystems/listing/cluster_listing_rules.h"

namespace orvicel {

class ExfatListingRules final : public ClusterListingRules {
 public:
  std::optional<ShownDate> shownDate(const ScanEntry& record) const override;
  // The timestamp holds its fields from the year down, so its value orders
  // as the dates do.
  std::uint64_t dateSortKey(const ScanEntry& record) const override { return record.lastAccessed.get(); }
  bool opensFoldersByRecord() const override { return true; }
  // Read-only, hidden, system, folder and archive: the bits its entry sets
  // keep.
  std::uint32_t searchedAttributeBits() const override { return 0x37; }
};

}  // namespace orvicel
