/*
 * Tests readPartitionLayout on MemoryDisk images laid out entry by entry: primaries, EBR chains
 * with their two bases, looping and overlong chains, clipping to the disk, the whole-disk
 * fallback, protective and hybrid MBRs over a GPT, extents listed once, the backup GPT, GPT array
 * geometry and 4096-byte sectors. Each test flattens the slots through extents to origin, start
 * and count and compares them in the order the reader returns them.
 */
#include "disk/partitions/partition_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "core/crc32.h"
#include "core/little_endian.h"
#include "tests/disk/partitions/memory_disk.h"

namespace orvicel {
namespace {

using test::basicDataType;
using test::GptPartition;
using test::MemoryDisk;

// Defaulted equality lets EXPECT_EQ compare whole lists; the stream operator prints the origin as
// an integer in failure messages.
struct Extent {
  SlotOrigin origin;
  std::uint64_t start;
  std::uint64_t count;
  bool operator==(const Extent&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Extent& e) {
  return out << "{" << static_cast<int>(e.origin) << ", " << e.start << ", " << e.count << "}";
}

// Reads the layout afresh on each call, so a test can change the disk and call it again.
std::vector<Extent> extents(DiskSectors& disk) {
  std::vector<Extent> found;
  for (const PartitionSlot& slot : readPartitionLayout(disk).slots)
    found.push_back({slot.origin, slot.start, slot.count});
  return found;
}

constexpr SlotOrigin primary = SlotOrigin::primary;
constexpr SlotOrigin logical = SlotOrigin::logical;
constexpr SlotOrigin gpt = SlotOrigin::gpt;

// Trace: the EBR at 20000 gives 20000 + 63 = 20063; its link 5000 from the extended start 20000
// reaches the EBR at 25000, whose volume is 25000 + 2048 = 27048; link 9000 reaches 29000 and
// 29000 + 100 = 29100. The logical volumes are listed at the extended entry's place, before the
// primary in entry 2.
TEST(PartitionLayout, ListsLogicalVolumesAtTheirTruePlaces) {
  MemoryDisk disk(100000);
  disk.writeMbrEntry(0, 0, 0x07, 2048, 8192, 0x80);
  disk.writeMbrEntry(0, 1, 0x0F, 20000, 60000);
  // Volumes count from their own EBR, links from the extended start.
  disk.writeMbrEntry(20000, 0, 0x07, 63, 1000);
  disk.writeMbrEntry(20000, 1, 0x05, 5000, 2000);
  disk.writeMbrEntry(25000, 0, 0x0B, 2048, 1000);
  disk.writeMbrEntry(25000, 1, 0x05, 9000, 2000);
  disk.writeMbrEntry(29000, 0, 0x83, 100, 500);
  disk.writeMbrEntry(0, 2, 0x0C, 90000, 5000);
  const PartitionLayout layout = readPartitionLayout(disk);
  EXPECT_TRUE(layout.hasExtended);
  EXPECT_EQ(extents(disk), (std::vector<Extent>{{primary, 2048, 8192},
                                                {logical, 20063, 1000},
                                                {logical, 27048, 1000},
                                                {logical, 29100, 500},
                                                {primary, 90000, 5000}}));
}

TEST(PartitionLayout, EbrChainThatLoopsIsWalkedOnce) {
  MemoryDisk disk(50000);
  disk.writeMbrEntry(0, 0, 0x05, 10000, 30000);
  disk.writeMbrEntry(10000, 0, 0x07, 63, 1000);
  disk.writeMbrEntry(10000, 1, 0x05, 5000, 2000);
  disk.writeMbrEntry(15000, 0, 0x07, 63, 1000);
  // The link plus the extended start 10000 comes to 2^32, far past the 50000-sector disk; the
  // expected list stops after the two volumes before it.
  disk.writeMbrEntry(15000, 1, 0x05, 0xFFFFFFFF - 9999, 2000);  // wraps to nothing readable
  MemoryDisk selfLinked(50000);
  selfLinked.writeMbrEntry(0, 0, 0x05, 10000, 30000);
  selfLinked.writeMbrEntry(10000, 0, 0x07, 63, 1000);
  selfLinked.writeMbrEntry(10000, 1, 0x05, 0, 2000);  // no start: ends the EBR
  EXPECT_EQ(extents(selfLinked), (std::vector<Extent>{{logical, 10063, 1000}}));

  MemoryDisk looped(50000);
  looped.writeMbrEntry(0, 0, 0x05, 10000, 30000);
  looped.writeMbrEntry(10000, 0, 0x07, 63, 1000);
  looped.writeMbrEntry(10000, 1, 0x05, 5000, 2000);
  looped.writeMbrEntry(15000, 0, 0x07, 63, 1000);
  // The second EBR links to 5000, that is to sector 15000 itself; each volume still appears once.
  looped.writeMbrEntry(15000, 1, 0x05, 5000, 2000);  // back to itself
  EXPECT_EQ(extents(looped), (std::vector<Extent>{{logical, 10063, 1000}, {logical, 15063, 1000}}));
  EXPECT_EQ(extents(disk), (std::vector<Extent>{{logical, 10063, 1000}, {logical, 15063, 1000}}));
}

// With entry 0 of the EBR at 10000 left zero, the expected list shows the chain still followed to
// the volume at 15000.
TEST(PartitionLayout, EbrWhoseVolumeWasDeletedStillLinksToTheRest) {
  MemoryDisk disk(50000);
  disk.writeMbrEntry(0, 0, 0x05, 10000, 30000);
  disk.writeMbrEntry(10000, 1, 0x05, 5000, 2000);  // first entry emptied
  disk.writeMbrEntry(15000, 0, 0x07, 63, 1000);
  EXPECT_EQ(extents(disk), (std::vector<Extent>{{logical, 15063, 1000}}));
}

TEST(PartitionLayout, EbrChainEndsAtItsStepBudget) {
  MemoryDisk disk(4000);
  disk.writeMbrEntry(0, 0, 0x05, 100, 3800);
  // EBR i sits at 100 + 10i with a five-sector volume one sector in and a link to the next,
  // relative to 100; the i < 200 bound stops the loop first, writing 200 EBRs, yet the count
  // expected is maxEbrSteps.
  for (std::uint32_t i = 0; i < 200 && 100 + 10 * (i + 1) < 3900; ++i) {
    disk.writeMbrEntry(100 + 10 * i, 0, 0x07, 1, 5);
    disk.writeMbrEntry(100 + 10 * i, 1, 0x05, 10 * (i + 1), 10);
  }
  EXPECT_EQ(readPartitionLayout(disk).slots.size(), static_cast<std::size_t>(maxEbrSteps));
}

TEST(PartitionLayout, EmptyEntryDoesNotHideTheOnesAfterIt) {
  MemoryDisk disk(20000);
  // Entries 0 and 2 stay zero; the entries after each are still listed.
  disk.writeMbrEntry(0, 1, 0x07, 4096, 1000);
  disk.writeMbrEntry(0, 3, 0x07, 8192, 1000);
  EXPECT_EQ(extents(disk), (std::vector<Extent>{{primary, 4096, 1000}, {primary, 8192, 1000}}));
}

TEST(PartitionLayout, EntriesAreHeldToTheDisk) {
  MemoryDisk disk(10000);
  // 2048 + 20000 passes the 10000-sector end, so the count is cut to 10000 - 2048 = 7952.
  disk.writeMbrEntry(0, 0, 0x07, 2048, 20000);   // runs past the end: cut
  disk.writeMbrEntry(0, 1, 0x07, 10000, 100);    // starts past the end: dropped
  disk.writeMbrEntry(0, 2, 0x07, 0xFFFFFFFF, 0xFFFFFFFF);
  EXPECT_EQ(extents(disk), (std::vector<Extent>{{primary, 2048, 7952}}));
}

TEST(PartitionLayout, SectorZeroWithoutATableIsTheWholeDisk) {
  MemoryDisk disk(1000);
  // A marked sector with this byte at 446 and no other entry is expected to yield the whole disk,
  // as does an unmarked one.
  disk.sector(0)[446] = 0x29;  // boot code where the first entry's flag would be
  disk.sector(0)[510] = 0x55;
  disk.sector(0)[511] = 0xAA;
  EXPECT_EQ(extents(disk), (std::vector<Extent>{{SlotOrigin::wholeDisk, 0, 1000}}));
  MemoryDisk unmarked(1000);
  EXPECT_EQ(extents(unmarked), (std::vector<Extent>{{SlotOrigin::wholeDisk, 0, 1000}}));
}

TEST(PartitionLayout, ProtectiveMbrListsTheGptOnce) {
  MemoryDisk disk(20000);
  disk.writeFullGpt({{basicDataType, 2048, 4095}, {basicDataType, 4096, 10239}});
  const PartitionLayout layout = readPartitionLayout(disk);
  EXPECT_FALSE(layout.gptFromBackup);
  // GPT last LBAs are inclusive: 4095 - 2048 + 1 = 2048 and 10239 - 4096 + 1 = 6144; the 0xEE
  // entry adds no slot.
  EXPECT_EQ(extents(disk), (std::vector<Extent>{{gpt, 2048, 2048}, {gpt, 4096, 6144}}));
  ASSERT_TRUE(layout.slots[0].gptEntry.has_value());
  EXPECT_EQ(layout.slots[0].gptEntry->firstLba(), 2048u);
}

TEST(PartitionLayout, HybridMbrRepeatsGptPartitionsWithoutDoublingThem) {
  MemoryDisk disk(20000);
  disk.writeFullGpt({{basicDataType, 2048, 4095}, {basicDataType, 4096, 10239}});
  // This entry repeats the first GPT partition's extent; it is listed once, with GPT origin.
  disk.writeMbrEntry(0, 0, 0x07, 2048, 2048);
  disk.writeMbrEntry(0, 1, 0xEE, 1, 2047);
  EXPECT_EQ(extents(disk), (std::vector<Extent>{{gpt, 2048, 2048}, {gpt, 4096, 6144}}));
}

TEST(PartitionLayout, ExtentNamedTwiceIsListedOnce) {
  MemoryDisk copiedGpt(20000);
  // 128 identical entries yield a single slot.
  copiedGpt.writeFullGpt(std::vector<GptPartition>(128, {basicDataType, 2048, 4095}));
  EXPECT_EQ(extents(copiedGpt), (std::vector<Extent>{{gpt, 2048, 2048}}));

  // The extended entry and a primary one, each written twice.
  MemoryDisk doubledEntries(50000);
  for (const int copy : {0, 2}) {
    doubledEntries.writeMbrEntry(0, copy, 0x05, 10000, 30000);
    doubledEntries.writeMbrEntry(0, copy + 1, 0x07, 2048, 1000);
  }
  doubledEntries.writeMbrEntry(10000, 0, 0x07, 63, 1000);
  // The copies in entries 2 and 3 add nothing, and the extended chain's volume comes first because
  // its entry precedes the primary.
  EXPECT_EQ(extents(doubledEntries), (std::vector<Extent>{{logical, 10063, 1000}, {primary, 2048, 1000}}));

  // Two volumes at one start but of other lengths are not the same one.
  MemoryDisk sameStart(20000);
  sameStart.writeFullGpt({{basicDataType, 2048, 4095}, {basicDataType, 2048, 8191}});
  EXPECT_EQ(extents(sameStart), (std::vector<Extent>{{gpt, 2048, 2048}, {gpt, 2048, 6144}}));
}

TEST(PartitionLayout, GptHeaderBesideADosTableListsBoth) {
  MemoryDisk disk(20000);
  // No protective MBR and alternate LBA 0: the header at LBA 1 and the DOS entry in sector 0 both
  // give slots, GPT first.
  disk.writeGpt(1, 0, 2, {{basicDataType, 2048, 4095}});
  disk.writeMbrEntry(0, 0, 0x07, 8192, 1000);
  EXPECT_EQ(extents(disk), (std::vector<Extent>{{gpt, 2048, 2048}, {primary, 8192, 1000}}));
}

TEST(PartitionLayout, DamagedPrimaryGptFallsBackToTheBackup) {
  // Offset 532 is header byte 20, covered by the header CRC; offset 1064 is entry byte 40, covered
  // by the array CRC. Flipping one bit in either breaks a CRC, and the layout comes from the
  // backup with the same extent.
  const std::vector<std::pair<const char*, std::size_t>> damages{
      {"header CRC", 1 * 512 + 20},  // a header byte under the CRC
      {"entry array", 2 * 512 + 40},  // the first entry's last LBA
  };
  for (const auto& [what, offset] : damages) {
    MemoryDisk disk(20000);
    disk.writeFullGpt({{basicDataType, 2048, 4095}});
    disk.bytes()[offset] ^= 0x01;
    const PartitionLayout layout = readPartitionLayout(disk);
    EXPECT_TRUE(layout.gptFromBackup) << what;
    EXPECT_EQ(extents(disk), (std::vector<Extent>{{gpt, 2048, 2048}})) << what;
  }
}

TEST(PartitionLayout, GptEntryGeometryIsHonouredWithinLimits) {
  MemoryDisk wide(20000);
  wide.writeMbrEntry(0, 0, 0xEE, 1, 19999);
  // Four entries of 256 bytes each: the partitions are found at a 256-byte stride.
  wide.writeGpt(1, 0, 2, {{basicDataType, 100, 199}, {basicDataType, 200, 299}}, 4, 256);
  EXPECT_EQ(extents(wide), (std::vector<Extent>{{gpt, 100, 100}, {gpt, 200, 100}}));

  MemoryDisk huge(20000);
  huge.writeMbrEntry(0, 0, 0xEE, 1, 19999);
  huge.writeGpt(1, 0, 2, {{basicDataType, 100, 199}}, 128, 128);
  // 2^20 entries claimed: beyond the array limit, the header is refused.
  storeLittleEndian<std::uint32_t>(huge.sector(1).data() + 80, 1u << 20);
  // Recomputes the header CRC as writeGpt does, with its own field zeroed, so only the entry count
  // of 2^20 leads to the refusal.
  std::array<std::uint8_t, 92> header{};
  std::copy_n(huge.sector(1).begin(), 92, header.begin());
  std::fill_n(header.begin() + 16, 4, 0);
  storeLittleEndian<std::uint32_t>(huge.sector(1).data() + 16, crc32(header));
  EXPECT_TRUE(extents(huge).empty());
}

TEST(PartitionLayout, FourKibibyteSectorsCarryTheSameTables) {
  MemoryDisk mbr(10000, 4096);
  mbr.writeMbrEntry(0, 0, 0x07, 256, 1000);
  mbr.writeMbrEntry(0, 1, 0x05, 2000, 4000);
  mbr.writeMbrEntry(2000, 0, 0x07, 1, 500);
  // The EBR sits at 2000 and its volume starts one sector in, at 2001.
  EXPECT_EQ(extents(mbr), (std::vector<Extent>{{primary, 256, 1000}, {logical, 2001, 500}}));

  MemoryDisk gptDisk(10000, 4096);
  gptDisk.writeFullGpt({{basicDataType, 256, 1279}});
  // 1279 - 256 + 1 = 1024 sectors; at 4096 bytes the 16384-byte array takes 4 sectors.
  EXPECT_EQ(extents(gptDisk), (std::vector<Extent>{{gpt, 256, 1024}}));
}

}  // namespace
}  // namespace orvicel
