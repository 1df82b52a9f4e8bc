// Files whose attributes lie in other records, on the NTFS fixture: data
// found through resident and non-resident attribute lists, records a slot
// no longer holds taken from the kept extension records, and short reads
// through runs reported as such.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "core/little_endian.h"
#include "disk/mounted_volume.h"
#include "tests/support/test_disk.h"
#include "filesystems/ntfs/attributes.h"
#include "filesystems/ntfs/data_runs.h"
#include "filesystems/ntfs/mft_reader.h"
#include "filesystems/ntfs/record_parser.h"
#include "filesystems/ntfs/run_list_rebuild.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"
#include "tests/filesystems/ntfs/ntfs_mount_test.h"
#include "tests/filesystems/ntfs/record_builder.h"

namespace orvicel::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// "/Documents/A long file name that is well beyond eight-dot-three.txt":
// record 70, 5,000 bytes in clusters 2564-2565 (istat).
constexpr std::uint64_t dataRecord = 70;
// Record 70's data starts at this cluster; expectDataOfRecord70 checks the first LCN against it,
// so data reached through any list must land here.
constexpr std::uint64_t dataCluster = 2564;
constexpr std::uint64_t dataBytes = 5000;
// Eight 512-byte sectors per cluster, which is why the sector test expects cluster 4 at sector 32
// and cluster 10 at sector 80.
constexpr std::uint64_t imageClusterBytes = 4096;
// Record n of the $MFT starts at mftStart + n * 1024 in the image; the tests that patch slots 100,
// 106 and 107 write at those offsets.
constexpr std::uint64_t mftStart = 16 * 1024;  // cluster 4
// Clusters no file of the image uses (ntfscluster).
constexpr std::uint64_t freeClusterA = 3000;
constexpr std::uint64_t freeClusterB = 3500;

// Concatenates attribute-list entries into one list buffer.
void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

class ExtensionRecordsTest : public NtfsMountTest {
 protected:
  // A copy of the image to write into.
  std::filesystem::path copyOfImage() {
    // The fixture image stays untouched because writes go to this copy. copy_file without options
    // fails when the target exists, so a test calls this at most once.
    const auto copy = scratch / "ntfs.img";
    std::filesystem::copy_file(fixtureImage("ntfs"), copy);
    return copy;
  }

  static void writeAt(const std::filesystem::path& image, std::uint64_t offset, const Bytes& bytes) {
    // in | out opens the file without truncating it, so only the bytes written at offset change
    // and the rest of the image stays.
    std::fstream file(image, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Parses a base record whose attribute list sends the data attribute to record 70. The name must
  // still come from the base record, while source, first cluster and size come from record 70's
  // data.
  void expectDataOfRecord70(const Bytes& base) {
    MftRecordParser parser(testDisk().volume, nullptr);
    ScanEntry entry;
    ASSERT_EQ(parser.parseMftRecord(base, entry, 25, false, nullptr), 1);
    EXPECT_EQ(parser.name(), u"split.bin") << "reading the extension record left the base record alone";
    EXPECT_EQ(entry.dataSource, ntfsDataFromAttributeList);
    EXPECT_EQ(ntfsFirstLcn(entry), dataCluster);
    EXPECT_EQ(entry.size.get(), dataBytes);
  }

  ScratchFolder scratch{"ntfs-extension-records"};
};

// The list names the base record 200 for standard information and record 70 for data; the parser
// must follow the second entry to the extension record.
TEST_F(ExtensionRecordsTest, DataNamedByAResidentListIsReadFromItsRecord) {
  ASSERT_TRUE(mount("ntfs"));
  Bytes list = attributeListEntry(attributeStandardInformation, 200);
  append(list, attributeListEntry(attributeData, dataRecord));
  expectDataOfRecord70(RecordBuilder(1024, 200)
                           .standardInformation()
                           .resident(attributeAttributeList, list)
                           .fileName(u"split.bin", rootRecord, 1)
                           .build());
}

// Entries naming record 200 are appended until the first buffer fills a whole cluster, so the data
// entry can only be reached by following the second run.
TEST_F(ExtensionRecordsTest, ANonResidentListIsReadThroughAllItsRuns) {
  // A list of two clusters in two places: a cluster of entries that name
  // the base record, then the entry that names the data.
  Bytes first;
  while (first.size() < imageClusterBytes) append(first, attributeListEntry(attributeStandardInformation, 200));
  Bytes second = attributeListEntry(attributeData, dataRecord);
  const auto image = copyOfImage();
  writeAt(image, freeClusterA * imageClusterBytes, first);
  // Clusters 3000 and 3500 are not adjacent, so reading on past cluster 3000 would not find the
  // data entry.
  writeAt(image, freeClusterB * imageClusterBytes, second);
  ASSERT_TRUE(mountFile(image));
  // The list's size is one full cluster plus 32 bytes, so exactly the start of the second run,
  // where the data entry lies, is read.
  expectDataOfRecord70(RecordBuilder(1024, 200)
                           .standardInformation()
                           .nonResident(attributeAttributeList, makeRunList({{1, freeClusterA}, {1, freeClusterB}}),
                                        imageClusterBytes + 32)
                           .fileName(u"split.bin", rootRecord, 1)
                           .build());
}

TEST_F(ExtensionRecordsTest, ASlotHoldingAnotherRecordGivesWayToAKeptOne) {
  // Slot 100 now holds a record that calls itself 12345.
  const auto image = copyOfImage();
  Bytes number(4);
  storeLittleEndian<std::uint32_t>(number.data(), 12345);
  // Offset 44 of a record holds its own number, as recordNumberField reads back; slot 100 now
  // disagrees with its position.
  writeAt(image, mftStart + 100 * 1024 + 44, number);
  ASSERT_TRUE(mountFile(image));
  const MountedVolume& v = testDisk().volume;
  DynList kept;
  ASSERT_NE(dynListInit(kept, 4096, DynListId::mftExtensionRecords), nullptr);
  const Bytes extension = RecordBuilder(1024, 100).nonResident(attributeData, makeRunList({{2, 40}}), 0).build();
  ASSERT_TRUE(keepExtensionRecord(kept, extension));

  Bytes record(1024);
  // Without the kept list the slot is returned as it is, even though its number is wrong.
  ASSERT_TRUE(readMftRecord(v, 100, record, nullptr));
  EXPECT_EQ(recordNumberField(record), 12345u);
  // With the kept list, a slot whose number differs from the one asked for is replaced by the kept
  // record of that number.
  ASSERT_TRUE(readMftRecord(v, 100, record, &kept));
  EXPECT_EQ(recordNumberField(record), 100u);
  EXPECT_FALSE(findAttribute(record, attributeStandardInformation)) << "the kept extension record";
  // Slot 99 still holds record 99, so the disk copy is used even though a kept list is given.
  ASSERT_TRUE(readMftRecord(v, 99, record, &kept));
  EXPECT_EQ(recordNumberField(record), 99u) << "slots that hold their own record stay";
}

TEST_F(ExtensionRecordsTest, ReadRunClustersReportsShortReads) {
  ASSERT_TRUE(mount("ntfs"));
  const MountedVolume& v = testDisk().volume;
  Bytes buffer(4 * imageClusterBytes);
  struct Case {
    const char* what;
    Bytes runs;
    std::uint64_t clusters;
    std::uint64_t read;
    ReadOutcome result;
  };
  // Traced: runs of 2 clusters at 4 and 10 give all 4 asked for; a single 2-cluster run gives 2
  // and then fails; a run at cluster 5000 fails after the 1 cluster before it; asking for 2^40
  // clusters stops once 4 clusters fill the buffer.
  const Case cases[] = {
      {"all there", makeRunList({{2, 4}, {2, 10}}), 4, 4, ReadOutcome::read},
      {"the runs end first", makeRunList({{2, 4}}), 4, 2, ReadOutcome::unreadable},
      {"a run beyond the volume", makeRunList({{1, 4}, {2, 5000}}), 3, 1, ReadOutcome::unreadable},
      {"more than the buffer holds", makeRunList({{std::uint64_t{1} << 40, 4}}), std::uint64_t{1} << 40, 4, ReadOutcome::unreadable},
  };
  for (const Case& c : cases) {
    const RunReadResult result = readRunClusters(v, c.runs, 0, buffer, c.clusters);
    EXPECT_EQ(result.clustersRead, c.read) << c.what;
    EXPECT_EQ(result.result, c.result) << c.what;
  }
}

TEST_F(ExtensionRecordsTest, ReadRunClustersNamesTheFirstSectorOfEachPiece) {
  // Collects every sector that readRunClusters reports before reading it.
  struct Recorder final : RunReadStatus {
    void readingSector(std::uint64_t sector) override { sectors.push_back(sector); }
    std::vector<std::uint64_t> sectors;
  };
  ASSERT_TRUE(mount("ntfs"));
  Bytes buffer(4 * imageClusterBytes);
  Recorder status;
  ASSERT_EQ(readRunClusters(testDisk().volume, makeRunList({{2, 4}, {2, 10}}), 0, buffer, 4, &status).result, ReadOutcome::read);
  // One report per run, each at the run's first cluster times eight sectors per cluster.
  EXPECT_EQ(status.sectors, (std::vector<std::uint64_t>{4 * 8, 10 * 8}));
}

TEST_F(ExtensionRecordsTest, PiecesInExtensionRecordsJoinIntoOneRunList) {
  // Slots 106 and 107 lie in the $MFT's last cluster, past its records.
  struct Case {
    const char* what;
    std::uint64_t secondVcn;
    std::uint64_t secondRecord;
    std::vector<RunExtent> expected;
  };
  // Record 106 holds clusters 0-9 at LCN 1000. Record 107 holds 20 clusters at LCN 2000 from
  // secondVcn. A start at 12 leaves VCNs 10-11 unmapped, which become a sparse run of 2. Record
  // 3000 yields only the first piece.
  const Case cases[] = {
      {"two pieces back to back", 10, 107, {{0, 10, 1000, false}, {10, 20, 2000, false}}},
      {"a gap between the pieces", 12, 107, {{0, 10, 1000, false}, {10, 2, 0, true}, {12, 20, 2000, false}}},
      {"a piece that cannot be read", 10, 3000, {{0, 10, 1000, false}}},
  };
  for (const Case& c : cases) {
    // Each case gets its own folder and image copy, so one case's patched records never reach the
    // next.
    ScratchFolder folder("ntfs-rebuild");
    const auto image = folder / "ntfs.img";
    std::filesystem::copy_file(fixtureImage("ntfs"), image);
    writeAt(image, mftStart + 106 * 1024,
            RecordBuilder(1024, 106).nonResident(attributeData, makeRunList({{10, 1000}}), 30 * imageClusterBytes).build());
    writeAt(image, mftStart + 107 * 1024,
            RecordBuilder(1024, 107).nonResident(attributeData, makeRunList({{20, 2000}}), 0, {}, 0, c.secondVcn).build());
    ASSERT_TRUE(mountFile(image)) << c.what;
    Bytes list = attributeListEntry(attributeStandardInformation, 200);
    append(list, attributeListEntry(attributeData, 106));
    append(list, attributeListEntry(attributeData, c.secondRecord, c.secondVcn));
    const Bytes base = RecordBuilder(1024, 200)
                           .standardInformation()
                           .resident(attributeAttributeList, list)
                           .fileName(u"split.bin", rootRecord, 1)
                           .buildFixedUp();
    // The base record is built with fix-ups applied and handed over directly; only its list
    // entries lead to records 106, 107 or 3000 on disk.
    const auto runs = runExtents(rebuildDataRunList(testDisk().volume, base, nullptr));
    ASSERT_EQ(runs.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].vcn, c.expected[i].vcn) << c.what << " run " << i;
      EXPECT_EQ(runs[i].length, c.expected[i].length) << c.what << " run " << i;
      EXPECT_EQ(runs[i].sparse, c.expected[i].sparse) << c.what << " run " << i;
      EXPECT_EQ(runs[i].lcn, c.expected[i].lcn) << c.what << " run " << i;
    }
    // The mounted copy is closed before the next case copies and mounts its own image.
    testDisk().source.closeSource();
  }
}

}  // namespace
}  // namespace orvicel::test
