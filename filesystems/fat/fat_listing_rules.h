// How the views show FAT entries: the last-access date without a time of
// day, folders opened by their cluster alone, and the volume label and
// entries whose short name could not be used left out of listings.
#pragma once

#include "filesystems/listing/cluster_listing_rules.h"

namespace orvicel {

class FatListingRules final : public ClusterListingRules {
 public:
  std::optional<ShownDate> shownDate(const ScanEntry& record) const override;
  // The DOS date holds its fields from the year down, so its value orders
  // as the dates do.
  std::uint64_t dateSortKey(const ScanEntry& record) const override { return record.accessDate.get(); }
  // Every bit is asked: a FAT entry is never compressed or encrypted, so
  // a search for those finds none.
  std::uint32_t searchedAttributeBits() const override { return 0xFFFFFFFFu; }
  bool listsEntry(const ScanEntry& record, std::u16string_view name) const override;
  // A FAT folder is named by its cluster: the path walked knows it even
  // where the ".." kept on disk does not.
  bool opensFoldersByRecord() const override { return false; }
};

}  // namespace orvicel
