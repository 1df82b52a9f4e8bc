/*
 * Checks probeVolume against fixture volumes and against hand-written superblocks and boot sectors
 * in in-memory disks. Each probe gets a ProbeRequest holding a start sector and optionally an MBR
 * or GPT entry or a ready boot sector, and fills a VolumeRecord with name, size, labels, type and
 * backup flags. Tests damage primary or backup boot sectors to steer which copy is used and
 * whether a DamagedBootList gets an entry. Other tests cover drive letters from a Windows volume
 * list and a structure-search callback that supplies a lost boot sector.
 */
#include "filesystems/recognition/probe_volume.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/little_endian.h"
#include "tests/disk/partitions/memory_disk.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

using test::MemoryDisk;

// Fixture images are read with 512-byte sectors.
MemoryDisk fixtureDisk(std::string_view name) {
  return MemoryDisk(test::readFileBytes(test::fixtureImage(name)), 512);
}

// Type at byte 4, little-endian start and count at bytes 8 and 12; the CHS bytes stay zero.
MbrEntry entryOf(std::uint8_t type, std::uint32_t start, std::uint32_t count) {
  MbrEntry entry;
  entry.bytes[4] = type;
  storeLittleEndian<std::uint32_t>(entry.bytes.data() + 8, start);
  storeLittleEndian<std::uint32_t>(entry.bytes.data() + 12, count);
  return entry;
}

// Without an entry, the probe has only what it finds at start to go by.
ProbeRequest requestAt(std::uint64_t start, std::optional<MbrEntry> entry = std::nullopt) {
  ProbeRequest request;
  request.start = start;
  request.mbrEntry = entry;
  return request;
}

struct Probed {
  bool found = false;
  VolumeRecord record;
};

// Each call builds its own VolumeProbe; when damaged is null, no list of damaged boot sectors is
// kept.
Probed probeAt(DiskSectors& disk, const ProbeRequest& request, DamagedBootList* damaged = nullptr) {
  VolumeProbe probe(disk);
  probe.damagedBoots = damaged;
  Probed result;
  result.found = probeVolume(probe, request, result.record);
  return result;
}

struct FixtureCase {
  const char* image;
  std::u16string name;
  std::u16string label;
  std::uint64_t sectors;
  std::uint8_t fittingType;
  std::uint32_t serial;
};

// Each fixture is probed at sector 0 with an empty request. Both labels are equal because no
// Windows volume list is given, and no fixture has a damaged boot sector.
TEST(ProbeVolume, NamesSizesAndLabelsEachReadersVolumes) {
  const FixtureCase cases[] = {
      {"fat12", u"FAT12", u"ORVICEL F12", 2880, 0x01, 0x0F12A001},
      {"fat16", u"FAT16", u"ORVICEL F16", 16384, 0x06, 0x0F16A001},
      {"fat32", u"FAT32", u"ORVICEL F32", 67584, 0x0B, 0x0F32A001},
      {"exfat", u"EXFAT", u"ORVICEL EXF", 16384, 0x07, 0x0EF0A001},
      {"ntfs", u"NTFS", u"ORVICEL NTFS", 32767, 0x07, 0x02469FF7},
  };
  for (const FixtureCase& c : cases) {
    MemoryDisk disk = fixtureDisk(c.image);
    const Probed probed = probeAt(disk, ProbeRequest{});
    ASSERT_TRUE(probed.found) << c.image;
    const VolumeRecord& r = probed.record;
    EXPECT_EQ(r.fileSystemName.get(), c.name) << c.image;
    EXPECT_EQ(r.displayLabel.get(), c.label) << c.image;
    EXPECT_EQ(r.foundLabel.get(), c.label) << c.image;
    EXPECT_EQ(r.sectorCount.get(), c.sectors) << c.image;
    EXPECT_EQ(r.fittingType, c.fittingType) << c.image;
    EXPECT_EQ(r.serial.get(), c.serial) << c.image;
    EXPECT_EQ(r.bytesPerSector.get(), 512u) << c.image;
    EXPECT_EQ(r.backupUsed.get(), 0u) << c.image;
    EXPECT_EQ(r.bootDiffersFromBackup.get(), 0u) << c.image;
  }
}

TEST(ProbeVolume, DamagedFat32BootSectorGivesWayToItsBackup) {
  MemoryDisk disk = fixtureDisk("fat32");
  // The probe rejects this primary copy and falls back to the backup, marking the record and
  // adding one entry to the damaged list.
  disk.sector(0)[13] = 0;  // no sectors per cluster
  DamagedBootList damaged;
  const Probed probed = probeAt(disk, ProbeRequest{}, &damaged);
  ASSERT_TRUE(probed.found);
  EXPECT_EQ(probed.record.fileSystemName.get(), u"FAT32");
  EXPECT_EQ(probed.record.backupUsed.get(), 1u);
  EXPECT_EQ(probed.record.bootDiffersFromBackup.get(), 1u);
  EXPECT_EQ(damaged.records().size(), 1u);
  EXPECT_TRUE(damaged.found());
}

TEST(DamagedBootList, Holds128AndStillTellsThatMoreWereFound) {
  DamagedBootList list;
  VolumeRecord record;
  // Alternating disk indices 0 and 1; add reports true only while there is room. Of the first 128
  // records, 64 have odd i, hence countOnDisk(1) is 64.
  for (std::uint32_t i = 0; i < 130; ++i) {
    record.diskIndex.set(i % 2);
    EXPECT_EQ(list.add(record), i < DamagedBootList::capacity);
  }
  EXPECT_EQ(list.records().size(), DamagedBootList::capacity);
  EXPECT_EQ(list.countOnDisk(1), 64u);
  // found still reports true after adds were refused, and only clear resets it.
  EXPECT_TRUE(list.found());
  list.clear();
  EXPECT_FALSE(list.found());
  EXPECT_TRUE(list.records().empty());
}

TEST(ProbeVolume, DamagedBackupDoesNotReplaceASoundBootSector) {
  MemoryDisk disk = fixtureDisk("fat32");
  // Only the backup at sector 6 is broken: the sound primary keeps the volume's 67584 sectors, and
  // the mismatch is flagged without a damaged-list entry.
  storeLittleEndian<std::uint16_t>(disk.sector(6).data() + 11, 0);  // the backup's sector size
  DamagedBootList damaged;
  const Probed probed = probeAt(disk, ProbeRequest{}, &damaged);
  ASSERT_TRUE(probed.found);
  EXPECT_EQ(probed.record.sectorCount.get(), 67584u);
  EXPECT_EQ(probed.record.backupUsed.get(), 0u);
  EXPECT_EQ(probed.record.bootDiffersFromBackup.get(), 1u);
  EXPECT_TRUE(damaged.records().empty());
}

TEST(ProbeVolume, Fat32FoundAtItsOwnBackupMovesBackToItsStart) {
  MemoryDisk disk = fixtureDisk("fat32");
  // Probing at sector 6 hits the backup copy; the record still starts at sector 0, six sectors
  // earlier.
  const Probed probed = probeAt(disk, requestAt(6));
  ASSERT_TRUE(probed.found);
  EXPECT_EQ(probed.record.startSector.get(), 0u);
  EXPECT_EQ(probed.record.displayLabel.get(), u"ORVICEL F32");
}

TEST(ProbeVolume, ZeroedNtfsBootSectorIsFoundThroughItsLastSectorCopy) {
  MemoryDisk disk = fixtureDisk("ntfs");
  std::memset(disk.sector(0).data(), 0, 512);
  DamagedBootList damaged;
  // The entry gives 32768 sectors, so the copy in sector 32767 is the one used; mbrType comes from
  // the entry.
  const Probed probed = probeAt(disk, requestAt(0, entryOf(0x07, 0, 32768)), &damaged);
  ASSERT_TRUE(probed.found);
  EXPECT_EQ(probed.record.fileSystemName.get(), u"NTFS");
  EXPECT_EQ(probed.record.displayLabel.get(), u"ORVICEL NTFS");
  EXPECT_EQ(probed.record.backupUsed.get(), 1u);
  EXPECT_EQ(probed.record.bootDiffersFromBackup.get(), 1u);
  EXPECT_EQ(probed.record.mbrType, 0x07);
  EXPECT_EQ(damaged.records().size(), 1u);
}

TEST(ProbeVolume, NtfsBootSectorOfTheNextVolumeIsNoBackup) {
  // Two copies of the same NTFS volume back to back: the second one's boot
  // sector right behind the first partition is not the first one's backup.
  const std::vector<std::uint8_t> volume = test::readFileBytes(test::fixtureImage("ntfs"));
  std::vector<std::uint8_t> twice(volume);
  twice.insert(twice.end(), volume.begin(), volume.end());
  MemoryDisk disk(twice, 512);
  std::memset(disk.sector(0).data(), 0, 512);
  // With both of the first volume's copies zeroed, the only NTFS boot sector near the entry's end
  // is the second volume's at 32768, which must not be taken as a backup.
  std::memset(disk.sector(32767).data(), 0, 512);  // the first volume's own backup
  const Probed probed = probeAt(disk, requestAt(0, entryOf(0x07, 0, 32768)));
  EXPECT_NE(probed.record.fileSystemName.get(), u"NTFS");
}

TEST(ProbeVolume, FatVolumeWhoseRootLabelIsNoShortNameIsRefused) {
  MemoryDisk disk = fixtureDisk("fat16");
  // The root folder follows 2 reserved sectors and two FATs of 32 sectors.
  std::span<std::uint8_t> root = disk.sector(66);
  for (std::size_t at = 0; at < 512; at += 32) {
    // Entries with the volume-label attribute bit, other than long-name entries (0x0F), get '*' as
    // their first byte, making the label an invalid short name.
    if ((root[at + 11] & 0x08) != 0 && root[at + 11] != 0x0F) root[at] = '*';
  }
  EXPECT_FALSE(probeAt(disk, ProbeRequest{}).found);
}

TEST(ProbeVolume, EmptyMbrSectorAndProtectiveEntryAreNoVolumes) {
  MemoryDisk disk(100);
  // A sector with only the 0x55 0xAA signature, and an entry on top of it, is still no volume.
  disk.sector(0)[510] = 0x55;
  disk.sector(0)[511] = 0xAA;
  EXPECT_FALSE(probeAt(disk, requestAt(0, entryOf(0x07, 0, 50))).found);
  MemoryDisk fat = fixtureDisk("fat16");
  // The FAT16 at sector 0 is not reported through an entry of type 0xEE.
  EXPECT_FALSE(probeAt(fat, requestAt(0, entryOf(0xEE, 1, 100))).found);
}

TEST(ProbeVolume, UnrecognisedPartitionKeepsTheEntrysSize) {
  MemoryDisk disk(10000);
  disk.sector(100)[0] = 0xEB;
  // An unrecognised boot-like sector with an entry is kept as UNKNOWN at the entry's size; at 200,
  // without an entry, it is not reported.
  const Probed probed = probeAt(disk, requestAt(100, entryOf(0x07, 100, 5000)));
  EXPECT_TRUE(probed.found);
  EXPECT_EQ(probed.record.fileSystemName.get(), u"UNKNOWN");
  EXPECT_EQ(probed.record.sectorCount.get(), 5000u);
  disk.sector(200)[0] = 0xEB;
  EXPECT_FALSE(probeAt(disk, requestAt(200)).found);
}

TEST(ProbeVolume, MicrosoftReservedPartitionsByPlaceAndSizeOrByType) {
  MemoryDisk disk(300000);
  disk.sector(34)[0] = 1;
  // Type 0x0C entry at sector 34 with 65536 sectors: recognised from place and size, with an empty
  // file system name and the reserved label.
  const Probed bySize = probeAt(disk, requestAt(34, entryOf(0x0C, 34, 65536)));
  EXPECT_TRUE(bySize.found);
  EXPECT_EQ(bySize.record.fileSystemName.get(), u"");
  EXPECT_EQ(bySize.record.displayLabel.get(), u"MS Reserved Partition");
  EXPECT_EQ(bySize.record.foundLabel.get(), u"MS Reserved Partition");

  GptEntry msr;
  const std::uint8_t type[16] = {0x16, 0xE3, 0xC9, 0xE3, 0x5C, 0x0B, 0xB8, 0x4D,
                                 0x81, 0x7D, 0xF9, 0x2D, 0xF0, 0x02, 0x15, 0xAE};
  std::memcpy(msr.bytes.data(), type, 16);
  storeLittleEndian<std::uint64_t>(msr.bytes.data() + 32, 2048);
  // The GPT entry's first LBA is at byte 32 and its last at byte 40, inclusive: 34815 - 2048 + 1 =
  // 32768 sectors.
  storeLittleEndian<std::uint64_t>(msr.bytes.data() + 40, 2048 + 32767);
  disk.sector(2048)[0] = 1;
  ProbeRequest request = requestAt(2048);
  request.gptEntry = msr;
  const Probed byType = probeAt(disk, request);
  EXPECT_EQ(byType.record.displayLabel.get(), u"MS Reserved Partition");
  EXPECT_EQ(byType.record.sectorCount.get(), 32768u);
}

TEST(ProbeVolume, DriveLetterFromTheWindowsVolumeListButNotForImages) {
  MemoryDisk disk = fixtureDisk("fat16");
  // The mounted volume matches the probe's disk index 3 and the FAT16 fixture's serial.
  const WindowsVolume mounted{3, 0, 0x0F16A001, 'E', 1e6};
  for (const bool image : {false, true}) {
    VolumeProbe probe(disk);
    probe.diskIndex = 3;
    probe.image = image;
    probe.windowsVolumes = std::span(&mounted, 1);
    VolumeRecord record;
    ASSERT_TRUE(probeVolume(probe, ProbeRequest{}, record));
    // Only a non-image disk gets the drive letter appended to the display label; foundLabel stays
    // bare either way.
    EXPECT_EQ(record.displayLabel.get(), image ? u"ORVICEL F16" : u"ORVICEL F16 (E:)");
    EXPECT_EQ(record.foundLabel.get(), u"ORVICEL F16");
    EXPECT_EQ(record.driveLetter, image ? noDriveLetter : 'E');
  }
}

TEST(ProbeVolume, BitLockerBootSectorIsLabelledSo) {
  MemoryDisk disk = fixtureDisk("fat16");
  std::vector<std::uint8_t> boot(disk.sector(0).begin(), disk.sector(0).end());
  boot[508] = 0x1F;
  boot[509] = 0x2C;
  ProbeRequest request;
  // The request carries its own copy of sector 0 with bytes 508 and 509 changed, and the probe
  // labels the volume by these given bytes rather than by the disk.
  request.bootSector = boot;
  const Probed probed = probeAt(disk, request);
  EXPECT_EQ(probed.record.displayLabel.get(), u"BitLocker Boot");
}

// Writes an ext superblock at byte 1024: block count at 4, log block size at 24, magic 0xEF53 at
// 56, compatible features at 92 and volume name at 120.
void writeExtSuperblock(MemoryDisk& disk, std::uint32_t logBlockSize, std::uint32_t blocks, std::uint32_t compatible) {
  std::uint8_t* sb = disk.bytes().data() + 1024;
  storeLittleEndian<std::uint32_t>(sb + 4, blocks);
  storeLittleEndian<std::uint32_t>(sb + 24, logBlockSize);
  storeLittleEndian<std::uint16_t>(sb + 56, 0xEF53);
  storeLittleEndian<std::uint16_t>(sb + 58, 1);
  storeLittleEndian<std::uint16_t>(sb + 60, 1);
  storeLittleEndian<std::uint32_t>(sb + 92, compatible);
  std::memcpy(sb + 120, "linux-root", 10);
}

struct ExtCase {
  std::uint32_t sectorBytes;
  std::uint32_t compatible;
  std::u16string name;
  std::uint64_t sectors;
};

TEST(ProbeVolume, ExtSuperblockIsNamedAndSizedInTheDisksSectors) {
  const ExtCase cases[] = {
      {512, 0, u"Ext2", 8000},
      {512, 4, u"Ext3", 8000},
      {4096, 0x3C, u"Ext", 1000},  // 4 KiB sectors: the size is not lost to 1,024 / 4,096
  };
  for (const ExtCase& c : cases) {
    MemoryDisk disk(20000, c.sectorBytes);
    // A log size of 2 gives 1024 << 2 = 4096-byte blocks, so 1000 blocks are 4,096,000 bytes: 8000
    // sectors of 512 bytes or 1000 of 4096.
    writeExtSuperblock(disk, 2, 1000, c.compatible);
    const Probed probed = probeAt(disk, ProbeRequest{});
    ASSERT_TRUE(probed.found) << c.sectorBytes;
    EXPECT_EQ(probed.record.fileSystemName.get(), c.name);
    EXPECT_EQ(probed.record.displayLabel.get(), u"linux-root");
    EXPECT_EQ(probed.record.fittingType, 0x83);
    EXPECT_EQ(probed.record.sectorCount.get(), c.sectors) << c.sectorBytes;
  }
}

TEST(ProbeVolume, SwapAndReiserFsAreNamedAndSized) {
  MemoryDisk swap(20000);
  std::memcpy(swap.bytes().data() + 4086, "SWAPSPACE2", 10);
  // The swap signature ends the first 4 KiB page. The value 255 at byte 1028 gives (255 + 1) pages
  // of 4096 bytes, which is 2048 sectors.
  storeLittleEndian<std::uint32_t>(swap.bytes().data() + 1028, 255);
  const Probed swapProbe = probeAt(swap, ProbeRequest{});
  EXPECT_EQ(swapProbe.record.fileSystemName.get(), u"Linux Swap 2");
  EXPECT_EQ(swapProbe.record.fittingType, 0x82);
  EXPECT_EQ(swapProbe.record.sectorCount.get(), 2048u);

  MemoryDisk reiser(20000);
  // The ReiserFS superblock sits at 64 KiB: 2000 blocks of 4096 bytes are 16000 sectors.
  std::uint8_t* sb = reiser.bytes().data() + 65536;
  storeLittleEndian<std::uint32_t>(sb, 2000);
  storeLittleEndian<std::uint16_t>(sb + 44, 4096);
  std::memcpy(sb + 52, "ReIsErFs", 8);
  std::memcpy(sb + 100, "data", 4);
  const Probed reiserProbe = probeAt(reiser, ProbeRequest{});
  EXPECT_EQ(reiserProbe.record.fileSystemName.get(), u"ReiserFS");
  EXPECT_EQ(reiserProbe.record.displayLabel.get(), u"data");
  EXPECT_EQ(reiserProbe.record.sectorCount.get(), 16000u);
}

TEST(ProbeVolume, StructureSearchBuildsTheBootSectorItWasNotGiven) {
  // The search stands in for the NTFS reader's: it hands back the boot
  // sector the volume lost.
  MemoryDisk disk = fixtureDisk("ntfs");
  const std::vector<std::uint8_t> lost(disk.sector(0).begin(), disk.sector(0).end());
  std::memset(disk.sector(0).data(), 0, 512);
  std::memset(disk.sector(32767).data(), 0, 512);
  VolumeProbe probe(disk);
  int searches = 0;
  // Counts calls and hands back the saved boot sector only for a volume at sector 0; with both
  // on-disk copies zeroed, this is the only source.
  probe.bootFromStructures = [&](std::uint64_t start, std::uint64_t, std::span<std::uint8_t> bootOut) {
    ++searches;
    if (start != 0) return false;
    std::copy(lost.begin(), lost.end(), bootOut.begin());
    return true;
  };
  VolumeRecord record;
  ASSERT_TRUE(probeVolume(probe, requestAt(0, entryOf(0x07, 0, 32768)), record));
  EXPECT_EQ(searches, 1);
  EXPECT_EQ(record.fileSystemName.get(), u"NTFS");
  EXPECT_EQ(record.foundThroughMft.get(), 1u);
  EXPECT_EQ(record.displayLabel.get(), u"ORVICEL NTFS");
}

TEST(ProbeVolume, GptEntryWithoutExtentIsRefused) {
  MemoryDisk disk = fixtureDisk("fat16");
  GptEntry entry;
  entry.bytes[0] = 1;
  // The first-LBA field is zero, and the probe refuses the entry even though a FAT16 lies at
  // sector 0.
  storeLittleEndian<std::uint64_t>(entry.bytes.data() + 32, 0);
  storeLittleEndian<std::uint64_t>(entry.bytes.data() + 40, 100);
  ProbeRequest request;
  request.gptEntry = entry;
  EXPECT_FALSE(probeAt(disk, request).found);
}

}  // namespace
}  // namespace orvicel
