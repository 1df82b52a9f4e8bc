/*
 * Checks folderWithinBounds, which decides whether a stored folder reference fits the volume. On
 * FAT, a reference is a cluster from 2 to lastCluster; 1 is accepted only where it is the root, as
 * on the FAT16 volume. Virtual folder ids are accepted, and so are Rebuild subfolders whose number
 * given to rebuildSubfolderId is within lastCluster. On NTFS, a reference is the byte offset of a
 * whole scan entry inside entryListBytes, or one of the fixed special references.
 */
#include <gtest/gtest.h>

#include "app/explorer/explorer_rows.h"
#include "app/explorer/session_folder_bounds.h"
#include "tests/support/listing_file_systems.h"
#include "filesystems/ntfs/folders/ntfs_folder_ids.h"
#include "filesystems/store/virtual_folder.h"

namespace orvicel::test {
namespace {

const SessionFolderBounds fat32{test::fileSystemOfKind(FsKind::fat32), {.root = 2, .lastCluster = 1000, .entryListBytes = 0}};
const SessionFolderBounds fat16{test::fileSystemOfKind(FsKind::fat16), {.root = 1, .lastCluster = 1000, .entryListBytes = 0}};
// The NTFS entry list holds three scan entries. Offsets 0, scanEntrySize and 2 * scanEntrySize are
// records; 3 * scanEntrySize is past the end, and scanEntrySize + 4 falls inside a record.
const SessionFolderBounds ntfs{test::fileSystemOfKind(FsKind::ntfs),
                               {.root = ntfsRootFolderRef, .lastCluster = 1000, .entryListBytes = 3 * scanEntrySize}};

TEST(SessionFolderBounds, AcceptsOnlyReferencesTheVolumeCanHold) {
  const struct {
    const char* name;
    SessionFolderBounds bounds;
    std::uint32_t reference;
    bool fits;
  } cases[] = {
      {"FAT32 root", fat32, 2, true},
      {"FAT32 last cluster", fat32, 1000, true},
      {"FAT32 cluster past the volume", fat32, 1001, false},
      {"FAT32 cluster 0", fat32, 0, false},
      {"FAT32 cluster 1", fat32, 1, false},
      {"FAT16 root area", fat16, 1, true},
      {"Lost files", fat32, static_cast<std::uint32_t>(VirtualFolderId::lostFiles), true},
      {"RAW files", fat32, static_cast<std::uint32_t>(VirtualFolderId::rawFiles), true},
      {"Rebuild", fat32, static_cast<std::uint32_t>(VirtualFolderId::rebuild), true},
      {"folder below Rebuild", fat32, *rebuildSubfolderId(900), true},
      {"folder below Rebuild past the volume", fat32, *rebuildSubfolderId(1001), false},
      {"FAT32 high garbage", fat32, 0xDEADBEEF, false},
      {"NTFS root", ntfs, ntfsRootFolderRef, true},
      {"NTFS Lost files", ntfs, ntfsLostFilesFolderRef, true},
      {"NTFS RAW files", ntfs, ntfsRawFilesFolderRef, true},
      {"NTFS first record", ntfs, 0, true},
      {"NTFS last record", ntfs, 2 * scanEntrySize, true},
      {"NTFS record past the list", ntfs, 3 * scanEntrySize, false},
      {"NTFS offset inside a record", ntfs, scanEntrySize + 4, false},
      {"NTFS special below the fixed ones", ntfs, ntfsFirstSpecialRef, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(folderWithinBounds(c.bounds, c.reference), c.fits) << c.name;
  }
}

}  // namespace
}  // namespace orvicel::test
