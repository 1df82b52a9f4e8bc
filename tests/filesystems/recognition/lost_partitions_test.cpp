/*
 * Exercises the lost-partition search and the primary-entry check on in-memory disks built from
 * fixture images or zeroed sectors. Each search runs through a fresh VolumeProbe, and its records
 * are flattened to start, count and name triples and compared with expected extents, the rebuilt
 * table's rows and the number of probes spent.
 */
#include "filesystems/recognition/lost_partitions.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/little_endian.h"
#include "tests/disk/partitions/memory_disk.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

using test::MemoryDisk;

// Runs the search with an empty drive class and image path; room caps how many volume records come
// back, as the room of 10 in the last search test shows.
LostPartitionSearch search(DiskSectors& disk, std::size_t room = 128) {
  VolumeProbe probe(disk);
  return searchLostPartitions(probe, DriveClass{}, u"", room);
}

// Defaulted equality lets whole vectors of found volumes be checked with one EXPECT_EQ.
struct Found {
  std::uint64_t start;
  std::uint64_t count;
  std::u16string name;
  bool operator==(const Found&) const = default;
};

std::vector<Found> volumesOf(const LostPartitionSearch& result) {
  std::vector<Found> found;
  for (const VolumeRecord& v : result.volumes)
    found.push_back({v.startSector.get(), v.sectorCount.get(), v.fileSystemName.get()});
  return found;
}

TEST(LostPartitions, WipedDosTableIsRebuiltWithItsExtendedPartition) {
  MemoryDisk disk(test::readFileBytes(test::fixtureImage("mbr-disk")), 512);
  // Zeroing sector 0 wipes the partition table, so every volume must be found by scanning.
  std::memset(disk.sector(0).data(), 0, 512);
  const LostPartitionSearch result = search(disk);
  EXPECT_EQ(volumesOf(result), (std::vector<Found>{
                                   {2048, 8192, u"FAT16"}, {12288, 4096, u"FAT12"}, {18432, 6144, u"FAT16"}}));
  ASSERT_EQ(result.table.rows().size(), 2u);
  EXPECT_EQ(result.table.rows()[0].entry.type(), 0x06);
  EXPECT_EQ(result.table.rows()[0].entry.start(), 2048u);
  EXPECT_EQ(result.table.rows()[0].entry.count(), 8192u);
  // The rebuilt extended row runs from 10240 for 14336 sectors, ending at 24576, which is the end
  // of the last volume (18432 + 6144).
  EXPECT_EQ(result.table.rows()[1].entry.type(), 0x0F);
  EXPECT_EQ(result.table.rows()[1].entry.start(), 10240u);
  EXPECT_EQ(result.table.rows()[1].entry.count(), 14336u);
  EXPECT_TRUE(result.table.canWrite(false));
  EXPECT_EQ(result.invalidPrimaryEntries, 0);
}

TEST(LostPartitions, NtfsVolumeIsSteppedOverWithItsBackupBootSector) {
  const std::vector<std::uint8_t> ntfs = test::readFileBytes(test::fixtureImage("ntfs"));
  MemoryDisk disk(2048 + ntfs.size() / 512 + 2048);
  std::memcpy(disk.sector(2048).data(), ntfs.data(), ntfs.size());
  const LostPartitionSearch result = search(disk);
  // Only one volume is expected: the backup boot sector in the NTFS volume's last sector is
  // stepped over, not reported as a second volume.
  EXPECT_EQ(volumesOf(result), (std::vector<Found>{{2048, 32767, u"NTFS"}}));
  ASSERT_EQ(result.table.rows().size(), 1u);
  EXPECT_EQ(result.table.rows()[0].entry.type(), 0x07);
  EXPECT_EQ(result.table.rows()[0].entry.count(), 32767u);
}

TEST(LostPartitions, EmptyDiskCostsSixProbesAPass) {
  MemoryDisk disk(40000);
  const LostPartitionSearch result = search(disk);
  EXPECT_TRUE(result.volumes.empty());
  EXPECT_TRUE(result.table.rows().empty());
  // 36 probes are six passes of six on a disk with nothing on it.
  EXPECT_EQ(result.probes, 36u);
}

TEST(LostPartitions, SearchStopsAfter129ProbesWhateverIsLeft) {
  // Swap areas of one 4 KiB page, back to back: every probe finds one.
  MemoryDisk disk(63 + 8 * 300);
  // From sector 63 on, the disk is cut into 300 areas of eight sectors, each with the swap
  // signature at byte 4086 of its 4096-byte page.
  for (std::uint64_t at = 63; at + 8 <= disk.sectorCount(); at += 8)
    std::memcpy(disk.bytes().data() + at * 512 + 4086, "SWAPSPACE2", 10);
  const LostPartitionSearch result = search(disk, 1000);
  // A room of 1000 does not stop the search; the probe count does, leaving 171 areas unvisited.
  // volumes[1] at 71 = 63 + 8 shows that each probe lands on the next area.
  EXPECT_EQ(result.probes, 129u);
  EXPECT_EQ(result.volumes.size(), 129u);
  EXPECT_EQ(result.volumes[1].startSector.get(), 71u);
  EXPECT_EQ(search(disk, 10).volumes.size(), 10u);
}

// Entry of type 0x07 with little-endian start and count at bytes 8 and 12; its CHS fields are
// filled from them only when chsRight, and are left zero otherwise.
MbrEntry entryWithChs(std::uint32_t start, std::uint32_t count, bool chsRight) {
  MbrEntry entry;
  entry.bytes[4] = 0x07;
  storeLittleEndian<std::uint32_t>(entry.bytes.data() + 8, start);
  storeLittleEndian<std::uint32_t>(entry.bytes.data() + 12, count);
  if (chsRight) encodeChs(entry, start, count);
  return entry;
}

TEST(IsPrimaryEntryInvalid, JudgesByExtentOrByTheVolumeAtItsStart) {
  const std::vector<std::uint8_t> fat16 = test::readFileBytes(test::fixtureImage("fat16"));
  MemoryDisk disk(100000);
  std::memcpy(disk.sector(2048).data(), fat16.data(), fat16.size());
  VolumeProbe probe(disk);
  // With a FAT16 volume at 2048 on a 100000-sector disk, agreeing CHS and a fitting extent pass,
  // while a zero count or an end at 90000 + 20000 = 110000 fails. An entry with wrong CHS passes
  // only where a volume starts at its start sector.
  EXPECT_FALSE(isPrimaryEntryInvalid(probe, entryWithChs(2048, 16384, true)));
  EXPECT_TRUE(isPrimaryEntryInvalid(probe, entryWithChs(2048, 0, true)));
  EXPECT_TRUE(isPrimaryEntryInvalid(probe, entryWithChs(90000, 20000, true)));  // start + count beyond the disk
  EXPECT_FALSE(isPrimaryEntryInvalid(probe, entryWithChs(2048, 16384, false)));
  EXPECT_TRUE(isPrimaryEntryInvalid(probe, entryWithChs(4096, 16384, false)));
}

}  // namespace
}  // namespace orvicel
