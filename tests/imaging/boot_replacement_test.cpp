// The backup boot sector put in place of a first sector nothing recognises,
// by the file system the partition's record names.
#include "imaging/boot_replacement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "disk/disk_source.h"
#include "tests/disk/fake_device.h"
#include "tests/support/test_disk.h"

namespace orvicel {
namespace {

constexpr std::uint64_t bootDiskSectors = 200;
// The partition starts at disk sector 50, so partition sector s is disk sector 50 + s, and the
// partition holds 150 sectors.
constexpr std::uint64_t partitionBase = 50;

struct BackupCase {
  const char16_t* fileSystem;
  std::set<std::uint64_t> namingFat32;  // partition sectors holding "FAT32" at 82
  std::set<std::uint64_t> bad;          // unreadable, relative to the partition
  // The partition sector the replacement is expected to come from; nullopt when none should be
  // found.
  std::optional<std::uint64_t> from;
};

TEST(BootReplacementTest, TheBackupIsTakenWhereTheFileSystemKeepsIt) {
  const std::uint64_t total = bootDiskSectors - partitionBase;
  // Expected here: FAT32 takes sector 6 and falls back to sector 2 when 6 is bad or names no
  // FAT32. NTFS takes the partition's last sector and exFAT sector 12, where an unreadable sector
  // 12 leaves none. HPFS gets no replacement.
  const BackupCase cases[] = {
      {u"FAT32", {6, 2}, {}, 6},
      {u"FAT32", {2}, {}, 2},  // sector 6 does not name FAT32
      {u"FAT32", {6, 2}, {6}, 2},
      {u"FAT32", {}, {}, std::nullopt},
      {u"NTFS", {}, {}, total - 1},
      {u"exFAT", {}, {}, 12},
      {u"EXFAT", {}, {12}, std::nullopt},
      {u"HPFS", {6}, {}, std::nullopt},
  };
  for (const BackupCase& c : cases) {
    // Each case starts from a fresh disk state and its own fake disk, so names and bad sectors of
    // earlier cases don't carry over.
    test::resetDiskState();
    auto disk = std::make_shared<test::FakeDisk>(bootDiskSectors);
    for (const std::uint64_t sector : c.namingFat32) {
      // Byte 82 of the partition sector, at 512 bytes per sector after the partition base, gets
      // the space-padded FAT32 name.
      std::memcpy(disk->bytes.data() + (partitionBase + sector) * 512 + 82, "FAT32   ", 8);
    }
    for (const std::uint64_t sector : c.bad) disk->badSectors.insert(partitionBase + sector);
    test::FakeOpener opener(disk);
    test::openFakeSource();
    DiskSource& source = test::testDisk().source;
    source.setPartitionBase(partitionBase);
    const auto found = findBootReplacement(source, c.fileSystem, total);
    // The first four characters of the file system name identify the failing case.
    ASSERT_EQ(found.has_value(), c.from.has_value()) << std::string(c.fileSystem, c.fileSystem + 4);
    if (found) {
      EXPECT_EQ(found->from, *c.from);
      ASSERT_EQ(found->sector.size(), 512u);
      // The content check against the source sector applies only to cases that wrote no FAT32 name
      // into the disk.
      EXPECT_TRUE(disk->holdsPattern(found->sector, partitionBase + *c.from) || !c.namingFat32.empty());
    }
    // The source is closed so the next case can open it again.
    source.closeSource();
  }
}

}  // namespace
}  // namespace orvicel
