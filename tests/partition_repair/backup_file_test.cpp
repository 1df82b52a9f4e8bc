// ".ovb" backup files: what is written is read back whole, every kind of
// damage or mismatch with the disk is refused with its reason, and a file
// made before backups carried a checksum still loads, marked unchecked.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "partition_repair/backup_file.h"

namespace orvicel {
namespace {

const BackupDiskIdentity backedUpDisk{u"/images/disk.img", 2048, 512};

std::vector<std::uint8_t> filled(std::size_t bytes, std::uint8_t value) { return std::vector<std::uint8_t>(bytes, value); }

PartitionBackup twoRecords() {
  PartitionBackup backup;
  backup.disk = backedUpDisk;
  backup.records.push_back({0, 1, filled(512, 0x11)});
  backup.records.push_back({63, 16, filled(8192, 0x22)});
  return backup;
}

constexpr std::size_t recordsEnd = 148 + 12 + 512 + 12 + 8192;

// The file as the program wrote it before backups carried a checksum.
std::vector<std::uint8_t> olderFile() {
  std::vector<std::uint8_t> file = encodePartitionBackup(twoRecords());
  file.resize(recordsEnd);
  storeLittleEndian<std::uint16_t>(file.data() + 146, 0);
  return file;
}

TEST(PartitionBackupFile, ReadsBackWhatWasWritten) {
  const std::vector<std::uint8_t> file = encodePartitionBackup(twoRecords());
  ASSERT_EQ(file.size(), recordsEnd + 24);
  EXPECT_EQ(std::memcmp(file.data(), "OVBK", 4), 0);
  EXPECT_EQ(loadLittleEndian<std::uint64_t>(file.data() + 4), 2048u);
  EXPECT_EQ(loadLittleEndian<std::uint32_t>(file.data() + 140), 2u);
  EXPECT_EQ(loadLittleEndian<std::uint16_t>(file.data() + 144), 512u);
  EXPECT_EQ(loadLittleEndian<std::uint16_t>(file.data() + 146), 1u);
  EXPECT_EQ(std::memcmp(file.data() + recordsEnd, "OVBC", 4), 0);

  const BackupCheck check = checkPartitionBackup(file, backedUpDisk);
  ASSERT_TRUE(std::holds_alternative<PartitionBackup>(check));
  const PartitionBackup& back = std::get<PartitionBackup>(check);
  EXPECT_TRUE(back.checksummed);
  ASSERT_EQ(back.records.size(), 2u);
  EXPECT_EQ(back.records[1].firstSector, 63u);
  EXPECT_EQ(back.records[1].sectorCount, 16u);
  EXPECT_EQ(back.records[1].data, filled(8192, 0x22));
}

TEST(PartitionBackupFile, ALongNameKeepsItsEndAndStillIdentifiesTheDisk) {
  const std::u16string longPath = u"/" + std::u16string(100, u'd') + u"/disk-of-a-long-name.img";
  PartitionBackup backup = twoRecords();
  backup.disk.name = longPath;
  const std::u16string stored = backupStoredName(longPath);
  EXPECT_EQ(stored.size(), backupNameUnits);
  EXPECT_TRUE(stored.ends_with(u"disk-of-a-long-name.img"));
  BackupDiskIdentity target = backup.disk;
  target.name = u"/" + std::u16string(100, u'D') + u"/DISK-OF-A-LONG-NAME.IMG";  // names compare without case
  EXPECT_TRUE(std::holds_alternative<PartitionBackup>(checkPartitionBackup(encodePartitionBackup(backup), target)));
}

TEST(PartitionBackupFile, FourKilobyteSectorsAreSizedInUnitsOf512) {
  const BackupDiskIdentity big{u"PhysicalDrive1", 14336, 4096};
  EXPECT_EQ(big.sizeIn512(), 14336u * 8);
  PartitionBackup backup{big, {{0, 1, filled(4096, 1)}, {256, 2, filled(8192, 2)}}};
  EXPECT_TRUE(std::holds_alternative<PartitionBackup>(checkPartitionBackup(encodePartitionBackup(backup), big)));
  // Three 4 KiB sectors are more than a boot area.
  backup.records[1] = {256, 3, filled(3 * 4096, 2)};
  const BackupCheck check = checkPartitionBackup(encodePartitionBackup(backup), big);
  ASSERT_TRUE(std::holds_alternative<BackupCheckFailure>(check));
  EXPECT_EQ(std::get<BackupCheckFailure>(check).refusal, BackupRefusal::recordTooLarge);
}

TEST(PartitionBackupFile, AFileMadeBeforeChecksumsLoadsUnchecked) {
  const BackupCheck check = checkPartitionBackup(olderFile(), backedUpDisk);
  ASSERT_TRUE(std::holds_alternative<PartitionBackup>(check));
  EXPECT_FALSE(std::get<PartitionBackup>(check).checksummed);
  EXPECT_EQ(std::get<PartitionBackup>(check).records.size(), 2u);
}

struct RefusalCase {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&, BackupDiskIdentity&)> damage;
  BackupRefusal refusal;
  std::uint32_t record;
};

void setU32(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value) {
  storeLittleEndian<std::uint32_t>(file.data() + at, value);
}
void setU64(std::vector<std::uint8_t>& file, std::size_t at, std::uint64_t value) {
  storeLittleEndian<std::uint64_t>(file.data() + at, value);
}
constexpr std::size_t secondRecord = 148 + 12 + 512;

const RefusalCase refusalCases[] = {
    {"ShorterThanItsHeader", [](auto& f, auto&) { f.resize(147); }, BackupRefusal::tooShort, 0},
    {"OtherMagic", [](auto& f, auto&) { f[0] = 'X'; }, BackupRefusal::notABackup, 0},
    {"NoRecords", [](auto& f, auto&) { setU32(f, 140, 0); }, BackupRefusal::badRecordCount, 0},
    {"HugeRecordCount", [](auto& f, auto&) { setU32(f, 140, 0xFFFFFFFF); }, BackupRefusal::badRecordCount, 0},
    {"MoreRecordsThanTheFileHolds", [](auto& f, auto&) { setU32(f, 140, 3); }, BackupRefusal::recordCut, 2},
    {"CutInsideARecord", [](auto& f, auto&) { f.resize(f.size() - 1); }, BackupRefusal::recordCut, 1},
    {"BytesAfterTheRecords", [](auto& f, auto&) { f.push_back(0); }, BackupRefusal::bytesAfterRecords, 0},
    {"OtherSectorSize", [](auto& f, auto&) { storeLittleEndian<std::uint16_t>(f.data() + 144, 4096); },
     BackupRefusal::otherSectorSize, 0},
    {"AnotherDisksName", [](auto&, auto& d) { d.name = u"/images/other.img"; }, BackupRefusal::otherDiskName, 0},
    {"AnotherDisksSize", [](auto&, auto& d) { d.sectorCount = 4096; }, BackupRefusal::otherDiskSize, 0},
    {"ARecordOfNoSectors", [](auto& f, auto&) { setU32(f, secondRecord + 8, 0); }, BackupRefusal::emptyRecord, 1},
    {"ARecordLargerThanABootArea", [](auto& f, auto&) { setU32(f, secondRecord + 8, 17); },
     BackupRefusal::recordTooLarge, 1},
    // A count whose product with the sector size wraps 32 bits.
    {"ARecordCountThatWraps", [](auto& f, auto&) { setU32(f, secondRecord + 8, 0x00800001); },
     BackupRefusal::recordTooLarge, 1},
    {"ARecordPastTheDisksEnd", [](auto& f, auto&) { setU64(f, secondRecord, 2040); },
     BackupRefusal::recordOutsideDisk, 1},
    {"ARecordWhoseEndWraps", [](auto& f, auto&) { setU64(f, secondRecord, ~std::uint64_t{0} - 3); },
     BackupRefusal::recordOutsideDisk, 1},
    {"TwoRecordsOfTheSameSectors", [](auto& f, auto&) { setU64(f, secondRecord, 0); },
     BackupRefusal::recordsOverlap, 1},
};

// The structure is checked on its own in files that have no checksum to
// catch the damage first.
class PartitionBackupRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(PartitionBackupRefusal, IsRefusedWithItsReason) {
  std::vector<std::uint8_t> file = olderFile();
  BackupDiskIdentity target = backedUpDisk;
  GetParam().damage(file, target);
  const BackupCheck check = checkPartitionBackup(file, target);
  ASSERT_TRUE(std::holds_alternative<BackupCheckFailure>(check));
  const BackupCheckFailure failure = std::get<BackupCheckFailure>(check);
  EXPECT_EQ(failure.refusal, GetParam().refusal);
  EXPECT_EQ(failure.record, GetParam().record);
  EXPECT_TRUE(backupRefusalText(failure).ends_with(u"Nothing was written."));
}

INSTANTIATE_TEST_SUITE_P(Cases, PartitionBackupRefusal, testing::ValuesIn(refusalCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Any change to a file that carries a checksum is refused as such, where
// the structure alone would have let most of them pass.
struct DamageCase {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> damage;
  BackupRefusal refusal;
};

void flipBit(std::vector<std::uint8_t>& file, std::size_t at, int bit) { file[at] ^= static_cast<std::uint8_t>(1 << bit); }

const DamageCase damageCases[] = {
    {"ARecordsFirstSectorFlipped", [](auto& f) { flipBit(f, secondRecord, 3); }, BackupRefusal::checksumFails},
    {"TheFirstRecordMovedOffSectorZero", [](auto& f) { flipBit(f, 148, 0); }, BackupRefusal::checksumFails},
    {"ARecordsCountFlipped", [](auto& f) { flipBit(f, secondRecord + 8, 0); }, BackupRefusal::checksumFails},
    {"ADataByteFlipped", [](auto& f) { flipBit(f, secondRecord + 12 + 4000, 6); }, BackupRefusal::checksumFails},
    {"TheHeadersRecordCountFlipped", [](auto& f) { flipBit(f, 140, 0); }, BackupRefusal::checksumFails},
    {"TheDisksNameFlipped", [](auto& f) { flipBit(f, 20, 1); }, BackupRefusal::otherDiskName},
    {"TheChecksumFlipped", [](auto& f) { flipBit(f, recordsEnd + 16, 7); }, BackupRefusal::checksumFails},
    {"TheChecksumBlockCut", [](auto& f) { f.resize(recordsEnd); }, BackupRefusal::checksumFails},
    {"CutInsideTheChecksumBlock", [](auto& f) { f.resize(f.size() - 1); }, BackupRefusal::checksumFails},
    {"BytesAfterTheChecksumBlock", [](auto& f) { f.push_back(0); }, BackupRefusal::checksumFails},
    {"CutInsideARecord", [](auto& f) { f.resize(recordsEnd - 100); }, BackupRefusal::checksumFails},
    // Turning the checksum off makes the block trailing bytes of an older file.
    {"TheChecksumSaidAbsent", [](auto& f) { storeLittleEndian<std::uint16_t>(f.data() + 146, 0); },
     BackupRefusal::bytesAfterRecords},
    {"TheChecksumFlagChanged", [](auto& f) { flipBit(f, 146, 1); }, BackupRefusal::checksumFails},
};

class PartitionBackupDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(PartitionBackupDamage, IsRefused) {
  std::vector<std::uint8_t> file = encodePartitionBackup(twoRecords());
  GetParam().damage(file);
  const BackupCheck check = checkPartitionBackup(file, backedUpDisk);
  ASSERT_TRUE(std::holds_alternative<BackupCheckFailure>(check));
  EXPECT_EQ(std::get<BackupCheckFailure>(check).refusal, GetParam().refusal);
}

INSTANTIATE_TEST_SUITE_P(Cases, PartitionBackupDamage, testing::ValuesIn(damageCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(PartitionBackupFile, AFileThatSaysNothingOfItsSectorSizeIsSizedByTheDisk) {
  std::vector<std::uint8_t> file = olderFile();
  setU32(file, 144, 0);
  EXPECT_TRUE(std::holds_alternative<PartitionBackup>(checkPartitionBackup(file, backedUpDisk)));
  // The same records cannot be whole on a disk of 4 KiB sectors.
  const BackupDiskIdentity fourK{backedUpDisk.name, 256, 4096};
  EXPECT_TRUE(std::holds_alternative<BackupCheckFailure>(checkPartitionBackup(file, fourK)));
}

TEST(PartitionBackupFile, TheRefusalTextNamesTheRecord) {
  EXPECT_EQ(backupRefusalText({BackupRefusal::recordOutsideDisk, 2}),
            u"A record lies beyond the end of the disk. (record 3) Nothing was written.");
  EXPECT_EQ(backupRefusalText({BackupRefusal::otherDiskName, 0}),
            u"The backup was made of another disk. Nothing was written.");
}

}  // namespace
}  // namespace orvicel
