// Every fixture disk with a partition list: the volumes its tables give
// (or, for a disk whose table was wiped, the volumes the search finds), each
// recognised, must be the rows the tools that made it report.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "disk/file_system_opener.h"
#include "filesystems/recognition/lost_partitions.h"
#include "filesystems/recognition/volume_enumeration.h"
#include "tests/disk/partitions/memory_disk.h"
#include "tests/disk/truth_facts.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

// Maps a truth file's file system word to the name the probe reports: ext4 becomes "Ext" and msr
// an empty name. An unmapped word becomes "?" plus the word, which no record carries, so the row
// fails visibly.
std::u16string fileSystemName(const std::string& fs) {
  static const std::map<std::string, std::u16string> names{
      {"fat12", u"FAT12"}, {"fat16", u"FAT16"}, {"fat32", u"FAT32"}, {"exfat", u"EXFAT"},
      {"ntfs", u"NTFS"},   {"ext2", u"Ext2"},   {"ext3", u"Ext3"},   {"ext4", u"Ext"},
      {"swap", u"Linux Swap 2"}, {"msr", u""},  {"none", u"UNKNOWN"},
  };
  const auto found = names.find(fs);
  return found == names.end() ? u"?" + std::u16string(fs.begin(), fs.end()) : found->second;
}

// The kind whose reader the partition repair goes through for a volume of
// the truth's file system; none where no reader of ours stands behind it.
FsKind readerKind(const std::string& fs) {
  static const std::map<std::string, FsKind> kinds{
      {"fat12", FsKind::fat12}, {"fat16", FsKind::fat16}, {"fat32", FsKind::fat32},
      {"exfat", FsKind::exfat}, {"ntfs", FsKind::ntfs},
  };
  const auto found = kinds.find(fs);
  // File systems without an entry here must come back from fileSystemKindNamed as none.
  return found == kinds.end() ? FsKind::none : found->second;
}

// Copies each char into one UTF-16 unit, so only ASCII labels come through unchanged.
std::u16string widened(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// tables reads the disk's partition tables through enumeratePartitions; search scans a disk whose
// tables were wiped through searchLostPartitions.
enum class Finding : std::uint8_t { tables, search };

struct FixtureDisk {
  const char* name;
  // Must match the sector size the image was made with; every record is checked to carry it.
  std::uint32_t sectorBytes;
  Finding finding = Finding::tables;
  bool labelled = false;  // its truth file gives each volume's label
};

class PartitionFixtures : public testing::TestWithParam<FixtureDisk> {};

TEST_P(PartitionFixtures, TablesGiveTheToolsPartitions) {
  const FixtureDisk fixture = GetParam();
  test::MemoryDisk disk(test::readFileBytes(test::fixtureImage(fixture.name)), fixture.sectorBytes);
  VolumeProbe probe(disk);
  // Marks the disk as an image, so labels carry no drive letter and each record is expected to
  // carry the "disk.img" path.
  probe.image = true;
  // The records are expected to have usb set to 1, which ties it to this first flag.
  const DriveClass usbDrive{true, false, false};
  const std::vector<VolumeRecord> volumes =
      fixture.finding == Finding::tables ? enumeratePartitions(probe, usbDrive, u"disk.img", 128).volumes
                                         : searchLostPartitions(probe, usbDrive, u"disk.img", 128).volumes;

  std::vector<test::PartitionRow> expected;
  // Rows whose file system is "-" are listed by the tools but give no volume record, so they are
  // dropped before counting.
  for (const test::PartitionRow& row : test::partitionRows(fixture.name))
    if (row.fs != "-") expected.push_back(row);
  // ASSERT rather than EXPECT: with a count mismatch, the indexed loop below would read past the
  // records.
  ASSERT_EQ(volumes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const VolumeRecord& record = volumes[i];
    const test::PartitionRow& row = expected[i];
    SCOPED_TRACE("partition " + std::to_string(row.index));
    EXPECT_EQ(record.startSector.get(), row.startSector);
    EXPECT_EQ(record.sectorCount.get(), row.sectorCount);
    EXPECT_EQ(record.fileSystemName.get(), fileSystemName(row.fs));
    // The reported name must map back to the reader kind that repair would use, or to none for
    // file systems that have no reader here.
    EXPECT_EQ(fileSystemKindNamed(record.fileSystemName.get()), readerKind(row.fs)) << "the name leads back to the reader";
    EXPECT_EQ(record.bytesPerSector.get(), fixture.sectorBytes);
    EXPECT_EQ(record.usb.get(), 1u);
    EXPECT_EQ(record.imagePath.get(), u"disk.img");
    if (!fixture.labelled) continue;
    // Labels are read from the per-partition truth facts keyed "p" plus the row index, and are
    // compared only where the facts give one.
    const test::TruthFacts facts = test::TruthFacts::load(fixture.name, "p" + std::to_string(row.index));
    if (facts.has("label")) {
      EXPECT_EQ(record.foundLabel.get(), widened(facts.text("label")));
    }
  }
}

TEST(EnumeratePartitions, VolumeWithoutATableIsTheWholeDisk) {
  // mkfs.fat leaves zeros where partition entries would be: no table, no slot.
  test::MemoryDisk disk(test::readFileBytes(test::fixtureImage("fat16")), 512);
  VolumeProbe probe(disk);
  // Empty drive class and path with a room of 128; a bare FAT16 image must come back as one volume
  // starting at sector 0.
  const DiskVolumes found = enumeratePartitions(probe, {}, u"", 128);
  ASSERT_EQ(found.volumes.size(), 1u);
  EXPECT_EQ(found.volumes[0].startSector.get(), 0u);
  EXPECT_EQ(found.volumes[0].fileSystemName.get(), u"FAT16");
  EXPECT_FALSE(found.hasExtended);
}

// Fixtures given without a finding use the partition tables and have no per-volume labels; the two
// wiped disks go through the search.
INSTANTIATE_TEST_SUITE_P(Disks, PartitionFixtures,
                         testing::Values(FixtureDisk{"mbr-disk", 512, Finding::tables, true},
                                         FixtureDisk{"gpt-disk", 512, Finding::tables, true},
                                         FixtureDisk{"part-dos", 512}, FixtureDisk{"part-dos-4k", 4096},
                                         FixtureDisk{"part-ebr-loop", 512}, FixtureDisk{"part-gpt", 512},
                                         FixtureDisk{"part-gpt-4k", 4096}, FixtureDisk{"part-gpt-hybrid", 512},
                                         FixtureDisk{"part-gpt-damaged", 512}, FixtureDisk{"part-superfloppy", 512},
                                         FixtureDisk{"part-wiped", 512, Finding::search},
                                         FixtureDisk{"part-wiped-4k", 4096, Finding::search}),
                         [](const testing::TestParamInfo<FixtureDisk>& disk) {
                           // gtest allows only letters, digits and underscores in parameter names,
                           // so each '-' is replaced.
                           std::string name = disk.param.name;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace orvicel
