// The MFT pass on hand-made MFTs: chunks, Skip and Abort, run lists that
// end early, records bigger than a cluster, the records met in a window of
// sectors, and the results it is handed as all it reaches of the scan.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "disk/disk_source.h"
#include "disk/mount.h"
#include "tests/support/test_disk.h"
#include "filesystems/ntfs/attributes.h"
#include "filesystems/ntfs/folders/mft_pass.h"
#include "filesystems/ntfs/record_parser.h"
#include "filesystems/store/scan_entry_list.h"
#include "tests/filesystems/ntfs/folders/ntfs_test_lists.h"
#include "tests/filesystems/ntfs/record_builder.h"
#include "tests/filesystems/ntfs/sparse_disk.h"

namespace orvicel::test {
namespace {

// 65,536 sectors of 512 bytes; with 4,096-byte clusters, lastCluster below comes to 65,536 / 8 - 1
// = 8,191.
constexpr std::uint64_t diskSectors = 1 << 16;

// An MFT of `records` records of `recordBytes` on clusters of
// `clusterBytes`, stored in the runs given; every record is a file.
struct HandMadeMft {
  // Builds the geometry a mounted volume would carry, plus one LCN for each MFT cluster, which
  // putBytes and sectorOf use to place records where the runs put them.
  HandMadeMft(std::uint32_t recordBytes, std::uint32_t clusterBytes, std::initializer_list<RunSpec> runs)
      : runList(makeRunList(runs)) {
    // Its own geometry, read through the test's source, on which the disk opens.
    volume.source = &testDisk().source;
    volume.bytesPerCluster = clusterBytes;
    volume.sectorsPerCluster = clusterBytes / 512;
    volume.mftRecordBytes = recordBytes;
    volume.mftRecordSectors = recordBytes / 512;
    // A record larger than a cluster gives 0 records per cluster: 1,024 on 4,096 gives 4, while
    // 4,096 on 2,048 gives 0.
    volume.mftRecordsPerCluster = recordBytes <= clusterBytes ? clusterBytes / recordBytes : 0;
    volume.lastCluster = diskSectors / volume.sectorsPerCluster - 1;
    volume.mftRunList = runList;
    std::uint64_t vcn = 0;
    for (const RunSpec& run : runs) {
      // One entry per cluster in run order, so an index into clusterLcn is a VCN; clusters of a
      // sparse run map to LCN 0.
      for (std::uint64_t c = 0; c < run.length; ++c) clusterLcn.push_back(run.sparse ? 0 : run.lcn + c);
      vcn += run.length;
    }
  }

  // Stores record `number` (a file, deleted unless in use) where the runs
  // put it.
  void putFile(std::uint32_t number, bool inUse = true) {
    const std::uint8_t data[3] = {1, 2, 3};
    const auto record = RecordBuilder(volume.mftRecordBytes, number, inUse)
                            .standardInformation()
                            .fileName(u"file", 5, 3)
                            .resident(attributeData, data)
                            .build();
    putBytes(number, record);
  }
  // Each 512-byte block is mapped through clusterLcn on its own, so a record that crosses runs is
  // split over both. For example, record 4 of 4,096 bytes on 2,048-byte clusters starts at byte
  // 16,384 (VCN 8), and its block at byte 18,432 falls in VCN 9. A record past the runs makes
  // clusterLcn.at throw std::out_of_range.
  void putBytes(std::uint32_t number, std::span<const std::uint8_t> record) {
    const std::uint64_t byte = std::uint64_t{number} * volume.mftRecordBytes;
    for (std::uint64_t at = 0; at < record.size(); at += 512) {
      const std::uint64_t cluster = clusterLcn.at(static_cast<std::size_t>((byte + at) / volume.bytesPerCluster));
      const std::uint64_t sector = cluster * volume.sectorsPerCluster + ((byte + at) % volume.bytesPerCluster) / 512;
      disk.put(sector, record.subspan(static_cast<std::size_t>(at), 512));
    }
  }
  // Gives the sector of the record's first block only. For 1,024-byte records on 4,096-byte
  // clusters, record 5 is byte 5,120: VCN 1 at offset 1,024, so sector LCN × 8 + 2.
  std::uint64_t sectorOf(std::uint32_t number) const {
    const std::uint64_t byte = std::uint64_t{number} * volume.mftRecordBytes;
    return clusterLcn.at(static_cast<std::size_t>(byte / volume.bytesPerCluster)) * volume.sectorsPerCluster +
           (byte % volume.bytesPerCluster) / 512;
  }

  SparseDisk disk{diskSectors};
  MountedVolume volume;
  std::vector<std::uint8_t> runList;
  std::vector<std::uint64_t> clusterLcn;
};

// Sets Skip (or Abort) as the n-th piece is about to be read.
class StopAtPiece final : public MftPassEvents {
 public:
  StopAtPiece(ScanControl& control, int piece, bool abort) : control_(control), piece_(piece), abort_(abort) {}
  // pieces_ is incremented before the comparison, so it is at least 1 there. A piece number of 0
  // therefore never matches, and the pass runs to its end.
  void readingSector(std::uint64_t) override {
    if (++pieces_ != piece_) return;
    // mftExploreNow is the Skip flag; Abort sets it as well as abortAll.
    control_.mftExploreNow = true;
    if (abort_) control_.abortAll = true;
  }
  // Keeps every report so that tests can check the last one is 1,000 per mille.
  void progress(unsigned perMille) override { progress_.push_back(perMille); }
  std::vector<unsigned> progress_;

 private:
  ScanControl& control_;
  int pieces_ = 0;
  int piece_;
  bool abort_;
};

class MftPassTest : public ::testing::Test {
 protected:
  // Each test opens disk 0 through openDisk; closing it here lets the next test open it again.
  void TearDown() override { testDisk().source.closeSource(); }
  static void openDisk() {
    // Mounts disk 0 with kindOnly and no file system kind. ASSERT_TRUE inside a helper returns
    // only from the helper.
    ASSERT_TRUE(mountVolume(testDisk().volume, {.where = {.diskIndex = 0}, .kind = FsKind::none, .load = MountLoad::kindOnly}).mounted);
  }
  // Reads each EntryList record under entryListLock and keeps its MFT record number, in list
  // order.
  std::vector<std::uint64_t> numbersListed() {
    std::vector<std::uint64_t> numbers;
    const std::lock_guard guard(lists.lists.entryListLock);
    for (std::uint64_t i = 0; i < scanEntryCount(lists.lists.entryList); ++i) {
      numbers.push_back(readScanEntry(lists.lists.entryList, i).mftRecord.get());
    }
    return numbers;
  }

  NtfsTestLists lists;
  // The exploration's own flags and counters, which mftRecordResults() hands to the pass.
  ScanControl& control = lists.exploration.control;
};

TEST_F(MftPassTest, EveryRecordOfAFragmentedMftIsReadWithItsSector) {
  HandMadeMft mft(1024, 4096, {{2, 100}, {1, 300}, {2, 50}});
  for (std::uint32_t n = 0; n < 20; ++n) {
    if (n != 7) mft.putFile(n);
  }
  openDisk();
  StopAtPiece events(control, 0, false);
  // chunkBytes 8,192 is two 4,096-byte clusters, so each chunk holds 8 records of 1,024 bytes.
  EXPECT_EQ(readMftPass(mft.volume, lists.exploration.mftRecordResults(), events, {.chunkBytes = 8192}), MftPassEnd::completed);
  const auto numbers = numbersListed();
  ASSERT_EQ(numbers.size(), 19u) << "record 7 is empty";
  // Record 7 was never written, so index 7 holds record 8.
  EXPECT_EQ(numbers[7], 8u);
  EXPECT_EQ(control.mftEntryCount.load(), 19u);
  // For the same reason, entry 10 is record 11.
  EXPECT_EQ(lists.entry(10).sector.get(), mft.sectorOf(11)) << "record 11 lies in the third run";
  EXPECT_EQ(events.progress_.back(), 1000u);
}

TEST_F(MftPassTest, ARecordTornByACrashIsListedWithItsNameAsDamaged) {
  HandMadeMft mft(1024, 4096, {{2, 100}});
  mft.putFile(0);
  const std::vector<std::uint8_t> value(600, 'v');
  auto torn = RecordBuilder(1024, 1)
                  .standardInformation()
                  .fileName(u"half-written.doc", 5, 600)
                  .resident(attributeData, value)
                  .build();
  // Byte 1,022 lies in the last two bytes of the record's second 512-byte block.
  torn[1022] ^= 0x55;  // the second block's check value is another write's
  mft.putBytes(1, torn);
  openDisk();
  StopAtPiece events(control, 0, false);
  ASSERT_EQ(readMftPass(mft.volume, lists.exploration.mftRecordResults(), events, {}), MftPassEnd::completed);
  // The torn record is listed in its place beside the sound one, not dropped.
  ASSERT_EQ(numbersListed(), (std::vector<std::uint64_t>{0, 1}));
  const ScanEntry entry = lists.entry(1);
  EXPECT_EQ(lists.lists.lostNames.find(entry.name.get()), std::u16string_view(u"half-written.doc"));
  EXPECT_EQ(entry.size.get(), 600u);
  EXPECT_EQ(entry.status, entryStatusNotComputable);
}

TEST_F(MftPassTest, SkipKeepsWhatWasReadAndAbortKeepsNothingOfTheChunk) {
  struct Case {
    int piece;
    bool abort;
    MftPassEnd end;
    std::size_t entries;
  };
  // With 8-record chunks: Skip at piece 1 comes before anything is kept. Skip at piece 2 keeps the
  // first chunk's 8 records. Abort at piece 2 also leaves those 8 but nothing of the chunk being
  // read. Piece 0 never fires, so all 20 are read.
  for (const Case c : {Case{1, false, MftPassEnd::skipped, 0}, Case{2, false, MftPassEnd::skipped, 8},
                       Case{2, true, MftPassEnd::aborted, 8}, Case{0, false, MftPassEnd::completed, 20}}) {
    // Fresh lists and flags for each case, so one case's entries and set flags do not carry into
    // the next.
    NtfsTestLists fresh;
    ScanControl& flags = fresh.exploration.control;
    HandMadeMft mft(1024, 4096, {{5, 100}});
    for (std::uint32_t n = 0; n < 20; ++n) mft.putFile(n);
    openDisk();
    StopAtPiece events(flags, c.piece, c.abort);
    EXPECT_EQ(readMftPass(mft.volume, fresh.exploration.mftRecordResults(), events, {.chunkBytes = 8192}), c.end) << c.piece;
    EXPECT_EQ(scanEntryCount(fresh.lists.entryList), c.entries) << c.piece << " " << c.abort;
    // openDisk reopens the disk in every case, so it is closed here before the next case.
    testDisk().source.closeSource();
  }
}

TEST_F(MftPassTest, AnAbortOfAnEarlierExplorationDoesNotEndTheNextPass) {
  HandMadeMft mft(1024, 4096, {{5, 100}});
  for (std::uint32_t n = 0; n < 20; ++n) mft.putFile(n);
  openDisk();
  // Both flags are left set, as an earlier exploration would leave them. The pass is expected to
  // complete after resetForMftPass.
  control.abortAll = true;
  control.mftExploreNow = true;
  resetForMftPass(control);
  StopAtPiece events(control, 0, false);
  EXPECT_EQ(readMftPass(mft.volume, lists.exploration.mftRecordResults(), events, {.chunkBytes = 8192}), MftPassEnd::completed);
  EXPECT_EQ(numbersListed().size(), 20u);
}

TEST_F(MftPassTest, ARunAtLcnZeroEndsTheRunsThatAreRead) {
  // The second run is at LCN 0. Records 0 to 7 fill the first run's two clusters, and nothing is
  // written to the second run.
  HandMadeMft mft(1024, 4096, {{2, 100}, {2, 0}});
  for (std::uint32_t n = 0; n < 8; ++n) mft.putFile(n);
  openDisk();
  StopAtPiece events(control, 0, false);
  EXPECT_EQ(readMftPass(mft.volume, lists.exploration.mftRecordResults(), events), MftPassEnd::completed);
  EXPECT_EQ(numbersListed().size(), 8u);
  // Progress still ends at 1,000 per mille, though the second run is not read.
  EXPECT_EQ(events.progress_.back(), 1000u);
}

TEST_F(MftPassTest, RecordsBiggerThanAClusterFillAChunkOfHalfAsManyRecords) {
  // Each record takes two 2,048-byte clusters, so 9 records fill 18 clusters, split 9 and 9.
  HandMadeMft mft(4096, 2048, {{9, 100}, {9, 400}});  // record 4 straddles the two runs
  for (std::uint32_t n = 0; n < 9; ++n) mft.putFile(n);
  openDisk();
  StopAtPiece skip(control, 2, false);
  // chunkBytes 16,384 is 8 clusters, or 4 records; Skip at the second piece keeps only the first
  // chunk.
  EXPECT_EQ(readMftPass(mft.volume, lists.exploration.mftRecordResults(), skip, {.chunkBytes = 8 * 2048}), MftPassEnd::skipped);
  EXPECT_EQ(numbersListed().size(), 4u) << "8 clusters of 2,048 bytes hold 4 records";

  // A second pass over the same open disk with fresh lists reads all 9 records, including record
  // 4, which crosses the runs.
  NtfsTestLists whole;
  ScanControl& flags = whole.exploration.control;
  StopAtPiece none(flags, 0, false);
  EXPECT_EQ(readMftPass(mft.volume, whole.exploration.mftRecordResults(), none, {.chunkBytes = 8 * 2048}), MftPassEnd::completed);
  EXPECT_EQ(scanEntryCount(whole.lists.entryList), 9u);
}

TEST_F(MftPassTest, ThePassReadsAndCountsOnlyThroughTheResultsItIsHanded) {
  HandMadeMft mft(1024, 4096, {{2, 100}});
  // n % 4 == 0 leaves records 0 and 4 deleted.
  for (std::uint32_t n = 0; n < 8; ++n) mft.putFile(n, n % 4 != 0);
  openDisk();
  std::atomic<bool> abort{false};
  std::atomic<bool> exploreNow{false};
  std::atomic<std::uint64_t> records{0};
  std::atomic<std::uint64_t> lost{0};
  // The test's own flags and counters, separate from the exploration's control, are the only ones
  // the pass is given.
  const MftRecordResults results(lists.folders, abort, exploreNow, records, lost);
  control.abortAll = true;  // the exploration's own flag, which the pass was not handed
  StopAtPiece events(control, 0, false);
  EXPECT_EQ(readMftPass(mft.volume, results, events), MftPassEnd::completed);
  EXPECT_EQ(records.load(), 8u);
  EXPECT_EQ(lost.load(), 2u) << "records 0 and 4 are deleted";
  // The exploration's counters stay at 0 because the pass was handed other ones.
  EXPECT_EQ(control.mftEntryCount.load(), 0u);
  EXPECT_EQ(control.lostCount.load(), 0u);
  // indexedCount is read with entryListLock held.
  const std::lock_guard guard(lists.lists.entryListLock);
  EXPECT_EQ(lists.folders.indexedCount(), 8u) << "the parent index is built";
}

TEST_F(MftPassTest, WithoutMftRunsNothingIsRead) {
  HandMadeMft mft(1024, 4096, {{2, 100}});
  // With the run list emptied, the pass ends as noMft.
  mft.volume.mftRunList.clear();
  openDisk();
  StopAtPiece events(control, 0, false);
  EXPECT_EQ(readMftPass(mft.volume, lists.exploration.mftRecordResults(), events), MftPassEnd::noMft);
}

}  // namespace
}  // namespace orvicel::test
