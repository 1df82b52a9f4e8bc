// The repair plan: on disks the tools made and then damaged, the plan puts
// back what the tools wrote; on disks where a write would do harm (a GPT
// disk, a volume at sector 0, rows that do not fit or overlap) it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "disk/file_system_opener.h"
#include "disk/partitions/partition_layout.h"
#include "partition_repair/boot_copies.h"
#include "partition_repair/repair_plan.h"
#include "tests/disk/partitions/memory_disk.h"
#include "tests/scan/partition_search/whole_disk_search.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

test::MemoryDisk fixtureDisk(const char* name) {
  return test::MemoryDisk(test::readFileBytes(test::fixtureImage(name)), 512);
}

void zeroEntries(test::MemoryDisk& disk) { std::fill_n(disk.sector(0).begin() + 446, 64, 0); }

struct Row {
  std::uint8_t type;
  std::uint32_t start;
  std::uint32_t count;
  friend bool operator==(const Row&, const Row&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << int(row.type) << ":" << row.start << "+" << row.count;
  }
};

std::vector<Row> rowsOf(std::span<const std::uint8_t> sector0) {
  std::vector<Row> rows;
  for (int i = 0; i < mbrEntryCount; ++i) {
    const MbrEntry entry = mbrEntry(sector0, i);
    if (entry.type() != 0) rows.push_back({entry.type(), entry.start(), entry.count()});
  }
  return rows;
}

RepairPlan planOf(DiskSectors& disk, const RepairRequest& request) {
  PlanResult result = planRepair(disk, request);
  if (auto* failure = std::get_if<PlanFailure>(&result)) {
    ADD_FAILURE() << "refused: " << int(failure->refusal) << " at " << failure->sector;
    return {};
  }
  return std::get<RepairPlan>(std::move(result));
}

PlanFailure refusalOf(DiskSectors& disk, const RepairRequest& request) {
  PlanResult result = planRepair(disk, request);
  EXPECT_TRUE(std::holds_alternative<PlanFailure>(result));
  return std::holds_alternative<PlanFailure>(result) ? std::get<PlanFailure>(result) : PlanFailure{};
}

const PlannedWrite* writeAt(const RepairPlan& plan, std::uint64_t sector) {
  const auto found = std::find_if(plan.writes.begin(), plan.writes.end(),
                                  [&](const PlannedWrite& w) { return w.firstSector == sector; });
  return found == plan.writes.end() ? nullptr : &*found;
}

// <disk>.search.tsv: the partitions the tools made, as MBR rows (FAT32 with
// the type the probe gives a volume of that size, 0x0B where sfdisk was told 0x0C).
std::vector<Row> rowsTheToolsMade(const std::string& disk) {
  std::ifstream in(test::sourcePath("tests/fixtures/" + disk + ".search.tsv"));
  std::vector<Row> rows;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::uint32_t start = 0;
    std::uint32_t count = 0;
    std::string fs;
    if (fields >> start >> count >> fs) rows.push_back({fs == "fat32" ? std::uint8_t{0x0B} : std::uint8_t{0x07}, start, count});
  }
  return rows;
}

TEST(RepairPlanFixtures, LostEntriesComeBackAsTheToolsWroteThem) {
  for (const char* name : {"search-mbr-zeroed", "search-boot-zeroed", "search-gpt-wiped"}) {
    SCOPED_TRACE(name);
    test::MemoryDisk disk = fixtureDisk(name);
    zeroEntries(disk);
    const RepairPlan plan = planOf(disk, repairRequestFor(disk, test::searchWholeDisk(disk)));
    const PlannedWrite* table = writeAt(plan, 0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->step, RepairStep::partitionTable);
    EXPECT_EQ(rowsOf(table->after), rowsTheToolsMade(name));
    // Only the entries change (and a wiped sector gets its mark): boot code
    // and disk signature stay.
    EXPECT_TRUE(std::equal(table->after.begin(), table->after.begin() + 446, table->before.begin()));
    EXPECT_TRUE(hasBootMark(table->after));
    // The table is written last, after every boot record.
    EXPECT_EQ(&plan.writes.back(), table);
  }
}

TEST(RepairPlanFixtures, ZeroedBootSectorsComeBackFromTheirCopies) {
  test::MemoryDisk disk = fixtureDisk("search-boot-zeroed");
  const RepairPlan plan = planOf(disk, repairRequestFor(disk, test::searchWholeDisk(disk)));
  // The table was intact: only the two boot sectors change.
  ASSERT_EQ(plan.writes.size(), 2u);
  EXPECT_TRUE(plan.restoredRows.empty());
  const PlannedWrite* fat = writeAt(plan, 2048);
  const PlannedWrite* ntfs = writeAt(plan, 71680);
  ASSERT_NE(fat, nullptr);
  ASSERT_NE(ntfs, nullptr);
  EXPECT_EQ(fat->copiedFrom, 2048u + 6);
  EXPECT_EQ(ntfs->copiedFrom, 71680u + 28672 - 1);
  EXPECT_EQ(bootSectorKind(fat->after), FsKind::fat32);
  EXPECT_EQ(bootSectorKind(ntfs->after), FsKind::ntfs);
  EXPECT_TRUE(std::all_of(ntfs->before.begin(), ntfs->before.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(RepairPlanFixtures, AnFsInfoSectorGoneIsRestoredWithItsBootSector) {
  test::MemoryDisk disk = fixtureDisk("search-boot-zeroed");
  std::fill(disk.sector(2049).begin(), disk.sector(2049).end(), 0);
  const RepairPlan plan = planOf(disk, repairRequestFor(disk, test::searchWholeDisk(disk)));
  const PlannedWrite* fsInfo = writeAt(plan, 2049);
  ASSERT_NE(fsInfo, nullptr);
  EXPECT_EQ(fsInfo->step, RepairStep::fsInfo);
  EXPECT_EQ(fsInfo->copiedFrom, 2048u + 7);
}

VolumeRecord foundAt(std::span<const VolumeRecord> found, std::uint64_t start, std::u16string_view fs) {
  for (const VolumeRecord& volume : found)
    if (volume.startSector.get() == start && volume.fileSystemName.get() == fs) return volume;
  ADD_FAILURE() << "nothing found at " << start;
  return {};
}

bool writesAnyOf(const RepairPlan& plan, std::uint64_t first, std::uint64_t count) {
  return std::any_of(plan.writes.begin(), plan.writes.end(), [&](const PlannedWrite& write) {
    return write.firstSector < first + count && first < write.firstSector + write.sectorCount;
  });
}

// An NTFS volume quick-formatted as exFAT: the old volume is still found
// whole at the same start, yet the live exFAT boot sector is no damaged
// NTFS one. And an NTFS image kept as a file in a FAT32 volume is no
// volume of the disk. Neither is written, however the request is made.
TEST(RepairPlanFixtures, AVolumeThatMountsIsNeverWrittenInto) {
  struct Case {
    const char* disk;
    std::uint64_t ntfsStart;
    std::uint64_t liveStart;
    std::uint64_t liveSectors;
  };
  for (const Case c : {Case{"search-exfat-over-ntfs", 2048, 2048, 81920}, Case{"search-ntfs-in-file", 52306, 2048, 69632}}) {
    SCOPED_TRACE(c.disk);
    test::MemoryDisk disk = fixtureDisk(c.disk);
    const std::vector<VolumeRecord> found = test::searchWholeDisk(disk);
    const VolumeRecord ntfs = foundAt(found, c.ntfsStart, u"NTFS");
    EXPECT_EQ(ntfs.damaged.get(), 0u);
    const RepairRequest offered = repairRequestFor(disk, found);
    EXPECT_EQ(refusalOf(disk, offered).refusal, PlanRefusal::nothingToDo);
    // Nor does the repair window, which shows each offered volume's writes.
    for (const VolumeRecord& volume : offered.bootVolumes) {
      const auto writes = bootRecordWrites(disk, volume);
      EXPECT_TRUE(writes && writes->empty()) << volume.startSector.get();
    }
    // Asked for by hand, the volume is left alone and said to be.
    RepairRequest asked;
    asked.bootVolumes = {ntfs};
    EXPECT_EQ(refusalOf(disk, asked).refusal, PlanRefusal::nothingToDo);
    // With the table's entries gone, the live volume's row comes back and
    // its boot sector stays as it is.
    zeroEntries(disk);
    const RepairPlan plan = planOf(disk, repairRequestFor(disk, test::searchWholeDisk(disk)));
    EXPECT_EQ(rowsOf(writeAt(plan, 0)->after).size(), 1u);
    EXPECT_FALSE(writesAnyOf(plan, c.liveStart, c.liveSectors));
  }
}

// The same request on a disk where the NTFS boot sector really is gone
// (its table entry still there) is written: the rule is the probe's verdict.
TEST(RepairPlanFixtures, ABootRecordIsWrittenOnlyWhereTheTableListsItDamaged) {
  test::MemoryDisk disk = fixtureDisk("search-boot-zeroed");
  const std::vector<VolumeRecord> found = test::searchWholeDisk(disk);
  RepairRequest asked;
  asked.bootVolumes = {foundAt(found, 71680, u"NTFS")};
  EXPECT_NE(writeAt(planOf(disk, asked), 71680), nullptr);
  // Moved off the table's start, the same volume is not the table's.
  asked.bootVolumes[0].startSector.set(71680 + 8);
  EXPECT_EQ(refusalOf(disk, asked).refusal, PlanRefusal::nothingToDo);
}

// exFAT's boot region comes back whole from its copy, only when the copy's
// checksum sector vouches for it.
TEST(RepairPlanFixtures, AnExfatBootRegionComesBackOnlyFromACopyThatHolds) {
  constexpr std::uint64_t exfat = 96256;
  test::MemoryDisk disk = fixtureDisk("search-mbr-zeroed");
  std::fill(disk.sector(exfat).begin(), disk.sector(exfat).end(), 0);
  const RepairPlan plan = planOf(disk, repairRequestFor(disk, test::searchWholeDisk(disk)));
  const PlannedWrite* region = writeAt(plan, exfat);
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->sectorCount, 12u);
  EXPECT_EQ(region->copiedFrom, exfat + 12);

  disk.sector(exfat + 12 + 1)[100] ^= 0x01;  // an extended boot sector of the copy
  const RepairPlan without = planOf(disk, repairRequestFor(disk, test::searchWholeDisk(disk)));
  EXPECT_EQ(writeAt(without, exfat), nullptr);
  EXPECT_EQ(without.bootsWithoutCopy, (std::vector<std::uint64_t>{exfat}));
}

TEST(RepairPlanFixtures, AnIntactDiskNeedsNothing) {
  test::MemoryDisk disk = fixtureDisk("mbr-disk");
  EXPECT_EQ(refusalOf(disk, repairRequestFor(disk, test::searchWholeDisk(disk))).refusal, PlanRefusal::nothingToDo);
}

TEST(RepairPlanFixtures, AGptDiskKeepsItsProtectiveMbr) {
  test::MemoryDisk wiped = fixtureDisk("search-gpt-wiped");
  RepairRequest request;
  request.rows = repairRequestFor(wiped, test::searchWholeDisk(wiped)).rows;
  ASSERT_EQ(request.rows.size(), 3u);
  test::MemoryDisk gpt = fixtureDisk("part-gpt");
  EXPECT_EQ(refusalOf(gpt, request).refusal, PlanRefusal::gptDisk);
  // Nor when only the GPT header at sector 1 is left.
  std::fill(gpt.sector(0).begin(), gpt.sector(0).end(), 0);
  EXPECT_EQ(refusalOf(gpt, request).refusal, PlanRefusal::gptDisk);
}

TEST(RepairPlanFixtures, ALostEbrIsWrittenWhereTheToolsPutIt) {
  test::MemoryDisk disk = fixtureDisk("search-ebr-lost");
  const RepairRequest request = repairRequestFor(disk, test::searchWholeDisk(disk));
  EXPECT_TRUE(request.rows.empty());
  ASSERT_EQ(request.logicals.size(), 2u);
  const RepairPlan plan = planOf(disk, request);
  // The third EBR is still in place: only the second, and the link in it.
  ASSERT_EQ(plan.writes.size(), 1u);
  const PlannedWrite& ebr = plan.writes[0];
  EXPECT_EQ(ebr.step, RepairStep::ebr);
  EXPECT_EQ(ebr.firstSector, 36864u);
  EXPECT_TRUE(isValidEbr(ebr.after));
  EXPECT_EQ(mbrEntry(ebr.after, 0).start(), 38912u - 36864);
  EXPECT_EQ(mbrEntry(ebr.after, 0).count(), 24576u);
  EXPECT_EQ(mbrEntry(ebr.after, 1).start(), 63488u - 18432);  // relative to the container
}

// The logical volumes a disk's table lists, start and size.
std::vector<std::pair<std::uint64_t, std::uint64_t>> logicalsOf(DiskSectors& disk) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> logicals;
  for (const PartitionSlot& slot : readPartitionLayout(disk).slots)
    if (slot.origin == SlotOrigin::logical) logicals.emplace_back(slot.start, slot.count);
  return logicals;
}

void carryOut(test::MemoryDisk& disk, const RepairPlan& plan) {
  for (const PlannedWrite& write : plan.writes)
    std::copy(write.after.begin(), write.after.end(), disk.sector(write.firstSector).begin());
}

// The first EBR of the partitioned disks the tools made, damaged in one of
// its entries while its link onward holds: the repair follows the chain past
// it, never takes it for a free sector, and every logical volume the table
// still listed is listed after the repair; the one whose entry was damaged
// comes back where the search finds it.
struct EbrDamage {
  const char* name;
  std::function<void(std::span<std::uint8_t>)> damage;
};

const EbrDamage ebrDamages[] = {
    {"TypeZeroed", [](std::span<std::uint8_t> ebr) { ebr[446 + 4] = 0; }},
    {"StartZeroed", [](std::span<std::uint8_t> ebr) { std::fill_n(ebr.begin() + 446 + 8, 4, 0); }},
    {"CountZeroed", [](std::span<std::uint8_t> ebr) { std::fill_n(ebr.begin() + 446 + 12, 4, 0); }},
    {"EntryZeroed", [](std::span<std::uint8_t> ebr) { std::fill_n(ebr.begin() + 446, 16, 0); }},
    {"EntryALinkToItself", [](std::span<std::uint8_t> ebr) {
       std::fill_n(ebr.begin() + 446, 16, 0);
       ebr[446 + 4] = 0x05;
     }},
    {"EntryAllOnes", [](std::span<std::uint8_t> ebr) { std::fill_n(ebr.begin() + 446, 16, 0xFF); }},
};

struct EbrDisk {
  const char* name;
  std::uint64_t firstEbr;
  std::uint64_t firstLogical;  // what the search finds there: nothing for FAT12, a floppy's file system
  bool found;
};

const EbrDisk ebrDisks[] = {
    {"part-dos", 16384, 18432, true},
    {"part-ebr-loop", 2048, 4096, true},
    {"mbr-disk", 10240, 12288, false},
};

class FirstEbrDamaged : public testing::TestWithParam<std::tuple<EbrDisk, EbrDamage>> {};

TEST_P(FirstEbrDamaged, KeepsEveryLogicalVolumeBehindIt) {
  const auto& [made, damage] = GetParam();
  test::MemoryDisk disk = fixtureDisk(made.name);
  const auto original = logicalsOf(disk);
  damage.damage(disk.sector(made.firstEbr));
  const auto reachable = logicalsOf(disk);
  ASSERT_LT(reachable.size(), original.size());

  PlanResult result = planRepair(disk, repairRequestFor(disk, test::searchWholeDisk(disk)));
  if (auto* plan = std::get_if<RepairPlan>(&result)) {
    carryOut(disk, *plan);
  } else {
    ASSERT_EQ(std::get<PlanFailure>(result).refusal, PlanRefusal::nothingToDo);
  }
  const auto after = logicalsOf(disk);
  for (const auto& kept : reachable) EXPECT_NE(std::find(after.begin(), after.end(), kept), after.end()) << kept.first;
  const bool back = std::any_of(after.begin(), after.end(), [&](const auto& l) { return l.first == made.firstLogical; });
  EXPECT_EQ(back, made.found);
  EXPECT_EQ(after.size(), reachable.size() + (made.found ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Disks, FirstEbrDamaged, testing::Combine(testing::ValuesIn(ebrDisks), testing::ValuesIn(ebrDamages)),
                         [](const auto& param) {
                           std::string disk = std::get<0>(param.param).name;
                           std::replace(disk.begin(), disk.end(), '-', '_');
                           return disk + "_" + std::get<1>(param.param).name;
                         });

TEST(RepairPlan, ALogicalVolumeWithoutAFreeSectorForItsEbrIsRefused) {
  test::MemoryDisk disk(200000);
  disk.writeMbrEntry(0, 0, 0x0F, 10000, 100000);
  disk.writeMbrEntry(10000, 0, 0x07, 2048, 10000);  // the first EBR lists a volume at 12048..22047
  disk.sector(22048)[0] = 0xEB;                       // where the next EBR would go, something else lies
  RepairRequest request;
  request.logicals = {{30000, 5000, 0x07}};
  EXPECT_EQ(refusalOf(disk, request).refusal, PlanRefusal::extendedWithoutChain);
  request.logicals = {{15000, 5000, 0x07}};
  EXPECT_EQ(refusalOf(disk, request).refusal, PlanRefusal::rowsOverlap);
  disk.writeMbrEntry(0, 0, 0x07, 10000, 100000);
  request.logicals = {{30000, 5000, 0x07}};
  EXPECT_EQ(refusalOf(disk, request).refusal, PlanRefusal::noExtendedPartition);
}

// A damaged first EBR takes the lost volume behind it, its link onward
// kept; a lost volume that would cover a record of the chain is refused.
TEST(RepairPlan, ALostVolumeTakesTheDamagedRecordBeforeIt) {
  test::MemoryDisk disk(200000);
  disk.writeMbrEntry(0, 0, 0x0F, 10000, 100000);
  disk.writeMbrEntry(10000, 1, 0x05, 20000, 10000);  // entry 0 gone, the link to the second record kept
  disk.writeMbrEntry(30000, 0, 0x07, 2048, 5000);
  RepairRequest request;
  request.logicals = {{10063, 9000, 0x07}};
  const RepairPlan plan = planOf(disk, request);
  ASSERT_EQ(plan.writes.size(), 1u);
  const PlannedWrite& first = plan.writes[0];
  EXPECT_EQ(first.firstSector, 10000u);
  EXPECT_EQ(mbrEntry(first.after, 0).start(), 63u);
  EXPECT_EQ(mbrEntry(first.after, 0).count(), 9000u);
  EXPECT_EQ(mbrEntry(first.after, 1).start(), 20000u);
  request.logicals = {{10063, 25000, 0x07}};
  EXPECT_EQ(refusalOf(disk, request).refusal, PlanRefusal::rowsOverlap);
}

RebuiltPartitionEntry row(std::uint8_t type, std::uint32_t start, std::uint32_t count) {
  RebuiltTable table;
  table.addVolume(type, start, count);
  RebuiltPartitionEntry entry = table.rows().front();
  entry.primary.set(1);
  return entry;
}

struct TableCase {
  const char* name;
  std::vector<std::tuple<int, std::uint8_t, std::uint32_t, std::uint32_t>> kept;  // slot, type, start, count
  std::vector<RebuiltPartitionEntry> rows;
  PlanRefusal refusal;
};

class RepairPlanRefusal : public testing::TestWithParam<TableCase> {};

TEST_P(RepairPlanRefusal, WritesNothing) {
  test::MemoryDisk disk(200000);
  disk.sector(0)[510] = 0x55;
  disk.sector(0)[511] = 0xAA;
  for (const auto& [slot, type, start, count] : GetParam().kept) disk.writeMbrEntry(0, slot, type, start, count);
  RepairRequest request;
  request.rows = GetParam().rows;
  EXPECT_EQ(refusalOf(disk, request).refusal, GetParam().refusal);
}

const TableCase tableCases[] = {
    {"MoreRowsThanFreeSlots", {{0, 7, 2048, 1000}, {1, 7, 4096, 1000}, {2, 7, 8192, 1000}},
     {row(7, 20000, 100), row(7, 30000, 100)}, PlanRefusal::notEnoughSlots},
    {"ARowOverAKeptEntry", {{0, 7, 2048, 10000}}, {row(7, 4096, 100)}, PlanRefusal::rowsOverlap},
    {"TwoRowsOverOneAnother", {}, {row(7, 4096, 1000), row(7, 4500, 1000)}, PlanRefusal::rowsOverlap},
    {"ARowPastTheDisksEnd", {}, {row(7, 199000, 2000)}, PlanRefusal::rowOutsideDisk},
    {"ASecondExtendedPartition", {{0, 5, 2048, 10000}}, {row(0x0F, 20000, 1000)}, PlanRefusal::twoExtended},
    {"AnExtendedRowWithoutItsFirstEbr", {}, {row(0x0F, 20000, 1000)}, PlanRefusal::extendedWithoutChain},
    {"NothingChosen", {}, {}, PlanRefusal::nothingToDo},
};

INSTANTIATE_TEST_SUITE_P(Cases, RepairPlanRefusal, testing::ValuesIn(tableCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(RepairPlan, SectorZeroHoldingAVolumeOrUnmarkedCodeTakesNoRows) {
  test::MemoryDisk superfloppy = fixtureDisk("part-superfloppy");
  RepairRequest request;
  request.rows = {row(7, 2048, 100)};
  EXPECT_EQ(refusalOf(superfloppy, request).refusal, PlanRefusal::notAPartitionTable);

  test::MemoryDisk loader(4096);
  loader.sector(0)[0] = 0xFA;  // boot code, but the mark is gone
  EXPECT_EQ(refusalOf(loader, request).refusal, PlanRefusal::notAPartitionTable);
}

TEST(RepairPlan, AWipedSectorZeroGetsItsMark) {
  test::MemoryDisk disk(8192);
  RepairRequest request;
  request.rows = {row(0x0C, 2048, 4096)};
  const RepairPlan plan = planOf(disk, request);
  ASSERT_EQ(plan.writes.size(), 1u);
  EXPECT_TRUE(hasBootMark(plan.writes[0].after));
  const MbrEntry entry = mbrEntry(plan.writes[0].after, 0);
  MbrEntry encoded;
  encodeChs(encoded, 2048, 4096);
  EXPECT_TRUE(std::equal(entry.bytes.begin() + 1, entry.bytes.begin() + 4, encoded.bytes.begin() + 1));
  EXPECT_TRUE(std::equal(entry.bytes.begin() + 5, entry.bytes.begin() + 8, encoded.bytes.begin() + 5));
}

TEST(RepairPlan, RowsNotChosenStayOut) {
  test::MemoryDisk disk(8192);
  RepairRequest request;
  request.rows = {row(0x0C, 2048, 1024), row(0x07, 4096, 1024)};
  request.rows[0].primary.set(0);
  const RepairPlan plan = planOf(disk, request);
  ASSERT_EQ(plan.writes.size(), 1u);
  EXPECT_EQ(rowsOf(plan.writes[0].after), (std::vector<Row>{{0x07, 4096, 1024}}));
}

}  // namespace
}  // namespace orvicel
