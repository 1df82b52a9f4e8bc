// An in-memory disk behind the SectorDevice interface, with faults on
// demand: bad sectors, a device that goes away and comes back after some
// reopening attempts (or never), a device that cannot tell its size, and a
// slow stretch with a read held in it until the test lets it go.
// Handles opened before a disconnect stay dead, as on Windows.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "disk/disk_events.h"
#include "disk/source_services.h"
#include "disk/vmdk_source.h"
#include "disk/disk_source.h"
#include "tests/support/test_disk.h"
#include "platform/sector_device.h"

namespace orvicel::test {

struct FakeDisk {
  explicit FakeDisk(std::uint64_t sectors, std::uint32_t sectorBytes = 512);

  // Each sector filled with a pattern of its number, so a test can tell
  // which sector landed in which slot.
  static std::byte patternByte(std::uint64_t sector, std::size_t offset);
  bool holdsPattern(std::span<const std::byte> slot, std::uint64_t sector) const;

  // The device goes away now: reads fail with "device gone", and reopening
  // fails `failedReopens` times before the device is back (-1: never).
  void disconnect(int failedReopens);

  // Reads that reach into sectors [from, to) take `milliseconds` longer, as
  // a slow stretch of a failing disk does; the first read that reaches
  // sector `holdAt` or a sector past it (if any) also waits there until
  // releaseHeldRead().
  void slowDown(std::uint64_t from, std::uint64_t to, int milliseconds, std::optional<std::uint64_t> holdAt);
  // Whether the read at the held sector waits now.
  bool readHeld() const;
  void releaseHeldRead();
  // Called by the device before it reads sectors [first, last]: waits as
  // the slow stretch says.
  void passSlowStretch(std::uint64_t first, std::uint64_t last);

  std::mutex lock;
  std::vector<std::byte> bytes;
  std::uint32_t sectorBytes;
  std::set<std::uint64_t> badSectors;          // absolute sector numbers
  std::atomic<std::uint64_t> generation{0};   // handles of older generations are dead
  std::atomic<bool> gone{false};
  std::atomic<int> failedReopensLeft{0};
  std::atomic<bool> sizeKnown{true};
  // A read that starts at this sector pulls the device (disconnect with
  // disconnectReopens failed reopens) and fails; -1: none.
  std::atomic<std::int64_t> disconnectAtSector{-1};
  std::atomic<int> disconnectReopens{0};
  // A device gone fails its reads as bad sectors (as an unplugged disk whose
  // node the kernel keeps, or a served disk whose server died, may); only
  // asking whether it is still there tells.
  std::atomic<bool> goneReadsFailAsBadSectors{false};
  // A read that meets a bad sector delivers the good sectors before it, as
  // a device that says where a read stopped does; false: nothing at all.
  std::atomic<bool> readsSayWhereTheyFail{true};

  std::atomic<int> reads{0};

  std::atomic<int> writes{0};
  std::atomic<int> opens{0};
  std::atomic<int> openAttempts{0};
  std::atomic<int> cancelRequests{0};

 private:
  mutable std::mutex slowLock_;
  std::condition_variable holdChanged_;
  std::uint64_t slowFrom_ = 0;
  std::uint64_t slowTo_ = 0;
  int slowMilliseconds_ = 0;
  std::optional<std::uint64_t> holdAt_;
  bool held_ = false;
};

class FakeSectorDevice final : public platform::SectorDevice {
 public:
  FakeSectorDevice(std::shared_ptr<FakeDisk> disk, platform::DeviceAccess access);

  platform::IoStatus readAt(std::uint64_t offset, std::span<std::byte> buffer) override;
  platform::IoStatus writeAt(std::uint64_t offset, std::span<const std::byte> data) override;
  std::optional<std::uint64_t> sizeInBytes() const override;
  std::uint32_t presenceError() const override;
  std::uint32_t bytesPerSector() const override { return disk_->sectorBytes; }
  platform::DeviceKind kind() const override { return platform::DeviceKind::physicalDrive; }
  platform::DeviceAccess access() const override { return access_; }
  bool cancelPendingReads() override {
    ++disk_->cancelRequests;
    return true;
  }

 private:
  std::shared_ptr<FakeDisk> disk_;
  platform::DeviceAccess access_;
  std::uint64_t generation_;
};

// Routes every open of the disk layer to `disk` for the life of the object
// (any path), then restores the system's opener.
class FakeOpener {
 public:
  explicit FakeOpener(std::shared_ptr<FakeDisk> disk);
  ~FakeOpener();
  FakeOpener(const FakeOpener&) = delete;
  FakeOpener& operator=(const FakeOpener&) = delete;

  // The paths opened, in order.
  std::vector<std::u16string> paths() const;

 private:
  struct Log {
    std::mutex lock;
    std::vector<std::u16string> paths;
  };
  std::shared_ptr<Log> log_;
};

// Opens the fake disk as the source (through FakeOpener), with no volume
// bound, base 0 and no sector bound.
void openFakeSource(platform::DeviceAccess access = platform::DeviceAccess::readOnly);

// Records everything the disk layer tells the windows.
class RecordingEvents : public DiskEvents {
 public:
  void sectorUnreadable(const ReadErrorReport& report, ReadErrorState& errors) override;
  bool imagingSectorFailed(std::uint64_t relativeSector) override;
  void deviceWaitStarted(bool showDriveName) override;
  void deviceWaitEnded(bool deviceBack) override;
  void deviceWaitPoll() override;
  void mountMessage(MountMessage message, std::u16string_view path) override;
  void showExistingEntries() override;
  void setDuplicateBlocking(bool on) override;
  void volumeMounted(FsKind kind) override;
  void allocationFailed(DiskAllocationFailure failure) override;

  mutable std::mutex lock;
  std::vector<ReadErrorReport> unreadable;
  std::vector<std::uint64_t> imagingFailures;
  bool imagingAborted = false;
  std::atomic<int> waitsStarted{0};
  std::atomic<int> waitsEnded{0};
  std::atomic<int> waitPolls{0};
  bool lastWaitShowedDriveName = false;
  bool lastWaitEndedWithDevice = false;
  // Whether deviceLock was held when the wait was announced (it must be:
  // the wait happens inside the lock).
  bool lockHeldAtWaitStart = false;
  std::vector<MountMessage> mountMessages;
  int existingShown = 0;
  std::vector<bool> duplicateBlocking;
  std::vector<FsKind> mounted;
  std::vector<DiskAllocationFailure> allocationFailures;
};

// Installs a recorder for the life of the object.
class ScopedEvents {
 public:
  explicit ScopedEvents(DiskEvents& events) : previous_(testDisk().source.setDiskEvents(&events)) {}
  ~ScopedEvents() { testDisk().source.setDiskEvents(previous_); }
  ScopedEvents(const ScopedEvents&) = delete;
  ScopedEvents& operator=(const ScopedEvents&) = delete;

 private:
  DiskEvents* previous_;
};

// A VMDK library over in-memory disks, keyed by path.
class FakeVmdkLibrary final : public VmdkLibrary {
 public:
  struct Disk {
    std::vector<std::byte> bytes;  // 512-byte sectors
    bool failReads = false;
    int reads = 0;
  };

  bool init() override { return true; }
  void shutdown() override {}
  std::unique_ptr<VmdkDisk> open(std::u16string_view path, bool forWriting) override;

  std::map<std::u16string, std::shared_ptr<Disk>> disks;
};

// Starts a VMDK library and hands it to the test disk's source for the
// life of the object.
class ScopedVmdkLibrary {
 public:
  explicit ScopedVmdkLibrary(VmdkLibrary& library);
  ~ScopedVmdkLibrary();
  ScopedVmdkLibrary(const ScopedVmdkLibrary&) = delete;
  ScopedVmdkLibrary& operator=(const ScopedVmdkLibrary&) = delete;

 private:
  StartedVmdkLibrary started_;
  SourceServices previous_;
};

// Clears the process-wide state the tests touch: source closed, volume
// cleared, error state and switches reset, default settings.
void resetDiskState();

}  // namespace orvicel::test
