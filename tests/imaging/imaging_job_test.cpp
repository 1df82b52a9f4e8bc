// The imaging job over an in-memory disk with faults: the image compared
// sector by sector with the disk, the skip modes, a device that goes away,
// a target that fails, pause and abort, and the writer working while the
// next chunk is read.
#include "imaging/imaging_job.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "disk/disk_source.h"
#include "platform/utf.h"
#include "tests/disk/fake_device.h"
#include "tests/support/test_disk.h"

namespace orvicel {
namespace {

using test::FakeDisk;
using test::testDisk;

constexpr std::uint32_t sectorBytes = 512;
constexpr std::uint64_t diskSectors = 10'000;  // two whole chunks of 4,096 sectors and a remainder
constexpr std::uint64_t chunkSectors = 4096;

// The image in memory; writes at or past `failFrom` fail with `failError`.
class MemorySink final : public ImageSink {
 public:
  platform::IoStatus writeAt(std::uint64_t offset, std::span<const std::byte> data) override {
    if (beforeWrite) beforeWrite();
    std::lock_guard<std::mutex> guard(lock);
    if (offset + data.size() > failFrom) return {0, failError};
    if (bytes.size() < offset + data.size()) bytes.resize(offset + data.size());
    std::memcpy(bytes.data() + offset, data.data(), data.size());
    ++writes;
    return {static_cast<std::uint32_t>(data.size()), 0};
  }
  platform::SystemStatus finish() override {
    ++finishes;
    return {};
  }

  std::mutex lock;
  std::vector<std::byte> bytes;
  std::uint64_t failFrom = ~std::uint64_t{0};
  std::uint32_t failError = 28;
  int writes = 0;
  int finishes = 0;
  std::function<void()> beforeWrite;
};

class RecordingImagingEvents final : public ImagingEvents {
 public:
  void skippingTurnedOff() override { ++turnedOff; }
  void ended(const ImagingResult&) override { ++endings; }
  std::atomic<int> turnedOff{0};
  std::atomic<int> endings{0};
};

// What one run of the job fills.
struct JobState {
  MemorySink sink;
  ImagingControl control;
  ImagingCounters counters;
  ImagingLog log;
  RecordingImagingEvents events;
};

struct SkipSettings {
  bool on = false;
  SkipMode mode = SkipMode::once;
  std::uint64_t length = 0;
};

struct SkipCase;

class ImagingJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::resetDiskState();
    opener.reset();
    disk = std::make_shared<FakeDisk>(totalSectors, sectorBytes);
    opener = std::make_unique<test::FakeOpener>(disk);
    test::openFakeSource();
    state = std::make_unique<JobState>();
  }
  void TearDown() override {
    test::resetDiskState();
    opener.reset();
  }

  ImagingJob job(std::uint64_t firstSector = 0) {
    ImagingJob made;
    made.source = &testDisk().source;
    made.sink = &state->sink;
    made.totalSectors = totalSectors;
    made.firstSector = firstSector;
    made.continued = firstSector != 0;
    made.imageName = u"disk.img";
    made.control = &state->control;
    made.counters = &state->counters;
    made.log = &state->log;
    made.events = &state->events;
    return made;
  }
  ImagingResult run(const SkipSettings& skip = {}) {
    state->control.skipping.store(skip.on);
    state->control.skipMode.store(skip.mode);
    state->control.skipLength.store(skip.length);
    return runImagingJob(job());
  }

  // The first `sectors` of the image hold the disk's sectors, zeros in
  // place of `zeroed`.
  void expectImage(const std::set<std::uint64_t>& zeroed, std::uint64_t sectors = diskSectors) {
    ASSERT_EQ(state->sink.bytes.size(), sectors * sectorBytes);
    const std::vector<std::byte> zero(sectorBytes);
    int mismatches = 0;
    for (std::uint64_t s = 0; s < sectors && mismatches < 5; ++s) {
      const std::span<const std::byte> slot(state->sink.bytes.data() + s * sectorBytes, sectorBytes);
      const bool ok = zeroed.contains(s) ? std::equal(slot.begin(), slot.end(), zero.begin())
                                         : disk->holdsPattern(slot, s);
      if (!ok) {
        ADD_FAILURE() << "sector " << s << (zeroed.contains(s) ? " should be zeros" : " should be the disk's");
        ++mismatches;
      }
    }
  }
  // Runs the job while a user gives up the wait for the device once it starts.
  ImagingResult runGivingUpTheWait() {
    std::thread user([] {
      while (!testDisk().source.waitingForDevice()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      testDisk().source.cancelDeviceWait();
    });
    const ImagingResult result = run();
    user.join();
    return result;
  }
  // Runs the job over the case's bad sectors with its skip settings and
  // checks the image, the skip lines and the counters.
  void checkSkipCase(const SkipCase& c);
  std::vector<std::string> logTexts(ImagingEventKind kind) const {
    std::vector<std::string> texts;
    for (const ImagingLogEntry& entry : state->log.entriesFrom(0)) {
      if (entry.kind == kind) texts.push_back(platform::utf16ToUtf8(entry.text));
    }
    return texts;
  }

  std::shared_ptr<FakeDisk> disk;
  std::unique_ptr<test::FakeOpener> opener;
  std::unique_ptr<JobState> state;
  std::uint64_t totalSectors = diskSectors;  // of the disk and the job
};

std::set<std::uint64_t> range(std::uint64_t first, std::uint64_t end) {
  std::set<std::uint64_t> sectors;
  for (std::uint64_t s = first; s < end; ++s) sectors.insert(s);
  return sectors;
}

struct BadSectorCase {
  const char* name;
  std::set<std::uint64_t> bad;
};

TEST_F(ImagingJobTest, WithoutSkippingEveryReadableSectorIsCopiedAndEachBadOneIsZeroedAndLogged) {
  const BadSectorCase cases[] = {
      {"no errors", {}},
      {"single bad sectors, at chunk edges too", {0, 5, chunkSectors - 1, chunkSectors, 9000}},
      {"a bad area across a chunk edge", range(chunkSectors - 40, chunkSectors + 60)},
      {"the last sector", {diskSectors - 1}},
  };
  for (const BadSectorCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    disk->badSectors = c.bad;
    const ImagingResult result = run();
    EXPECT_EQ(result.end, ImagingEnd::finished);
    EXPECT_EQ(result.writtenEnd, diskSectors);
    expectImage(c.bad);
    EXPECT_EQ(state->counters.readErrors.load(), c.bad.size());
    EXPECT_EQ(state->counters.skippedSectors.load(), 0u);
    std::vector<std::string> expected;
    for (const std::uint64_t sector : c.bad) expected.push_back("Read error occured on sector: " + std::to_string(sector));
    EXPECT_EQ(logTexts(ImagingEventKind::readError), expected);
    EXPECT_EQ(logTexts(ImagingEventKind::information),
              std::vector<std::string>{"Starting the creation of image file: disk.img"});
    EXPECT_EQ(state->sink.finishes, 1);
    EXPECT_EQ(state->events.endings.load(), 1);
    TearDown();
  }
}

struct SkipCase {
  const char* name;
  SkipSettings skip;
  std::set<std::uint64_t> bad;
  std::vector<std::string> skips;  // the log's skip lines
  std::set<std::uint64_t> zeroed;
  int turnedOff;
};

std::string skipLine(std::uint64_t from, std::uint64_t to) {
  return "Skipping data from sector " + std::to_string(from) + " to sector " + std::to_string(to) + " ";
}

void ImagingJobTest::checkSkipCase(const SkipCase& c) {
  SCOPED_TRACE(c.name);
  SetUp();
  disk->badSectors = c.bad;
  const ImagingResult result = run(c.skip);
  EXPECT_EQ(result.end, ImagingEnd::finished);
  expectImage(c.zeroed, totalSectors);
  EXPECT_EQ(logTexts(ImagingEventKind::skipped), c.skips);
  EXPECT_EQ(state->counters.skippedSectors.load(), c.zeroed.size() - (c.turnedOff ? 1 : 0));
  EXPECT_EQ(state->events.turnedOff.load(), c.turnedOff);
  EXPECT_EQ(state->control.skipping.load(), c.turnedOff == 0);
  TearDown();
}

TEST_F(ImagingJobTest, SkipModesJumpPastFailuresAsChosen) {
  std::set<std::uint64_t> onceZeroed = range(5000, 5100);
  onceZeroed.insert(8000);
  const SkipCase cases[] = {
      {"once: one jump, then sector by sector again", {true, SkipMode::once, 100}, {5000, 8000},
       {skipLine(5000, 5100)}, onceZeroed, 1},
      {"cyclic: every failing chunk", {true, SkipMode::cyclic, 10}, range(3000, 3025),
       {skipLine(3000, 3010), skipLine(3010, 3020), skipLine(3020, 3030)}, range(3000, 3030), 0},
      {"a chosen length of 0 still moves on", {true, SkipMode::cyclic, 0}, range(3000, 3003),
       {skipLine(3000, 3001), skipLine(3001, 3002), skipLine(3002, 3003)}, range(3000, 3003), 0},
      // The cap of a 10,000-sector disk is 10 sectors.
      {"doubling up to its cap", {true, SkipMode::doubling, 0}, range(3000, 3021),
       {skipLine(3000, 3001), skipLine(3001, 3003), skipLine(3003, 3007), skipLine(3007, 3015),
        skipLine(3015, 3025)},
       range(3000, 3025), 0},
      // 3,001..7,096 is read whole between the two failures.
      {"doubling starts again after a clean chunk", {true, SkipMode::doubling, 0}, {3000, 9000},
       {skipLine(3000, 3001), skipLine(9000, 9001)}, {3000, 9000}, 0},
      {"a jump past the end stops at the last sector", {true, SkipMode::cyclic, 500}, {diskSectors - 3},
       {skipLine(diskSectors - 3, diskSectors)}, range(diskSectors - 3, diskSectors), 0},
  };
  for (const SkipCase& c : cases) checkSkipCase(c);
}

TEST_F(ImagingJobTest, ADeviceThatComesBackLeavesNoTraceInTheImage) {
  disk->disconnectReopens = 3;
  disk->disconnectAtSector = static_cast<std::int64_t>(chunkSectors);
  const ImagingResult result = run();
  EXPECT_EQ(result.end, ImagingEnd::finished);
  expectImage({});
  EXPECT_EQ(state->counters.readErrors.load(), 0u);
}

TEST_F(ImagingJobTest, GivingUpOnAVanishedDeviceEndsTheJobWithTheImageSoFar) {
  disk->disconnectReopens = -1;
  disk->disconnectAtSector = static_cast<std::int64_t>(chunkSectors);
  const ImagingResult result = runGivingUpTheWait();
  EXPECT_EQ(result.end, ImagingEnd::deviceGaveUp);
  EXPECT_EQ(result.writtenEnd, chunkSectors);
  expectImage({}, chunkSectors);
  EXPECT_EQ(state->sink.finishes, 1);
}

// A disk served through FUSE fails a whole request without saying where:
// the same image, the same log, and reads for the bad sectors, not for
// every sector of a chunk that holds one.
TEST_F(ImagingJobTest, ADeviceThatDoesNotSayWhereReadsFailGivesTheSameImageInFewReads) {
  const BadSectorCase cases[] = {
      {"single bad sectors, at chunk edges too", {0, 5, chunkSectors - 1, chunkSectors, 9000}},
      {"a bad area across a chunk edge", range(chunkSectors - 40, chunkSectors + 60)},
  };
  for (const BadSectorCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    disk->badSectors = c.bad;
    disk->readsSayWhereTheyFail = false;
    const ImagingResult result = run();
    EXPECT_EQ(result.end, ImagingEnd::finished);
    expectImage(c.bad);
    std::vector<std::string> expected;
    for (const std::uint64_t sector : c.bad) expected.push_back("Read error occured on sector: " + std::to_string(sector));
    EXPECT_EQ(logTexts(ImagingEventKind::readError), expected);
    // Three chunks, each bad sector read alone, a few dozen reads to find each run.
    EXPECT_LT(disk->reads.load(), static_cast<int>(3 + c.bad.size() + 30 * 5));
    TearDown();
  }
}

// Unplugged under the kernel, or served by a server that died, a disk may
// fail every read as a bad sector: the job waits for it (and ends when the
// wait is given up) instead of logging the rest of the disk as unreadable.
TEST_F(ImagingJobTest, ADeviceGoneThatFailsReadsAsBadSectorsIsWaitedForNotLoggedAsBad) {
  disk->goneReadsFailAsBadSectors = true;
  disk->readsSayWhereTheyFail = false;
  disk->disconnectReopens = -1;
  disk->disconnectAtSector = static_cast<std::int64_t>(chunkSectors);
  const ImagingResult result = runGivingUpTheWait();
  EXPECT_EQ(result.end, ImagingEnd::deviceGaveUp);
  EXPECT_EQ(result.writtenEnd, chunkSectors);
  EXPECT_EQ(state->counters.readErrors.load(), 0u);
  EXPECT_TRUE(logTexts(ImagingEventKind::readError).empty());
}

TEST_F(ImagingJobTest, ALargeBadAreaIsLoggedSectorBySectorInBoundedMemory) {
  disk->badSectors = range(1000, 9000);
  const ImagingResult result = run();
  EXPECT_EQ(result.end, ImagingEnd::finished);
  EXPECT_EQ(state->counters.readErrors.load(), 8000u);
  EXPECT_EQ(state->log.size(), 8001u);
  EXPECT_LE(state->log.storedRanges(), 20u);
  EXPECT_EQ(logTexts(ImagingEventKind::readError).back(), "Read error occured on sector: 8999");
}

TEST_F(ImagingJobTest, AFailedWriteStopsTheJobAndNamesTheError) {
  state->sink.failFrom = 1;
  const ImagingResult result = run();
  EXPECT_EQ(result.end, ImagingEnd::writeFailed);
  EXPECT_EQ(result.systemError, 28u);
  EXPECT_EQ(result.writtenEnd, 0u);
  EXPECT_TRUE(state->sink.bytes.empty());
  // The job stopped: at most the chunk read while the first was written
  // followed it.
  EXPECT_LE(disk->reads.load(), 2);
}

TEST_F(ImagingJobTest, TheNextChunkIsReadWhileThePreviousOneIsWritten) {
  // The first chunk's write waits until the second chunk has been read: it
  // only sees that when the job reads on while the writer works.
  bool overlapped = false;
  int writeNumber = 0;
  const int readsBefore = disk->reads.load();
  state->sink.beforeWrite = [&] {
    if (++writeNumber != 1) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!overlapped && std::chrono::steady_clock::now() < deadline) {
      overlapped = disk->reads.load() >= readsBefore + 2;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  const ImagingResult result = run();
  EXPECT_EQ(result.end, ImagingEnd::finished);
  EXPECT_TRUE(overlapped);
  EXPECT_GT(disk->reads.load(), readsBefore);
  expectImage({});
}

TEST_F(ImagingJobTest, PauseHoldsTheJobAndAbortEndsItWithNothingMoreWritten) {
  state->control.pause = true;
  ImagingThread thread(job());
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(disk->reads.load(), 0);
  state->control.pause = false;
  state->control.abort = true;
  const ImagingResult result = thread.join();
  EXPECT_EQ(result.end, ImagingEnd::aborted);
  EXPECT_EQ(result.writtenEnd, 0u);
  EXPECT_TRUE(state->sink.bytes.empty());
  EXPECT_EQ(state->sink.finishes, 1);
}

TEST_F(ImagingJobTest, AContinuedImageGoesOnWhereItEnded) {
  ASSERT_EQ(run().end, ImagingEnd::finished);
  const std::vector<std::byte> whole = state->sink.bytes;
  state->sink.bytes.resize(5000 * sectorBytes);
  const int readsBefore = disk->reads.load();
  const ImagingResult result = runImagingJob(job(5000));
  EXPECT_EQ(result.end, ImagingEnd::finished);
  EXPECT_EQ(state->sink.bytes, whole);
  EXPECT_EQ(disk->reads.load() - readsBefore, 2);  // 5,000..9,095 and the rest
  EXPECT_EQ(logTexts(ImagingEventKind::information).back(), "Continuing the creation of image file: disk.img");
}

TEST_F(ImagingJobTest, AReplacementBootSectorTakesSectorZerosPlaceAndIsLogged) {
  ImagingJob withBackup = job();
  withBackup.replacementBootSector.assign(sectorBytes, std::byte{0xAB});
  withBackup.replacementFrom = 9999;
  ASSERT_EQ(runImagingJob(withBackup).end, ImagingEnd::finished);
  ASSERT_EQ(state->sink.bytes.size(), diskSectors * sectorBytes);
  EXPECT_EQ(state->sink.bytes[0], std::byte{0xAB});
  EXPECT_EQ(state->sink.bytes[sectorBytes - 1], std::byte{0xAB});
  EXPECT_TRUE(disk->holdsPattern(std::span(state->sink.bytes).subspan(sectorBytes, sectorBytes), 1));
  EXPECT_EQ(logTexts(ImagingEventKind::information).back(), "Boot sector replaced by its backup from sector 9999");
}

// A disk that has given no error is read several chunks at a time after its
// first two chunks (here two chunks a read: 8,192..16,383, 16,384..24,575,
// and so on). Whatever such a read meets must end as chunk reads end it.
class SeveralChunkReadsTest : public ImagingJobTest {
 protected:
  static constexpr std::uint64_t largeDiskSectors = 45'000;

  SeveralChunkReadsTest() { totalSectors = largeDiskSectors; }
};

TEST_F(SeveralChunkReadsTest, AHealthyDiskIsReadInFewerReadsThanChunks) {
  const ImagingResult result = run();
  EXPECT_EQ(result.end, ImagingEnd::finished);
  expectImage({}, largeDiskSectors);
  // Two chunks alone, four reads of two chunks, the remainder: 7 reads for 11 chunks.
  EXPECT_EQ(disk->reads.load(), 7);
}

TEST_F(SeveralChunkReadsTest, BadSectorsMetByAReadOfSeveralChunksAreLoggedOnceInOrder) {
  const BadSectorCase cases[] = {
      {"one inside such a read", {20000}},
      {"at its edges", {16383, 16384, 24575}},
      {"a bad area across two of them", range(24500, 24700)},
      {"one in the first such read, one far behind", {8192, 44000}},
  };
  for (const bool sayWhere : {true, false}) {
    for (const BadSectorCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (sayWhere ? ", the device says where" : ", the device does not say where"));
      SetUp();
      disk->badSectors = c.bad;
      disk->readsSayWhereTheyFail = sayWhere;
      const ImagingResult result = run();
      EXPECT_EQ(result.end, ImagingEnd::finished);
      EXPECT_EQ(result.writtenEnd, largeDiskSectors);
      expectImage(c.bad, largeDiskSectors);
      std::vector<std::string> expected;
      for (const std::uint64_t sector : c.bad) {
        expected.push_back("Read error occured on sector: " + std::to_string(sector));
      }
      EXPECT_EQ(logTexts(ImagingEventKind::readError), expected);
      EXPECT_EQ(state->counters.readErrors.load(), c.bad.size());
      TearDown();
    }
  }
}

TEST_F(SeveralChunkReadsTest, SkippingFromABadSectorMetByAReadOfSeveralChunks) {
  std::set<std::uint64_t> onceZeroed = range(20000, 20100);
  onceZeroed.insert(30000);
  const SkipCase cases[] = {
      {"once", {true, SkipMode::once, 100}, {20000, 30000}, {skipLine(20000, 20100)}, onceZeroed, 1},
      {"cyclic", {true, SkipMode::cyclic, 10}, range(20000, 20015), {skipLine(20000, 20010), skipLine(20010, 20020)},
       range(20000, 20020), 0},
  };
  for (const SkipCase& c : cases) checkSkipCase(c);
}

TEST_F(SeveralChunkReadsTest, ADeviceLostInAReadOfSeveralChunksIsWaitedFor) {
  disk->disconnectAtSector = 16384;
  disk->disconnectReopens = 3;
  EXPECT_EQ(run().end, ImagingEnd::finished);
  expectImage({}, largeDiskSectors);
  EXPECT_EQ(state->counters.readErrors.load(), 0u);
  TearDown();

  SetUp();
  disk->disconnectAtSector = 16384;
  disk->disconnectReopens = -1;
  std::thread user([] {
    while (!testDisk().source.waitingForDevice()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    testDisk().source.cancelDeviceWait();
  });
  const ImagingResult result = runImagingJob(job());
  user.join();
  EXPECT_EQ(result.end, ImagingEnd::deviceGaveUp);
  EXPECT_EQ(result.writtenEnd, 16384u);
  expectImage({}, 16384);
}

// The user pauses, then aborts, while a read of several chunks is held in
// the device: what it read is not written while paused, and not at all once
// aborted.
TEST_F(SeveralChunkReadsTest, PauseAndAbortDuringAReadOfSeveralChunks) {
  for (const bool abort : {false, true}) {
    SCOPED_TRACE(abort ? "abort" : "pause");
    SetUp();
    disk->slowDown(20000, 20001, 0, 20000);
    ImagingThread thread(job());
    while (!disk->readHeld()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    state->control.pause = true;
    if (abort) state->control.abort = true;
    disk->releaseHeldRead();
    // The chunks before the held read are written; nothing after them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (state->counters.writtenEnd.load() < 16384 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(state->counters.writtenEnd.load(), 16384u);
    state->control.pause = false;
    const ImagingResult result = thread.join();
    EXPECT_EQ(result.end, abort ? ImagingEnd::aborted : ImagingEnd::finished);
    EXPECT_EQ(result.writtenEnd, abort ? 16384u : largeDiskSectors);
    expectImage({}, result.writtenEnd);
    TearDown();
  }
}

}  // namespace
}  // namespace orvicel
