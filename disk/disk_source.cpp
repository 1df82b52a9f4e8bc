#include "disk/disk_source.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <utility>

#include "core/activity_table.h"
#include "disk/device_errors.h"
#include "disk/disk_events.h"
#include "disk/mounted_volume.h"
#include "disk/vmdk_source.h"
#include "platform/clock.h"

namespace orvicel {
// Records unreadable sectors in the read-error state.
struct ReadErrorRecorder {
  // Remembers the sector as the last error; `counted` adds it to the
  // mount's count, which returns.
  static std::uint64_t record(ReadErrorState& errors, std::uint64_t sector, std::uint64_t cluster,
                              std::uint32_t systemError, bool counted) {
    errors.lastSystemError_.store(systemError);
    errors.lastErrorSector_.store(sector);
    errors.lastErrorCluster_.store(cluster);
    return counted ? errors.errorCount_.fetch_add(1) + 1 : errors.errorCount_.load();
  }
  // True for the one caller that gives the warning of this mount.
  static bool claimWarning(ReadErrorState& errors) { return !errors.warningGiven_.exchange(true); }
};

namespace {

using platform::DeviceAccess;
using platform::IoStatus;
using platform::SectorDevice;

// Errors from the reader's many-errors rule: the warning comes with the
// 21st unreadable sector of a mount.
constexpr std::uint64_t manyErrorsThreshold = 20;

// Between two attempts to reopen a device that went away.
constexpr std::uint32_t reopenPauseMilliseconds = 5;

// How long a reader blocks on deviceLock before it looks again whether the
// holder is waiting for a device (and then gives up instead of queueing).
constexpr auto lockPollInterval = std::chrono::milliseconds(20);

struct Source {
  std::timed_mutex lock;
  std::atomic<SourceState> state{SourceState::none};
  // Touched only with the lock held (or by the mount, while no reader runs).
  std::unique_ptr<SectorDevice> device;
  std::unique_ptr<VmdkDisk> vmdk;
  std::atomic<DeviceAccess> access{DeviceAccess::readOnly};
  // Written by the mount while no reader runs.
  std::u16string reopenPath;
  std::atomic<std::uint64_t> deviceBytes{noSector};
  SectorDeviceOpener opener;

  std::atomic<char16_t> driveLetter{0};
  std::atomic<std::uint64_t> partitionBase{0};
  std::atomic<std::uint64_t> positionCache{noSector};
  std::atomic<std::uint64_t> givenSectorCount{noSector};
  std::atomic<std::int32_t> diskIndex{63};
  std::atomic<std::uint64_t> sectorBound{noSector};
  std::atomic<std::uint32_t> bytesPerSector{512};

  std::atomic<bool> waiting{false};
  std::atomic<bool> waitCancelled{false};
  std::atomic<bool> waitAbort{false};
};

Source& source() {
  static Source instance;
  return instance;
}

DiskEvents& silentEvents() {
  static DiskEvents silent;
  return silent;
}

std::atomic<DiskEvents*>& eventsSlot() {
  static std::atomic<DiskEvents*> slot{&silentEvents()};
  return slot;
}

// Takes deviceLock unless another reader sits in a device wait, in which
// case the caller fails at once instead of queueing behind the wait.
std::unique_lock<std::timed_mutex> enterDeviceLock(Source& s) {
  std::unique_lock<std::timed_mutex> guard(s.lock, std::defer_lock);
  while (!guard.try_lock_for(lockPollInterval)) {
    if (s.waiting.load()) break;
  }
  return guard;
}

enum class WaitOutcome { deviceBack, ended };

// The wait for a device that went away, with deviceLock held. It asks the
// user nothing itself: the UI shows its dialog on deviceWaitStarted and
// answers through cancelDeviceWait()/abortDeviceWait(), which this loop
// polls between attempts. No time limit.
WaitOutcome waitForDevice(Source& s, bool showDriveName) {
  const ActivityScope activity{ActivityId::waitForDevice};
  DiskEvents& events = diskEvents();
  s.waiting.store(true);
  // The old handle is dead; a reader that comes after a cancelled wait
  // finds the source lost instead of failing into another wait.
  s.device.reset();
  s.deviceBytes.store(noSector);
  s.state.store(SourceState::lost);
  s.positionCache.store(noSector);
  events.deviceWaitStarted(showDriveName);
  for (;;) {
    if (s.waitCancelled.exchange(false) || s.waitAbort.load()) {
      events.deviceWaitEnded(false);
      s.waiting.store(false);
      return WaitOutcome::ended;
    }
    events.deviceWaitPoll();
    platform::sleepMilliseconds(reopenPauseMilliseconds);
    auto reopened = openSectorDeviceThroughOpener(s.reopenPath, s.access.load());
    platform::sleepMilliseconds(reopenPauseMilliseconds);
    if (!reopened.ok()) continue;
    // A device that opens but cannot tell its size is not back yet (a card
    // reader without its card); drop the handle and try again.
    if (!reopened.value()->sizeInBytes()) continue;
    s.device = std::move(reopened).value();
    s.deviceBytes.store(*s.device->sizeInBytes());
    s.state.store(SourceState::device);
    events.deviceWaitEnded(true);
    s.waiting.store(false);
    return WaitOutcome::deviceBack;
  }
}

// Reads one sector into its slot; a short read at the end of a file is
// padded with zeros and counts as read.
IoStatus readOneSector(Source& s, std::uint64_t absoluteSector, std::span<std::byte> slot) {
  IoStatus status = s.device->readAt(absoluteSector * slot.size(), slot);
  if (status.ok() && status.transferred < slot.size()) {
    std::memset(slot.data() + status.transferred, 0, slot.size() - status.transferred);
  }
  return status;
}

// Which windows learn of one more unreadable sector, and whether the
// many-errors warning goes out now. Marks the warning given.
void tellWindows(const ReadErrorReport& report, ReadErrorState& errors) {
  DiskEvents& events = diskEvents();
  const ReadErrorAudience audience = events.readErrorAudience();
  auto giveWarning = [&](WarningOwner owner) {
    if (report.errorCount > manyErrorsThreshold && !errors.warningGiven() &&
        ReadErrorRecorder::claimWarning(errors)) {
      events.showManyReadErrorsWarning(owner);
    }
  };
  if (errors.skipReadErrors() || audience.scanPauseRequested) {
    // The user asked not to see each error, or a scan is pausing: only the
    // warning, once, even when no window is there to own it.
    giveWarning(audience.partitionSearchVisible ? WarningOwner::partitionSearch
                : audience.explorerVisible      ? WarningOwner::explorer
                                                : WarningOwner::desktop);
    return;
  }
  if (audience.startWindowVisible && !errors.stopAll()) {
    // The drive enumeration: errors are shown, the warning is not.
    events.showReadError(ReadErrorWindow::startWindow, report);
  }
  if (audience.explorerVisible) {
    events.showReadError(ReadErrorWindow::explorer, report);
    giveWarning(WarningOwner::explorerErrorDialog);
  }
  if (audience.partitionSearchVisible && !audience.partitionSearchStopping) {
    events.showReadError(ReadErrorWindow::partitionSearch, report);
    giveWarning(WarningOwner::partitionSearchErrorDialog);
  }
}


// The salvage pass, with deviceLock held: the block failed, so every sector
// is read on its own. A sector that stays unreadable is zero-filled and
// counted; one that fails because the device went away waits for it.
int salvagePass(Source& s, std::uint64_t lba, std::uint64_t absolute, std::span<std::byte> buffer,
                std::uint32_t count, std::uint32_t sectorBytes, SectorReadInfo& info) {
  const ActivityScope activity{ActivityId::salvagePass};
  ReadErrorState& errors = readErrorState();
  DiskEvents& events = diskEvents();
  s.positionCache.store(noSector);
  // Leaving early: the sectors not reached hold whatever the failed block
  // read left there, so they become zeros and do not count as read.
  auto abandonFrom = [&](std::uint32_t first, int result) {
    std::memset(buffer.data() + std::size_t{first} * sectorBytes, 0, std::size_t{count - first} * sectorBytes);
    info.sectorsValid = first;
    return result;
  };
  for (std::uint32_t i = 0; i < count; ++i) {
    if (s.state.load() != SourceState::device || errors.stopAll()) return abandonFrom(i, readFailed);
    const std::span<std::byte> slot = buffer.subspan(std::size_t{i} * sectorBytes, sectorBytes);
    const IoStatus status = readOneSector(s, absolute + i, slot);
    if (status.ok()) continue;
    if (isDeviceGoneError(status.systemError)) {
      if (waitForDevice(s, true) == WaitOutcome::ended) return abandonFrom(i, readWaitEnded);
      --i;  // the same sector again, from the device that came back
      continue;
    }
    std::memset(slot.data(), 0, slot.size());
    ++info.sectorsUnreadable;
    const std::uint64_t sector = lba + i;
    if (!events.imagingSectorFailed(sector)) return abandonFrom(i + 1, readFailed);
    ReadErrorReport report;
    report.sector = sector;
    report.cluster = errorClusterOfSector(mountedVolume(), sector);
    report.systemError = status.systemError;
    report.errorCount =
        ReadErrorRecorder::record(errors, report.sector, report.cluster, status.systemError, true);
    tellWindows(report, errors);
  }
  s.positionCache.store(noSector);
  return info.sectorsUnreadable == 0 ? readOk : readFailed;
}

// A request that passed its checks: `count` sectors from `absolute`.
struct Request {
  std::uint64_t lba = 0;
  std::uint64_t absolute = 0;
  std::uint32_t count = 0;
  std::uint32_t sectorBytes = 0;
};

// Cuts a request to the mounted volume's last sector; false when it starts
// beyond it.
bool clipToVolume(std::uint64_t lba, std::uint32_t& count) {
  const std::uint64_t last = mountedVolume().lastSector;
  if (last == noSector) return true;
  if (lba > last) return false;
  const std::uint64_t available = last - lba + 1;  // last < noSector: no overflow
  if (count > available) count = static_cast<std::uint32_t>(available);
  return true;
}

// Places a request on the source; false when its numbers overflow or the
// buffer cannot hold it.
bool placeRequest(Source& s, std::uint64_t lba, std::uint64_t base, std::uint32_t count,
                  std::span<std::byte> buffer, Request& request) {
  request.lba = lba;
  request.count = count;
  request.sectorBytes = s.bytesPerSector.load();
  if (count == 0 || request.sectorBytes == 0) return false;
  if (lba > std::numeric_limits<std::uint64_t>::max() - base) return false;
  request.absolute = lba + base;
  // Byte offsets must fit 64 bits, and one transfer 32.
  const std::uint64_t maxSector = std::numeric_limits<std::uint64_t>::max() / request.sectorBytes;
  if (request.absolute > maxSector || count > maxSector - request.absolute) return false;
  const std::uint64_t bytes = std::uint64_t{count} * request.sectorBytes;
  if (bytes > std::numeric_limits<std::uint32_t>::max() || bytes > buffer.size()) return false;
  return true;
}

void zeroBeyond(std::span<std::byte> buffer, std::size_t validBytes, std::uint64_t requestedBytes) {
  const std::size_t end = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), requestedBytes));
  if (validBytes < end) std::memset(buffer.data() + validBytes, 0, end - validBytes);
}

int readCore(std::uint64_t lba, std::span<std::byte> buffer, std::uint32_t count, std::uint64_t base,
             bool clip, SectorReadInfo& info) {
  Source& s = source();
  info = {};
  const std::uint64_t requestedBytes = std::uint64_t{count} * s.bytesPerSector.load();
  // A read that fails before reaching the device leaves zeros, never what
  // the buffer held before.
  auto nothingRead = [&](int result) {
    zeroBeyond(buffer, 0, requestedBytes);
    return result;
  };
  if (s.state.load() == SourceState::none || readErrorState().stopAll()) return nothingRead(readFailed);
  if (clip && !clipToVolume(lba, count)) return nothingRead(readFailed);
  Request request;
  if (!placeRequest(s, lba, base, count, buffer, request)) return nothingRead(readFailed);
  const std::uint64_t bound = s.sectorBound.load();
  if (bound != noSector && (request.absolute > bound || request.count > bound - request.absolute)) {
    return nothingRead(readFailed);
  }
  if (s.waiting.load()) return nothingRead(readFailed);

  auto guard = enterDeviceLock(s);
  if (!guard.owns_lock()) return nothingRead(readFailed);
  s.waiting.store(false);
  s.waitCancelled.store(false);
  s.waitAbort.store(false);

  const std::size_t bytes = std::size_t{request.count} * request.sectorBytes;
  const std::span<std::byte> target = buffer.first(bytes);
  zeroBeyond(buffer, bytes, requestedBytes);

  if (s.state.load() == SourceState::vmdk) {
    // The library's answer is all there is: no sector-by-sector pass, no wait.
    const ActivityScope vmdkActivity{ActivityId::vmdkRead};
    if (!s.vmdk->read(request.absolute, request.count, target.data())) return nothingRead(readFailed);
    info.sectorsValid = request.count;
    return readOk;
  }

  for (;;) {
    if (s.state.load() != SourceState::device) return nothingRead(readFailed);
    const std::uint64_t position = request.absolute * request.sectorBytes;
    const IoStatus status = s.device->readAt(position, target);
    if (status.ok()) {
      // A file that ends inside the request: what it held counts as read,
      // the rest is zeros. Nothing at all is no read.
      if (status.transferred == 0) return nothingRead(readFailed);
      s.positionCache.store(position + status.transferred);
      info.sectorsValid = static_cast<std::uint32_t>((status.transferred + request.sectorBytes - 1) /
                                                     request.sectorBytes);
      zeroBeyond(target, status.transferred, target.size());
      return readOk;
    }
    if (isDeviceGoneError(status.systemError)) {
      if (waitForDevice(s, true) == WaitOutcome::ended) return nothingRead(readWaitEnded);
      continue;  // the device is back: the same read again
    }
    info.sectorsValid = request.count;
    return salvagePass(s, request.lba, request.absolute, target, request.count, request.sectorBytes, info);
  }
}

}  // namespace

int readSectors(std::uint64_t lba, std::span<std::byte> buffer, std::uint32_t count, SectorReadInfo* info) {
  const ActivityScope activity{ActivityId::readSectors};
  SectorReadInfo local;
  return readCore(lba, buffer, count, source().partitionBase.load(), true, info ? *info : local);
}

int readSectorsAt(std::uint64_t lba, std::span<std::byte> buffer, std::uint32_t count, std::uint64_t base,
                  SectorReadInfo* info) {
  const ActivityScope activity{ActivityId::readSectorsAt};
  SectorReadInfo local;
  return readCore(lba, buffer, count, base, false, info ? *info : local);
}

int readSectorsForImage(std::uint64_t lba, std::span<std::byte> buffer, std::uint32_t count,
                        ImagingReadState& state, SectorReadInfo* info) {
  const ActivityScope activity{ActivityId::readSectorsForImage};
  Source& s = source();
  SectorReadInfo local;
  SectorReadInfo& result = info ? *info : local;
  result = {};
  // An abort raised before this read has no effect on it.
  s.waitCancelled.store(false);
  s.waitAbort.store(false);
  const std::uint64_t requestedBytes = std::uint64_t{count} * s.bytesPerSector.load();
  auto nothingRead = [&](int code) {
    zeroBeyond(buffer, 0, requestedBytes);
    return code;
  };
  if (s.state.load() == SourceState::none) return nothingRead(readFailed);
  if (!clipToVolume(lba, count)) return nothingRead(readFailed);
  const std::uint64_t base = s.partitionBase.load();
  if (lba > std::numeric_limits<std::uint64_t>::max() - base) return nothingRead(readFailed);
  const std::uint64_t bound = s.sectorBound.load();
  if (bound != noSector) {
    // An image ends where the source ends: cut the request there. A request
    // at or beyond the end has nothing to cut to.
    const std::uint64_t absolute = lba + base;
    if (absolute >= bound) return nothingRead(readFailed);
    if (count > bound - absolute) count = static_cast<std::uint32_t>(bound - absolute);
  }
  Request request;
  if (!placeRequest(s, lba, base, count, buffer, request)) return nothingRead(readFailed);
  if (s.waiting.load()) return nothingRead(readFailed);

  auto guard = enterDeviceLock(s);
  if (!guard.owns_lock()) return nothingRead(readFailed);
  s.waiting.store(false);

  const std::size_t bytes = std::size_t{request.count} * request.sectorBytes;
  const std::span<std::byte> target = buffer.first(bytes);
  zeroBeyond(buffer, bytes, requestedBytes);

  if (s.state.load() == SourceState::vmdk) {
    const ActivityScope vmdkActivity{ActivityId::vmdkRead};
    if (!s.vmdk->read(request.absolute, request.count, target.data())) return nothingRead(readFailed);
    result.sectorsValid = request.count;
    state.skipLevel = 0;
    return readOk;
  }

  for (;;) {
    if (s.state.load() != SourceState::device) return nothingRead(readFailed);
    const std::uint64_t position = request.absolute * request.sectorBytes;
    s.positionCache.store(position);
    const IoStatus status = s.device->readAt(position, target);
    if (status.ok()) {
      if (status.transferred == 0) return nothingRead(readFailed);
      s.positionCache.store(position + status.transferred);
      result.sectorsValid = static_cast<std::uint32_t>((status.transferred + request.sectorBytes - 1) /
                                                       request.sectorBytes);
      zeroBeyond(target, status.transferred, target.size());
      state.skipLevel = 0;
      return readOk;
    }
    if (isDeviceGoneError(status.systemError)) {
      if (waitForDevice(s, false) == WaitOutcome::ended) return nothingRead(readWaitEnded);
      continue;
    }
    break;
  }

  // The imaging pass: every sector on its own; a bad one is zero-filled,
  // logged and remembered as where skipping starts. In skip mode the first
  // bad sector ends the pass (the rest of the block stays zero).
  s.positionCache.store(noSector);
  result.sectorsValid = request.count;
  std::memset(target.data(), 0, target.size());
  for (std::uint32_t i = 0; i < request.count; ++i) {
    if (s.state.load() != SourceState::device) {
      result.sectorsValid = i;
      return readFailed;
    }
    const std::span<std::byte> slot = target.subspan(std::size_t{i} * request.sectorBytes, request.sectorBytes);
    const IoStatus status = readOneSector(s, request.absolute + i, slot);
    if (status.ok()) continue;
    if (isDeviceGoneError(status.systemError)) {
      if (waitForDevice(s, false) == WaitOutcome::ended) {
        result.sectorsValid = i;
        return readWaitEnded;
      }
      --i;
      continue;
    }
    std::memset(slot.data(), 0, slot.size());
    ++result.sectorsUnreadable;
    const std::uint64_t sector = request.lba + i;
    ++state.readErrorCount;
    state.skipStart = sector;
    state.errorInChunk = true;
    // The job keeps its own count; the reader's count and warning are the
    // explorer's business.
    ReadErrorRecorder::record(readErrorState(), sector, errorClusterOfSector(mountedVolume(), sector),
                              status.systemError, false);
    if (state.events && !state.events->sectorUnreadable(request.absolute + i, sector, state.readErrorCount)) {
      return readFailed;
    }
    if (state.skipping.load()) {
      result.sectorsUnreadable += request.count - i - 1;
      return readFailed;
    }
  }
  s.positionCache.store(noSector);
  if (result.sectorsUnreadable != 0) return readFailed;
  state.skipLevel = 0;
  return readOk;
}

int writeSectors(std::uint64_t lba, std::span<const std::byte> data, std::uint32_t count) {
  const ActivityScope activity{ActivityId::writeSectors};
  Source& s = source();
  if (count == 0) return 0;
  // Its one caller writes while no reader runs; the lock keeps it so, and a
  // source that is being waited for takes no writes.
  auto guard = enterDeviceLock(s);
  if (!guard.owns_lock()) return 0;
  if (s.access.load() != DeviceAccess::readWrite) return 0;
  const std::uint32_t sectorBytes = s.state.load() == SourceState::vmdk ? vmdkSectorBytes : s.bytesPerSector.load();
  if (sectorBytes == 0) return 0;
  const std::uint64_t bytes = std::uint64_t{count} * sectorBytes;
  if (bytes > data.size() || bytes > std::numeric_limits<std::uint32_t>::max()) return 0;

  // The source's own end: its bound, else the device's size.
  std::uint64_t limit = s.sectorBound.load();
  if (s.state.load() == SourceState::vmdk) {
    limit = std::min(limit, s.vmdk->info().capacitySectors);
  } else if (s.state.load() == SourceState::device) {
    if (const auto size = s.device->sizeInBytes()) limit = std::min(limit, *size / sectorBytes);
  } else {
    return 0;
  }
  if (limit == noSector || lba > limit || count > limit - lba) return 0;

  s.positionCache.store(noSector);
  if (s.state.load() == SourceState::vmdk) {
    const ActivityScope vmdkActivity{ActivityId::vmdkWrite};
    return s.vmdk->write(lba, count, data.data()) ? 1 : 0;
  }
  const IoStatus status = s.device->writeAt(lba * sectorBytes, data.first(static_cast<std::size_t>(bytes)));
  return status.ok() && status.transferred == bytes ? 1 : 0;
}

void closeSource() {
  const ActivityScope activity{ActivityId::closeSource};
  Source& s = source();
  // A reader may sit in a device wait with the lock; closing ends the wait.
  s.waitAbort.store(true);
  {
    std::lock_guard<std::timed_mutex> guard(s.lock);
    s.device.reset();
    s.vmdk.reset();
    if (s.state.load() != SourceState::lost) s.state.store(SourceState::none);
    s.positionCache.store(noSector);
    s.deviceBytes.store(noSector);
    s.access.store(DeviceAccess::readOnly);
  }
  releaseVolumeTables(mountedVolume());
}

int openDeviceSource(std::u16string_view path, DeviceAccess access, std::uint32_t* systemError) {
  Source& s = source();
  auto opened = openSectorDeviceThroughOpener(path, access);
  if (!opened.ok()) {
    if (systemError) *systemError = opened.systemError();
    return 0;
  }
  std::lock_guard<std::timed_mutex> guard(s.lock);
  s.vmdk.reset();
  s.device = std::move(opened).value();
  s.access.store(access);
  s.reopenPath.assign(path);
  s.deviceBytes.store(s.device->sizeInBytes().value_or(noSector));
  s.bytesPerSector.store(s.device->bytesPerSector());
  s.positionCache.store(noSector);
  s.state.store(SourceState::device);
  return 1;
}

int openVmdkSource(std::u16string_view path, DeviceAccess access) {
  Source& s = source();
  auto disk = vmdkOpen(path, access == DeviceAccess::readWrite);
  if (!disk) return 0;
  std::lock_guard<std::timed_mutex> guard(s.lock);
  s.device.reset();
  s.vmdk = std::move(disk);
  s.access.store(access);
  s.reopenPath.assign(path);
  s.deviceBytes.store(s.vmdk->info().capacitySectors * vmdkSectorBytes);
  s.bytesPerSector.store(vmdkSectorBytes);
  s.positionCache.store(noSector);
  s.state.store(SourceState::vmdk);
  return 1;
}

void resetSourceGeometry() {
  Source& s = source();
  s.partitionBase.store(0);
  s.positionCache.store(noSector);
  s.givenSectorCount.store(noSector);
  s.diskIndex.store(63);
  s.sectorBound.store(noSector);
  s.driveLetter.store(0);
  s.bytesPerSector.store(512);
}

void setPartitionBase(std::uint64_t base) { source().partitionBase.store(base); }
void setSectorBound(std::uint64_t bound) { source().sectorBound.store(bound); }
void setGivenSectorCount(std::uint64_t count) { source().givenSectorCount.store(count); }
void setSourceDiskIndex(std::int32_t index) { source().diskIndex.store(index); }
void setSourceDriveLetter(char16_t letter) { source().driveLetter.store(letter); }
void setSourceBytesPerSector(std::uint32_t bytes) {
  source().bytesPerSector.store(bytes);
  source().positionCache.store(noSector);
}

// Without the lock: the windows ask while a reader may sit in a device wait.
DiskSourceInfo diskSourceInfo() {
  Source& s = source();
  DiskSourceInfo info;
  info.state = s.state.load();
  info.access = s.access.load();
  info.reopenPath = s.reopenPath;
  info.driveLetter = s.driveLetter.load();
  info.partitionBase = s.partitionBase.load();
  info.positionCache = s.positionCache.load();
  info.givenSectorCount = s.givenSectorCount.load();
  info.diskIndex = s.diskIndex.load();
  info.sectorBound = s.sectorBound.load();
  info.bytesPerSector = s.bytesPerSector.load();
  info.deviceBytes = s.deviceBytes.load();
  return info;
}

SourceState sourceState() { return source().state.load(); }
std::uint32_t sourceBytesPerSector() { return source().bytesPerSector.load(); }
std::uint64_t partitionBase() { return source().partitionBase.load(); }

std::uint64_t sourceSectorCount() {
  Source& s = source();
  const std::uint64_t bytes = s.deviceBytes.load();
  const std::uint32_t sectorBytes = s.bytesPerSector.load();
  return bytes != noSector && sectorBytes != 0 ? bytes / sectorBytes : noSector;
}

std::timed_mutex& deviceLock() { return source().lock; }

ReadErrorState& readErrorState() {
  static ReadErrorState state;
  return state;
}

bool waitingForDevice() { return source().waiting.load(); }
void cancelDeviceWait() { source().waitCancelled.store(true); }
void abortDeviceWait() { source().waitAbort.store(true); }

SectorDeviceOpener setSectorDeviceOpener(SectorDeviceOpener opener) {
  Source& s = source();
  std::lock_guard<std::timed_mutex> guard(s.lock);
  return std::exchange(s.opener, std::move(opener));
}

platform::SystemResult<std::unique_ptr<SectorDevice>> openSectorDeviceThroughOpener(std::u16string_view path,
                                                                                      DeviceAccess access) {
  Source& s = source();
  if (s.opener) return s.opener(path, access);
  return platform::openSectorDevice(path, access);
}

DiskEvents* setDiskEvents(DiskEvents* events) {
  DiskEvents* previous = eventsSlot().exchange(events ? events : &silentEvents());
  return previous == &silentEvents() ? nullptr : previous;
}

DiskEvents& diskEvents() { return *eventsSlot().load(); }

}  // namespace orvicel
