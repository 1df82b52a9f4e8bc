/*
 * Tests RebuiltTable, which gathers MBR rows for volumes: a repeated start is kept once, the first
 * four rows are flagged primary, rows carry CHS fields, an extended container widens over its
 * volumes, the table holds at most 128 rows within 32-bit limits, and canWrite depends on how many
 * containers it holds.
 */
#include "disk/partitions/rebuilt_table.h"

#include <gtest/gtest.h>

namespace orvicel {
namespace {

TEST(RebuiltTable, VolumesAreAddedOnceAndTheFirstFourArePrimary) {
  RebuiltTable table;
  for (std::uint32_t i = 1; i <= 5; ++i) EXPECT_TRUE(table.addVolume(0x07, i * 1000, 500));
  // Returns true, but row 0 keeps type 0x07 and count 500, as checked below.
  EXPECT_TRUE(table.addVolume(0x0B, 1000, 900));  // a start already held: unchanged
  ASSERT_EQ(table.rows().size(), 5u);
  EXPECT_EQ(table.rows()[0].entry.type(), 0x07);
  EXPECT_EQ(table.rows()[0].entry.count(), 500u);
  EXPECT_EQ(table.rows()[0].entry.bootFlag(), 0);
  // Rows 0 to 3 are primary; the fifth is not.
  EXPECT_EQ(table.rows()[3].primary.get(), 1u);
  EXPECT_EQ(table.rows()[4].primary.get(), 0u);
}

TEST(RebuiltTable, RowsCarryTheirChsFields) {
  RebuiltTable table;
  table.addVolume(0x07, 63, 1000);
  const MbrEntry& entry = table.rows()[0].entry;
  EXPECT_EQ(entryStartChs(entry), (Chs{0, 1, 1}));
  EXPECT_EQ(entryEndChs(entry), (Chs{0, 16, 55}));
}

TEST(RebuiltTable, ExtendedContainerGrowsOverItsVolumes) {
  RebuiltTable table;
  EXPECT_TRUE(table.extendContainer(10000, 12000));
  // The same start with a later end widens the container: 18000 - 10000 = 8000 sectors, last
  // sector 17999, that is cylinder 1, head 30, sector 45.
  EXPECT_TRUE(table.extendContainer(10000, 18000));
  ASSERT_EQ(table.rows().size(), 1u);
  EXPECT_EQ(table.rows()[0].entry.type(), 0x0F);
  EXPECT_EQ(table.rows()[0].entry.start(), 10000u);
  EXPECT_EQ(table.rows()[0].entry.count(), 8000u);
  EXPECT_EQ(entryEndChs(table.rows()[0].entry), (Chs{1, 30, 45}));
}

TEST(RebuiltTable, HoldsAtMost128RowsAndWhatAnMbrEntryCanSay) {
  RebuiltTable table;
  for (std::uint32_t i = 1; i <= 128; ++i) EXPECT_TRUE(table.addVolume(0x07, i, 1));
  EXPECT_FALSE(table.addVolume(0x07, 129, 1));
  EXPECT_EQ(table.rows().size(), RebuiltTable::capacity);
  RebuiltTable far;
  // A start of 2^32 cannot fit the 32-bit field and is refused, while a count of 2^33 saturates to
  // 0xFFFFFFFF.
  EXPECT_FALSE(far.addVolume(0x07, std::uint64_t{1} << 32, 1));
  EXPECT_TRUE(far.addVolume(0x07, 2048, std::uint64_t{1} << 33));
  EXPECT_EQ(far.rows()[0].entry.count(), 0xFFFFFFFFu);
}

TEST(RebuiltTable, OneExtendedContainerAtMostAndNoneBesideTheDisksOwn) {
  RebuiltTable none;
  none.addVolume(0x07, 2048, 100);
  // No container: true either way; one container: true only for false; two: false even for false.
  EXPECT_TRUE(none.canWrite(false));
  EXPECT_TRUE(none.canWrite(true));
  RebuiltTable one;
  one.extendContainer(10000, 12000);
  EXPECT_TRUE(one.canWrite(false));
  EXPECT_FALSE(one.canWrite(true));
  RebuiltTable two;
  two.extendContainer(10000, 12000);
  two.extendContainer(20000, 22000);
  EXPECT_FALSE(two.canWrite(false));
}

}  // namespace
}  // namespace orvicel
