// The writes to a source disk: the automatic backup comes first and holds
// what was there; nothing is written when the backup cannot be kept, when
// the disk changed since the plan, or when a restore's file is refused or
// not confirmed; a failed or lost write is reported with its sector.
#include <gtest/gtest.h>

#include <functional>

#include "partition_repair/repair_writes.h"
#include "tests/partition_repair/memory_repair_disk.h"
#include "tests/scan/partition_search/whole_disk_search.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

using test::MemoryBackupStore;
using test::MemoryRepairDisk;

// Every test here works on a disk of this many sectors; the loop in the first test checks each one
// of them.
constexpr std::uint64_t diskSectors = 4096;

// Gives each sector bytes of its own, so a sector copied to the wrong place or left unwritten is
// caught by byte comparison.
MemoryRepairDisk patternedDisk() {
  test::MemoryDisk disk(diskSectors);
  // Byte i gets (i*7/512 + i) truncated to 8 bits. For example, byte 0 is 0 and byte 512 is (7 +
  // 512) mod 256 = 7, so two sectors that start at the same place in the pattern still differ.
  for (std::size_t i = 0; i < disk.bytes().size(); ++i) disk.bytes()[i] = static_cast<std::uint8_t>(i * 7 / 512 + i);
  return MemoryRepairDisk(std::move(disk));
}

// Reads through the same routine the repair code uses, so a plan's before-bytes are exactly what
// that code will compare against.
std::vector<std::uint8_t> sectorsOf(MemoryRepairDisk& disk, std::uint64_t first, std::uint32_t count) {
  return readDiskSectors(disk, first, count);
}

// Sector 5 and sectors 100..115 get new bytes.
RepairPlan twoWrites(MemoryRepairDisk& disk) {
  // Each write's before-bytes are read from the disk as it stands now. Any change made after this
  // call therefore counts as the disk having changed since the plan.
  RepairPlan plan;
  PlannedWrite one;
  one.step = RepairStep::partitionTable;
  one.firstSector = 5;
  one.sectorCount = 1;
  one.before = sectorsOf(disk, 5, 1);
  // The new contents are a single fill byte. They only need to differ from the patterned bytes
  // they replace.
  one.after.assign(512, 0xA5);
  PlannedWrite two;
  two.step = RepairStep::bootSector;
  two.firstSector = 100;
  two.sectorCount = 16;
  two.before = sectorsOf(disk, 100, 16);
  two.after.assign(16 * 512, 0x5A);
  plan.writes = {one, two};
  return plan;
}

// After a successful repair, the backup must hold the old bytes of exactly the planned sectors,
// and those sectors are the only ones that change.
TEST(CarryOutRepair, BacksUpWhatItChangesThenWritesOnlyThat) {
  MemoryRepairDisk disk = patternedDisk();
  // A snapshot taken before planning, so the loop below can compare every sector with its original
  // bytes.
  const std::vector<std::uint8_t> original(disk.bytes().begin(), disk.bytes().end());
  const RepairPlan plan = twoWrites(disk);
  MemoryBackupStore store;
  const DiskWriteOutcome outcome = carryOutRepair(disk, plan, store);
  EXPECT_EQ(outcome.result, DiskWriteResult::done);
  // 1 sector at 5 plus 16 sectors from 100 gives 17.
  EXPECT_EQ(outcome.sectorsWritten, 17u);
  // Every write went to sectors held from before their backup was read.
  ASSERT_EQ(disk.heldSpans.size(), 2u);
  EXPECT_EQ(disk.heldSpans[0].first, 5u);
  EXPECT_EQ(disk.heldSpans[0].count, 1u);
  EXPECT_EQ(disk.heldSpans[1].first, 100u);
  EXPECT_EQ(disk.heldSpans[1].count, 16u);
  // No write reached the disk outside a held span, and the hold is given up once the job ends.
  EXPECT_EQ(disk.writesNotHeld, 0);
  EXPECT_FALSE(disk.held);

  ASSERT_TRUE(store.saved);
  // The saved file is checked against this disk's identity, as a restore would check it. It must
  // then decode into one record per planned write.
  const BackupCheck check = checkPartitionBackup(*store.saved, disk.identity());
  ASSERT_TRUE(std::holds_alternative<PartitionBackup>(check));
  const auto& records = std::get<PartitionBackup>(check).records;
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].data, plan.writes[0].before);
  EXPECT_EQ(records[1].data, plan.writes[1].before);

  // Sector 5 and sectors 100 to 115 must differ from the snapshot, and every other sector must
  // match it byte for byte.
  for (std::uint64_t sector = 0; sector < diskSectors; ++sector) {
    const bool planned = sector == 5 || (sector >= 100 && sector < 116);
    const auto now = disk.bytes().subspan(sector * 512, 512);
    const bool same = std::equal(now.begin(), now.end(), original.begin() + static_cast<std::ptrdiff_t>(sector * 512));
    EXPECT_EQ(same, !planned) << "sector " << sector;
  }
}

// One way the job can stop. Each case holds the setup that causes it, the result expected, the
// sector reported and how many sectors were written before the stop.
struct StopCase {
  const char* name;
  std::function<void(MemoryRepairDisk&, MemoryBackupStore&)> arrange;
  DiskWriteResult result;
  std::uint64_t sector;
  std::uint32_t written;
};

// Worked numbers: flipping one bit at sector 103 stops the job before any write, at 103. A
// refusing sector 107 stops it after sector 5 plus sectors 100 to 106, so 8 sectors are written.
// Dropped writes fail the read-back at the first write, sector 5, after 1 sector.
const StopCase stopCases[] = {
    {"TheBackupWouldLieOnTheDisk", [](auto&, auto& s) { s.onDisk = true; }, DiskWriteResult::backupOnChangedDisk, 0, 0},
    {"TheBackupCannotBeSaved", [](auto&, auto& s) { s.failSave = true; }, DiskWriteResult::backupNotSaved, 0, 0},
    {"TheDiskChangedSinceThePlan", [](auto& d, auto&) { d.bytes()[103 * 512 + 9] ^= 1; },
     DiskWriteResult::changedSincePlanned, 103, 0},
    {"ASectorRefusesItsWrite", [](auto& d, auto&) { d.failingSectors = {107}; }, DiskWriteResult::writeFailed, 107, 8},
    {"TheDiskDropsItsWrites", [](auto& d, auto&) { d.dropWrites = true; }, DiskWriteResult::verifyFailed, 5, 1},
    {"AVolumeOverTheSectorsWillNotBeHeld", [](auto& d, auto&) { d.busyVolume = u"E:"; }, DiskWriteResult::volumeInUse,
     0, 0},
};

// Runs the single test below once for each entry in the table of stop cases.
class CarryOutRepairStops : public testing::TestWithParam<StopCase> {};

TEST_P(CarryOutRepairStops, AndSaysWhere) {
  MemoryRepairDisk disk = patternedDisk();
  const RepairPlan plan = twoWrites(disk);
  MemoryBackupStore store;
  // The setup runs after the plan was made, so the plan still holds the disk's untouched bytes.
  GetParam().arrange(disk, store);
  // What the disk holds after the setup. When nothing may be written, the disk must still match
  // this.
  const std::vector<std::uint8_t> arranged(disk.bytes().begin(), disk.bytes().end());
  const DiskWriteOutcome outcome = carryOutRepair(disk, plan, store);
  EXPECT_EQ(outcome.result, GetParam().result);
  EXPECT_EQ(outcome.sector, GetParam().sector);
  EXPECT_EQ(outcome.sectorsWritten, GetParam().written);
  // For cases that stop before writing, the disk's write count and every byte must be unchanged.
  if (GetParam().written == 0) {
    EXPECT_EQ(disk.writes, 0);
    EXPECT_TRUE(std::equal(arranged.begin(), arranged.end(), disk.bytes().begin()));
  }
  // Whatever was written, a backup of it was saved first.
  EXPECT_EQ(store.saved.has_value(), GetParam().written > 0 || GetParam().result == DiskWriteResult::writeFailed);
  // Held while written, and given up however the job ended.
  EXPECT_EQ(disk.writesNotHeld, 0);
  // However the job ends, the hold must be released.
  EXPECT_FALSE(disk.held);
  // A volume name is reported only when a volume refused to be held. Otherwise the name is empty.
  EXPECT_EQ(outcome.volume, GetParam().result == DiskWriteResult::volumeInUse ? u"E:" : u"");
}

INSTANTIATE_TEST_SUITE_P(Cases, CarryOutRepairStops, testing::ValuesIn(stopCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A restore puts back the bytes the repair replaced. Because the restore backs up what it
// overwrites, restoring that second backup brings the repair back.
TEST(RestorePartitionBackup, WritesTheRecordsBackAndCanItselfBeUndone) {
  MemoryRepairDisk disk = patternedDisk();
  const std::vector<std::uint8_t> original(disk.bytes().begin(), disk.bytes().end());
  MemoryBackupStore repairBackup;
  // The first pass is a repair, and its saved backup is what gets restored.
  ASSERT_EQ(carryOutRepair(disk, twoWrites(disk), repairBackup).result, DiskWriteResult::done);
  const std::vector<std::uint8_t> repaired(disk.bytes().begin(), disk.bytes().end());

  MemoryBackupStore beforeRestore;
  int asked = 0;
  // The confirmation is called with the target disk's identity, and here it accepts.
  const auto confirm = [&](const BackupDiskIdentity& target) {
    ++asked;
    EXPECT_EQ(target.name, u"disk.img");
    return true;
  };
  // The restore must ask for confirmation exactly once and leave the whole disk as it was before
  // the repair.
  EXPECT_EQ(restorePartitionBackup(disk, *repairBackup.saved, confirm, beforeRestore).result, DiskWriteResult::done);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(std::equal(original.begin(), original.end(), disk.bytes().begin()));
  EXPECT_EQ(disk.writesNotHeld, 0);

  // The restore kept what it replaced: restoring that goes back to the repair.
  MemoryBackupStore again;
  ASSERT_TRUE(beforeRestore.saved);
  // Restoring the restore's own backup must give the repaired bytes again.
  EXPECT_EQ(restorePartitionBackup(disk, *beforeRestore.saved, confirm, again).result, DiskWriteResult::done);
  EXPECT_TRUE(std::equal(repaired.begin(), repaired.end(), disk.bytes().begin()));
}

// Neither a declined confirmation nor a file refused for naming another disk may write a sector or
// save a backup.
TEST(RestorePartitionBackup, WritesNothingWhenRefusedOrNotConfirmed) {
  MemoryRepairDisk disk = patternedDisk();
  MemoryBackupStore repairBackup;
  ASSERT_EQ(carryOutRepair(disk, twoWrites(disk), repairBackup).result, DiskWriteResult::done);
  const int writesBefore = disk.writes;

  MemoryBackupStore store;
  const auto no = [](const BackupDiskIdentity&) { return false; };
  // The backup fits this disk, but the user declines.
  EXPECT_EQ(restorePartitionBackup(disk, *repairBackup.saved, no, store).result, DiskWriteResult::notConfirmed);

  // A blank disk under another name. The backup is refused for its disk name even though the
  // confirmation would accept it.
  MemoryRepairDisk other(test::MemoryDisk(diskSectors), u"other.img");
  const auto yes = [](const BackupDiskIdentity&) { return true; };
  const DiskWriteOutcome refused = restorePartitionBackup(other, *repairBackup.saved, yes, store);
  EXPECT_EQ(refused.result, DiskWriteResult::refusedFile);
  EXPECT_EQ(refused.refusal.refusal, BackupRefusal::otherDiskName);

  // No writes on either disk, and no backup saved for either attempt.
  EXPECT_EQ(disk.writes, writesBefore);
  EXPECT_EQ(other.writes, 0);
  EXPECT_FALSE(store.saved);
}

// The disk the tools made with its second EBR gone, and the backup the
// user makes before repairing it: sector 0 and the EBR's place.
struct RestoreFixture {
  // Loaded from a fixture image with 512-byte sectors.
  MemoryRepairDisk disk{test::MemoryDisk(test::readFileBytes(test::fixtureImage("search-ebr-lost")), 512)};
  PartitionBackup backup;

  RestoreFixture() {
    // The repair request is built from a search over the whole disk, so the backup covers whatever
    // that plan would change.
    PlanResult plan = planRepair(disk, repairRequestFor(disk, test::searchWholeDisk(disk)));
    backup = *backupBeforeRepair(disk, std::get<RepairPlan>(plan));
  }
};

// As the program wrote backups before they carried a checksum.
std::vector<std::uint8_t> withoutChecksum(const PartitionBackup& backup) {
  // Removes the trailing checksum block and sets the 16-bit little-endian field at offset 146 to
  // zero.
  std::vector<std::uint8_t> file = encodePartitionBackup(backup);
  file.resize(file.size() - sizeof(BackupChecksumBlock));
  storeLittleEndian<std::uint16_t>(file.data() + 146, 0);
  return file;
}

// A file with no checksum is refused unless a warning callback is passed and accepts it. Only
// after that does the disk confirmation decide.
TEST(RestorePartitionBackup, AFileWithoutChecksumIsWrittenOnlyOnceTheUserAcceptsIt) {
  RestoreFixture fixture;
  ASSERT_EQ(fixture.backup.records.size(), 2u);
  const std::vector<std::uint8_t> older = withoutChecksum(fixture.backup);
  const auto yes = [](const BackupDiskIdentity&) { return true; };
  MemoryBackupStore store;
  // The overload without a warning callback refuses the file outright.
  const DiskWriteOutcome refused = restorePartitionBackup(fixture.disk, older, yes, store);
  EXPECT_EQ(refused.result, DiskWriteResult::refusedFile);
  EXPECT_EQ(refused.refusal.refusal, BackupRefusal::withoutChecksum);
  // Here the warning callback declines, which gives notConfirmed rather than a refusal. The disk
  // still has no writes.
  EXPECT_EQ(restorePartitionBackup(fixture.disk, older, [] { return false; }, yes, store).result,
            DiskWriteResult::notConfirmed);
  EXPECT_EQ(fixture.disk.writes, 0);
  int warned = 0;
  // Returns true only on its first call. The count then shows the warning was asked once.
  const auto accept = [&] { return ++warned == 1; };
  EXPECT_EQ(restorePartitionBackup(fixture.disk, older, accept, yes, store).result, DiskWriteResult::done);
  EXPECT_EQ(warned, 1);
  // A file that carries its checksum needs no such question.
  MemoryBackupStore again;
  // With a valid checksum, a warning callback that would decline is not consulted, so the restore
  // completes.
  EXPECT_EQ(restorePartitionBackup(fixture.disk, encodePartitionBackup(fixture.backup), [] { return false; }, yes, again).result,
            DiskWriteResult::done);
}

// A record whose head was damaged in a file nothing vouches for: what its
// bytes are must fit where it would now be written.
struct MisplacedCase {
  // A change made to a decoded backup, or taken from the disk, before it is written out without a
  // checksum, along with the index of the record that must be blamed.
  const char* name;
  std::function<void(PartitionBackup&, DiskSectors&)> damage;
  std::uint32_t record;
};

// Each case moves a record to a place whose current contents do not fit its bytes. Examples are an
// MBR landing on a live boot sector or inside volume data, and a FAT16 boot sector placed over the
// NTFS one.
const MisplacedCase misplacedCases[] = {
    // One bit of the first sector: the MBR lands on the FAT16 volume's boot sector.
    {"TheMbrOverALiveBootSector", [](PartitionBackup& b, DiskSectors&) { b.records[0].firstSector = 2048; }, 0},
    {"TheMbrInsideAVolumesData", [](PartitionBackup& b, DiskSectors&) { b.records[0].firstSector = 2048 + 600; }, 0},
    {"ARecordInsideALogicalVolume", [](PartitionBackup& b, DiskSectors&) { b.records[1].firstSector = 20480 + 4096; },
     1},
    {"AFat16BootSectorOverTheNtfsOne",
     [](PartitionBackup& b, DiskSectors& disk) {
       // Real boot sector bytes are copied from sector 2048 and placed at 38912, so the record's
       // data looks valid but does not fit its new place.
       b.records[1].data = readDiskSectors(disk, 2048, 1);
       b.records[1].firstSector = 38912;
     },
     1},
};

class RestoreMisplaced : public testing::TestWithParam<MisplacedCase> {};

// Even when the warning and the confirmation both accept, a misplaced record is refused by its
// index before any write or backup.
TEST_P(RestoreMisplaced, IsRefusedAndWritesNothing) {
  RestoreFixture fixture;
  GetParam().damage(fixture.backup, fixture.disk);
  const auto yes = [](const BackupDiskIdentity&) { return true; };
  MemoryBackupStore store;
  const DiskWriteOutcome outcome =
      restorePartitionBackup(fixture.disk, withoutChecksum(fixture.backup), [] { return true; }, yes, store);
  EXPECT_EQ(outcome.result, DiskWriteResult::refusedFile);
  EXPECT_EQ(outcome.refusal.refusal, BackupRefusal::recordMisplaced);
  EXPECT_EQ(outcome.refusal.record, GetParam().record);
  EXPECT_EQ(fixture.disk.writes, 0);
  EXPECT_FALSE(store.saved);
}

INSTANTIATE_TEST_SUITE_P(Cases, RestoreMisplaced, testing::ValuesIn(misplacedCases),
                         [](const auto& param) { return std::string(param.param.name); });

// With the NTFS boot sector zeroed, a plan to rebuild it must back up sector 0 and the 16 sectors
// starting at the volume's first sector, 71680.
TEST(BackupBeforeRepair, HoldsSectorZeroAndTheWholeBootAreaOfADamagedNtfs) {
  test::MemoryDisk fixture(test::readFileBytes(test::fixtureImage("search-boot-zeroed")), 512);
  MemoryRepairDisk disk(std::move(fixture));
  RepairRequest request;
  VolumeRecord ntfs;
  ntfs.startSector.set(71680);
  ntfs.sectorCount.set(28672);
  ntfs.fileSystemName.set(u"NTFS");
  request.bootVolumes = {ntfs};
  PlanResult plan = planRepair(disk, request);
  ASSERT_TRUE(std::holds_alternative<RepairPlan>(plan));
  const std::optional<PartitionBackup> backup = backupBeforeRepair(disk, std::get<RepairPlan>(plan));
  ASSERT_TRUE(backup);
  ASSERT_EQ(backup->records.size(), 2u);
  EXPECT_EQ(backup->records[0].firstSector, 0u);
  EXPECT_EQ(backup->records[0].sectorCount, 1u);
  EXPECT_EQ(backup->records[1].firstSector, 71680u);
  EXPECT_EQ(backup->records[1].sectorCount, 16u);
  // The second record holds the disk's current bytes at that place, read before any write.
  EXPECT_EQ(backup->records[1].data, readDiskSectors(disk, 71680, 16));
}

}  // namespace
}  // namespace orvicel
