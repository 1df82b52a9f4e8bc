/*
 * Tests how a find is judged against the partition table the disk holds now. readDiskTable reads a
 * test MBR, including its extended chain, into a DiskTable. foundPartitionStatus then rates each
 * find as ok, lost or overwritten. foundRowLook turns a find and its status into how its row
 * looks. Each case builds a memory disk through tableOf, so the table and the find are stated side
 * by side.
 */
#include "app/partition_windows/found_partition_status.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/disk/partitions/memory_disk.h"

namespace orvicel {
namespace {

// One MBR row: start and sector count in the disk's own sectors, 32 bits wide as the MBR stores
// them.
struct TableRow {
  std::uint32_t start;
  std::uint32_t count;
};

VolumeRecord find(std::u16string_view fileSystem, std::uint64_t start, std::uint64_t sectors,
                  std::uint32_t sectorBytes = 512) {
  VolumeRecord record{};
  record.fileSystemName.set(fileSystem);
  record.startSector.set(start);
  record.sectorCount.set(sectors);
  record.bytesPerSector.set(sectorBytes);
  return record;
}

// Takes and returns a copy so it can wrap find(...) inside a case, marking the find as one whose
// check failed.
VolumeRecord damaged(VolumeRecord record) {
  record.damaged.set(1);
  return record;
}

// Marks the find as reached through the MFT, which gives a lost row a look of its own.
VolumeRecord throughMft(VolumeRecord record) {
  record.foundThroughMft.set(1);
  return record;
}

constexpr std::uint64_t diskSectors = 90'000;

// A disk whose MBR lists `rows` (none: sector 0 wiped): 44 MB of 512-byte
// sectors, or 16 MB of 4,096-byte ones.
DiskTable tableOf(const std::vector<TableRow>& rows, std::uint32_t sectorBytes = 512) {
  test::MemoryDisk disk(sectorBytes == 512 ? diskSectors : 4096, sectorBytes);
  for (std::size_t i = 0; i < rows.size(); ++i)
    disk.writeMbrEntry(0, static_cast<int>(i), 0x07, rows[i].start, rows[i].count);
  return readDiskTable(disk);
}

TEST(FoundPartitionStatus, AFindAgainstTheTableTheDiskHoldsNow) {
  struct Case {
    const char* what;
    std::vector<TableRow> table;
    std::uint32_t sectorBytes;
    VolumeRecord found;
    FoundStatus status;
    FoundRowLook look;
  };
  // A find starting where a row starts is ok when the row is equal or slightly larger: one sector
  // at 512 bytes, or 256 sectors of 4,096 bytes (1 MiB). A find inside a listed row, larger than
  // it, or under a far larger one is overwritten, as is an unlisted damaged find. Any other
  // unlisted find is lost.
  const Case cases[] = {
      {"listed at its start, the row one sector larger (NTFS's boot copy)", {{2048, 4096}}, 512,
       find(u"NTFS", 2048, 4095), FoundStatus::ok, FoundRowLook::listed},
      {"listed exactly", {{63, 8001}}, 512, find(u"FAT32", 63, 8001), FoundStatus::ok, FoundRowLook::listed},
      {"listed, though its check failed", {{2048, 4096}}, 512, damaged(find(u"FAT32", 2048, 4096)), FoundStatus::ok,
       FoundRowLook::listed},
      {"not listed and intact", {{2048, 4096}}, 512, find(u"FAT32", 10240, 8192), FoundStatus::lost,
       FoundRowLook::lost},
      {"a wiped table lists nothing", {}, 512, find(u"NTFS", 2048, 40960), FoundStatus::lost, FoundRowLook::lost},
      {"under a partition the table lists now", {{2048, 81920}}, 512, find(u"FAT32", 8192, 4096),
       FoundStatus::overwritten, FoundRowLook::overwritten},
      {"same start, but the listed partition is far larger: a newer volume over it", {{2048, 81920}}, 512,
       find(u"FAT32", 2048, 4096), FoundStatus::overwritten, FoundRowLook::overwritten},
      {"same start, but larger than the listed partition", {{2048, 4096}}, 512, find(u"NTFS", 2048, 8192),
       FoundStatus::overwritten, FoundRowLook::overwritten},
      {"not listed and damaged", {{2048, 4096}}, 512, damaged(find(u"NTFS", 40960, 4096)), FoundStatus::overwritten,
       FoundRowLook::overwritten},
      {"found through the MFT, lost", {}, 512, throughMft(find(u"NTFS", 2048, 4096)), FoundStatus::lost,
       FoundRowLook::foundThroughMft},
      {"found through the MFT, still listed", {{2048, 4096}}, 512, throughMft(find(u"NTFS", 2048, 4095)),
       FoundStatus::ok, FoundRowLook::listed},
      {"4,096-byte sectors: listed in the disk's own sectors", {{256, 1024}}, 4096, find(u"EXFAT", 256, 1024, 4096),
       FoundStatus::ok, FoundRowLook::listed},
      {"4,096-byte sectors: a row 1 MiB larger still holds it", {{256, 1280}}, 4096, find(u"EXFAT", 256, 1024, 4096),
       FoundStatus::ok, FoundRowLook::listed},
      {"4,096-byte sectors: not listed", {{256, 1024}}, 4096, find(u"NTFS", 2048, 1024, 4096), FoundStatus::lost,
       FoundRowLook::lost},
      {"a whole-disk find is never listed, even at sector 0", {}, 512, find(u"FAT32(-)", 0, diskSectors),
       FoundStatus::lost, FoundRowLook::lost},
      {"a whole-disk find under a partitioned disk", {{2048, 4096}}, 512, find(u"FAT32(-)", 0, diskSectors),
       FoundStatus::overwritten, FoundRowLook::overwritten},
  };
  // SCOPED_TRACE puts the case's description on any failure inside the loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DiskTable table = tableOf(c.table, c.sectorBytes);
    const FoundStatus status = foundPartitionStatus(c.found, table);
    EXPECT_EQ(foundStatusName(status), foundStatusName(c.status));
    // The look follows the status, except that a lost find reached through the MFT looks
    // foundThroughMft.
    EXPECT_EQ(foundRowLook(c.found, status), c.look);
  }
}

TEST(FoundPartitionStatus, TheTableReadsTheExtendedChainAndLeavesTheContainerOut) {
  test::MemoryDisk disk(diskSectors);
  disk.writeMbrEntry(0, 0, 0x07, 2048, 4096);
  // Type 0x0F makes an extended partition of 70,000 sectors from sector 10,240, whose first
  // extended boot record is its own first sector.
  disk.writeMbrEntry(0, 1, 0x0F, 10240, 70'000);
  // The first logical drive, 2,048 sectors into the extended partition.
  disk.writeMbrEntry(10240, 0, 0x07, 2048, 8192);
  const DiskTable table = readDiskTable(disk);
  ASSERT_EQ(table.partitions.size(), 2u);
  // A logical drive's start is relative to its extended boot record: 10,240 + 2,048 = 12,288. Only
  // two partitions are listed because the 0x0F container is left out.
  EXPECT_EQ(table.partitions[1].start, 12288u);

  // A lost logical drive further in the extended partition is lost, not
  // overwritten: the container itself holds no volume.
  const std::vector<VolumeRecord> found{find(u"NTFS", 12288, 8191), find(u"FAT32", 40960, 16384)};
  const std::vector<FoundStatus> statuses = foundPartitionStatuses(found, table);
  ASSERT_EQ(statuses.size(), 2u);
  // 8,191 sectors against a row of 8,192 is one short and still ok, while sector 40,960 lies
  // inside the container but under no listed volume.
  EXPECT_EQ(statuses[0], FoundStatus::ok);
  EXPECT_EQ(statuses[1], FoundStatus::lost);
}

}  // namespace
}  // namespace orvicel
