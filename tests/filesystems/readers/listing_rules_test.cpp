// The listing rules each file system hands out agree with themselves: the
// explorer finds a virtual folder again by the reference its row leads to,
// by the row itself, and by the reference it lists the folder by.
#include "filesystems/listing/listing_rules.h"

#include <gtest/gtest.h>

#include "filesystems/store/scan_entry_codes.h"
#include "tests/support/listing_file_systems.h"

namespace orvicel::test {
namespace {

TEST(ListingRules, EveryVirtualFolderIsFoundAgainByItsRowAndItsReference) {
  const struct {
    const char* title;
    const ListingRules& rules;
  } fileSystems[] = {{"fat", fatRules()}, {"exfat", exfatRules()}, {"ntfs", ntfsRules()}};
  const VirtualFolderId folders[] = {VirtualFolderId::lostFiles, VirtualFolderId::rebuild, VirtualFolderId::rawFiles,
                                     VirtualFolderId::rawFilesOfExtension};
  for (const auto& [title, rules] : fileSystems) {
    for (const VirtualFolderId folder : folders) {
      const std::uint32_t reference = rules.virtualFolderReference(folder);
      const ScanEntry row = rules.virtualFolderRow(folder);
      EXPECT_EQ(row.kind, entryKindVirtualRow) << title;
      EXPECT_NE(row.attribute & attributeFolder, 0) << title;
      EXPECT_EQ(row.firstCluster.get(), reference) << title;
      EXPECT_EQ(rules.virtualFolderOf(reference), folder) << title;
      EXPECT_EQ(rules.virtualFolderOfRow(row), folder) << title;
      if (const std::optional<ScanEntry> link = rules.folderLinkRow(folder)) {
        EXPECT_EQ(link->kind, entryKindFolderLink) << title;
        EXPECT_EQ(rules.virtualFolderOfRow(*link), folder) << title;
      }
    }
    // A folder of the volume is none of them.
    EXPECT_EQ(rules.virtualFolderOf(1234), std::nullopt) << title;
  }
}

}  // namespace
}  // namespace orvicel::test
