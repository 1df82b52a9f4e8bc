// The sector reader and writer over a fake device: clipping and bounds,
// the salvage pass and its counting, the warning rule, the wait for a
// device that went away, the imaging variant and the writer's checks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "disk/disk_source.h"
#include "tests/support/test_disk.h"
#include "tests/disk/fake_device.h"

namespace orvicel::test {
namespace {

using platform::DeviceAccess;
// The sector size the helpers below use to cut buffers into slots.
constexpr std::uint32_t sourceSectorBytes = 512;

// Fills the buffer with 0xCC, so a sector that a read skips or fills with leftovers can be told
// apart from zeros and from the disk's pattern.
std::vector<std::byte> staleBuffer(std::uint32_t sectors) {
  return std::vector<std::byte>(std::size_t{sectors} * sourceSectorBytes, std::byte{0xCC});
}

// The byte range of sector `index` in a buffer laid out like staleBuffer's.
std::span<const std::byte> sectorSlot(const std::vector<std::byte>& buffer, std::uint32_t index) {
  return std::span<const std::byte>(buffer).subspan(std::size_t{index} * sourceSectorBytes, sourceSectorBytes);
}

bool allZero(std::span<const std::byte> bytes) {
  for (std::byte b : bytes) {
    if (b != std::byte{0}) return false;
  }
  return true;
}

// Waits (briefly) until `condition` holds; false on time-out.
template <typename Condition>
bool eventually(Condition condition) {
  // Polls every 2 ms, 2000 times, so it gives up after about four seconds. The last call still
  // counts a condition that turns true at the very end.
  for (int i = 0; i < 2000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return condition();
}

class DiskSourceTest : public ::testing::Test {
 protected:
  // The fixture's members, including the fake disk and its opener, are constructed before SetUp
  // runs and opens the source.
  void SetUp() override {
    resetDiskState();
    openFakeSource();
  }
  void TearDown() override {
    // Every path out of a read leaves deviceLock free.
    ASSERT_TRUE(testDisk().source.deviceLock().try_lock());
    testDisk().source.deviceLock().unlock();
    resetDiskState();
  }

  // A fake disk of 256 sectors, shared with the opener. Tests set its faults (bad sectors,
  // disconnects) and read its counters.
  std::shared_ptr<FakeDisk> disk = std::make_shared<FakeDisk>(256);
  FakeOpener opener{disk};
  // Collects the source's events: unreadable sectors, waits and imaging failures. scopedEvents
  // refers to it, so it has to be declared after it and is destroyed first.
  RecordingEvents events;
  ScopedEvents scopedEvents{events};
};

// With a partition base of 100, relative sector 3 is absolute 103. After four sectors the position
// cache points at the byte just past them, 107 × 512.
TEST_F(DiskSourceTest, ReadsTheSectorsAtThePartitionBase) {
  testDisk().source.setPartitionBase(100);
  auto buffer = staleBuffer(4);
  SectorReadInfo info;
  ASSERT_EQ(testDisk().source.readSectors(3, buffer, 4, &info), ReadOutcome::read);
  EXPECT_EQ(info.sectorsValid, 4u);
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_TRUE(disk->holdsPattern(sectorSlot(buffer, i), 103 + i)) << i;
  EXPECT_EQ(testDisk().source.diskSourceInfo().positionCache, 107u * sourceSectorBytes);
}

struct ClipCase {
  std::uint64_t lba;
  std::uint32_t count;
  ReadOutcome result;
  std::uint32_t valid;
};

class VolumeClipTest : public DiskSourceTest, public ::testing::WithParamInterface<ClipCase> {};

// The volume's last sector is 99: a read ending on it is whole, one starting
// on it reads one sector, one starting after it fails without reading.
TEST_P(VolumeClipTest, ClipsToTheVolumesLastSector) {
  const ClipCase c = GetParam();
  testDisk().volume.lastSector = 99;
  auto buffer = staleBuffer(c.count);
  SectorReadInfo info;
  // The read count is taken beforehand so a refused read can be shown to have issued none.
  const int readsBefore = disk->reads.load();
  EXPECT_EQ(testDisk().source.readSectors(c.lba, buffer, c.count, &info), c.result);
  EXPECT_EQ(info.sectorsValid, c.valid);
  for (std::uint32_t i = 0; i < c.valid; ++i) EXPECT_TRUE(disk->holdsPattern(sectorSlot(buffer, i), c.lba + i));
  // What was cut off is zeros, never what the buffer held before.
  if (c.result == ReadOutcome::read) {
    EXPECT_TRUE(allZero(std::span<const std::byte>(buffer).subspan(std::size_t{c.valid} * sourceSectorBytes)));
  } else {
    EXPECT_EQ(disk->reads.load(), readsBefore);
  }
}

// From 97, eight sectors would end at 104, so only 97, 98 and 99 are read. From 100, nothing lies
// inside the volume.
INSTANTIATE_TEST_SUITE_P(Cases, VolumeClipTest,
                         ::testing::Values(ClipCase{96, 4, ReadOutcome::read, 4}, ClipCase{99, 8, ReadOutcome::read, 1},
                                           ClipCase{97, 8, ReadOutcome::read, 3}, ClipCase{100, 1, ReadOutcome::unreadable, 0}),
                         [](const auto& p) {
                           // Names each case after its start and count, such as Lba97Count8.
                           return "Lba" + std::to_string(p.param.lba) + "Count" + std::to_string(p.param.count);
                         });

// The bound is absolute. With base 10 and bound 50, relative 32 for 8 sectors covers 42..49 and
// ends at the bound. Relative 33 would reach 50, and 41 on its own is absolute 51.
TEST_F(DiskSourceTest, AReadMayEndAtTheSourceBoundButNotPastIt) {
  testDisk().source.setPartitionBase(10);
  testDisk().source.setSectorBound(50);
  auto buffer = staleBuffer(8);
  EXPECT_EQ(testDisk().source.readSectors(32, buffer, 8), ReadOutcome::read);  // absolute 42..49
  const int readsBefore = disk->reads.load();
  EXPECT_EQ(testDisk().source.readSectors(33, buffer, 8), ReadOutcome::unreadable);
  EXPECT_EQ(testDisk().source.readSectors(41, buffer, 1), ReadOutcome::unreadable);
  EXPECT_EQ(disk->reads.load(), readsBefore) << "a read past the bound must not reach the device";
}

// A buffer of three sectors for a request of four is refused before any device read.
TEST_F(DiskSourceTest, ABufferTooSmallForTheRequestIsRefusedUnread) {
  std::vector<std::byte> buffer(3 * sourceSectorBytes);
  EXPECT_EQ(testDisk().source.readSectors(0, buffer, 4), ReadOutcome::unreadable);
  EXPECT_EQ(disk->reads.load(), 0);
}

// Both ways the byte offset can overflow are refused. A base just below 2^64 plus 5 wraps the
// sector number. The largest sector below 2^64 / 512 wraps at its end, one sector further on.
TEST_F(DiskSourceTest, RequestsWhoseBytesOverflowAreRefused) {
  std::vector<std::byte> buffer(sourceSectorBytes);
  testDisk().source.setPartitionBase(~std::uint64_t{0} - 2);
  EXPECT_EQ(testDisk().source.readSectors(5, buffer, 1), ReadOutcome::unreadable);
  testDisk().source.setPartitionBase(0);
  EXPECT_EQ(testDisk().source.readSectors(~std::uint64_t{0} / sourceSectorBytes, buffer, 1), ReadOutcome::unreadable);
  EXPECT_EQ(disk->reads.load(), 0);
}

TEST_F(DiskSourceTest, PendingReadsAreCancelledOnTheOpenDeviceOnly) {
  EXPECT_TRUE(testDisk().source.cancelPendingReads());
  // The device counts the request, so the later call after closeSource can be shown never to reach
  // it.
  EXPECT_EQ(disk->cancelRequests.load(), 1);
  testDisk().source.closeSource();
  EXPECT_FALSE(testDisk().source.cancelPendingReads()) << "a closed source has no device to ask";
  EXPECT_EQ(disk->cancelRequests.load(), 1);
}

// stopAll makes the read fail before the device is touched, and the 0xCC buffer comes back zeroed
// either way.
TEST_F(DiskSourceTest, NothingIsReadWithoutASourceOrWhileStopAllIsSet) {
  auto buffer = staleBuffer(2);
  testDisk().source.readErrorState().setStopAll(true);
  EXPECT_EQ(testDisk().source.readSectors(0, buffer, 2), ReadOutcome::unreadable);
  EXPECT_TRUE(allZero(buffer)) << "a failed read leaves no earlier data behind";
  testDisk().source.readErrorState().setStopAll(false);
  testDisk().source.closeSource();
  buffer = staleBuffer(2);
  EXPECT_EQ(testDisk().source.readSectors(0, buffer, 2), ReadOutcome::unreadable);
  EXPECT_TRUE(allZero(buffer));
  EXPECT_EQ(disk->reads.load(), 0);
}

TEST_F(DiskSourceTest, AFileThatEndsInsideTheRequestCountsAsReadWithZerosBeyondIt) {
  // 1000 bytes: one whole sector and most of a second.
  auto shortDisk = std::make_shared<FakeDisk>(2);
  // Cut to 1000 bytes, the file ends 488 bytes into sector 1.
  shortDisk->bytes.resize(1000);
  FakeOpener shortOpener(shortDisk);
  openFakeSource();
  auto buffer = staleBuffer(4);
  SectorReadInfo info;
  ASSERT_EQ(testDisk().source.readSectors(0, buffer, 4, &info), ReadOutcome::read);
  // Sector 1 is only partly present yet counts as valid, so sectorsValid is 2; everything from
  // byte 1000 on is zeros.
  EXPECT_EQ(info.sectorsValid, 2u);
  EXPECT_TRUE(disk->holdsPattern(sectorSlot(buffer, 0), 0));
  EXPECT_TRUE(allZero(std::span<const std::byte>(buffer).subspan(1000)));
  // Past the file's end there is nothing: no read, not a buffer of zeros
  // passed off as data.
  EXPECT_EQ(testDisk().source.readSectors(2, buffer, 1, &info), ReadOutcome::unreadable);
  EXPECT_EQ(info.sectorsValid, 0u);
}

TEST_F(DiskSourceTest, ABadSectorIsZeroFilledAndCountedWhileTheOthersAreRead) {
  // Relative 2 for 8 sectors at base 100 covers absolute 102..109, so bad sector 105 falls in slot
  // 3 and is relative sector 5. The cluster fields set here feed lastErrorCluster.
  testDisk().source.setPartitionBase(100);
  testDisk().volume.sectorsPerCluster = 4;
  testDisk().volume.clusterBase = 2;
  testDisk().volume.firstDataSector = 10;
  disk->badSectors = {105};
  auto buffer = staleBuffer(8);
  SectorReadInfo info;
  EXPECT_EQ(testDisk().source.readSectors(2, buffer, 8, &info), ReadOutcome::unreadable);
  EXPECT_EQ(info.sectorsValid, 8u);
  EXPECT_EQ(info.sectorsUnreadable, 1u);
  for (std::uint32_t i = 0; i < 8; ++i) {
    if (i == 3) {
      EXPECT_TRUE(allZero(sectorSlot(buffer, i))) << "never what an earlier read left there";
    } else {
      EXPECT_TRUE(disk->holdsPattern(sectorSlot(buffer, i), 102 + i)) << i;
    }
  }
  EXPECT_EQ(testDisk().source.readErrorState().errorCount(), 1u);
  EXPECT_EQ(testDisk().source.readErrorState().lastErrorSector(), 5u);   // relative to the base
  EXPECT_EQ(testDisk().source.readErrorState().lastErrorCluster(), 0u);  // (5 - 2) / 4
  EXPECT_EQ(testDisk().source.diskSourceInfo().positionCache, noSector);
}

TEST_F(DiskSourceTest, ABlockThatFailsOnceButReadsSectorBySectorIsWhole) {
  // The device failed the block, then every sector on its own: nothing is
  // missing, so the read succeeds and nothing is counted.
  disk->disconnectAtSector = -1;
  // A device that fails its first multi-sector read with {0, 5} and passes every other read to an
  // ordinary fake. Its writes always fail.
  class FlakyOnce final : public platform::SectorDevice {
   public:
    explicit FlakyOnce(std::shared_ptr<FakeDisk> d) : inner_(d, DeviceAccess::readOnly) {}
    platform::IoStatus readAt(std::uint64_t offset, std::span<std::byte> buffer) override {
      if (buffer.size() > sourceSectorBytes && !failed_) {
        failed_ = true;
        return {0, 5};
      }
      return inner_.readAt(offset, buffer);
    }
    platform::IoStatus writeAt(std::uint64_t, std::span<const std::byte>) override { return {0, 5}; }
    std::optional<std::uint64_t> sizeInBytes() const override { return inner_.sizeInBytes(); }
    std::uint32_t bytesPerSector() const override { return sourceSectorBytes; }
    platform::DeviceKind kind() const override { return platform::DeviceKind::imageFile; }
    platform::DeviceAccess access() const override { return DeviceAccess::readOnly; }

   private:
    FakeSectorDevice inner_;
    bool failed_ = false;
  };
  // Copied so the opener lambda holds its own shared_ptr to the disk.
  auto shared = disk;
  testDisk().source.setSectorDeviceOpener([shared](std::u16string_view, DeviceAccess)
                            -> platform::SystemResult<std::unique_ptr<platform::SectorDevice>> {
    return std::unique_ptr<platform::SectorDevice>(std::make_unique<FlakyOnce>(shared));
  });
  // Reopened so that the source now reads through FlakyOnce.
  openFakeSource();
  auto buffer = staleBuffer(4);
  EXPECT_EQ(testDisk().source.readSectors(8, buffer, 4), ReadOutcome::read);
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_TRUE(disk->holdsPattern(sectorSlot(buffer, i), 8 + i));
  EXPECT_EQ(testDisk().source.readErrorState().errorCount(), 0u);
}

// Each unreadable sector is told once, counted, with the number of the
// mount so far; the count starts afresh with a new mount.
TEST_F(DiskSourceTest, EachUnreadableSectorIsToldWithTheMountsCount) {
  for (std::uint64_t s = 0; s < 3; ++s) disk->badSectors.insert(s);
  auto buffer = staleBuffer(1);
  for (std::uint64_t s = 0; s < 3; ++s) ASSERT_EQ(testDisk().source.readSectors(s, buffer, 1), ReadOutcome::unreadable);
  ASSERT_EQ(events.unreadable.size(), 3u);
  for (std::uint64_t s = 0; s < 3; ++s) {
    EXPECT_EQ(events.unreadable[s].sector, s);
    EXPECT_EQ(events.unreadable[s].errorCount, s + 1);
  }
  testDisk().source.readErrorState().resetForMount();
  ASSERT_EQ(testDisk().source.readSectors(2, buffer, 1), ReadOutcome::unreadable);
  EXPECT_EQ(events.unreadable.back().errorCount, 1u);
}

// With imagingAborted set, the salvage pass stops at the first bad sector, 2. Sectors 0 and 1 hold
// data, sector 2 counts as valid zeros (making 3), and 3..5 are never reached. The failure goes to
// the imaging events, not to the read-error count.
TEST_F(DiskSourceTest, AnImagingJobThatWasAbortedEndsTheSalvagePass) {
  disk->badSectors = {2, 3};
  events.imagingAborted = true;
  auto buffer = staleBuffer(6);
  SectorReadInfo info;
  EXPECT_EQ(testDisk().source.readSectors(0, buffer, 6, &info), ReadOutcome::unreadable);
  EXPECT_EQ(events.imagingFailures, (std::vector<std::uint64_t>{2}));
  EXPECT_EQ(testDisk().source.readErrorState().errorCount(), 0u);
  EXPECT_EQ(info.sectorsValid, 3u);
  EXPECT_TRUE(disk->holdsPattern(sectorSlot(buffer, 1), 1));
  EXPECT_TRUE(allZero(std::span<const std::byte>(buffer).subspan(2 * sourceSectorBytes))) << "the sectors not reached";
}

// --- The wait for a device that went away. ---

TEST_F(DiskSourceTest, ADevicePulledDuringAReadIsWaitedForAndTheReadResumes) {
  disk->disconnect(30);  // 30 failed reopening attempts, then back
  auto buffer = staleBuffer(4);
  SectorReadInfo info;
  EXPECT_EQ(testDisk().source.readSectors(40, buffer, 4, &info), ReadOutcome::read);
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_TRUE(disk->holdsPattern(sectorSlot(buffer, i), 40 + i));
  EXPECT_EQ(events.waitsStarted.load(), 1);
  EXPECT_EQ(events.waitsEnded.load(), 1);
  EXPECT_TRUE(events.lastWaitEndedWithDevice);
  EXPECT_TRUE(events.lastWaitShowedDriveName);
  // The wait starts while the reader still holds the device lock, which is why the other readers
  // below must give up instead of blocking.
  EXPECT_TRUE(events.lockHeldAtWaitStart);
  // At least one poll for each failed reopening attempt.
  EXPECT_GE(events.waitPolls.load(), 30);
  EXPECT_EQ(testDisk().source.sourceState(), SourceState::device);
  EXPECT_FALSE(testDisk().source.waitingForDevice());
  EXPECT_EQ(testDisk().source.readErrorState().errorCount(), 0u) << "a disconnect is no read error";
  // Reopened by the path it was opened with, and still for reading only.
  for (const auto& path : opener.paths()) EXPECT_EQ(path, u"\\\\.\\PhysicalDrive7");
  EXPECT_EQ(testDisk().source.diskSourceInfo().access, DeviceAccess::readOnly);
  // The position cache follows the read that finished after the wait: 40 + 4 sectors.
  EXPECT_EQ(testDisk().source.diskSourceInfo().positionCache, 44u * sourceSectorBytes);
}

TEST_F(DiskSourceTest, OtherReadersFailAtOnceWhileOneWaitsAndTheUserCancelLeavesTheDeviceGone) {
  disk->disconnect(-1);  // never back
  // An atomic optional lets the main thread see nullopt while the waiter has not yet returned.
  std::atomic<std::optional<ReadOutcome>> result{};
  std::thread waiter([&] {
    auto buffer = staleBuffer(2);
    result = testDisk().source.readSectors(10, buffer, 2);
  });
  // The wait has to be under way before the second reader starts; otherwise that reader would meet
  // the disconnect itself.
  ASSERT_TRUE(eventually([] { return testDisk().source.waitingForDevice(); }));

  auto buffer = staleBuffer(1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(testDisk().source.readSectors(0, buffer, 1), ReadOutcome::unreadable);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "must not queue behind the wait";
  EXPECT_EQ(result.load(), std::nullopt) << "the first reader still waits";

  testDisk().source.cancelDeviceWait();  // the user's Yes
  waiter.join();
  EXPECT_EQ(result.load(), ReadOutcome::deviceGone);
  EXPECT_FALSE(events.lastWaitEndedWithDevice);
  EXPECT_FALSE(testDisk().source.waitingForDevice());
  // The source is lost until the next mount: further reads fail without a wait.
  EXPECT_EQ(testDisk().source.sourceState(), SourceState::lost);
  EXPECT_EQ(testDisk().source.readSectors(0, buffer, 1), ReadOutcome::unreadable);
  // Still only one wait: the read after the loss failed without starting another.
  EXPECT_EQ(events.waitsStarted.load(), 1);
}

TEST_F(DiskSourceTest, AReaderAlreadyBlockedOnTheLockGivesUpWhenTheHolderStartsWaiting) {
  disk->disconnect(-1);
  std::atomic<std::optional<ReadOutcome>> first{};
  std::atomic<std::optional<ReadOutcome>> second{};
  std::thread one;
  std::thread two;
  {
    // Both readers start while the lock is taken, so both block on it; the
    // one that gets it next meets the pulled device and waits.
    std::unique_lock<std::timed_mutex> held(testDisk().source.deviceLock());
    one = std::thread([&] {
      auto buffer = staleBuffer(1);
      first = testDisk().source.readSectors(1, buffer, 1);
    });
    two = std::thread([&] {
      auto buffer = staleBuffer(1);
      second = testDisk().source.readSectors(2, buffer, 1);
    });
    // 50 ms for both threads to reach the lock before it is released.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(eventually([] { return testDisk().source.waitingForDevice(); }));
  // The other one does not queue for the whole wait.
  EXPECT_TRUE(eventually([&] { return first.load().has_value() || second.load().has_value(); }));
  EXPECT_TRUE(testDisk().source.waitingForDevice());
  // Ends the wait so both threads return and can be joined.
  testDisk().source.abortDeviceWait();
  one.join();
  two.join();
  // Which thread met the pulled device is not fixed, so the pair is checked with min and max
  // rather than thread by thread.
  EXPECT_EQ(std::min(first.load(), second.load()), ReadOutcome::unreadable);
  EXPECT_EQ(std::max(first.load(), second.load()), ReadOutcome::deviceGone);
}

// abortDeviceWait ends a wait with deviceGone, as a user cancel does.
TEST_F(DiskSourceTest, AWindowsAbortEndsTheWaitWith3) {
  disk->disconnect(-1);
  std::atomic<std::optional<ReadOutcome>> result{};
  std::thread waiter([&] {
    auto buffer = staleBuffer(1);
    result = testDisk().source.readSectors(0, buffer, 1);
  });
  ASSERT_TRUE(eventually([] { return testDisk().source.waitingForDevice(); }));
  testDisk().source.abortDeviceWait();
  waiter.join();
  EXPECT_EQ(result.load(), ReadOutcome::deviceGone);
}

// A cancel and an abort requested before any wait has begun are not kept for later: the read still
// waits through 3 failed reopenings and succeeds.
TEST_F(DiskSourceTest, ACancelRaisedBeforeAReadHasNoEffectOnIt) {
  testDisk().source.cancelDeviceWait();
  testDisk().source.abortDeviceWait();
  disk->disconnect(3);
  auto buffer = staleBuffer(1);
  EXPECT_EQ(testDisk().source.readSectors(7, buffer, 1), ReadOutcome::read);
  EXPECT_TRUE(disk->holdsPattern(sectorSlot(buffer, 0), 7));
}

TEST_F(DiskSourceTest, ClosingTheSourceEndsAWait) {
  disk->disconnect(-1);
  std::atomic<std::optional<ReadOutcome>> result{};
  std::thread waiter([&] {
    auto buffer = staleBuffer(1);
    result = testDisk().source.readSectors(0, buffer, 1);
  });
  ASSERT_TRUE(eventually([] { return testDisk().source.waitingForDevice(); }));
  testDisk().source.closeSource();
  waiter.join();
  EXPECT_EQ(result.load(), ReadOutcome::deviceGone);
}

TEST_F(DiskSourceTest, ADeviceThatOpensWithoutASizeIsNotBackYet) {
  // Zero failed reopenings, but while sizeKnown is false a reopened device does not count as back.
  // The test sees three or more opens with the read still pending, then allows the size and the
  // read completes.
  disk->disconnect(0);
  disk->sizeKnown = false;
  std::atomic<std::optional<ReadOutcome>> result{};
  std::thread waiter([&] {
    auto buffer = staleBuffer(1);
    result = testDisk().source.readSectors(3, buffer, 1);
  });
  ASSERT_TRUE(eventually([&] { return disk->opens.load() >= 3; }));
  EXPECT_EQ(result.load(), std::nullopt);
  disk->sizeKnown = true;
  waiter.join();
  EXPECT_EQ(result.load(), ReadOutcome::read);
}

TEST_F(DiskSourceTest, ADevicePulledDuringTheSalvagePassIsWaitedForThere) {
  disk->badSectors = {20};
  disk->disconnectAtSector = 22;
  disk->disconnectReopens = 2;
  auto buffer = staleBuffer(4);
  SectorReadInfo info;
  // The block fails at 20; the pass reads 20 (bad), 21, then 22 pulls the
  // device; after the wait 22 and 23 are read from the device that came back.
  EXPECT_EQ(testDisk().source.readSectors(19, buffer, 4, &info), ReadOutcome::unreadable);
  EXPECT_EQ(info.sectorsUnreadable, 1u);
  EXPECT_TRUE(disk->holdsPattern(sectorSlot(buffer, 0), 19));
  // Slot 1 is sector 20, the bad one.
  EXPECT_TRUE(allZero(sectorSlot(buffer, 1)));
  EXPECT_TRUE(disk->holdsPattern(sectorSlot(buffer, 2), 21));
  EXPECT_TRUE(disk->holdsPattern(sectorSlot(buffer, 3), 22));
  EXPECT_EQ(events.waitsStarted.load(), 1);
  // Only the bad sector counts as an error; the sector interrupted by the disconnect does not.
  EXPECT_EQ(testDisk().source.readErrorState().errorCount(), 1u);
}

TEST_F(DiskSourceTest, ReadSectorsAtUsesItsOwnBaseAndLeavesTheSourcesAlone) {
  testDisk().source.setPartitionBase(100);
  testDisk().volume.lastSector = 9;
  auto buffer = staleBuffer(2);
  // readSectorsAt takes its base as its last argument, 0 here, so relative 60 is absolute 60
  // whatever setPartitionBase holds.
  ASSERT_EQ(testDisk().source.readSectorsAt(60, buffer, 2, 0), ReadOutcome::read);  // beyond the volume's last sector: not its business
  EXPECT_TRUE(disk->holdsPattern(sectorSlot(buffer, 0), 60));
  EXPECT_EQ(testDisk().source.partitionBase(), 100u);
}

// --- The imaging read. ---

class ImagingRecorder final : public ImagingReadEvents {
 public:
  // Logs every call and returns false once `aborted` is set, which ends the pass.
  bool sectorUnreadable(std::uint64_t absoluteSector, std::uint64_t relativeSector, std::uint64_t count) override {
    logged.push_back({absoluteSector, relativeSector, count});
    return !aborted;
  }
  struct Entry {
    std::uint64_t absolute, relative, count;
  };
  std::vector<Entry> logged;
  bool aborted = false;
};

// With base 10 and bound 50, relative 36 for 8 sectors is absolute 46..53. Only 46..49 lie below
// the bound, so 4 sectors are valid and the rest are zeros, and the read leaves skipLevel at 0.
TEST_F(DiskSourceTest, TheImagingReadCutsARequestToTheBoundInsteadOfFailing) {
  testDisk().source.setPartitionBase(10);
  testDisk().source.setSectorBound(50);
  ImagingReadState state;
  state.skipLevel = 2;
  auto buffer = staleBuffer(8);
  SectorReadInfo info;
  ASSERT_EQ(testDisk().source.readSectorsForImage(36, buffer, 8, state, &info), ReadOutcome::read);  // absolute 46..53 -> 46..49
  EXPECT_EQ(info.sectorsValid, 4u);
  EXPECT_TRUE(disk->holdsPattern(sectorSlot(buffer, 3), 49));
  EXPECT_TRUE(allZero(std::span<const std::byte>(buffer).subspan(4 * sourceSectorBytes)));
  EXPECT_EQ(state.skipLevel, 0);
}

// From relative 50 at base 0 the first sector is already on the bound, and near 2^64 the sector
// number would overflow. Neither request reaches the device.
TEST_F(DiskSourceTest, TheImagingReadAtOrBeyondTheBoundReadsNothing) {
  testDisk().source.setSectorBound(50);
  ImagingReadState state;
  auto buffer = staleBuffer(4);
  EXPECT_EQ(testDisk().source.readSectorsForImage(50, buffer, 4, state), ReadOutcome::unreadable);
  EXPECT_EQ(testDisk().source.readSectorsForImage(~std::uint64_t{0} - 1, buffer, 4, state), ReadOutcome::unreadable);
  EXPECT_EQ(disk->reads.load(), 0);
}

// Absolute 102 and 105 are relative 2 and 5. The second log entry carries count 2, the running
// number of errors, and skipStart ends at the last bad relative sector.
TEST_F(DiskSourceTest, TheImagingPassZeroFillsAndLogsEachBadSector) {
  testDisk().source.setPartitionBase(100);
  disk->badSectors = {102, 105};
  ImagingRecorder recorder;
  ImagingReadState state;
  state.events = &recorder;
  auto buffer = staleBuffer(8);
  SectorReadInfo info;
  EXPECT_EQ(testDisk().source.readSectorsForImage(0, buffer, 8, state, &info), ReadOutcome::unreadable);
  EXPECT_EQ(info.sectorsUnreadable, 2u);
  ASSERT_EQ(recorder.logged.size(), 2u);
  EXPECT_EQ(recorder.logged[0].absolute, 102u);
  EXPECT_EQ(recorder.logged[0].relative, 2u);
  EXPECT_EQ(recorder.logged[1].count, 2u);
  EXPECT_EQ(state.readErrorCount, 2u);
  EXPECT_EQ(state.skipStart, 5u);
  EXPECT_TRUE(state.errorInChunk);
  for (std::uint32_t i = 0; i < 8; ++i) {
    if (i == 2 || i == 5) {
      EXPECT_TRUE(allZero(sectorSlot(buffer, i)));
    } else {
      EXPECT_TRUE(disk->holdsPattern(sectorSlot(buffer, i), 100 + i)) << i;
    }
  }
  EXPECT_EQ(testDisk().source.readErrorState().errorCount(), 0u) << "the job counts its own errors";
}

// In skip mode the pass stops at the first bad sector, 3: slots 0..2 hold data and 3..7 stay zero.
TEST_F(DiskSourceTest, InSkipModeTheFirstBadSectorEndsTheImagingPass) {
  disk->badSectors = {3};
  ImagingRecorder recorder;
  ImagingReadState state;
  state.events = &recorder;
  state.skipping = true;
  auto buffer = staleBuffer(8);
  EXPECT_EQ(testDisk().source.readSectorsForImage(0, buffer, 8, state), ReadOutcome::unreadable);
  EXPECT_EQ(recorder.logged.size(), 1u);
  EXPECT_TRUE(disk->holdsPattern(sectorSlot(buffer, 2), 2));
  EXPECT_TRUE(allZero(std::span<const std::byte>(buffer).subspan(3 * sourceSectorBytes))) << "the rest stays zeros";
}

// A device that fails a whole block without saying where (a disk served
// through FUSE fails the request) gives the same image as one that says,
// and a lone bad sector costs a few reads, not one per sector of the block.
TEST_F(DiskSourceTest, TheImagingPassFindsBadSectorsWhereverTheDeviceStops) {
  struct Case {
    const char* what;
    std::set<std::uint64_t> bad;
    // With a device that does not say where it stopped: the block, the
    // halving (9 reads at most, the last alone), a batch of sectors read
    // alone, the rest.
    int mostReads;
  };
  const int batch = static_cast<int>(DiskSource::aloneReadBatch);
  // For a device that does not say where it stopped, one bad sector may cost at most 11 + batch
  // reads and the last sector at most 10. Two sectors far apart are allowed twice that, and eight
  // adjacent ones no more than a single one.
  const Case cases[] = {
      {"one bad sector", {77}, 11 + batch},
      {"the first sector", {0}, 11 + batch},
      {"the last sector", {255}, 10},
      {"two apart", {10, 200}, 22 + 2 * batch},
      {"a bad area", {100, 101, 102, 103, 104, 105, 106, 107}, 11 + batch},
  };
  // Each case runs against both kinds of device, and the image must come out the same: the same
  // logged sectors, zeros and data. The read-count limit applies only when the device does not say
  // where it stopped.
  for (const bool says : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (says ? ", the device says where" : ", the device does not say"));
      disk->badSectors = c.bad;
      disk->readsSayWhereTheyFail = says;
      ImagingRecorder recorder;
      ImagingReadState state;
      state.events = &recorder;
      auto buffer = staleBuffer(256);
      const int readsBefore = disk->reads.load();
      SectorReadInfo info;
      EXPECT_EQ(testDisk().source.readSectorsForImage(0, buffer, 256, state, &info), ReadOutcome::unreadable);
      std::vector<std::uint64_t> logged;
      for (const auto& entry : recorder.logged) logged.push_back(entry.absolute);
      EXPECT_EQ(logged, std::vector<std::uint64_t>(c.bad.begin(), c.bad.end()));
      EXPECT_EQ(info.sectorsValid, 256u);
      EXPECT_EQ(info.sectorsUnreadable, c.bad.size());
      for (std::uint32_t i = 0; i < 256; ++i) {
        EXPECT_TRUE(c.bad.contains(i) ? allZero(sectorSlot(buffer, i)) : disk->holdsPattern(sectorSlot(buffer, i), i)) << i;
      }
      if (!says) {
        EXPECT_LE(disk->reads.load() - readsBefore, c.mostReads);
      }
    }
  }
}

// A disk unplugged under the kernel, or served by a server that died, may
// fail every read as a bad sector: the reader asks whether it is still
// there and waits for it, instead of logging the rest of it as bad.
TEST_F(DiskSourceTest, ADeviceGoneThatFailsReadsAsBadSectorsIsWaitedFor) {
  // Once the device is gone at sector 40, its reads fail as bad sectors with no position given,
  // and it returns after two reopenings.
  disk->goneReadsFailAsBadSectors = true;
  disk->readsSayWhereTheyFail = false;
  disk->disconnectReopens = 2;
  disk->disconnectAtSector = 40;
  ImagingRecorder recorder;
  ImagingReadState state;
  state.events = &recorder;
  auto buffer = staleBuffer(64);
  EXPECT_EQ(testDisk().source.readSectorsForImage(40, buffer, 64, state), ReadOutcome::read);
  // Nothing is logged as bad: the reader found the device gone and waited instead.
  EXPECT_TRUE(recorder.logged.empty());
  EXPECT_EQ(events.waitsStarted.load(), 1);
  for (std::uint32_t i = 0; i < 64; ++i) EXPECT_TRUE(disk->holdsPattern(sectorSlot(buffer, i), 40 + i)) << i;

  // The explorer's reads, which salvage a failed block, wait as well.
  disk->disconnectAtSector = 10;
  auto sectors = staleBuffer(4);
  EXPECT_EQ(testDisk().source.readSectors(10, sectors, 4), ReadOutcome::read);
  EXPECT_EQ(events.waitsStarted.load(), 2);
  EXPECT_EQ(testDisk().source.readErrorState().errorCount(), 0u);
}

// The recorder returns false at the first bad sector, so sector 2 is never logged.
TEST_F(DiskSourceTest, AnAbortedImagingJobEndsItsPass) {
  disk->badSectors = {1, 2};
  ImagingRecorder recorder;
  recorder.aborted = true;
  ImagingReadState state;
  state.events = &recorder;
  auto buffer = staleBuffer(4);
  EXPECT_EQ(testDisk().source.readSectorsForImage(0, buffer, 4, state), ReadOutcome::unreadable);
  EXPECT_EQ(recorder.logged.size(), 1u);
}

TEST_F(DiskSourceTest, TheImagingWaitShowsNoDriveName) {
  disk->disconnect(2);
  ImagingReadState state;
  auto buffer = staleBuffer(1);
  EXPECT_EQ(testDisk().source.readSectorsForImage(4, buffer, 1, state), ReadOutcome::read);
  EXPECT_EQ(events.waitsStarted.load(), 1);
  // The imaging read waits too, but unlike the explorer read it does not show the drive name.
  EXPECT_FALSE(events.lastWaitShowedDriveName);
}

// --- The writer. ---

TEST_F(DiskSourceTest, ASourceOpenedForReadingTakesNoWrites) {
  // A sector of 0x5A offered to a read-only source is refused, and the disk's sector 4 keeps its
  // pattern.
  const std::vector<std::byte> data(sourceSectorBytes, std::byte{0x5A});
  EXPECT_EQ(testDisk().source.diskSourceInfo().access, DeviceAccess::readOnly);
  EXPECT_EQ(testDisk().source.writeSectors(4, data, 1), WriteOutcome::failed);
  EXPECT_EQ(disk->writes.load(), 0);
  EXPECT_TRUE(disk->holdsPattern(std::span<const std::byte>(disk->bytes).subspan(4 * sourceSectorBytes, sourceSectorBytes), 4));
}

struct WriteCase {
  std::uint64_t lba;
  std::uint32_t count;
  // How many sectors the data holds. It may differ from `count`, so the size check can be tested.
  std::size_t dataSectors;
  WriteOutcome result;
};

class WriteRangeTest : public DiskSourceTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteRangeTest, WritesOnlyInsideTheSource) {
  const WriteCase c = GetParam();
  openFakeSource(DeviceAccess::readWrite);
  testDisk().source.setPartitionBase(100);  // writes are absolute: the base must not matter
  const std::vector<std::byte> data(c.dataSectors * sourceSectorBytes, std::byte{0x5A});
  EXPECT_EQ(testDisk().source.writeSectors(c.lba, data, c.count), c.result);
  const bool written = c.result == WriteOutcome::written;
  EXPECT_EQ(disk->writes.load(), written ? 1 : 0);
  if (written) {
    // The first written byte sits at lba × 512 whatever the partition base.
    EXPECT_EQ(disk->bytes[static_cast<std::size_t>(c.lba * sourceSectorBytes)], std::byte{0x5A});
  }
}

// On the 256-sector disk, 254 + 2 ends exactly at its end and 255 + 2 passes it. The largest
// sector number overflows. Data of 2 sectors for a count of 3 is refused, and so is a count of 0.
INSTANTIATE_TEST_SUITE_P(Cases, WriteRangeTest,
                         ::testing::Values(WriteCase{4, 2, 2, WriteOutcome::written},
                                           WriteCase{254, 2, 2, WriteOutcome::written},
                                           WriteCase{255, 2, 2, WriteOutcome::failed},
                                           WriteCase{256, 1, 1, WriteOutcome::failed},
                                           WriteCase{~std::uint64_t{0}, 2, 2, WriteOutcome::failed},
                                           WriteCase{4, 3, 2, WriteOutcome::failed},
                                           WriteCase{4, 0, 0, WriteOutcome::failed}),
                         [](const auto& p) {
                           return "Lba" + std::to_string(p.param.lba) + "Count" + std::to_string(p.param.count) + "Data" +
                                  std::to_string(p.param.dataSectors);
                         });

TEST_F(DiskSourceTest, WritesStopAtTheSourcesBoundToo) {
  openFakeSource(DeviceAccess::readWrite);
  // With the bound at 100, sectors 99 and 100 cross it while 98 and 99 stay below.
  testDisk().source.setSectorBound(100);
  const std::vector<std::byte> data(2 * sourceSectorBytes, std::byte{0x5A});
  EXPECT_EQ(testDisk().source.writeSectors(99, data, 2), WriteOutcome::failed);
  EXPECT_EQ(testDisk().source.writeSectors(98, data, 2), WriteOutcome::written);
}

// --- VMDK sources. ---

TEST_F(DiskSourceTest, AFailedVmdkReadFailsWithoutWaitOrSalvage) {
  FakeVmdkLibrary library;
  auto vdisk = std::make_shared<FakeVmdkLibrary::Disk>();
  // The fake library holds a 64-sector disk of 0x11 bytes under the name the source opens.
  vdisk->bytes.assign(64 * 512, std::byte{0x11});
  library.disks[u"disk.vmdk"] = vdisk;
  ScopedVmdkLibrary installed(library);
  ASSERT_EQ(testDisk().source.openVmdkSource(u"disk.vmdk", DeviceAccess::readOnly), SourceOpening::opened);
  auto buffer = staleBuffer(2);
  ASSERT_EQ(testDisk().source.readSectors(3, buffer, 2), ReadOutcome::read);
  EXPECT_EQ(buffer[0], std::byte{0x11});
  vdisk->failReads = true;
  EXPECT_EQ(testDisk().source.readSectors(3, buffer, 2), ReadOutcome::unreadable);
  EXPECT_TRUE(allZero(buffer));
  // Two library reads in all, the good one and the failed one, with no sector-by-sector retry
  // after the failure.
  EXPECT_EQ(vdisk->reads, 2) << "no sector-by-sector pass";
  EXPECT_EQ(events.waitsStarted.load(), 0);
  EXPECT_EQ(testDisk().source.readErrorState().errorCount(), 0u);
}

}  // namespace
}  // namespace orvicel::test
