/*
 * An in-memory disk and its faults, a sector device that reads and writes through it, and an
 * opener that routes every open of the disk layer to that disk. FakeDisk is shared through
 * shared_ptr by the opener's lambda and by every device it opens, so counters and switches set by
 * a test reach all of them. A disconnect bumps the disk's generation, so each handle opened before
 * it keeps failing; the opener clears `gone` only after the set number of failed reopens.
 * RecordingEvents stores each event under its lock, and the VMDK fakes serve in-memory images the
 * same way.
 */
#include "tests/disk/fake_device.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "disk/device_errors.h"
#include "disk/drive_settings.h"
#include "tests/support/test_disk.h"

namespace orvicel::test {

using platform::DeviceAccess;
using platform::IoStatus;

// The size is multiplied in 64 bits before the cast; each byte gets the pattern of its sector.
FakeDisk::FakeDisk(std::uint64_t sectors, std::uint32_t sectorSize)
    : bytes(static_cast<std::size_t>(sectors * sectorSize)), sectorBytes(sectorSize) {
  for (std::uint64_t sector = 0; sector < sectors; ++sector) {
    for (std::size_t i = 0; i < sectorSize; ++i) bytes[static_cast<std::size_t>(sector * sectorSize + i)] = patternByte(sector, i);
  }
}

// The byte is (sector × 7 + offset / 8 + 1) mod 256 and changes every 8 bytes: sector 2, offset 17
// gives 14 + 2 + 1 = 17. Sectors 256 apart get the same bytes, since 7 × 256 is a multiple of 256.
std::byte FakeDisk::patternByte(std::uint64_t sector, std::size_t offset) {
  return static_cast<std::byte>((sector * 7 + offset / 8 + 1) & 0xFF);
}

// Compares a slot of any length against the start of the sector's pattern; an empty slot holds it.
bool FakeDisk::holdsPattern(std::span<const std::byte> slot, std::uint64_t sector) const {
  for (std::size_t i = 0; i < slot.size(); ++i) {
    if (slot[i] != patternByte(sector, i)) return false;
  }
  return true;
}

// The reopen count is stored before `gone` is set, so an opener that sees `gone` reads the new
// count. The generation bump keeps old handles dead even after a reopen clears `gone`.
void FakeDisk::disconnect(int failedReopens) {
  failedReopensLeft.store(failedReopens);
  ++generation;
  gone.store(true);
}

void FakeDisk::slowDown(std::uint64_t from, std::uint64_t to, int milliseconds, std::optional<std::uint64_t> holdAt) {
  const std::lock_guard guard(slowLock_);
  slowFrom_ = from;
  slowTo_ = to;
  slowMilliseconds_ = milliseconds;
  holdAt_ = holdAt;
}

bool FakeDisk::readHeld() const {
  const std::lock_guard guard(slowLock_);
  return held_;
}

void FakeDisk::releaseHeldRead() {
  const std::lock_guard guard(slowLock_);
  held_ = false;
  holdChanged_.notify_all();
}

// Leaves at once when [first, last] misses [from, to); with the defaults of 0 and 0, every read
// leaves here. The first read that reaches holdAt clears it, so only one read is held. The lock is
// dropped before the sleep so that readHeld and other reads are not blocked meanwhile.
void FakeDisk::passSlowStretch(std::uint64_t first, std::uint64_t last) {
  std::unique_lock guard(slowLock_);
  if (first >= slowTo_ || last < slowFrom_) return;
  const auto delay = std::chrono::milliseconds(slowMilliseconds_);
  if (holdAt_ && last >= *holdAt_) {
    holdAt_.reset();
    held_ = true;
    holdChanged_.wait(guard, [&] { return !held_; });
  }
  guard.unlock();
  std::this_thread::sleep_for(delay);
}

// The generation at open time marks this handle; a later disconnect makes it differ for good.
FakeSectorDevice::FakeSectorDevice(std::shared_ptr<FakeDisk> disk, DeviceAccess access)
    : disk_(std::move(disk)), access_(access), generation_(disk_->generation.load()) {}

// Every call is counted, failed ones too. The slow stretch is passed before the disk lock is
// taken, so a held read does not block the bytes from other readers. A read from a bad sector
// onward, with readsSayWhereTheyFail set, returns the good part: 512-byte sectors, offset 1024,
// four sectors asked, bad sector 4 gives 4 × 512 − 1024 = 1024 bytes (sectors 2 and 3) and the
// bad-sector code.
IoStatus FakeSectorDevice::readAt(std::uint64_t offset, std::span<std::byte> buffer) {
  ++disk_->reads;
  if (disk_->gone.load() || generation_ != disk_->generation.load()) {
    return {0, disk_->goneReadsFailAsBadSectors.load() ? badSectorErrorCode() : deviceGoneErrorCode()};
  }
  if (!buffer.empty()) {
    disk_->passSlowStretch(offset / disk_->sectorBytes, (offset + buffer.size() - 1) / disk_->sectorBytes);
  }
  std::lock_guard<std::mutex> guard(disk_->lock);
  const std::uint64_t size = disk_->bytes.size();
  if (offset >= size) return {0, 0};
  const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size - offset));
  if (length == 0) return {0, 0};
  const std::uint64_t firstSector = offset / disk_->sectorBytes;
  const std::uint64_t lastSector = (offset + length - 1) / disk_->sectorBytes;
  const std::int64_t pullAt = disk_->disconnectAtSector.load();
  // Only a read that starts at that sector pulls the device, and only once, since the switch is
  // reset to -1 first.
  if (pullAt >= 0 && static_cast<std::uint64_t>(pullAt) == firstSector) {
    disk_->disconnectAtSector.store(-1);
    disk_->disconnect(disk_->disconnectReopens.load());
    return {0, disk_->goneReadsFailAsBadSectors.load() ? badSectorErrorCode() : deviceGoneErrorCode()};
  }
  const auto bad = disk_->badSectors.lower_bound(firstSector);
  if (bad != disk_->badSectors.end() && *bad <= lastSector) {
    if (!disk_->readsSayWhereTheyFail.load()) return {0, badSectorErrorCode()};
    const std::size_t good = static_cast<std::size_t>(*bad * disk_->sectorBytes - offset);
    std::memcpy(buffer.data(), disk_->bytes.data() + offset, good);
    return {static_cast<std::uint32_t>(good), badSectorErrorCode()};
  }
  std::memcpy(buffer.data(), disk_->bytes.data() + offset, length);
  return {static_cast<std::uint32_t>(length), 0};
}

// The device-gone check comes before the access check. The bounds test compares against size −
// offset after checking offset ≤ size, so it cannot overflow. Only writes that succeed are
// counted; bad sectors and the slow stretch do not affect writes.
IoStatus FakeSectorDevice::writeAt(std::uint64_t offset, std::span<const std::byte> data) {
  if (disk_->gone.load() || generation_ != disk_->generation.load()) return {0, deviceGoneErrorCode()};
  if (access_ != DeviceAccess::readWrite) return {0, badSectorErrorCode()};
  std::lock_guard<std::mutex> guard(disk_->lock);
  if (offset > disk_->bytes.size() || data.size() > disk_->bytes.size() - offset) return {0, badSectorErrorCode()};
  ++disk_->writes;
  std::memcpy(disk_->bytes.data() + offset, data.data(), data.size());
  return {static_cast<std::uint32_t>(data.size()), 0};
}

std::optional<std::uint64_t> FakeSectorDevice::sizeInBytes() const {
  if (!disk_->sizeKnown.load()) return std::nullopt;
  return disk_->bytes.size();
}

std::uint32_t FakeSectorDevice::presenceError() const {
  return disk_->gone.load() || generation_ != disk_->generation.load() ? deviceGoneErrorCode() : 0;
}

// The lambda keeps its own shared references to the disk and the log, and ignores the path. Every
// attempt is logged and counted. While the disk is gone, -1 reopens fail forever, n > 0 fail and
// count down, and 0 clears `gone`: after disconnect(2), opens fail twice and the third succeeds
// with a fresh generation.
FakeOpener::FakeOpener(std::shared_ptr<FakeDisk> disk) : log_(std::make_shared<Log>()) {
  auto log = log_;
  testDisk().source.setSectorDeviceOpener([disk, log](std::u16string_view path, DeviceAccess access)
                            -> platform::SystemResult<std::unique_ptr<platform::SectorDevice>> {
    {
      std::lock_guard<std::mutex> guard(log->lock);
      log->paths.emplace_back(path);
    }
    ++disk->openAttempts;
    if (disk->gone.load()) {
      const int left = disk->failedReopensLeft.load();
      if (left < 0) return platform::SystemStatus{deviceGoneErrorCode()};
      if (left > 0) {
        disk->failedReopensLeft.store(left - 1);
        return platform::SystemStatus{deviceGoneErrorCode()};
      }
      disk->gone.store(false);
    }
    ++disk->opens;
    return std::unique_ptr<platform::SectorDevice>(std::make_unique<FakeSectorDevice>(disk, access));
  });
}

// Installs an empty opener.
FakeOpener::~FakeOpener() { testDisk().source.setSectorDeviceOpener({}); }

std::vector<std::u16string> FakeOpener::paths() const {
  std::lock_guard<std::mutex> guard(log_->lock);
  return log_->paths;
}

// The path is arbitrary, since FakeOpener serves every path from the same disk.
void openFakeSource(DeviceAccess access) {
  testDisk().source.resetSourceGeometry();
  testDisk().source.openDeviceSource(u"\\\\.\\PhysicalDrive7", access);
  testDisk().volume.lastSector = noSector;
}

void RecordingEvents::sectorUnreadable(const ReadErrorReport& report, ReadErrorState&) {
  std::lock_guard<std::mutex> guard(lock);
  unreadable.push_back(report);
}

// Returning true lets imaging go on; setting imagingAborted makes each later failure ask it to
// stop.
bool RecordingEvents::imagingSectorFailed(std::uint64_t relativeSector) {
  std::lock_guard<std::mutex> guard(lock);
  imagingFailures.push_back(relativeSector);
  return !imagingAborted;
}

void RecordingEvents::deviceWaitStarted(bool showDriveName) {
  // try_lock from the holding thread is not allowed: ask another thread.
  bool held = false;
  // When the lock is free, the helper takes and releases it; `held` is read only after join, so no
  // lock is needed for it.
  std::thread([&] {
    if (testDisk().source.deviceLock().try_lock()) {
      testDisk().source.deviceLock().unlock();
    } else {
      held = true;
    }
  }).join();
  std::lock_guard<std::mutex> guard(lock);
  lockHeldAtWaitStart = held;
  lastWaitShowedDriveName = showDriveName;
  ++waitsStarted;
}

void RecordingEvents::deviceWaitEnded(bool deviceBack) {
  std::lock_guard<std::mutex> guard(lock);
  lastWaitEndedWithDevice = deviceBack;
  ++waitsEnded;
}

void RecordingEvents::deviceWaitPoll() { ++waitPolls; }

void RecordingEvents::mountMessage(MountMessage message, std::u16string_view) {
  std::lock_guard<std::mutex> guard(lock);
  mountMessages.push_back(message);
}

void RecordingEvents::showExistingEntries() {
  std::lock_guard<std::mutex> guard(lock);
  ++existingShown;
}

void RecordingEvents::setDuplicateBlocking(bool on) {
  std::lock_guard<std::mutex> guard(lock);
  duplicateBlocking.push_back(on);
}

void RecordingEvents::volumeMounted(FsKind kind) {
  std::lock_guard<std::mutex> guard(lock);
  mounted.push_back(kind);
}

void RecordingEvents::allocationFailed(DiskAllocationFailure failure) {
  std::lock_guard<std::mutex> guard(lock);
  allocationFailures.push_back(failure);
}

namespace {

class FakeVmdkDisk final : public VmdkDisk {
 public:
  explicit FakeVmdkDisk(std::shared_ptr<FakeVmdkLibrary::Disk> disk) : disk_(std::move(disk)) {}
  VmdkInfo info() const override {
    VmdkInfo info;
    info.capacitySectors = disk_->bytes.size() / vmdkSectorBytes;
    return info;
  }
  bool read(std::uint64_t first, std::uint64_t count, std::byte* buffer) override {
    ++disk_->reads;
    const std::uint64_t capacity = disk_->bytes.size() / vmdkSectorBytes;
    // Reads are counted before the checks; the bound is tested as count > capacity − first, after
    // first ≤ capacity, so it cannot overflow.
    if (disk_->failReads || first > capacity || count > capacity - first) return false;
    std::memcpy(buffer, disk_->bytes.data() + first * vmdkSectorBytes, static_cast<std::size_t>(count * vmdkSectorBytes));
    return true;
  }
  bool write(std::uint64_t, std::uint64_t, const std::byte*) override { return false; }

 private:
  std::shared_ptr<FakeVmdkLibrary::Disk> disk_;
};

}  // namespace

// An unknown path gives nullptr; each open of a path shares the same Disk, so its read count adds
// up across opens.
std::unique_ptr<VmdkDisk> FakeVmdkLibrary::open(std::u16string_view path, bool) {
  const auto found = disks.find(std::u16string(path));
  if (found == disks.end()) return nullptr;
  return std::make_unique<FakeVmdkDisk>(found->second);
}

// started_ is declared before previous_, so the library is started before the source is handed it;
// the old services are kept to be put back.
ScopedVmdkLibrary::ScopedVmdkLibrary(VmdkLibrary& library)
    : started_(library), previous_(testDisk().source.setSourceServices({.vmdk = &started_})) {}

// The source is closed while the VMDK library is still installed, then the earlier services are
// put back.
ScopedVmdkLibrary::~ScopedVmdkLibrary() {
  testDisk().source.closeSource();
  testDisk().source.setSourceServices(previous_);
}

void resetDiskState() {
  testDisk().source.closeSource();
  MountedVolume& volume = testDisk().volume;
  clearMountedVolume(volume);
  testDisk().source.resetSourceGeometry();
  testDisk().source.readErrorState().resetForMount();
  testDisk().source.readErrorState().setSkipReadErrors(false);
  testDisk().source.readErrorState().setStopAll(false);
  // The settings pointer is cleared first, then the current settings are set to defaults.
  setCurrentDriveSettings(testDisk().volume, nullptr);
  currentDriveSettings(testDisk().volume) = DriveSettings{};
}

}  // namespace orvicel::test
