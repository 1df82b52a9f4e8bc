#include "scan/deep/deep_scan.h"

#include <gtest/gtest.h>

#include <fstream>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "disk/source_with_volume.h"
#include "scan/deep/run_reader.h"
#include "tests/filesystems/ntfs/boot_sector_builder.h"
#include "tests/support/listing_file_systems.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

constexpr std::uint32_t sectorBytes = 512;

// An image of `clusters` one-sector clusters, each sector filled with its
// number's low byte, opened as a volume with cluster 0 at sector 0.
class ScanVolume {
 public:
  explicit ScanVolume(std::uint64_t clusters) : folder_("deep-scan") {
    const auto path = folder_ / "volume.img";
    {
      std::ofstream image(path, std::ios::binary);
      std::vector<char> sector(sectorBytes);
      for (std::uint64_t n = 0; n < clusters; ++n) {
        std::fill(sector.begin(), sector.end(), static_cast<char>(n));
        image.write(sector.data(), sectorBytes);
      }
    }
    EXPECT_EQ(disk.source.openDeviceSource(test::toUtf16(path), platform::DeviceAccess::readOnly), SourceOpening::opened);
    MountedVolume& volume = disk.volume;
    volume.fsKind = FsKind::ntfs;
    test::bindFileSystemOfKind(volume);
    volume.sectorsPerCluster = 1;
    volume.bytesPerCluster = sectorBytes;
    volume.lastCluster = clusters - 1;
    volume.lastSector = clusters - 1;
    volume.volumeSectors = clusters;
  }
  SourceWithVolume disk;

 private:
  test::ScratchFolder folder_;
};

class FakeInspector final : public FreeSpaceInspector {
 public:
  std::set<std::uint64_t> used;
  std::uint64_t total = 0;  // 0: the free clusters
  std::uint64_t runLimit = 4;
  std::uint32_t extra = 0;
  bool atTotal = true;
  std::vector<FreeRun> runs;
  std::vector<std::vector<std::uint8_t>> runBytes;
  int finished = 0;
  int handedOver = 0;  // beforePause calls
  std::uint64_t lastCluster = 0;

  std::uint64_t prepare(FreeSpaceMappingProgress&) override { return total != 0 ? total : lastCluster + 1 - used.size(); }
  bool isFree(std::uint64_t cluster) const override { return used.count(cluster) == 0; }
  std::uint64_t largestRun() const override { return runLimit; }
  std::uint32_t extraSectors() const override { return extra; }
  bool stopsAtTotal() const override { return atTotal; }
  void inspectRun(const FreeRun& run) override {
    runs.push_back(run);
    runBytes.emplace_back(run.bytes.begin(), run.bytes.end());
  }
  void finish() override { ++finished; }
  void beforePause() override { ++handedOver; }
};

class FakeCarver final : public RawBufferScanner {
 public:
  std::vector<std::uint64_t> firstSectors;
  // Sectors to answer as consumed for the buffer starting at a sector; the
  // buffer's own length otherwise.
  std::map<std::uint64_t, std::uint64_t> consumedAt;
  std::function<void(std::uint64_t)> onBuffer;
  // The buffer at this sector holds a long file: its analysis reads this
  // many sectors past the buffer, one at a time and slowly, each read told
  // to the watch first.
  std::uint64_t longFileAt = ~std::uint64_t{0};
  std::uint64_t longFileReads = 0;
  std::atomic<std::uint64_t> longFileReadsDone{0};
  int finished = 0;
  std::uint64_t listed = 0;
  CarveReadWatch* watch = nullptr;

  std::uint64_t scanBuffer(std::uint64_t firstSector, std::span<const std::uint8_t> bytes) override {
    firstSectors.push_back(firstSector);
    if (onBuffer) onBuffer(firstSector);
    if (firstSector == longFileAt) analyseLongFile(firstSector + bytes.size() / sectorBytes);
    const auto special = consumedAt.find(firstSector);
    return special != consumedAt.end() ? special->second : bytes.size() / sectorBytes;
  }
  void finishScan() override { ++finished; }
  std::uint64_t itemsListed() const override { return listed; }
  void watchReads(CarveReadWatch* watching) override { watch = watching; }

 private:
  void analyseLongFile(std::uint64_t firstSectorPast) {
    for (std::uint64_t i = 0; i < longFileReads; ++i) {
      if (watch != nullptr) watch->beforeRead((firstSectorPast + i) * sectorBytes);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ++longFileReadsDone;
    }
  }
};

class RecordingEvents final : public DeepScanEvents {
 public:
  std::vector<DeepScanProgress> progress_;
  DeepScanPosition last;
  int pauses = 0;
  int resumes = 0;
  void progress(const DeepScanProgress& progress) override { progress_.push_back(progress); }
  void positionReached(const DeepScanPosition& position) override { last = position; }
  void paused() override { ++pauses; }
  void resumed() override { ++resumes; }
  void mappingFreeSpace(std::uint32_t) override {}
};

struct Scan {
  explicit Scan(std::uint64_t clusters) : volume(clusters) { inspector.lastCluster = clusters - 1; }
  DeepScanEnd run(DeepScanPosition start = {}, std::uint64_t startSector = 0) {
    DeepScanJob job{volume.disk.volume, control, inspector, carver, events, start, bootProbe, startSector, std::nullopt,
                    skipsRun};
    return runDeepScan(job);
  }
  // A new reverse scan from `fromSector` in windows of `windowClusters`.
  DeepScanEnd runBackwards(std::uint64_t fromSector, std::uint64_t windowClusters) {
    DeepScanJob job{volume.disk.volume, control, inspector, carver, events, {}, bootProbe, 0,
                    ReverseScanStart{.fromSector = fromSector, .windowBytes = windowClusters * sectorBytes}, skipsRun};
    return runDeepScan(job);
  }
  ScanVolume volume;
  ScanControl control;
  std::function<bool()> skipsRun;
  FakeInspector inspector;
  FakeCarver carver;
  RecordingEvents events;
  const NtfsBootProbe* bootProbe = nullptr;
};

std::vector<std::pair<std::uint64_t, std::uint64_t>> runsOf(const FakeInspector& inspector) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> runs;
  for (const FreeRun& run : inspector.runs) runs.emplace_back(run.firstCluster, run.clusterCount);
  return runs;
}

TEST(DeepScan, WalksTheFreeClustersInRunsAndHandsEachToTheCarver) {
  Scan scan(20);
  scan.inspector.used = {0, 1, 6, 7, 8, 15};
  EXPECT_EQ(scan.run(), DeepScanEnd::finished);
  using Runs = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
  EXPECT_EQ(runsOf(scan.inspector), (Runs{{2, 4}, {9, 4}, {13, 2}, {16, 4}}));
  EXPECT_EQ(scan.carver.firstSectors, (std::vector<std::uint64_t>{2, 9, 13, 16}));
  for (std::size_t i = 0; i < scan.inspector.runs.size(); ++i) {
    const FreeRun& run = scan.inspector.runs[i];
    for (std::uint64_t c = 0; c < run.clusterCount; ++c)
      EXPECT_EQ(scan.inspector.runBytes[i][c * sectorBytes], static_cast<std::uint8_t>(run.firstCluster + c)) << "read ahead into the right buffer";
  }
  EXPECT_EQ(scan.inspector.finished, 1);
  EXPECT_EQ(scan.carver.finished, 1);
  EXPECT_EQ(scan.events.progress_.back().percent, 100u);
  EXPECT_EQ(scan.events.last.clustersPassed, 14u);
  EXPECT_FALSE(scan.control.scanRunning.load());
}

// While the keys that skip runs are held, the runs asked about go by
// without being looked at and count as walked; the others are looked at.
TEST(DeepScan, RunsSkippedWhileTheKeysAreHeldCountAsWalked) {
  Scan scan(20);
  scan.inspector.used = {0, 1, 6, 7, 8, 15};
  int asked = 0;
  // Held for the second and third runs.
  scan.skipsRun = [&asked] {
    ++asked;
    return asked == 2 || asked == 3;
  };
  EXPECT_EQ(scan.run(), DeepScanEnd::finished);
  using Runs = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
  EXPECT_EQ(runsOf(scan.inspector), (Runs{{2, 4}, {16, 4}}));
  EXPECT_EQ(scan.carver.firstSectors, (std::vector<std::uint64_t>{2, 16}));
  EXPECT_EQ(asked, 4);
  EXPECT_EQ(scan.events.progress_.back().percent, 100u);
  EXPECT_EQ(scan.events.last.clustersPassed, 14u);
}

TEST(DeepScan, ClustersACarvedFileCoversArePassedUnreadAndTheReadAheadIsRedone) {
  Scan scan(30);
  scan.inspector.used = {12};
  scan.carver.consumedAt[0] = 4 + 9;  // a file from the first run reaches 9 clusters past it
  EXPECT_EQ(scan.run(), DeepScanEnd::finished);
  ASSERT_GE(scan.inspector.runs.size(), 2u);
  EXPECT_EQ(scan.inspector.runs[1].firstCluster, 13u) << "clusters 4-12 skipped, the used one among them too";
  EXPECT_EQ(scan.inspector.runBytes[1][0], 13) << "the run read ahead at cluster 4 was dropped";
  EXPECT_EQ(scan.events.last.clustersPassed, 30u) << "skipped clusters count in the megabytes";
}

TEST(DeepScan, TheRawCountGoesOnFromWhatTheExplorationHeldByWhatTheCarverListed) {
  Scan scan(20);
  scan.control.rawCount = 5;  // a resumed session's
  scan.carver.listed = 3;     // listed by this carver before this walk
  scan.carver.onBuffer = [&](std::uint64_t) { scan.carver.listed += 2; };
  EXPECT_EQ(scan.run(), DeepScanEnd::finished);
  EXPECT_EQ(scan.control.rawCount.load(), 5u + 2u * scan.carver.firstSectors.size());
  EXPECT_EQ(scan.events.last.clustersPassed, 20u);
  EXPECT_EQ(scan.events.progress_.back().rawCount, scan.control.rawCount.load()) << "the window is told the count";
}

TEST(DeepScan, StopsOnceTheFreeClustersItWasToldOfAreDone) {
  Scan scan(40);
  scan.inspector.total = 10;
  EXPECT_EQ(scan.run(), DeepScanEnd::finished);
  EXPECT_EQ(scan.events.last.freeClustersDone, 12u) << "whole runs of four";
  scan.inspector.atTotal = false;
  scan.inspector.runs.clear();
  EXPECT_EQ(scan.run(), DeepScanEnd::finished);
  EXPECT_EQ(scan.inspector.runs.back().firstCluster + scan.inspector.runs.back().clusterCount, 40u);
}

TEST(DeepScan, AFileSystemThatClaimsMoreClustersThanTheVolumeHoldsIsWalkedToTheVolumesEnd) {
  Scan scan(20);
  scan.volume.disk.volume.lastCluster = 1'000'000;  // a damaged boot sector's count
  scan.inspector.atTotal = false;
  EXPECT_EQ(scan.run(), DeepScanEnd::finished);
  EXPECT_EQ(scan.inspector.runs.back().firstCluster + scan.inspector.runs.back().clusterCount, 20u);
}

// 21 sectors in clusters of two: the file system counts 11 clusters, the
// last of them half past the volume's end. The walk reads the ten whole
// clusters and nothing past the volume.
TEST(DeepScan, AVolumeThatEndsInsideAClusterIsWalkedToItsLastWholeCluster) {
  Scan scan(21);
  MountedVolume& volume = scan.volume.disk.volume;
  volume.sectorsPerCluster = 2;
  volume.bytesPerCluster = 2 * sectorBytes;
  volume.lastCluster = 10;
  scan.inspector.lastCluster = 10;
  scan.inspector.atTotal = false;
  EXPECT_EQ(scan.run(), DeepScanEnd::finished);
  ASSERT_FALSE(scan.inspector.runs.empty());
  EXPECT_EQ(scan.inspector.runs.back().firstCluster + scan.inspector.runs.back().clusterCount, 10u);
  for (std::size_t i = 0; i < scan.inspector.runs.size(); ++i) {
    const FreeRun& run = scan.inspector.runs[i];
    EXPECT_EQ(scan.inspector.runBytes[i].size(), run.clusterCount * 2 * sectorBytes);
    // Each sector holds its number: the bytes are those of the run's sectors.
    EXPECT_EQ(scan.inspector.runBytes[i].front(), run.firstCluster * 2);
  }
  EXPECT_EQ(scan.events.last.clustersPassed, 10u);
}

TEST(DeepScan, ContinuesFromASavedPosition) {
  Scan scan(20);
  DeepScanPosition saved;
  saved.currentCluster = 10;
  saved.freeClustersDone = 10;
  saved.clustersPassed = 10;
  EXPECT_EQ(scan.run(saved), DeepScanEnd::finished);
  EXPECT_EQ(scan.inspector.runs.front().firstCluster, 10u);
  EXPECT_EQ(scan.events.last.clustersPassed, 20u);
}

// The start the user chose: runs begin at its cluster, the clusters before
// it count as passed (the free ones as done, so the walk still stops at
// the free total and the progress is of the whole volume).
TEST(DeepScan, ANewScanStartsAtTheSectorTheUserChose) {
  using Runs = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
  struct Case {
    std::uint64_t clusterBase;
    std::uint64_t startSector;
    Runs runs;
    std::uint64_t firstProgressPercent;
  };
  const std::vector<Case> cases{
      {0, 9, {{9, 4}, {13, 2}, {16, 4}}, 57},  // 4 of the 14 free clusters before it, then a run of 4
      {0, 16, {{16, 4}}, 100},
      {3, 2, {{2, 4}, {9, 4}, {13, 2}, {16, 1}}, 28},  // before the first cluster: from the first
      {0, 500, {}, 0},                                 // past the end: nothing left to walk
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startSector);
    Scan scan(20);
    scan.volume.disk.volume.clusterBase = c.clusterBase;
    scan.volume.disk.volume.firstDataSector = c.clusterBase;
    scan.inspector.used = {0, 1, 6, 7, 8, 15};
    EXPECT_EQ(scan.run({}, c.startSector), DeepScanEnd::finished);
    ASSERT_EQ(runsOf(scan.inspector), c.runs);
    if (!c.runs.empty()) {
      EXPECT_EQ(scan.events.progress_.front().percent, c.firstProgressPercent);
    }
  }
}

TEST(DeepScan, NothingFreeEndsAtOnceWithoutFinishing) {
  Scan scan(8);
  for (std::uint64_t c = 0; c < 8; ++c) scan.inspector.used.insert(c);
  EXPECT_EQ(scan.run(), DeepScanEnd::nothingToScan);
  EXPECT_TRUE(scan.inspector.runs.empty());
  EXPECT_EQ(scan.carver.finished, 0);
}

TEST(DeepScan, TheExtraSectorPastTheVolumesEndIsZeros) {
  Scan scan(6);
  scan.inspector.extra = 1;
  EXPECT_EQ(scan.run(), DeepScanEnd::finished);
  const std::vector<std::uint8_t>& last = scan.inspector.runBytes.back();
  ASSERT_EQ(last.size(), 3u * sectorBytes) << "two clusters and the extra sector";
  EXPECT_EQ(last[sectorBytes], 5);
  EXPECT_EQ(std::count(last.begin() + 2 * sectorBytes, last.end(), 0), sectorBytes);
  EXPECT_EQ(scan.carver.firstSectors.size(), 2u);
}

// Each sector of the test volume holds its number: a run's first byte
// tells which run a buffer holds.
std::uint8_t firstByteOf(const SectorRun& run) { return run.bytes.empty() ? 0xFF : run.bytes[0]; }

TEST(RunReader, RunsComeInTheOrderStartedWithTwoInFlightAndDroppedOnesNeverReappear) {
  ScanVolume volume(40);
  RunReader reader(volume.disk.source, sectorBytes, 4);
  reader.start(1, 2);
  reader.start(5, 9);  // clamped to the buffers' four sectors
  const SectorRun first = reader.take();
  EXPECT_EQ(first.firstSector, 1u);
  EXPECT_EQ(first.bytes.size(), 2u * sectorBytes);
  EXPECT_EQ(firstByteOf(first), 1);
  reader.start(10, 1);  // into the first run's buffer, while the second may still be read
  const SectorRun second = reader.take();
  EXPECT_EQ(second.sectors, 4u);
  EXPECT_EQ(firstByteOf(second), 5);
  EXPECT_EQ(second.bytes[4 * sectorBytes - 1], 8);
  EXPECT_EQ(firstByteOf(reader.take()), 10);

  reader.start(20, 1);
  reader.start(21, 1);
  reader.dropStarted();
  reader.start(30, 2);
  reader.start(33, 1);
  EXPECT_EQ(firstByteOf(reader.take()), 30);
  EXPECT_EQ(firstByteOf(reader.take()), 33);
}

TEST(DeepScan, APausedScanParksUntilResumedAndAnAbortEndsItUnfinished) {
  // Both ways: forward runs 0, 4, 8, 12; backwards in windows of eight 8, 12, 0, 4.
  for (const bool backwards : {false, true}) {
    for (const bool abort : {false, true}) {
      SCOPED_TRACE(std::string(backwards ? "backwards, " : "forward, ") + (abort ? "aborted in pause" : "resumed"));
      Scan scan(16);
      scan.carver.onBuffer = [&](std::uint64_t first) {
        if (first == 4 + (backwards ? 4u : 0u)) scan.control.requestPause();
      };
      std::thread user([&] {
        while (!scan.control.parkedInPause.load()) std::this_thread::yield();
        abort ? scan.control.abortEverything() : scan.control.resume();
      });
      const DeepScanEnd end = backwards ? scan.runBackwards(15, 8) : scan.run();
      user.join();
      EXPECT_EQ(end, abort ? DeepScanEnd::aborted : DeepScanEnd::finished);
      EXPECT_EQ(scan.events.pauses, 1);
      EXPECT_EQ(scan.events.resumes, abort ? 0 : 1);
      EXPECT_FALSE(scan.control.parkedInPause.load()) << "the parked mark is cleared as the scan leaves the pause";
      EXPECT_EQ(scan.carver.finished, abort ? 0 : (backwards ? 2 : 1));
      EXPECT_EQ(scan.inspector.finished, abort ? 0 : 1);
      EXPECT_EQ(scan.carver.firstSectors.size(), abort ? (backwards ? 1u : 2u) : 4u);
    }
  }
}

// F10 while a file that runs far past its run is being sized: the scan
// parks between two of the analysis's reads, long before the analysis
// would end, and the title's bytes move while it reads.
TEST(DeepScan, APauseAndTheProgressReachIntoTheAnalysisOfALongFile) {
  Scan scan(16);
  scan.carver.longFileAt = 4;
  scan.carver.longFileReads = 1'500;  // about two seconds of reads
  std::uint64_t readsWhenParked = 0;
  std::chrono::milliseconds parkedAfter{0};
  std::thread user([&] {
    while (scan.carver.longFileReadsDone.load() < 300) std::this_thread::yield();
    const auto asked = std::chrono::steady_clock::now();
    scan.control.requestPause();
    while (!scan.control.parkedInPause.load()) std::this_thread::yield();
    parkedAfter = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
    readsWhenParked = scan.carver.longFileReadsDone.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(scan.carver.longFileReadsDone.load(), readsWhenParked) << "a parked scan reads nothing";
    scan.control.resume();
  });
  EXPECT_EQ(scan.run(), DeepScanEnd::finished);
  user.join();
  EXPECT_LT(parkedAfter.count(), 250);
  EXPECT_LT(readsWhenParked, 1'000u);
  EXPECT_EQ(scan.carver.longFileReadsDone.load(), 1'500u);
  EXPECT_EQ(scan.events.pauses, 1);
  EXPECT_EQ(scan.events.resumes, 1);
  EXPECT_EQ(scan.inspector.handedOver, 1);
  EXPECT_EQ(scan.carver.watch, nullptr) << "the watch ends with the scan";
  // Shown during the analysis: bytes past the run the analysis started in.
  const auto farthest = std::max_element(scan.events.progress_.begin(), scan.events.progress_.end(),
                                         [](const auto& a, const auto& b) { return a.bytesPassed < b.bytesPassed; });
  ASSERT_NE(farthest, scan.events.progress_.end());
  EXPECT_GT(farthest->bytesPassed, 16u * sectorBytes) << "beyond every cluster the scan walks";
}

// A session is saved while the scan is parked and continues behind the
// runs walked: what the inspector still held back would never be listed.
TEST(DeepScan, TheInspectorHandsOverWhatItHoldsBeforeTheScanParks) {
  Scan scan(16);
  scan.carver.onBuffer = [&](std::uint64_t first) {
    if (first == 4) scan.control.requestPause();
  };
  int handedOverWhenParked = -1;
  std::thread saver([&] {
    while (!scan.control.parkedInPause.load()) std::this_thread::yield();
    handedOverWhenParked = scan.inspector.handedOver;
    scan.control.resume();
  });
  EXPECT_EQ(scan.run(), DeepScanEnd::finished);
  saver.join();
  EXPECT_EQ(handedOverWhenParked, 1);
  EXPECT_EQ(scan.inspector.handedOver, 1) << "only a scan that parks hands over early";
}

// Keeps what the probe found, and how many runs the carver had seen then.
class FoundPartitionsSeen final : public FoundPartitions {
 public:
  explicit FoundPartitionsSeen(const FakeCarver* carver = nullptr) : carver_(carver) {}
  void ntfsPartitionFound(const NtfsPartitionFind& find, bool physicalPosition) override {
    starts.push_back(find.startSector);
    EXPECT_TRUE(physicalPosition);
    if (carver_ != nullptr) runsBefore.push_back(carver_->firstSectors.size());
  }
  std::vector<std::uint64_t> starts;
  std::vector<std::size_t> runsBefore;

 private:
  const FakeCarver* carver_;
};

// Five sectors from sector 1000: a volume's first boot sector at 1001, the
// backup of a volume that began at 900 at 1003, and a boot sector in the
// last sector, which has no next sector to tell what it is.
std::vector<std::uint8_t> precedingSectorBytes() {
  std::vector<std::uint8_t> bytes(5 * sectorBytes, 0);
  auto first = test::ntfsBootSectorAndNext(20'000);
  test::putBootLoaderName(std::span(first).subspan(sectorBytes));
  std::copy(first.begin(), first.end(), bytes.begin() + sectorBytes);
  const auto backup = test::ntfsBootSectorAndNext(103);
  std::copy(backup.begin(), backup.begin() + sectorBytes, bytes.begin() + 3 * sectorBytes);
  std::copy(first.begin(), first.begin() + sectorBytes, bytes.begin() + 4 * sectorBytes);
  return bytes;
}

TEST(NtfsBootProbe, HandsOnEveryVolumeTheSectorsBeforeThePartitionHold) {
  const auto bytes = precedingSectorBytes();
  FoundPartitionsSeen found;
  probeSectorsForNtfsBoot({{1000, sectorBytes, bytes}, found});
  EXPECT_EQ(found.starts, (std::vector<std::uint64_t>{1001}));  // the backup's volume is too small
}

TEST(NtfsBootProbe, ThePrecedingSectorsFillTheBufferButNeverTakeSectorZero) {
  struct Case {
    std::uint64_t start;
    std::uint32_t bufferSectors;
    std::uint64_t first;
    std::uint32_t count;
  };
  const Case cases[] = {
      {0, 2048, 0, 0},
      {1, 2048, 1, 0},
      {40, 2048, 1, 39},
      {2049, 2048, 1, 2048},
      {1'000'000, 2048, 997'952, 2048},
      {40, 0, 40, 0},
  };
  for (const Case& c : cases) {
    const SectorRange range = precedingSectorRange(c.start, c.bufferSectors);
    EXPECT_EQ(range.first, c.first) << c.start;
    EXPECT_EQ(range.count, c.count) << c.start;
  }
}

TEST(NtfsBootProbe, ThePrecedingSectorsAreReadFromTheDisksStart) {
  ScanVolume disk(64);
  disk.disk.volume.clusterBase = 30;  // the attached volume does not move the read
  std::vector<std::uint8_t> buffer(4 * sectorBytes + 100);
  const PrecedingSectors sectors = readPrecedingSectors(disk.disk.source, 20, buffer);
  EXPECT_EQ(sectors.firstSector, 16u);
  EXPECT_EQ(sectors.bytesPerSector, sectorBytes);
  ASSERT_EQ(sectors.bytes.size(), 4u * sectorBytes);
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(sectors.bytes[i * sectorBytes], 16 + i);
  EXPECT_TRUE(readPrecedingSectors(disk.disk.source, 1, buffer).bytes.empty());
  EXPECT_TRUE(readPrecedingSectors(disk.disk.source, 200, buffer).bytes.empty()) << "past the disk's end";
}

TEST(NtfsBootProbe, IsDoneOnceBeforeTheFirstRunAndNotWithoutFreeClusters) {
  auto bytes = precedingSectorBytes();
  const auto backup = test::ntfsBootSectorAndNext(15'000);  // of a volume that began at 20'003 - 15'000
  std::copy(backup.begin(), backup.begin() + sectorBytes, bytes.begin() + 3 * sectorBytes);
  {
    Scan scan(12);
    FoundPartitionsSeen found(&scan.carver);
    const NtfsBootProbe probe{{20'000, sectorBytes, bytes}, found};
    scan.bootProbe = &probe;
    EXPECT_EQ(scan.run(), DeepScanEnd::finished);
    EXPECT_EQ(found.starts, (std::vector<std::uint64_t>{20'001, 5'003}));
    EXPECT_EQ(found.runsBefore, (std::vector<std::size_t>{0, 0}));
  }
  Scan full(4);
  full.inspector.used = {0, 1, 2, 3};
  FoundPartitionsSeen found;
  const NtfsBootProbe probe{{20'000, sectorBytes, bytes}, found};
  full.bootProbe = &probe;
  EXPECT_EQ(full.run(), DeepScanEnd::nothingToScan);
  EXPECT_TRUE(found.starts.empty());
}

// The clusters the inspector was handed, in the order it was handed them.
std::vector<std::uint64_t> clustersInspected(const FakeInspector& inspector) {
  std::vector<std::uint64_t> clusters;
  for (const FreeRun& run : inspector.runs)
    for (std::uint64_t c = 0; c < run.clusterCount; ++c) clusters.push_back(run.firstCluster + c);
  return clusters;
}

std::vector<std::uint64_t> sorted(std::vector<std::uint64_t> values) {
  std::sort(values.begin(), values.end());
  return values;
}

std::vector<std::uint64_t> clusterRange(std::uint64_t first, std::uint64_t end) {
  std::vector<std::uint64_t> clusters;
  for (std::uint64_t c = first; c < end; ++c) clusters.push_back(c);
  return clusters;
}

TEST(ReverseDeepScan, WalksWindowsFromTheTopDownEachForwardAndEndsWhatEachLeftOpen) {
  Scan scan(25);
  scan.inspector.used = {12};
  EXPECT_EQ(scan.runBackwards(~std::uint64_t{0}, 10), DeepScanEnd::finished);
  // Windows [15, 25), [5, 15), [0, 5), runs of at most four clusters.
  EXPECT_EQ(scan.carver.firstSectors, (std::vector<std::uint64_t>{15, 19, 23, 5, 9, 13, 0, 4}));
  for (std::size_t i = 0; i < scan.inspector.runs.size(); ++i) {
    const FreeRun& run = scan.inspector.runs[i];
    EXPECT_EQ(scan.inspector.runBytes[i][0], static_cast<std::uint8_t>(run.firstCluster)) << "read into the right buffer";
  }
  EXPECT_EQ(sorted(clustersInspected(scan.inspector)), sorted([] {
              auto all = clusterRange(0, 25);
              all.erase(all.begin() + 12);
              return all;
            }()))
      << "every free cluster once, the volume's last ones included";
  EXPECT_EQ(scan.carver.finished, 3) << "what a window leaves open ends at its top";
  EXPECT_EQ(scan.inspector.finished, 1);
  ASSERT_FALSE(scan.events.progress_.empty());
  for (std::size_t i = 1; i < scan.events.progress_.size(); ++i)
    EXPECT_GE(scan.events.progress_[i].percent, scan.events.progress_[i - 1].percent);
  EXPECT_EQ(scan.events.progress_.back().percent, 100u);
  EXPECT_EQ(scan.events.last.clustersPassed, 24u);
  ASSERT_TRUE(scan.events.last.reverse.has_value());
  EXPECT_EQ(scan.events.last.reverse->windowsDone, 3u);
  EXPECT_EQ(scan.events.last.reverse->windowCount, 3u);
}

TEST(ReverseDeepScan, TheStartSectorsClusterIsTheFirstWalkedAndNothingAboveIt) {
  struct Case {
    std::uint64_t from;
    std::uint64_t window;
    std::vector<std::uint64_t> windowStarts;  // the first run of each window
    std::uint32_t windowCount;
  };
  const std::vector<Case> cases{
      {25, 10, {16, 6, 0}, 3},      // [16, 26), [6, 16), [0, 6)
      {9, 10, {0}, 1},              // a start below one window: one window from 0
      {0, 10, {0}, 1},              // sector 0 alone
      {39, 40, {0}, 1},             // the last sector, one window of the whole volume
      {1000, 40, {0}, 1},           // past the volume: from its last sector
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    Scan scan(40);
    scan.inspector.runLimit = 100;
    EXPECT_EQ(scan.runBackwards(c.from, c.window), DeepScanEnd::finished);
    EXPECT_EQ(scan.carver.firstSectors, c.windowStarts);
    const std::vector<std::uint64_t> walked = clustersInspected(scan.inspector);
    ASSERT_FALSE(walked.empty());
    EXPECT_EQ(*std::max_element(walked.begin(), walked.end()), std::min<std::uint64_t>(c.from, 39));
    EXPECT_EQ(walked.size(), std::min<std::uint64_t>(c.from, 39) + 1) << "each cluster once";
    EXPECT_EQ(scan.events.last.reverse->windowCount, c.windowCount);
  }
}

TEST(ReverseDeepScan, AStartInFrontOfTheClustersWalksNothingAndDividesByNoWindowCount) {
  Scan scan(20);
  scan.volume.disk.volume.clusterBase = 8;
  scan.volume.disk.volume.firstDataSector = 8;
  EXPECT_EQ(scan.runBackwards(5, 10), DeepScanEnd::finished);
  EXPECT_TRUE(scan.carver.firstSectors.empty());
  EXPECT_EQ(scan.inspector.finished, 1);
}

TEST(ReverseDeepScan, WindowsFollowTheClustersOfAVolumeWhoseClustersBeginLater) {
  Scan scan(48);
  MountedVolume& volume = scan.volume.disk.volume;
  volume.clusterBase = 8;  // 20 clusters of two sectors behind 8 reserved sectors
  volume.firstDataSector = 8;
  volume.sectorsPerCluster = 2;
  volume.bytesPerCluster = 2 * sectorBytes;
  volume.lastCluster = 19;
  scan.inspector.lastCluster = 19;
  scan.inspector.runLimit = 100;
  // From sector 27, the second sector of cluster 9, in windows of 4 clusters.
  DeepScanJob job{volume, scan.control, scan.inspector, scan.carver, scan.events, {}, nullptr, 0,
                  ReverseScanStart{.fromSector = 27, .windowBytes = 4 * 2 * sectorBytes}};
  EXPECT_EQ(runDeepScan(job), DeepScanEnd::finished);
  EXPECT_EQ(scan.carver.firstSectors, (std::vector<std::uint64_t>{8 + 6 * 2, 8 + 2 * 2, 8}));
  EXPECT_EQ(runsOf(scan.inspector), (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{6, 4}, {2, 4}, {0, 2}}));
}

TEST(ReverseDeepScan, AFileRunningOnIntoTheWindowAboveSkipsNothingThere) {
  Scan scan(30);
  scan.carver.consumedAt[14] = 4 + 20;  // from the second run of window [10, 20) far into [20, 30)
  EXPECT_EQ(scan.runBackwards(29, 10), DeepScanEnd::finished);
  EXPECT_EQ(scan.carver.firstSectors, (std::vector<std::uint64_t>{20, 24, 28, 10, 14, 0, 4, 8}))
      << "the skip ends with its window; the window below is walked whole";
}

TEST(ReverseDeepScan, ASessionSavedInAWindowGoesOnThereAndThenBelow) {
  // Stopped after the first run of the second window, as a save would.
  Scan first(25);
  first.carver.onBuffer = [&](std::uint64_t sector) {
    if (sector == 5) first.control.abortEverything();
  };
  EXPECT_EQ(first.runBackwards(24, 10), DeepScanEnd::aborted);
  const DeepScanPosition saved = first.events.last;
  ASSERT_TRUE(saved.reverse.has_value());
  EXPECT_EQ(saved.currentCluster, 9u);
  EXPECT_EQ(saved.reverse->windowFirst, 5u);
  EXPECT_EQ(saved.reverse->windowEnd, 15u);
  EXPECT_EQ(saved.reverse->windowsDone, 1u);

  Scan second(25);
  EXPECT_EQ(second.run(saved), DeepScanEnd::finished);
  EXPECT_EQ(second.carver.firstSectors, (std::vector<std::uint64_t>{9, 13, 0, 4}));
  std::vector<std::uint64_t> both = clustersInspected(first.inspector);
  const std::vector<std::uint64_t> rest = clustersInspected(second.inspector);
  both.insert(both.end(), rest.begin(), rest.end());
  EXPECT_EQ(sorted(both), clusterRange(0, 25)) << "nothing missed, nothing walked twice";
  EXPECT_EQ(second.events.last.reverse->windowsDone, 3u);
  EXPECT_EQ(second.events.progress_.back().percent, 100u);
}

TEST(ReverseDeepScan, ASavedPositionThatDoesNotFitTheVolumeIsTakenAsFarAsItFits) {
  struct Case {
    const char* name;
    ReverseScanPosition reverse;
    std::uint64_t currentCluster;
  };
  const std::vector<Case> cases{
      {"window past the volume", {.windowFirst = 1000, .windowEnd = ~std::uint64_t{0}, .windowBytes = 10 * sectorBytes}, 5},
      {"window upside down", {.windowFirst = 15, .windowEnd = 3, .windowBytes = 10 * sectorBytes}, 0},
      {"no window size", {.windowFirst = 10, .windowEnd = 20, .windowBytes = 0, .windowsDone = 7, .windowCount = 2}, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scan scan(20);
    DeepScanPosition start{.currentCluster = c.currentCluster, .reverse = c.reverse};
    EXPECT_EQ(scan.run(start), DeepScanEnd::finished);
    for (const std::uint64_t cluster : clustersInspected(scan.inspector)) EXPECT_LT(cluster, 20u);
    EXPECT_LE(scan.events.progress_.empty() ? 100u : scan.events.progress_.back().percent, 100u);
  }
}

}  // namespace
}  // namespace orvicel
