// The repair's details over a tool-made disk whose partition table and boot
// sectors were lost: what they offer, the free-slot limit on table rows,
// and that what the user unchecks stays out of the plan.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/partition_windows/partition_fix_details.h"
#include "tests/disk/partitions/memory_disk.h"
#include "tests/scan/partition_search/whole_disk_search.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

// Both volumes' boot sectors zeroed (their copies intact), and here also
// the four entries of the partition table.
class FixDetailsTest : public ::testing::Test {
 protected:
  void SetUp() override { std::fill_n(disk.sector(0).begin() + 446, 64, 0); }
  FixDetails details() { return FixDetails(disk, test::searchWholeDisk(disk)); }
  std::vector<std::uint64_t> writtenSectors(const RepairRequest& request) {
    PlanResult plan = planRepair(disk, request);
    std::vector<std::uint64_t> sectors;
    if (const auto* made = std::get_if<RepairPlan>(&plan))
      for (const PlannedWrite& write : made->writes) sectors.push_back(write.firstSector);
    std::sort(sectors.begin(), sectors.end());
    return sectors;
  }

  test::MemoryDisk disk{test::readFileBytes(test::fixtureImage("search-boot-zeroed")), 512};
};

std::vector<bool> checks(const FixDetails& details, FixBranch branch) {
  std::vector<bool> checked;
  for (const FixItem& item : details.items(branch)) checked.push_back(item.checked);
  return checked;
}

TEST_F(FixDetailsTest, OffersTheLostRowsAndTheDamagedBootRecordsAllChecked) {
  const FixDetails offered = details();
  EXPECT_EQ(offered.freeSlots(), 4);
  const auto& rows = offered.items(FixBranch::tableRows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].text.starts_with(u"Primary partition - sector: 2 048, total sectors: 69 632 (")) << std::string(rows[0].text.begin(), rows[0].text.end());
  EXPECT_TRUE(rows[1].text.starts_with(u"Primary partition - sector: 71 680, total sectors: ")) ;
  ASSERT_EQ(rows[1].held.size(), 1u);
  EXPECT_NE(rows[1].held[0].find(u"(NTFS) - "), std::u16string::npos);
  EXPECT_TRUE(offered.items(FixBranch::logicals).empty());
  const auto& boots = offered.items(FixBranch::bootRecords);
  ASSERT_EQ(boots.size(), 2u);
  EXPECT_NE(boots[0].text.find(u"(FAT32): "), std::u16string::npos);
  EXPECT_NE(boots[1].text.find(u"(NTFS): "), std::u16string::npos);
  EXPECT_TRUE(offered.bootsWithoutCopy().empty());
  EXPECT_EQ(checks(offered, FixBranch::tableRows), (std::vector<bool>{true, true}));
  EXPECT_TRUE(offered.anythingChecked());
  // Everything checked is the plan the search alone would make.
  EXPECT_EQ(writtenSectors(offered.chosen()), writtenSectors(repairRequestFor(disk, test::searchWholeDisk(disk))));
}

TEST_F(FixDetailsTest, TableRowsCheckedNeverOutnumberTheFreeSlots) {
  // Three entries kept in the gap before the first volume leave one free
  // slot for the two lost rows.
  disk.writeMbrEntry(0, 0, 0x83, 1, 1);
  disk.writeMbrEntry(0, 1, 0x83, 2, 1);
  disk.writeMbrEntry(0, 2, 0x83, 3, 1);
  FixDetails offered = details();
  ASSERT_EQ(offered.freeSlots(), 1);
  ASSERT_EQ(offered.items(FixBranch::tableRows).size(), 2u);
  EXPECT_EQ(checks(offered, FixBranch::tableRows), (std::vector<bool>{true, false}));

  EXPECT_EQ(offered.setChecked(FixBranch::tableRows, 1, true), FixCheckAnswer::notEnoughSlots);
  EXPECT_EQ(checks(offered, FixBranch::tableRows), (std::vector<bool>{true, false}));
  EXPECT_EQ(offered.setChecked(FixBranch::tableRows, 0, false), FixCheckAnswer::done);
  EXPECT_EQ(offered.setChecked(FixBranch::tableRows, 1, true), FixCheckAnswer::done);
  EXPECT_EQ(checks(offered, FixBranch::tableRows), (std::vector<bool>{false, true}));

  offered.setBranch(FixBranch::tableRows, true);
  EXPECT_EQ(checks(offered, FixBranch::tableRows), (std::vector<bool>{true, false}));
  offered.setBranch(FixBranch::tableRows, false);
  EXPECT_FALSE(offered.branchChecked(FixBranch::tableRows));
  // Unchecking what is checked, or an item that is not there, is never refused.
  EXPECT_EQ(offered.setChecked(FixBranch::tableRows, 0, false), FixCheckAnswer::done);
  EXPECT_EQ(offered.setChecked(FixBranch::tableRows, 9, true), FixCheckAnswer::done);
}

TEST_F(FixDetailsTest, WhatIsUncheckedStaysOutOfThePlan) {
  FixDetails offered = details();
  offered.setBranch(FixBranch::bootRecords, false);
  EXPECT_EQ(writtenSectors(offered.chosen()), (std::vector<std::uint64_t>{0}));

  offered.setBranch(FixBranch::bootRecords, true);
  offered.setChecked(FixBranch::tableRows, 0, false);
  offered.setChecked(FixBranch::bootRecords, 0, false);
  EXPECT_EQ(writtenSectors(offered.chosen()), (std::vector<std::uint64_t>{0, 71680}));
  // A boot record is written only for a volume a table row puts there:
  // without its row, the NTFS volume is no volume of the disk.
  offered.setBranch(FixBranch::tableRows, false);
  EXPECT_EQ(writtenSectors(offered.chosen()), (std::vector<std::uint64_t>{}));

  offered.setBranch(FixBranch::bootRecords, false);
  EXPECT_FALSE(offered.anythingChecked());
  PlanResult nothing = planRepair(disk, offered.chosen());
  ASSERT_TRUE(std::holds_alternative<PlanFailure>(nothing));
  EXPECT_EQ(std::get<PlanFailure>(nothing).refusal, PlanRefusal::nothingToDo);
}

}  // namespace
}  // namespace orvicel
