// The disk a backup file is offered to: the image its header names, a
// loaded image whose long path the header had to cut, or the connected
// disk of the same name (any case) and size; nothing when none fits.
#include <gtest/gtest.h>

#include "app/partition_windows/backup_restore_disk.h"

namespace orvicel {
namespace {

DriveTables tablesWithDisk(std::u16string_view name, std::uint64_t bytes) {
  DriveTables tables;
  PhysicalDiskRecord disk{};
  disk.name.set(name);
  disk.sizeBytes.set(bytes);
  disk.bytesPerSector.set(4096);
  tables.disks[2] = disk;
  return tables;
}

TEST(BackupRestoreDisk, AnImageTheHeaderNamesIsTheTarget) {
  const BackupTarget target{u"C:\\disks\\a.img", 114688, 512};
  const auto found = backupRestoreDisk(target, DriveTables{}, true);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->imagePath.get(), u"C:\\disks\\a.img");
  EXPECT_EQ(found->wholeDisk.get(), 1u);
}

TEST(BackupRestoreDisk, ALoadedImageWhosePathWasCutIsFoundByItsEnd) {
  const std::u16string longPath = u"C:\\" + std::u16string(80, u'x') + u"\\disk.img";
  DriveTables tables;
  tables.imagePaths = {u"C:\\other.img", longPath};
  const BackupTarget target{backupStoredName(longPath), 114688, 512};
  const auto found = backupRestoreDisk(target, tables, false);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->imagePath.get(), longPath);
}

TEST(BackupRestoreDisk, APhysicalDiskMatchesByNameInAnyCaseAndBySize) {
  struct Case {
    std::u16string_view name;
    std::uint64_t sectors512;
    bool found;
  };
  const Case cases[] = {
      {u"WDC WD10EZEX", 2'000'000, true},
      {u"wdc wd10ezex", 2'000'000, true},
      {u"WDC WD10EZEX", 2'000'008, false},
      {u"ST1000", 2'000'000, false},
  };
  const DriveTables tables = tablesWithDisk(u"WDC WD10EZEX", 2'000'000ull * 512);
  for (const Case& c : cases) {
    const auto found = backupRestoreDisk({std::u16string(c.name), c.sectors512, 4096}, tables, false);
    EXPECT_EQ(found.has_value(), c.found);
    if (!found) continue;
    EXPECT_EQ(found->diskIndex.get(), 2u);
    EXPECT_TRUE(found->imagePath.get().empty());
    EXPECT_EQ(found->sectorCount.get(), 250'000u);
  }
}

}  // namespace
}  // namespace orvicel
