/*
 * Checks that countRecoveryEntry sorts one scan entry into the four counts of RecoveryStatistics,
 * for each file system kind and mix of deleted, allocated, kind and status bytes in the table.
 * Each case counts the same entry twice into fresh statistics: once as a file, where the counts
 * and size go to the file side, and once as a folder, where the counts go to the folder side and
 * no bytes are added.
 */
#include "recovery/recovery_statistics.h"

#include <gtest/gtest.h>

#include "tests/support/listing_file_systems.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {
namespace {

struct StatisticsCase {
  const char* name;
  FsKind kind;
  std::uint8_t deleted;
  std::uint8_t allocated;
  std::uint8_t entryKind;
  std::uint8_t status;
  RecoveryStatistics::Counts expected;
};

// Expected counts are in member order. The first is 1 in every case, and the second is 1 for every
// case that is not an existing file. The third and fourth split those cases by entry kind and
// status. A FAT12 entry that is not marked deleted but is unallocated counts just like a deleted
// one.
const StatisticsCase statisticsCases[] = {
    {"FAT existing", FsKind::fat32, 0, 1, entryKindNormal, entryStatusFullyFree, {1, 0, 0, 0}},
    {"FAT deleted", FsKind::fat16, 1, 0, entryKindNormal, entryStatusFullyFree, {1, 1, 1, 0}},
    {"FAT not deleted but its first cluster free", FsKind::fat12, 0, 0, entryKindNormal, 0, {1, 1, 1, 0}},
    {"FAT overwritten", FsKind::fat32, 1, 0, entryKindOverwritten, 0, {1, 1, 0, 1}},
    {"exFAT deleted", FsKind::exfat, 1, 0, entryKindNormal, 0, {1, 1, 1, 0}},
    {"NTFS existing", FsKind::ntfs, 0, 1, entryKindNormal, entryStatusExisting, {1, 0, 0, 0}},
    {"NTFS deleted, its clusters free", FsKind::ntfs, 1, 0, entryKindNormal, entryStatusFullyFree, {1, 1, 1, 0}},
    {"NTFS deleted, partly overwritten", FsKind::ntfs, 1, 0, entryKindNormal, 40, {1, 1, 0, 1}},
};

TEST(RecoveryStatistics, EntriesAreCountedByTheirState) {
  for (const StatisticsCase& c : statisticsCases) {
    ScanEntry entry;
    entry.deleted = c.deleted;
    entry.allocated = c.allocated;
    entry.kind = c.entryKind;
    entry.status = c.status;
    // A size of 1000 lets fileBytes show that a file adds its own size exactly once.
    entry.size.set(1000);
    RecoveryStatistics files;
    countRecoveryEntry(files, test::fileSystemOfKind(c.kind), entry, false);
    EXPECT_EQ(files.files, c.expected) << c.name;
    EXPECT_EQ(files.folders, RecoveryStatistics::Counts{}) << c.name;
    EXPECT_DOUBLE_EQ(files.fileBytes, 1000) << c.name;

    RecoveryStatistics folders;
    // Same entry with the folder flag set: the counts move to the folder side and fileBytes stays
    // 0.
    countRecoveryEntry(folders, test::fileSystemOfKind(c.kind), entry, true);
    EXPECT_EQ(folders.folders, c.expected) << c.name;
    EXPECT_DOUBLE_EQ(folders.fileBytes, 0) << c.name << ": a folder's size is no file's";
  }
}

}  // namespace
}  // namespace orvicel
