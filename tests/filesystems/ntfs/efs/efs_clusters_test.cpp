// An encrypted file's pieces read from a fake volume: the $EFS metadata,
// resident or in clusters of its own, and the ciphertext through fragmented
// and sparse runs, then the whole import stream over them.
#include "filesystems/ntfs/efs/efs_clusters.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/little_endian.h"
#include "filesystems/ntfs/attributes.h"
#include "tests/filesystems/ntfs/data/fake_ntfs_volume.h"
#include "tests/filesystems/ntfs/efs/fake_encrypted_import.h"
#include "tests/filesystems/ntfs/record_builder.h"
#include "tests/support/test_disk.h"

namespace orvicel::test {
namespace {

// Widens each std::byte to an 8-bit value so cluster contents from the fake volume can be compared
// with the Bytes that the readers return.
Bytes toBytes(const std::vector<std::byte>& data) {
  Bytes bytes(data.size());
  for (std::size_t i = 0; i < data.size(); ++i) bytes[i] = static_cast<std::uint8_t>(data[i]);
  return bytes;
}

class EfsClustersTest : public ::testing::Test {
 protected:
  // Each call starts a fresh 1024-byte record numbered 40 that holds only standard information and
  // a file name; tests add the $EFS stream on top, and a record left as is has none.
  RecordBuilder record() { return std::move(RecordBuilder(1024, 40).standardInformation().fileName(u"secret.docx")); }

  // Reads through testDisk().volume while the tests place clusters through the fixture's volume,
  // so the expectations depend on both reaching the same clusters; the fixture's work buffer
  // serves as the reader's scratch.
  std::optional<Bytes> metadataOfRecord(const RecordBuilder& builder) {
    return readEfsMetadata(testDisk().volume, builder.buildFixedUp(), work);
  }

  FakeNtfsVolume volume;
  // Four clusters of scratch, shared by the metadata reader and the ciphertext sources.
  std::vector<std::byte> work = std::vector<std::byte>(4 * fakeNtfsClusterBytes);
};

TEST_F(EfsClustersTest, ReadsTheMetadataResidentOrFromItsClusters) {
  const Bytes metadata = metadataOf(700, 0x5A);
  EXPECT_EQ(metadataOfRecord(record().resident(attributeLoggedUtilityStream, metadata, u"$EFS")), metadata);

  Bytes inClusters = metadataOf(1500, 0x6B);
  inClusters.resize(2 * fakeNtfsClusterBytes, 0);  // the rest of its second cluster
  volume.write(300, inClusters);
  // Cut back to the stated 1500 bytes: the reader must drop the zero tail of the second cluster
  // rather than return both clusters whole.
  inClusters.resize(1500);
  // Two clusters from LCN 300, with a data size of 1500 bytes.
  EXPECT_EQ(metadataOfRecord(record().nonResident(attributeLoggedUtilityStream, makeRunList({{2, 300}}), 1500, u"$EFS")),
            inClusters);
}

TEST_F(EfsClustersTest, RefusesMissingOrOversizedMetadata) {
  EXPECT_FALSE(metadataOfRecord(record()).has_value()) << "no $LOGGED_UTILITY_STREAM";
  // The stated size alone is one byte over the limit, so the read is refused whatever the nine
  // clusters at 300 hold.
  EXPECT_FALSE(metadataOfRecord(record().nonResident(attributeLoggedUtilityStream, makeRunList({{9, 300}}),
                                                     maxEfsMetadataBytes + 1, u"$EFS"))
                   .has_value());
  Bytes overstated = metadataOf(600, 1);
  // The length field at the start of the value claims 601 bytes while only 600 are there.
  storeLittleEndian<std::uint32_t>(overstated.data(), 601);
  EXPECT_FALSE(metadataOfRecord(record().resident(attributeLoggedUtilityStream, overstated, u"$EFS")).has_value());
  // Metadata in clusters the device fails is not handed on as zeros.
  volume.write(400, metadataOf(1000, 2));
  // The sector index 2 * 400 + 1 counts two sectors per cluster, so the failure falls inside the
  // run's single cluster at 400.
  volume.makeSectorUnreadable(2 * 400 + 1);
  EXPECT_FALSE(metadataOfRecord(record().nonResident(attributeLoggedUtilityStream, makeRunList({{1, 400}}), 1000, u"$EFS"))
                   .has_value());
}

TEST_F(EfsClustersTest, ReadsTheCiphertextThroughFragmentedAndSparseRuns) {
  struct Case {
    const char* name;
    std::vector<RunSpec> runs;
  };
  const Case cases[] = {
      {"one run", {{8, 500}}},
      {"fragmented", {{3, 700}, {2, 100}, {3, 900}}},
      {"sparse in the middle", {{2, 700}, {4, 0, true}, {2, 900}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<std::byte> expected;
    for (const RunSpec& run : k.runs) {
      // A sparse run contributes zeros of its full length; any other run contributes its clusters
      // as the fake volume holds them.
      const auto part = run.sparse ? std::vector<std::byte>(run.length * fakeNtfsClusterBytes) : volume.clusterBytes(run.lcn, run.length);
      expected.insert(expected.end(), part.begin(), part.end());
    }
    const std::vector<RunExtent> runs = runExtents(makeRunList(k.runs));
    RunCiphertextSource source(testDisk().volume, runs, work);
    Bytes all(8 * fakeNtfsClusterBytes);
    ASSERT_TRUE(source.read(0, all));
    EXPECT_EQ(all, toBytes(expected));
    Bytes middle(1500);
    // The expected slice is cut from the whole read at the same offset, so a wrong mapping from
    // file offset to run shows as a mismatch in any of the three layouts.
    ASSERT_TRUE(source.read(2 * fakeNtfsClusterBytes + 100, middle));
    EXPECT_EQ(middle, Bytes(all.begin() + 2 * fakeNtfsClusterBytes + 100, all.begin() + 2 * fakeNtfsClusterBytes + 1600));
    Bytes past(fakeNtfsClusterBytes + 1);
    // Each layout totals eight clusters, so a read of one cluster plus one byte from cluster 7
    // runs one byte past the last run and must fail rather than come back short.
    EXPECT_FALSE(source.read(7 * fakeNtfsClusterBytes, past)) << "the runs end before the bytes asked for";
  }
}

TEST_F(EfsClustersTest, BuildsTheImportStreamOfAFragmentedFile) {
  // Eighty clusters: 40 at LCN 1000, 30 of hole, 10 at LCN 2000; a size of 70 clusters and 10
  // bytes ends in the first cluster of the last run.
  const std::vector<RunSpec> layout{{40, 1000}, {30, 0, true}, {10, 2000}};
  const std::vector<RunExtent> runs = runExtents(makeRunList(layout));
  const Bytes metadata = metadataOf(800, 0x33);
  const std::uint64_t size = 70 * fakeNtfsClusterBytes + 10;
  RunCiphertextSource source(testDisk().volume, runs, work);
  EfsImportStream stream(metadata, size, 512, source);
  Bytes out;
  Bytes piece(3000);
  while (const std::size_t got = stream.read(piece)) out.insert(out.end(), piece.begin(), piece.begin() + got);
  ASSERT_FALSE(stream.failed());
  // The padded size rounds 70 clusters plus 10 bytes up to the 512-byte sector given at
  // construction, so the sector holding the last 10 bytes counts whole.
  ASSERT_EQ(out.size(), efsRawStreamSize(70 * fakeNtfsClusterBytes + 512, 800));
  // The second block's data starts 64 KiB into the file (cluster 64): in
  // the hole.
  const std::size_t firstBlock = 66 + 800 + 42;
  // Past the first block's header and its 65536 data bytes, then past the second block's own
  // 512-byte header.
  const std::size_t secondData = firstBlock + 512 + 65536 + 512;
  // The block header keeps the block's file offset 16 bytes in.
  EXPECT_EQ(loadLittleEndian<std::uint64_t>(out.data() + secondData - 512 + 16), 65536u);
  Bytes firstCluster = toBytes(volume.clusterBytes(1000, 1));
  // The first block's data begins with the file's cluster 0, which the run list puts at LCN 1000.
  EXPECT_EQ(Bytes(out.begin() + firstBlock + 512, out.begin() + firstBlock + 512 + fakeNtfsClusterBytes), firstCluster);
  EXPECT_EQ(Bytes(out.begin() + secondData, out.begin() + secondData + 4096), Bytes(4096, 0));
  // The last block ends with the whole sector past the size.
  Bytes lastCluster = toBytes(volume.clusterBytes(2000, 1));  // the file's cluster 70
  EXPECT_EQ(Bytes(out.end() - 512, out.end()), Bytes(lastCluster.begin(), lastCluster.begin() + 512));
}

}  // namespace
}  // namespace orvicel::test
