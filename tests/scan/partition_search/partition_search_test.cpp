// The partition search's parts that need no fixture disk: the sector tests,
// the found list's room and duplicates, and how the search answers Stop,
// Pause and a list that fills up.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/little_endian.h"
#include "scan/partition_search/found_partition_list.h"
#include "scan/partition_search/partition_search.h"
#include "scan/partition_search/sector_leads.h"
#include "tests/disk/partitions/memory_disk.h"
#include "tests/filesystems/ntfs/record_builder.h"
#include "tests/scan/partition_search/recording_search_events.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

using namespace std::chrono_literals;

// Copies the text's bytes as they stand, with no terminator; the caller keeps at + text.size()
// inside the sector.
void putText(std::vector<std::uint8_t>& sector, std::size_t at, std::string_view text) {
  std::memcpy(sector.data() + at, text.data(), text.size());
}
// Each UTF-16 unit takes two little-endian bytes from `at` on, so u"$Bitmap" at 0xF2 fills bytes
// 0xF2 through 0xFF.
void putUtf16(std::vector<std::uint8_t>& sector, std::size_t at, std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) storeLittleEndian<std::uint16_t>(&sector[at + 2 * i], text[i]);
}
// Fills only the fields the lead check reads, each relative to the superblock's start `at`: 2 in
// both 32-bit size fields at 0x18 and 0x1C, the 0xEF53 magic at 0x38 and the group number at 0x5A.
void putExtSuperblock(std::vector<std::uint8_t>& sector, std::size_t at, std::uint16_t group) {
  storeLittleEndian<std::uint32_t>(&sector[at + 0x18], 2);
  storeLittleEndian<std::uint32_t>(&sector[at + 0x1C], 2);
  storeLittleEndian<std::uint16_t>(&sector[at + 0x38], 0xEF53);
  storeLittleEndian<std::uint16_t>(&sector[at + 0x5A], group);
}

// One row of the lead table: the sector size, a function that writes into an already zeroed
// sector, and the lead sectorLead must give for it.
struct LeadCase {
  const char* what;
  std::size_t sectorBytes;
  void (*make)(std::vector<std::uint8_t>&);
  SectorLead lead;
};

// The rows mark what counts as a trace: an ext superblock only for group 0, and in a 4 KiB sector
// only 1024 bytes in, not at 0. A $Bitmap name counts whether it lies whole at 0xF2 or as "$Bi"
// there and "tmap" at 0x108, while another system file's name gives none.
TEST(SectorLeads, TellEachTraceOfAVolume) {
  const LeadCase cases[] = {
      {"zeros", 512, [](std::vector<std::uint8_t>&) {}, SectorLead::none},
      {"boot signature", 512, [](auto& s) { s[510] = 0x55, s[511] = 0xAA; }, SectorLead::bootSignature},
      {"boot signature, 4 KiB sector", 4096, [](auto& s) { s[510] = 0x55, s[511] = 0xAA; }, SectorLead::bootSignature},
      {"first ext superblock", 512, [](auto& s) { putExtSuperblock(s, 0, 0); }, SectorLead::extSuperblock},
      {"backup ext superblock of group 3", 512, [](auto& s) { putExtSuperblock(s, 0, 3); }, SectorLead::none},
      {"ext superblock 1 KiB into a 4 KiB sector", 4096, [](auto& s) { putExtSuperblock(s, 1024, 0); },
       SectorLead::extSuperblock},
      {"ext superblock at 0 of a 4 KiB sector", 4096, [](auto& s) { putExtSuperblock(s, 0, 0); }, SectorLead::none},
      {"ext magic with unequal block sizes", 512,
       [](auto& s) {
         putExtSuperblock(s, 0, 0);
         // Makes the second size field 3 against the first's 2, and equal sizes are what the row
         // expects to matter.
         s[0x1C] = 3;
       },
       SectorLead::none},
      {"ReiserFS", 512, [](auto& s) { putText(s, 0x34, "ReIsErFs"); }, SectorLead::reiserSuperblock},
      {"$Bitmap record", 1024,
       [](auto& s) {
         putText(s, 0, "FILE0");
         putUtf16(s, 0xF2, u"$Bitmap");
       },
       SectorLead::ntfsBitmapRecord},
      {"$Bitmap split between both places", 512,
       [](auto& s) {
         putText(s, 0, "FILE0");
         putUtf16(s, 0xF2, u"$Bi");
         putUtf16(s, 0x102 + 6, u"tmap");
       },
       SectorLead::ntfsBitmapRecord},
      {"another system file's record", 512,
       [](auto& s) {
         putText(s, 0, "FILE0");
         putUtf16(s, 0xF2, u"$Boot");
       },
       SectorLead::none},
  };
  for (const LeadCase& c : cases) {
    // A fresh zeroed vector per row, so "zeros" needs no writes and each row's bytes are its own.
    std::vector<std::uint8_t> sector(c.sectorBytes);
    c.make(sector);
    EXPECT_EQ(sectorLead(sector), c.lead) << c.what;
  }
}

// Sets only start, size and file system name; every other field keeps its default.
VolumeRecord volumeAt(std::uint64_t start, std::uint64_t sectors, std::u16string_view fs) {
  VolumeRecord record;
  record.startSector.set(start);
  record.sectorCount.set(sectors);
  record.fileSystemName.set(fs);
  return record;
}

// A find repeats when start and file system name match, whatever its size: 2048/999/FAT32 is
// already listed, 2048/NTFS is new. A zero-sector volume is refused as empty and not counted,
// leaving 2.
TEST(FoundPartitionList, ListsAVolumeOnceAndAVolumeMadeOverItsStartToo) {
  FoundPartitionList list;
  EXPECT_EQ(list.add(volumeAt(2048, 100, u"FAT32")), FoundListing::added);
  EXPECT_EQ(list.add(volumeAt(2048, 100, u"FAT32")), FoundListing::alreadyListed);
  EXPECT_EQ(list.add(volumeAt(2048, 999, u"FAT32")), FoundListing::alreadyListed);
  EXPECT_EQ(list.add(volumeAt(2048, 500, u"NTFS")), FoundListing::added);
  EXPECT_EQ(list.add(volumeAt(4096, 0, u"NTFS")), FoundListing::empty);
  EXPECT_EQ(list.size(), 2u);
}

// Starts 1 to capacity are all distinct, so each is added and only the next add hits the limit,
// leaving the size unchanged.
TEST(FoundPartitionList, StopsAtItsRoom) {
  FoundPartitionList list;
  for (std::uint64_t i = 0; i < FoundPartitionList::capacity; ++i)
    ASSERT_EQ(list.add(volumeAt(i + 1, 10, u"NTFS")), FoundListing::added);
  EXPECT_EQ(list.add(volumeAt(999'999, 10, u"NTFS")), FoundListing::full);
  EXPECT_EQ(list.size(), FoundPartitionList::capacity);
}

// A disk whose reads take time, as a slow drive's do.
class SlowDisk : public DiskSectors {
 public:
  SlowDisk(std::uint64_t sectors, std::chrono::milliseconds perRead) : sectors_(sectors), perRead_(perRead) {}
  std::uint32_t sectorBytes() const override { return 512; }
  std::uint64_t sectorCount() const override { return sectors_; }
  // Ignores where and how much is asked, counts the call, waits perRead_ and hands back zeros,
  // never failing. `reads` is atomic because the worker thread bumps it while the test thread
  // reads it.
  bool read(std::uint64_t, std::uint32_t, std::span<std::uint8_t> out) override {
    ++reads;
    std::this_thread::sleep_for(perRead_);
    std::fill(out.begin(), out.end(), 0);
    return true;
  }
  std::atomic<int> reads{0};

 private:
  std::uint64_t sectors_;
  std::chrono::milliseconds perRead_;
};

// Polls every 5 ms; false means the limit passed with the worker still running, so callers still
// join it afterwards.
bool finishesWithin(const PartitionSearchWorker& worker, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!worker.finished()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// 64 KiB is 128 sectors of 512 bytes per read.
PartitionSearchSetup smallChunks() {
  PartitionSearchSetup setup;
  setup.chunkBytes = 64 * 1024;
  return setup;
}

TEST(PartitionSearchControl, CloseEndsTheSearchWithinASecond) {
  SlowDisk disk(std::uint64_t{1} << 24, 20ms);  // 8 GiB: minutes at this pace
  test::RecordingSearchEvents events;
  PartitionSearchControl control;
  PartitionSearch search(disk, smallChunks(), events, control);
  PartitionSearchWorker worker(search);
  worker.start();
  std::this_thread::sleep_for(200ms);
  // Stop comes 200 ms in, far short of the whole disk, so the single end event must be stopped,
  // and within a second.
  control.requestStop();
  EXPECT_TRUE(finishesWithin(worker, 1000ms));
  worker.join();
  EXPECT_EQ(events.ends, (std::vector<PartitionSearchEnd>{PartitionSearchEnd::stopped}));
}

TEST(PartitionSearchControl, PauseHoldsTheSearchUntilResumed) {
  SlowDisk disk(8192, 0ms);
  test::RecordingSearchEvents events;
  PartitionSearchControl control;
  // Paused before start: 200 ms later no read has been made.
  control.setPaused(true);
  PartitionSearch search(disk, smallChunks(), events, control);
  PartitionSearchWorker worker(search);
  worker.start();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(disk.reads.load(), 0);
  EXPECT_FALSE(worker.finished());
  // A snapshot taken while it waits is whole.
  EXPECT_EQ(search.snapshot().position, 0u);
  // Once resumed it reads all 8192 sectors: position ends at the disk's end with the tail pass
  // done.
  control.setPaused(false);
  EXPECT_TRUE(finishesWithin(worker, 5000ms));
  worker.join();
  EXPECT_EQ(events.ends, (std::vector<PartitionSearchEnd>{PartitionSearchEnd::finished}));
  EXPECT_EQ(search.snapshot().position, 8192u);
  EXPECT_TRUE(search.snapshot().tailPassDone);
}

TEST(PartitionSearchControl, NextEndsTheSearchWhereItStood) {
  SlowDisk disk(std::uint64_t{1} << 24, 1ms);
  test::RecordingSearchEvents events;
  PartitionSearchControl control;
  PartitionSearch search(disk, smallChunks(), events, control);
  PartitionSearchWorker worker(search);
  worker.start();
  // Past the tail pass (160 reads), into the pass over every sector: waited
  // for, not slept for, since a loaded machine can take longer.
  const auto until = std::chrono::steady_clock::now() + 30s;
  while (search.snapshot().position == 0 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
  // Position above 0 means the sector pass is under way, so Next ends the search inside the disk,
  // reporting next.
  control.requestNext();
  ASSERT_TRUE(finishesWithin(worker, 1000ms));
  worker.join();
  const PartitionSearchState state = search.snapshot();
  EXPECT_EQ(events.ends, (std::vector<PartitionSearchEnd>{PartitionSearchEnd::next}));
  EXPECT_GT(state.position, 0u);
  EXPECT_LT(state.position, disk.sectorCount());
}

// Sector s of the disk is sector s mod `period` of `pattern`.
class RepeatingDisk : public DiskSectors {
 public:
  RepeatingDisk(std::vector<std::uint8_t> pattern, std::uint64_t sectors)
      : pattern_(std::move(pattern)), sectors_(sectors) {}
  std::uint32_t sectorBytes() const override { return 512; }
  std::uint64_t sectorCount() const override { return sectors_; }
  bool read(std::uint64_t first, std::uint32_t count, std::span<std::uint8_t> out) override {
    // Sector s maps to s mod period, e.g. with period 256 sector 300 reads pattern sector 44; the
    // pattern must hold at least one whole sector.
    const std::uint64_t period = pattern_.size() / 512;
    for (std::uint32_t i = 0; i < count; ++i)
      std::memcpy(out.data() + std::size_t{i} * 512, pattern_.data() + (first + i) % period * 512, 512);
    return true;
  }

 private:
  std::vector<std::uint8_t> pattern_;
  std::uint64_t sectors_;
};

// Copy k of the pattern starts a volume at k × 256. The disk holds capacity + 40 copies, so the
// list fills at copy capacity − 1, and the forty later volumes must bring one full report, not
// forty.
TEST(PartitionSearch, AFullListStopsTakingFindsAndSaysSoOnce) {
  // The first 256 sectors of a FAT16 volume (boot sector, FATs, root
  // folder), over and over: more volumes than the list has room for.
  const std::vector<std::uint8_t> image = test::readFileBytes(test::fixtureImage("search-ebr-lost"));
  // 2048 sectors of 512 bytes: the fixture's volume starts 1 MiB in.
  constexpr std::size_t volumeStart = 2048 * 512;
  constexpr std::size_t period = 256;
  ASSERT_GE(image.size(), volumeStart + period * 512);
  std::vector<std::uint8_t> pattern(image.begin() + volumeStart, image.begin() + volumeStart + period * 512);
  RepeatingDisk disk(std::move(pattern), (FoundPartitionList::capacity + 40) * period);
  test::RecordingSearchEvents events;
  PartitionSearchControl control;
  PartitionSearch search(disk, {}, events, control);
  EXPECT_EQ(search.run(), PartitionSearchEnd::finished);
  EXPECT_EQ(search.snapshot().found.size(), FoundPartitionList::capacity);
  EXPECT_EQ(events.fullReports, 1);
  EXPECT_EQ(search.snapshot().found.back().startSector.get(), (FoundPartitionList::capacity - 1) * period);
}

// A disk of zeros but for the sectors a test writes.
class SparseSectors : public DiskSectors {
 public:
  explicit SparseSectors(std::uint64_t sectors) : sectors_(sectors) {}
  std::uint32_t sectorBytes() const override { return 512; }
  std::uint64_t sectorCount() const override { return sectors_; }
  // Zeros first, then each written sector in [first, first + count) over them; lower_bound starts
  // at the first written sector at or after `first`. E.g. first 100, count 8, sector 103 written:
  // it lands 3 × 512 bytes into out.
  bool read(std::uint64_t first, std::uint32_t count, std::span<std::uint8_t> out) override {
    std::fill(out.begin(), out.end(), 0);
    for (auto at = written_.lower_bound(first); at != written_.end() && at->first < first + count; ++at)
      std::memcpy(out.data() + (at->first - first) * 512, at->second.data(), 512);
    return true;
  }
  // Splits the bytes into 512-byte sectors stored one map entry each, so the length is expected to
  // be a multiple of 512.
  void writeSectors(std::uint64_t sector, std::span<const std::uint8_t> bytes) {
    for (std::size_t at = 0; at < bytes.size(); at += 512)
      written_[sector + at / 512].assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                         bytes.begin() + static_cast<std::ptrdiff_t>(at + 512));
  }

 private:
  std::uint64_t sectors_;
  std::map<std::uint64_t, std::vector<std::uint8_t>> written_;
};

// Restores a deep search at `position` with the tail pass not done and no finds, and expects it to
// run to the end.
PartitionSearchState searchFrom(DiskSectors& disk, std::uint64_t position) {
  test::RecordingSearchEvents events;
  PartitionSearchControl control;
  PartitionSearch search(disk, {}, events, control);
  search.restore({.depth = PartitionSearchDepth::deep, .position = position, .tailPassDone = false, .found = {}});
  EXPECT_EQ(search.run(), PartitionSearchEnd::finished);
  return search.snapshot();
}

// A volume whose boot sectors are both gone is met through its $Bitmap's
// record, wherever its MFT lies: Windows puts it 3 GiB in (cluster 786,432
// of 4 KiB), mkntfs 16 KiB in or at cluster 2.
TEST(PartitionSearch, AVolumeWithoutBootSectorsIsFoundAndSizedByItsBitmapRecord) {
  struct Case {
    const char* made;
    std::uint64_t mftCluster;
    std::uint32_t clusterBytes;
    std::uint64_t bitmapBytes;  // 8 clusters a byte
  };
  for (const Case c : {Case{"Windows", 786'432, 4096, 100'000}, Case{"mkntfs", 4, 4096, 800},
                       Case{"mkntfs, 64 KiB clusters", 2, 65536, 800}}) {
    const std::uint64_t volumeStart = 2048;
    const std::uint64_t clusterSectors = c.clusterBytes / 512;
    // Windows: 2048 + 786,432 × 8 = 6,293,504 and 100,000 × 8 × 8 = 6,400,000 sectors; 64 KiB
    // clusters: 2048 + 2 × 128 = 2304 and 800 × 8 × 128 = 819,200 sectors.
    const std::uint64_t mftAt = volumeStart + c.mftCluster * clusterSectors;
    const std::uint64_t volumeSectors = c.bitmapBytes * 8 * clusterSectors;
    SparseSectors disk(volumeStart + volumeSectors + 2048);
    disk.writeSectors(mftAt, test::mftFirstRecords({.mftCluster = c.mftCluster, .mirrorCluster = c.mftCluster + 64,
                                                    .clusterBytes = c.clusterBytes, .bitmapBytes = c.bitmapBytes}));
    test::RecordingSearchEvents events;
    PartitionSearchControl control;
    PartitionSearchSetup setup;
    // Only sectors mftAt + 1 to mftAt + 100 are searched, and the disk holds nothing but the MFT
    // records, so start and size must come from the $Bitmap record.
    setup.stopAfterSector = mftAt + 100;
    PartitionSearch search(disk, setup, events, control);
    search.restore({.depth = PartitionSearchDepth::deep, .position = mftAt + 1, .tailPassDone = true, .found = {}});
    search.run();
    const PartitionSearchState state = search.snapshot();
    ASSERT_EQ(state.found.size(), 1u) << c.made;
    const VolumeRecord& found = state.found[0];
    EXPECT_EQ(found.startSector.get(), volumeStart) << c.made;
    EXPECT_EQ(found.sectorCount.get(), volumeSectors) << c.made;
    EXPECT_EQ(found.fileSystemName.get(), u"NTFS") << c.made;
    EXPECT_EQ(found.bytesPerSector.get(), 512u) << c.made;
    EXPECT_EQ(found.foundThroughMft.get(), 1u) << c.made;
    // Neither boot sector holds: the volume is listed, marked damaged.
    EXPECT_EQ(found.damaged.get(), 1u) << c.made;
  }
}

TEST(PartitionSearch, ABitmapRecordTooNearTheDiskStartImpliesNoVolume) {
  SparseSectors disk(200'000);
  disk.writeSectors(5000, test::RecordBuilder(1024, 6)
                              .standardInformation()
                              .fileName(u"$Bitmap")
                              .nonResident(0x80, test::makeRunList({{1, 100}}), 800)
                              .build());
  // The record lies only 5000 sectors into the disk, and the search must list nothing from it.
  EXPECT_TRUE(searchFrom(disk, 0).found.empty());
}

TEST(PartitionSearch, ADiskWithoutSectorsIsNotSearched) {
  test::MemoryDisk disk(0);
  test::RecordingSearchEvents events;
  PartitionSearchControl control;
  PartitionSearch search(disk, {}, events, control);
  // With no sectors there is nothing to read: the end is unreadable and no find is listed.
  EXPECT_EQ(search.run(), PartitionSearchEnd::unreadable);
  EXPECT_TRUE(search.snapshot().found.empty());
}

}  // namespace
}  // namespace orvicel
