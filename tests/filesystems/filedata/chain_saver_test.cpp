// Saving FAT file data into files and buffers: chains followed, deleted
// files read contiguously, broken chains read again from the start, and
// what the device fails passed on as counted zeros.
#include "filesystems/file_system/file_system.h"
#include "filesystems/filedata/chain_saver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/allocation_map.h"
#include "filesystems/fat/fat_chain.h"
#include "tests/support/test_disk.h"
#include "filesystems/fat/fat_status.h"
#include "filesystems/filedata/chain_access.h"
#include "filesystems/filedata/content_matcher.h"
#include "filesystems/filedata/recovery_hooks.h"
#include "filesystems/store/scan_entry_codes.h"
#include "tests/filesystems/filedata/fake_fat_volume.h"
#include "tests/filesystems/filedata/filedata_test_support.h"
#include "tests/support/listing_file_systems.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {
namespace {

// The tables below use this as a FAT value that makes the save report the chain broken.
constexpr std::uint32_t brokenMark = 0x0FFFFFF9;  // above the end-of-chain bound

class ChainSaverTest : public ::testing::Test {
 protected:
  // Saves into scratch/name with the writer in use and keeps the outcome in `last`. Returns the
  // file's bytes, or nullopt when no file remains at the path.
  std::optional<std::vector<std::byte>> saveToFile(ScanEntry& entry, const char* name = "out.bin") {
    const auto path = scratch / name;
    const SavingContext context{.writer = *writerInUse, .carved = saving.carved};
    last = fileSystemOf(testDisk().volume).save(testDisk().volume, context, RecoveryOutput{recovery, toUtf16(path)}, entry, nullptr);
    if (!std::filesystem::exists(path)) return std::nullopt;
    return fileBytes(path);
  }

  // Saves to a buffer with no output file; the buffer is returned whatever the outcome.
  std::vector<std::byte> saveToMemory(ScanEntry& entry) {
    std::vector<std::byte> memory;
    last = fileSystemOf(testDisk().volume).save(testDisk().volume, saving.context(), std::nullopt, entry, &memory);
    return memory;
  }

  RecordingEvents diskEvents;
  // Built after diskEvents, which it is given, and so destroyed before it.
  ScopedEvents scopedDiskEvents{diskEvents};
  RecordingSavingEvents events;
  TestSaving saving;
  RecoveryRun recovery{events};  // a fresh run for every test
  // A test can point this at its own writer, which must stay alive until that test's last save.
  ChunkWriter* writerInUse = &saving.writer;
  FakeFatVolume volume;
  ScratchFolder scratch{"filedata-save"};
  SaveOutcome last;
};

// One row of the save table: FAT values set before the save and cleared after, the entry's first
// cluster, size and deleted flag, the clusters whose bytes the output must hold in order, and
// whether the chain is reported broken.
struct SaveCase {
  const char* name;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> fat;  // cluster, value
  std::uint32_t first;
  std::uint64_t size;
  bool deleted;
  std::vector<std::uint32_t> expectedClusters;
  bool broken;
};

// Rules shown by the rows. The size, not the chain end, decides how many clusters are read. A 0
// entry goes on to cluster+1 (11 to 12). A broken chain (bad value, short chain, successor 5000)
// is read again contiguously from the first cluster. A loop is followed until the size is used up.
// A deleted file is read contiguously but passes over live clusters: with 11, 12 and 14 live it
// reads 10, 13, 15, 16.
const SaveCase saveCases[] = {
    {"two clusters, the chain going on", {{10, 20}, {20, 30}, {30, fatEndOfChain}}, 10, 2 * fakeClusterBytes, false, {10, 20}, false},
    {"two and a half clusters", {{10, 20}, {20, 30}, {30, fatEndOfChain}}, 10, 2 * fakeClusterBytes + fakeClusterBytes / 2, false, {10, 20, 30}, false},
    {"runs across chunks", {{10, 11}, {11, 12}, {12, 13}, {13, 40}, {40, 41}, {41, 42}, {42, fatEndOfChain}},
     10, 7 * fakeClusterBytes - 100, false, {10, 11, 12, 13, 40, 41, 42}, false},
    {"a free entry in the chain means the next cluster", {{10, 11}, {11, 0}, {12, fatEndOfChain}},
     10, 3 * fakeClusterBytes, false, {10, 11, 12}, false},
    {"a value above the bound breaks the chain", {{10, 20}, {20, brokenMark}}, 10, 4 * fakeClusterBytes, false, {10, 11, 12, 13}, true},
    {"a chain shorter than the size is broken", {{10, 20}, {20, fatEndOfChain}}, 10, 3 * fakeClusterBytes, false, {10, 11, 12}, true},
    {"a successor beyond the volume breaks the chain", {{10, 5000}}, 10, 2 * fakeClusterBytes, false, {10, 11}, true},
    {"a looping chain ends at the size", {{10, 11}, {11, 10}}, 10, 5 * fakeClusterBytes, false, {10, 11, 10, 11, 10}, false},
    {"a deleted file is read contiguously", {}, 10, 2 * fakeClusterBytes + 1, true, {10, 11, 12}, false},
    {"a deleted file passes over the clusters live files hold", {{11, 12}, {12, fatEndOfChain}, {14, fatEndOfChain}},
     10, 3 * fakeClusterBytes + 1, true, {10, 13, 15, 16}, false},
    {"a deleted file written over since is read straight on", {{10, 11}, {11, 12}, {12, fatEndOfChain}},
     10, 2 * fakeClusterBytes + 1, true, {10, 11, 12}, false},
    {"a deleted empty file", {}, 0, 0, true, {}, false},
};

TEST_F(ChainSaverTest, FilesAndBuffersHoldExactlyTheFilesBytes) {
  // Held for the whole loop; with chunks of two clusters, the seven-cluster row is written across
  // several chunks.
  const ChunkSize chunk(2 * fakeClusterBytes);
  for (const SaveCase& sc : saveCases) {
    SCOPED_TRACE(sc.name);
    // FAT values are set for each case and reset to 0 at the end, so no case sees another case's
    // chain.
    for (const auto& [cluster, value] : sc.fat) volume.setFat(cluster, value);
    // The listed clusters' contents joined together and cut to the size.
    const std::vector<std::byte> expected = volume.clusterBytes(sc.expectedClusters, sc.size);

    ScanEntry toFile = fatFile(sc.first, sc.size, sc.deleted);
    const auto written = saveToFile(toFile);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, expected);
    EXPECT_EQ(last.end, SaveEnd::complete);
    EXPECT_EQ(last.chainBroken, sc.broken);
    EXPECT_EQ(toFile.endVerified, 0) << "no end was verified";
    // Only a live file whose chain held is marked allocated.
    EXPECT_EQ(toFile.allocated, sc.broken || sc.deleted ? 0 : 1);

    ScanEntry toMemory = fatFile(sc.first, sc.size, sc.deleted);
    EXPECT_EQ(saveToMemory(toMemory), expected);
    // bytesPassed counts the bytes handed to the buffer, which equals the size for every row.
    EXPECT_EQ(last.bytesPassed, sc.size);

    // Removed so that the next case's save doesn't find the name taken and write a numbered
    // variant instead.
    std::filesystem::remove(scratch / "out.bin");
    for (const auto& [cluster, value] : sc.fat) volume.setFat(cluster, 0);
  }
}

TEST_F(ChainSaverTest, AFileWhoseChainBrokeIsNoLongerShownWhole) {
  // Clusters 11 and 12, which the contiguous reading takes, belong to others.
  volume.chain({10, 20});
  volume.setFat(20, brokenMark);
  // Cluster 20 carries the broken mark, so saving reads 10, 11, 12 contiguously. The map marks all
  // of them used, so afterwards the entry's status falls below entryStatusFullyFree.
  AllocationMap& map = testDisk().volume.allocationMap;
  // The map belongs to the shared test disk, so it is released at the end.
  ASSERT_EQ(map.allocate(256 / 2), 1);
  for (const std::uint32_t used : {10u, 11u, 12u, 20u}) allocMapMark(map, used, clusterUsed);

  ScanEntry entry = fatFile(10, 3 * fakeClusterBytes);
  EXPECT_EQ(fatFreeClusterPercent(testDisk().volume, entry), entryStatusFullyFree) << "a live file with its chain is whole";
  saveToMemory(entry);
  ASSERT_TRUE(last.chainBroken);
  EXPECT_LT(fatFreeClusterPercent(testDisk().volume, entry), entryStatusFullyFree);

  map.release();
}

// A write that doesn't fit writes nothing. After 8 bytes, 3 more don't fit the 10-byte buffer, so
// byte 8 stays 0. After rewind, all 10 bytes fit again.
TEST(MemoryCursor, NeverWritesPastItsBuffer) {
  std::vector<std::byte> buffer(10);
  MemoryCursor cursor(buffer);
  const std::vector<std::byte> eight(8, std::byte{1});
  EXPECT_TRUE(cursor.write(eight));
  EXPECT_FALSE(cursor.write(std::vector<std::byte>(3, std::byte{2})));
  EXPECT_EQ(cursor.used(), 8u);
  EXPECT_EQ(buffer[8], std::byte{0});
  cursor.rewind();
  EXPECT_TRUE(cursor.write(std::vector<std::byte>(10, std::byte{3})));
}

// Join mode puts both saves into joined.bin. The second file's chain 20, 21, bad breaks and is
// read again as 20, 21, 22; that restart must keep the first file's bytes, and second.bin is never
// made.
TEST_F(ChainSaverTest, ABrokenChainInJoinModeKeepsTheFilesJoinedBeforeIt) {
  recovery.options.joinMode = true;
  volume.chain({10, 11});
  volume.setFat(20, 21);
  volume.setFat(21, brokenMark);
  ScanEntry first = fatFile(10, 2 * fakeClusterBytes);
  ScanEntry second = fatFile(20, 3 * fakeClusterBytes);
  (void)saveToFile(first, "joined.bin");
  (void)saveToFile(second, "second.bin");
  EXPECT_TRUE(last.chainBroken);
  (void)recovery.joinFile.close();

  std::vector<std::byte> expected = volume.clusterBytes({10, 11}, 2 * fakeClusterBytes);
  const auto secondBytes = volume.clusterBytes({20, 21, 22}, 3 * fakeClusterBytes);
  expected.insert(expected.end(), secondBytes.begin(), secondBytes.end());
  EXPECT_EQ(fileBytes(scratch / "joined.bin"), expected);
  EXPECT_FALSE(std::filesystem::exists(scratch / "second.bin"));
}

// Takes one chunk after the file was restarted, then no more.
class OneChunkAfterRestart : public SinkChunkWriter {
 public:
  bool restartFile(const ChunkDestination& to) override {
    // Records that saving began the file again.
    restarted_ = true;
    return SinkChunkWriter::restartFile(to);
  }
  bool writeRecoveredChunk(const ChunkDestination& to, std::span<const std::byte> chunk, std::uint64_t size) override {
    // The post-increment compares the old count, so after a restart the first write passes (0) and
    // the second is refused (1).
    if (restarted_ && writesAfterRestart_++ == 1) return false;
    return SinkChunkWriter::writeRecoveredChunk(to, chunk, size);
  }

 private:
  bool restarted_ = false;
  int writesAfterRestart_ = 0;
};

// With chunks of one cluster, the first pass writes 10 and 11 and then finds the chain broken.
// After the restart, 10 is written and 11 is refused. The output keeps only cluster 10, and
// bytesWritten counts one cluster, not the first pass as well.
TEST_F(ChainSaverTest, ARestartedOutputIsCutBackSoNoBytesOfTheFirstPassRemain) {
  const ChunkSize chunk(fakeClusterBytes);
  OneChunkAfterRestart writer;
  writerInUse = &writer;
  volume.setFat(10, 11);
  volume.setFat(11, brokenMark);
  ScanEntry entry = fatFile(10, 3 * fakeClusterBytes);
  EXPECT_EQ(saveToFile(entry), volume.clusterBytes({10}, fakeClusterBytes));
  EXPECT_EQ(last.end, SaveEnd::writerEnded);
  EXPECT_DOUBLE_EQ(recovery.bytesWritten, static_cast<double>(fakeClusterBytes));
}

TEST_F(ChainSaverTest, UnreadableSectorsBecomeCountedZeros) {
  const ChunkSize chunk(fakeClusterBytes);
  // The deleted file is read contiguously 10-13. Cluster 12 fails, so its bytes are zeros, counted
  // in unreadableBytes, and reported once at offset two clusters with a length of one cluster.
  volume.makeUnreadable(12);
  ScanEntry entry = fatFile(10, 4 * fakeClusterBytes, true);
  const auto written = saveToFile(entry);
  std::vector<std::byte> expected = volume.clusterBytes({10, 11, 12, 13}, 4 * fakeClusterBytes);
  std::fill(expected.begin() + 2 * fakeClusterBytes, expected.begin() + 3 * fakeClusterBytes, std::byte{0});
  EXPECT_EQ(written, expected);
  EXPECT_EQ(last.unreadableBytes, fakeClusterBytes);
  EXPECT_EQ(events.unreadable, (std::vector<RecordingSavingEvents::Unreadable>{{2 * fakeClusterBytes, fakeClusterBytes}}));
}

// The thread's buffer is reused from file to file: what one file left in it
// never stands in for bytes of the next that the device failed.
TEST_F(ChainSaverTest, AReusedBufferNeverLendsItsLastFileToTheNext) {
  // One chunk holds a whole file. The first file leaves 40-43 in the buffer, and the second file's
  // failed cluster 12, at the place 42 had, must still come out as zeros.
  const ChunkSize chunk(4 * fakeClusterBytes);
  ScanEntry first = fatFile(40, 4 * fakeClusterBytes, true);
  EXPECT_EQ(saveToMemory(first), volume.clusterBytes({40, 41, 42, 43}, 4 * fakeClusterBytes));
  volume.makeUnreadable(12);
  ScanEntry second = fatFile(10, 4 * fakeClusterBytes, true);
  std::vector<std::byte> expected = volume.clusterBytes({10, 11, 12, 13}, 4 * fakeClusterBytes);
  std::fill(expected.begin() + 2 * fakeClusterBytes, expected.begin() + 3 * fakeClusterBytes, std::byte{0});
  EXPECT_EQ(saveToFile(second, "second.bin"), expected);
}

// A size field can claim more than the volume holds (damaged, or a
// deleted file's tail past the end): the output ends where the volume's data
// clusters end, and says that it was cut short.
TEST_F(ChainSaverTest, OutputEndsWithTheVolumeWhateverTheSizeClaims) {
  const ChunkSize chunk(2 * fakeClusterBytes);
  const std::uint64_t volumeBytes = volumeDataBytes(testDisk().volume);
  const std::uint64_t lastCluster = testDisk().volume.lastCluster;
  struct Case {
    const char* name;
    std::uint32_t first;
    std::uint64_t size;
    bool deleted;
    std::uint64_t expectedBytes;
  };
  // Lengths run from the first cluster to lastCluster inclusive: starting at 10 gives lastCluster
  // - 9 clusters. From 250 the file takes 250 and 251, passes over live 252 and 253, and goes on
  // from 254, giving lastCluster - 251 clusters.
  const Case cases[] = {
      {"a deleted file whose tail lies past the volume", 254, 4 * fakeClusterBytes, true, (lastCluster - 253) * fakeClusterBytes},
      {"a deleted file of size 0xFFFFFFFF", 10, 0xFFFFFFFF, true, (lastCluster - 9) * fakeClusterBytes},
      {"an existing file of size 0xFFFFFFFF", 10, 0xFFFFFFFF, false, (lastCluster - 9) * fakeClusterBytes},
      {"an existing file whose size has the high bits set", 10, 0xFFFFFFFFFFFFFFFF, false, (lastCluster - 9) * fakeClusterBytes},
      {"a deleted file starting beyond the volume", 5000, fakeClusterBytes, true, 0},
      {"a deleted file passing live clusters runs out of free ones", 250, 100 * fakeClusterBytes, true, (lastCluster - 251) * fakeClusterBytes},
  };
  // Existing files at 10 break after 11 and are read on contiguously to the volume's end.
  volume.chain({10, 11});
  volume.chain({252, 253});
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ScanEntry toFile = fatFile(k.first, k.size, k.deleted);
    const auto written = saveToFile(toFile);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->size(), k.expectedBytes);
    EXPECT_LE(written->size(), volumeBytes);
    EXPECT_EQ(last.end, SaveEnd::dataEnded);
    EXPECT_EQ(last.unreadableBytes, 0u) << "nothing outside the volume is passed off as data";

    ScanEntry toMemory = fatFile(k.first, k.size, k.deleted);
    EXPECT_EQ(saveToMemory(toMemory).size(), k.expectedBytes) << "a buffer holds the bytes read";
    EXPECT_EQ(last.end, SaveEnd::dataEnded);
    std::filesystem::remove(scratch / "out.bin");
  }
}

// Data clusters start at 2, so lastCluster 11 gives 10 clusters × 4096 bytes and lastCluster 1
// gives 0. A near-maximal lastCluster gives the all-ones value rather than wrapping.
TEST(VolumeDataBytes, AreTheDataClustersAndSaturateWithoutAnEnd) {
  MountedVolume volume;
  volume.bytesPerCluster = 4096;
  volume.lastCluster = 1;
  EXPECT_EQ(volumeDataBytes(volume), 0u) << "no data cluster";
  volume.lastCluster = 11;
  EXPECT_EQ(volumeDataBytes(volume), 10u * 4096);
  volume.lastCluster = ~std::uint64_t{0} - 1;  // a raw layout without an end
  EXPECT_EQ(volumeDataBytes(volume), ~std::uint64_t{0});
}

// An aborted file is no file: its output is removed.
TEST_F(ChainSaverTest, AbortEndsTheFileBeforeItsNextRead) {
  recovery.abortSaving = true;
  // With abortSaving already set, the save must end before any read, so the disk's read count
  // stays unchanged and no output file remains.
  const int readsBefore = volume.disk->reads.load();
  ScanEntry entry = fatFile(10, 2 * fakeClusterBytes, true);
  EXPECT_EQ(saveToFile(entry), std::nullopt);
  EXPECT_EQ(last.end, SaveEnd::stopped);
  EXPECT_EQ(volume.disk->reads.load(), readsBefore);
}

TEST_F(ChainSaverTest, ASkippedFileStillCountsWholeForTheOverallProgress) {
  // The skip flag is taken and cleared. The outcome is skipped, yet the whole three-cluster size
  // is added to bytesWritten.
  recovery.skipCurrentFile = true;
  ScanEntry entry = fatFile(10, 3 * fakeClusterBytes, true);
  (void)saveToFile(entry);
  EXPECT_EQ(last.end, SaveEnd::skipped);
  EXPECT_DOUBLE_EQ(recovery.bytesWritten, static_cast<double>(3 * fakeClusterBytes));
  EXPECT_FALSE(recovery.skipCurrentFile.load());
}

TEST_F(ChainSaverTest, ABlockedDuplicateIsSkippedNotWrittenButMovesTheProgress) {
  // With blockDuplicates on, an existing out.bin ends the save as nameTaken with nothing passed,
  // but the file's size still moves the progress.
  recovery.options.blockDuplicates = true;
  std::ofstream(scratch / "out.bin") << "old";
  ScanEntry entry = fatFile(10, 3 * fakeClusterBytes, true);
  (void)saveToFile(entry);
  EXPECT_EQ(last.end, SaveEnd::nameTaken);
  EXPECT_EQ(last.bytesPassed, 0u);
  EXPECT_DOUBLE_EQ(recovery.bytesWritten, static_cast<double>(3 * fakeClusterBytes));
}

TEST_F(ChainSaverTest, TheSavingDialogShowsTheNameMade) {
  // Without blocking, the taken name gets the numbered variant out[001].bin, and the dialog text
  // is at most 80 characters.
  std::ofstream(scratch / "out.bin") << "old";
  ScanEntry entry = fatFile(10, fakeClusterBytes, true);
  (void)saveToFile(entry);
  const std::u16string& made = recovery.madeName;
  EXPECT_TRUE(made.ends_with(u"out[001].bin"));
  ASSERT_EQ(events.shown.size(), 1u);
  EXPECT_LE(events.shown[0].size(), 80u);
  EXPECT_EQ(events.shown[0].substr(0, 2), made.substr(0, 2));  // a shortened path keeps its root
}

TEST_F(ChainSaverTest, EntriesNothingHereReadsAreReportedNotSaved) {
  // A carved entry is reported as notSaved and leaves no file. A volume rebound as unrecognised
  // does the same, so notSaved is reported twice.
  ScanEntry carved = fatFile(10, fakeClusterBytes);
  carved.kind = entryKindCarved;
  EXPECT_EQ(saveToFile(carved), std::nullopt) << "no empty file stands for it";
  EXPECT_EQ(last.end, SaveEnd::notSaved);

  testDisk().volume.fsKind = FsKind::unrecognised;  // a plain cluster space has no chains
  test::bindFileSystemOfKind(testDisk().volume);
  ScanEntry exfat = fatFile(10, fakeClusterBytes);
  EXPECT_EQ(saveToFile(exfat), std::nullopt);
  EXPECT_EQ(last.end, SaveEnd::notSaved);
  EXPECT_EQ(events.notSavedCount, 2);
}

// Collects the bytes it is fed, empties them on restartFile, and reports the stop and limit
// settings the test sets.
class RecordingMatcher : public ContentMatcher {
 public:
  bool stopRequested() const override { return stop; }
  std::optional<std::uint64_t> perFileByteLimit() const override { return limit; }
  void restartFile() override {
    ++restarts;
    fed.clear();
  }
  bool feed(std::span<const std::byte> bytes) override {
    fed.insert(fed.end(), bytes.begin(), bytes.end());
    return true;
  }

  bool stop = false;
  std::optional<std::uint64_t> limit;
  int restarts = 0;
  std::vector<std::byte> fed;
};

TEST_F(ChainSaverTest, TheSearchIsFedUpToItsPerFileLimit) {
  RecordingMatcher matcher;
  // For the two-cluster file 10, 30, the save feeds exactly 1500 bytes taken from 10 and then 30,
  // with one restartFile call.
  matcher.limit = 1500;
  volume.chain({10, 30});
  ScanEntry entry = fatFile(10, 2 * fakeClusterBytes);
  EXPECT_EQ(fileSystemOf(testDisk().volume).save(testDisk().volume, saving.context(&matcher), std::nullopt, entry, nullptr).bytesPassed, 1500u);
  EXPECT_EQ(matcher.fed, volume.clusterBytes({10, 30}, 1500));
  EXPECT_EQ(matcher.restarts, 1);

  matcher.stop = true;
  EXPECT_EQ(fileSystemOf(testDisk().volume).save(testDisk().volume, saving.context(&matcher), std::nullopt, entry, nullptr).end, SaveEnd::stopped);
}

// An exFAT access as the exFAT reader will give it: a file marked
// contiguous runs on from cluster to cluster whatever its FAT entries say.
class ContiguousExfatAccess : public ChainAccess {
 public:
  std::uint64_t endOfChainBound() const override { return 0xFFFFFFF8; }
  std::uint64_t clusterBound() const override { return 0xFFFFFFFF; }
  bool followsChain(const ScanEntry&) const override { return true; }
  std::uint64_t successor(const MountedVolume&, const ScanEntry&, std::uint64_t cluster, FreeEntryRule,
                          UnchainedLayout&) const override {
    // Every successor is the next cluster, so the file is read as one run.
    return cluster + 1;
  }
  ReadOutcome readFileClusters(const MountedVolume&, const ScanEntry&, std::uint64_t cluster, std::uint32_t count, std::uint64_t bytesLeft,
                       std::span<std::byte> buffer, SectorReadInfo& info) const override {
    // Records each bytesLeft it is asked with, then reads count*2 sectors from sector cluster*2,
    // cut to the 512-byte sectors bytesLeft still needs.
    bytesLeftAsked.push_back(bytesLeft);
    const std::uint64_t sectors = std::min<std::uint64_t>(count * 2, (bytesLeft + 511) / 512);
    return testDisk().source.readSectors(cluster * 2, buffer, static_cast<std::uint32_t>(sectors), &info);
  }

  bool holdsCluster(const MountedVolume&, std::uint64_t) const override { return false; }
  std::uint64_t dataSize(const ScanEntry& entry) const override { return entry.size.get(); }
  OutputFileFacts outputFacts(const ScanEntry&) const override { return {}; }

  // Mutable because readFileClusters is const.
  mutable std::vector<std::uint64_t> bytesLeftAsked;
};

TEST_F(ChainSaverTest, AContiguousExfatFileIsExactlyItsSizeAcrossChunks) {
  const ChunkSize chunk(2 * fakeClusterBytes);
  ContiguousExfatAccess access;
  testDisk().volume.fsKind = FsKind::exfat;
  test::bindFileSystemOfKind(testDisk().volume);
  ScanEntry entry = fatFile(10, 5 * fakeClusterBytes + 7, true);  // exFAT reads every file along its chain, deleted or not
  std::vector<std::byte> memory;
  (void)saveChainFile(testDisk().volume, &access, saving.context(), std::nullopt, entry, &memory);
  EXPECT_EQ(memory, volume.clusterBytes({10, 11, 12, 13, 14, 15}, 5 * fakeClusterBytes + 7));
  // Chunks of two clusters over 5 clusters + 7 bytes give three reads, asked with 5c+7, 3c+7 and
  // c+7. Each read takes two clusters off, and the last reads only the bytes left.
  EXPECT_EQ(access.bytesLeftAsked, (std::vector<std::uint64_t>{5 * fakeClusterBytes + 7, 3 * fakeClusterBytes + 7, fakeClusterBytes + 7}));
}

}  // namespace
}  // namespace orvicel::test
