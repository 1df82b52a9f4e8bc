// exFAT files saved and read by range through the installed exFAT access,
// on a small volume whose clusters each hold their own number: which
// clusters a file's bytes come from, contiguous (NoFatChain) and chained.
#include "filesystems/fat/fat_chain_access.h"
#include "filesystems/file_system/file_system.h"
#include "filesystems/exfat/exfat_file_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filesystems/exfat/exfat_entry_set.h"
#include "filesystems/filedata/chain_saver.h"
#include "filesystems/filedata/range_reader.h"
#include "filesystems/store/scan_entry_fields.h"
#include "tests/filesystems/exfat/exfat_test_volume.h"
#include "tests/filesystems/filedata/filedata_test_support.h"
#include "tests/support/no_content_checks.h"
#include "tests/support/param_names.h"

namespace orvicel::test {
namespace {

// The volume's cluster size, so the case sizes below follow it.
constexpr std::uint64_t clusterSize = TestVolume::clusterBytes;

// The bytes of a file of `size` bytes made of these clusters.
std::vector<std::byte> bytesOf(const std::vector<std::uint32_t>& clusters, std::uint64_t size) {
  // Each cluster gives `clusterSize` bytes of its own number as a byte, and the result is cut to
  // `size`. For example, clusters {50,51,52} with size 3·clusterSize−10 lose the last 10 bytes of
  // 52.
  std::vector<std::byte> bytes;
  for (const std::uint32_t cluster : clusters) bytes.insert(bytes.end(), clusterSize, static_cast<std::byte>(cluster));
  bytes.resize(static_cast<std::size_t>(size));
  return bytes;
}

struct ExfatSaveCase {
  const char* what;
  // Pairs of a cluster and the FAT value written to it before the entry is built.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> fat;  // cluster, value
  bool noFatChain;
  std::uint64_t size;
  std::vector<std::uint32_t> expectedClusters;
  // Whether the save should report a broken chain.
  bool broken;
};

// A free FAT entry (50→0) is read as the next cluster, 51. When the chain ends at 80 but the size
// needs three clusters, or hits the bad-cluster mark, the saved bytes come from consecutive
// clusters after 50 and `chainBroken` is set.
const ExfatSaveCase saveCases[] = {
    {"in one piece: its stale FAT entries are not followed", {{50, 90}, {51, 91}}, true, 3 * clusterSize - 10, {50, 51, 52}, false},
    {"in one piece across chunks", {}, true, 9 * clusterSize, {50, 51, 52, 53, 54, 55, 56, 57, 58}, false},
    {"chained: the FAT is followed", {{50, 80}, {80, 81}, {81, exfatEndOfChain}}, false, 3 * clusterSize, {50, 80, 81}, false},
    {"a free entry inside a chain means the next cluster", {{50, 0}, {51, exfatEndOfChain}}, false, 2 * clusterSize, {50, 51}, false},
    {"an end mark before the size breaks the chain", {{50, 80}, {80, exfatEndOfChain}}, false, 3 * clusterSize, {50, 51, 52}, true},
    {"the bad-cluster mark breaks the chain", {{50, 0xFFFFFFF7}}, false, 2 * clusterSize, {50, 51}, true},
};

class ExfatVolumeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every cluster from 2 to 100 holds its own number in each byte, so the saved bytes show which
    // clusters they came from.
    for (std::uint32_t cluster = 2; cluster <= 100; ++cluster) {
      const std::vector<std::byte> fill(clusterSize, static_cast<std::byte>(cluster));
      volume.writeCluster(cluster, fill);
    }
  }

  TestVolume volume;
  TestSaving saving;
  ChunkSize chunk{4 * clusterSize};
};

class ExfatFileDataTest : public ExfatVolumeTest, public ::testing::WithParamInterface<ExfatSaveCase> {
 protected:
  // Writes the case's FAT values, then builds a live entry at cluster 50 with the case's size and
  // NoFatChain flag.
  ScanEntry fileEntry(const ExfatSaveCase& file) {
    for (const auto& [cluster, value] : file.fat) volume.setFat(cluster, value);
    ScanEntry entry;
    entry.firstCluster.set(50);
    entry.size.set(file.size);
    entry.allocated = 1;
    setExfatNoFatChain(entry, file.noFatChain);
    return entry;
  }
};

TEST_P(ExfatFileDataTest, SavedBytesComeFromTheFilesClusters) {
  const ExfatSaveCase& file = GetParam();
  ScanEntry entry = fileEntry(file);
  std::vector<std::byte> memory;
  // `save` goes through `fileSystemOf` for the test disk, so the installed exFAT access picks the
  // clusters.
  const SaveOutcome outcome = fileSystemOf(testDisk().volume).save(testDisk().volume, saving.context(), std::nullopt, entry, &memory);
  EXPECT_EQ(outcome.end, SaveEnd::complete);
  EXPECT_EQ(outcome.chainBroken, file.broken);
  EXPECT_EQ(entry.endVerified, 0) << "no end was verified";
  EXPECT_EQ(memory, bytesOf(file.expectedClusters, file.size));
}

TEST_P(ExfatFileDataTest, RangeReadsAgreeWithTheSavedBytesUpToABreak) {
  const ExfatSaveCase& file = GetParam();
  const ScanEntry entry = fileEntry(file);
  const std::vector<std::byte> whole = bytesOf(file.expectedClusters, file.size);
  // Starts 7 bytes into the second cluster and reads to the end of the file.
  const std::uint64_t offset = clusterSize + 7;  // inside the second cluster, to the end
  const std::vector<std::byte> range = readChainFileRange(testDisk().volume, exfatChainAccess(), entry, offset, file.size, {});
  if (file.broken) {
    // A range read stops where the chain breaks; it never reads on blindly.
    EXPECT_LT(range.size(), file.size - offset);
    return;
  }
  EXPECT_EQ(range, std::vector<std::byte>(whole.begin() + static_cast<std::ptrdiff_t>(offset), whole.end()));
}

INSTANTIATE_TEST_SUITE_P(Files, ExfatFileDataTest, ::testing::ValuesIn(saveCases),
                         [](const auto& p) { return caseName(p.param.what); });

struct DeletedFileCase {
  const char* what;
  // Pairs of a cluster and the FAT value the delete left behind.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> links;  // FAT entries the delete left
  // Clusters marked used in the bitmap.
  std::vector<std::uint32_t> live;                              // clusters live files hold now
  bool noFatChain;
  std::vector<std::uint32_t> expectedClusters;
};

// The chain 50→80→81 is wholly consistent, so it is followed even though 51 and 52 are live.
// Without such a chain, the three clusters are taken from 50 onward, skipping live ones: {51,52}
// live gives 50,53,54. When 50 itself is live, the run is read straight.
const DeletedFileCase deletedCases[] = {
    {"a whole stale chain wins over the layout around live clusters", {{50, 80}, {80, 81}, {81, exfatEndOfChain}}, {51, 52},
     false, {50, 80, 81}},
    {"a cleared chain is read around the live clusters", {}, {51, 52}, false, {50, 53, 54}},
    {"a stale chain through a live cluster is read around them", {{50, 51}, {51, 52}, {52, exfatEndOfChain}}, {51}, false,
     {50, 52, 53}},
    {"a run in one piece left free is read straight", {}, {}, true, {50, 51, 52}},
    {"a run in one piece taken in part is read around it", {}, {52}, true, {50, 51, 53}},
    {"a file whose first cluster was taken since is read straight", {}, {50, 52}, true, {50, 51, 52}},
};

// A deleted file's entry set as the listing parses it (which decides
// whether its stale chain holds), then saved and read by range.
class DeletedExfatFile : public ExfatVolumeTest, public ::testing::WithParamInterface<DeletedFileCase> {
 protected:
  // Sets the FAT and bitmap first, because `exfatParseEntrySet` uses them to decide whether the
  // stale chain holds and records that on the entry.
  ScanEntry parsed(const DeletedFileCase& file) {
    for (const auto& [cluster, value] : file.links) volume.setFat(cluster, value);
    for (const std::uint32_t cluster : file.live) volume.markUsed(cluster);
    FolderBytes folder;
    folder.set({.name = u"gone.bin", .deleted = true, .firstCluster = 50, .size = size, .noFatChain = file.noFatChain});
    ExfatEntrySetContext context;
    context.volume = &volume.volume();
    context.checks = &noContentChecks();
    context.folder = folder.bytes();
    context.workBuffer = platform::PageMemory::allocate(exfatWorkBufferBytes(volume.volume()));
    ScanEntry entry;
    EXPECT_EQ(exfatParseEntrySet(0, entry, exfatModeFullChecks, context).outcome, ExfatSetOutcome::parsed);
    return entry;
  }

  // Three clusters less 10 bytes, so three clusters are read in every case.
  const std::uint64_t size = 3 * clusterSize - 10;
};

TEST_P(DeletedExfatFile, IsReadAlongItsStaleChainOrAroundLiveClusters) {
  const DeletedFileCase& file = GetParam();
  ScanEntry entry = parsed(file);
  const std::vector<std::byte> expected = bytesOf(file.expectedClusters, size);
  std::vector<std::byte> memory;
  const SaveOutcome outcome = fileSystemOf(testDisk().volume).save(testDisk().volume, saving.context(), std::nullopt, entry, &memory);
  EXPECT_EQ(outcome.end, SaveEnd::complete);
  EXPECT_FALSE(outcome.chainBroken);
  EXPECT_EQ(memory, expected);
  // Starts 3 bytes before the end of the first cluster, so the read crosses into the second chosen
  // cluster.
  const std::uint64_t offset = clusterSize - 3;
  EXPECT_EQ(readChainFileRange(testDisk().volume, exfatChainAccess(), entry, offset, size, {}),
            std::vector<std::byte>(expected.begin() + static_cast<std::ptrdiff_t>(offset), expected.end()));
}

INSTANTIATE_TEST_SUITE_P(Files, DeletedExfatFile, ::testing::ValuesIn(deletedCases),
                         [](const auto& p) { return caseName(p.param.what); });

}  // namespace
}  // namespace orvicel::test
