#include "disk/disk_source.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <limits>
#include <utility>

#include "core/activity_table.h"
#include "disk/device_errors.h"
#include "disk/disk_events.h"
#include "disk/mounted_volume.h"
#include "disk/parallel_sector_reads.h"
#include "disk/sector_buffers.h"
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
};

namespace {

using platform::DeviceAccess;
using platform::IoStatus;
using platform::SectorDevice;

// Between two attempts to reopen a device that went away.
constexpr std::uint32_t reopenPauseMilliseconds = 5;

// In a run of failing reads the system is asked whether the device is
// still there at the first failure and then once in so many.
constexpr std::uint32_t presenceCheckInterval = 256;

// Threads besides the imaging thread that read a run of sectors alone.
constexpr unsigned aloneReadHelpers = 7;

// How long a reader blocks on deviceLock before it looks again whether the
// holder is waiting for a device (and then gives up instead of queueing).
constexpr auto lockPollInterval = std::chrono::milliseconds(20);

// The sink of a source that has none: every event is dropped.
DiskEvents& silentEvents() {
  static DiskEvents silent;
  return silent;
}

void zeroBeyond(std::span<std::byte> buffer, std::size_t validBytes, std::uint64_t requestedBytes) {
  const std::size_t end = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), requestedBytes));
  if (validBytes < end) std::memset(buffer.data() + validBytes, 0, end - validBytes);
}

}  // namespace

// A request that passed its checks: `count` sectors from `absolute`.
struct DiskSource::Request {
  std::uint64_t lba = 0;
  std::uint64_t absolute = 0;
  std::uint32_t count = 0;
  std::uint32_t sectorBytes = 0;
};

DiskSource::DiskSource() : buffers_(std::make_unique<SectorBuffers>()) {}

DiskSource::~DiskSource() = default;

void DiskSource::attachVolume(MountedVolume* volume) { volume_ = volume; }

// Takes deviceLock unless another reader sits in a device wait, in which
// case the caller fails at once instead of queueing behind the wait.
std::unique_lock<std::timed_mutex> DiskSource::enterDeviceLock() {
  std::unique_lock<std::timed_mutex> guard(lock_, std::defer_lock);
  while (!guard.try_lock_for(lockPollInterval)) {
    if (waiting_.load()) break;
  }
  return guard;
}

// The wait for a device that went away, with deviceLock held. It asks the
// user nothing itself: the UI shows its dialog on deviceWaitStarted and
// answers through cancelDeviceWait()/abortDeviceWait(), which this loop
// polls between attempts. No time limit.
DiskSource::WaitOutcome DiskSource::waitForDevice(bool showDriveName) {
  const ActivityScope activity{ActivityId::waitForDevice};
  DiskEvents& events = diskEvents();
  waiting_.store(true);
  // The old handle is dead; a reader that comes after a cancelled wait
  // finds the source lost instead of failing into another wait.
  device_.reset();
  deviceBytes_.store(noSector);
  state_.store(SourceState::lost);
  positionCache_.store(noSector);
  events.deviceWaitStarted(showDriveName);
  for (;;) {
    if (waitCancelled_.exchange(false) || waitAbort_.load()) {
      events.deviceWaitEnded(false);
      waiting_.store(false);
      return WaitOutcome::ended;
    }
    events.deviceWaitPoll();
    platform::sleepMilliseconds(reopenPauseMilliseconds);
    auto reopened = openSectorDeviceThroughOpener(reopenPath_, access_.load());
    platform::sleepMilliseconds(reopenPauseMilliseconds);
    if (!reopened.ok()) continue;
    // A device that opens but cannot tell its size is not back yet (a card
    // reader without its card); drop the handle and try again.
    if (!reopened.value()->sizeInBytes()) continue;
    device_ = std::move(reopened).value();
    if (uncachedReads_.load()) device_->preferUncachedReads(true);
    deviceBytes_.store(*device_->sizeInBytes());
    state_.store(SourceState::device);
    events.deviceWaitEnded(true);
    waiting_.store(false);
    return WaitOutcome::deviceBack;
  }
}

// Reads one sector into its slot; a short read at the end of a file is
// padded with zeros and counts as read.
IoStatus DiskSource::readOneSector(std::uint64_t absoluteSector, std::span<std::byte> slot) {
  IoStatus status = device_->readAt(absoluteSector * slot.size(), slot);
  if (status.ok() && status.transferred < slot.size()) {
    std::memset(slot.data() + status.transferred, 0, slot.size() - status.transferred);
  }
  return status;
}

std::uint64_t DiskSource::errorCluster(std::uint64_t sector) const {
  return volume_ ? errorClusterOfSector(*volume_, sector) : sector;
}

// Whether a failed read means the device went away: its error says so, or,
// for a device that fails every read as a bad sector once it is gone (a
// disk unplugged under the kernel, a served disk whose server died), the
// system no longer knows it. That question is asked at the first failure
// of a run and then once every presenceCheckInterval failures, so a long
// damaged area costs few of them; `failuresInRow` counts the run, and the
// caller clears it after a good read.
bool DiskSource::deviceLeft(std::uint32_t systemError, std::uint32_t& failuresInRow) {
  if (isDeviceGoneError(systemError)) return true;
  const bool ask = failuresInRow++ % presenceCheckInterval == 0;
  return ask && device_ != nullptr && isDeviceGoneError(device_->presenceError());
}

// The salvage pass, with deviceLock held: the block failed, so every sector
// is read on its own. A sector that stays unreadable is zero-filled and
// counted; one that fails because the device went away waits for it.
ReadOutcome DiskSource::salvagePass(const Request& request, std::span<std::byte> buffer, SectorReadInfo& info) {
  const ActivityScope activity{ActivityId::salvagePass};
  DiskEvents& events = diskEvents();
  const std::uint32_t sectorBytes = request.sectorBytes;
  const std::uint32_t count = request.count;
  info.sectorsValid = count;
  positionCache_.store(noSector);
  // Leaving early: the sectors not reached hold whatever the failed block
  // read left there, so they become zeros and do not count as read.
  auto abandonFrom = [&](std::uint32_t first, ReadOutcome result) {
    std::memset(buffer.data() + std::size_t{first} * sectorBytes, 0, std::size_t{count - first} * sectorBytes);
    info.sectorsValid = first;
    return result;
  };
  std::uint32_t failuresInRow = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (state_.load() != SourceState::device || errors_.stopAll()) return abandonFrom(i, ReadOutcome::unreadable);
    const std::span<std::byte> slot = buffer.subspan(std::size_t{i} * sectorBytes, sectorBytes);
    const IoStatus status = readOneSector(request.absolute + i, slot);
    if (status.ok()) {
      failuresInRow = 0;
      continue;
    }
    if (deviceLeft(status.systemError, failuresInRow)) {
      if (waitForDevice(true) == WaitOutcome::ended) return abandonFrom(i, ReadOutcome::deviceGone);
      --i;  // the same sector again, from the device that came back
      continue;
    }
    std::memset(slot.data(), 0, slot.size());
    ++info.sectorsUnreadable;
    const std::uint64_t sector = request.lba + i;
    if (!events.imagingSectorFailed(sector)) return abandonFrom(i + 1, ReadOutcome::unreadable);
    ReadErrorReport report;
    report.sector = sector;
    report.cluster = errorCluster(sector);
    report.systemError = status.systemError;
    report.errorCount = ReadErrorRecorder::record(errors_, report.sector, report.cluster, status.systemError, true);
    events.sectorUnreadable(report, errors_);
  }
  positionCache_.store(noSector);
  return info.sectorsUnreadable == 0 ? ReadOutcome::read : ReadOutcome::unreadable;
}

// The imaging pass, with deviceLock held, after the block read failed
// having delivered `readBefore` whole sectors. Good sectors are read in
// blocks and only bad ones alone: a lone bad sector costs a few dozen reads
// instead of one per sector of the block, and a long damaged area one read
// per bad sector, which is what a log of every unreadable sector needs.
// Where a failed block read does not say where it stopped, the failure is
// found by halving: the first half read as a block, then whichever half
// holds it. From the sector found on, sectors are read alone, a batch at a
// time on several threads (a damaged area is seldom one sector long, and
// each failing read waits for the device's whole round trip), until a
// batch ends on a good one; the rest of the block goes back to one read.
// Sectors are settled strictly in order: a bad sector is zero-filled,
// logged and remembered as where skipping starts; in skip mode the first
// one ends the pass (the rest of the block stays zero).
ReadOutcome DiskSource::imagingPass(const Request& request, std::span<std::byte> target, ImagingReadState& state,
                            std::uint32_t readBefore, SectorReadInfo& info) {
  // What is known of the sectors from `i` on.
  enum class Known {
    nothing,       // read them as a block
    failureAhead,  // a block read of [i, failingEnd) failed: halve it
    failureHere,   // sector i is where a block read stopped, or follows a bad one: read alone
  };
  positionCache_.store(noSector);
  info.sectorsValid = request.count;
  const std::size_t sectorBytes = request.sectorBytes;
  std::uint32_t i = std::min(readBefore, request.count);
  std::uint32_t failingEnd = request.count;
  std::uint32_t failuresInRow = 0;
  auto slotAt = [&](std::uint32_t sector, std::uint32_t sectors = 1) {
    return target.subspan(std::size_t{sector} * sectorBytes, std::size_t{sectors} * sectorBytes);
  };
  std::memset(target.data() + std::size_t{i} * sectorBytes, 0, target.size() - std::size_t{i} * sectorBytes);
  Known known = readBefore > 0 ? Known::failureHere : Known::failureAhead;

  // Sector i read alone and failed: false when the pass ends here (the job
  // was aborted, or skipping ends it at its first bad sector).
  auto settleBadSector = [&](const IoStatus& status) {
    std::memset(slotAt(i).data(), 0, sectorBytes);
    ++info.sectorsUnreadable;
    const std::uint64_t sector = request.lba + i;
    ++state.readErrorCount;
    state.skipStart = sector;
    state.errorInChunk = true;
    // The job keeps its own count; the reader's count and warning are the
    // explorer's business.
    ReadErrorRecorder::record(errors_, sector, errorCluster(sector), status.systemError, false);
    if (state.events && !state.events->sectorUnreadable(request.absolute + i, sector, state.readErrorCount)) {
      return false;
    }
    if (state.skipping.load()) {
      info.sectorsUnreadable += request.count - i - 1;
      std::memset(target.data() + std::size_t{i + 1} * sectorBytes, 0, target.size() - std::size_t{i + 1} * sectorBytes);
      return false;
    }
    return true;
  };

  while (i < request.count) {
    if (state_.load() != SourceState::device) {
      info.sectorsValid = i;
      return ReadOutcome::unreadable;
    }
    if (known == Known::failureHere) {
      const std::uint32_t batch = std::min<std::uint32_t>(aloneReadBatch, request.count - i);
      std::array<IoStatus, aloneReadBatch> results{};
      const std::uint64_t first = request.absolute + i;
      const std::uint32_t from = i;
      aloneReads().run(batch, [&](std::uint32_t k) { results[k] = readOneSector(first + k, slotAt(from + k)); });
      bool endsGood = false;
      bool deviceBack = false;
      for (std::uint32_t k = 0; k < batch; ++k) {
        const IoStatus& status = results[k];
        if (status.ok()) {
          failuresInRow = 0;
          endsGood = true;
          ++i;
          continue;
        }
        if (deviceLeft(status.systemError, failuresInRow)) {
          if (waitForDevice(false) == WaitOutcome::ended) {
            info.sectorsValid = i;
            std::memset(target.data() + std::size_t{i} * sectorBytes, 0, target.size() - std::size_t{i} * sectorBytes);
            return ReadOutcome::deviceGone;
          }
          deviceBack = true;  // from sector i again, from the device that came back
          break;
        }
        if (!settleBadSector(status)) return ReadOutcome::unreadable;
        endsGood = false;
        ++i;
      }
      if (!deviceBack) known = endsGood ? Known::nothing : Known::failureHere;
      continue;
    }
    std::uint32_t length = request.count - i;
    if (known == Known::failureAhead) length = failingEnd - i > 1 ? (failingEnd - i) / 2 : 1;
    const std::span<std::byte> slot = slotAt(i, length);
    const IoStatus status =
        length == 1 ? readOneSector(request.absolute + i, slot) : device_->readAt((request.absolute + i) * sectorBytes, slot);
    if (status.ok()) {
      failuresInRow = 0;
      i += length;
      // Past the failure the halving was after (a read that failed only
      // once), the rest is read as a block again.
      if (known == Known::nothing || i >= failingEnd) known = Known::nothing;
      continue;
    }
    if (deviceLeft(status.systemError, failuresInRow)) {
      if (waitForDevice(false) == WaitOutcome::ended) {
        info.sectorsValid = i;
        return ReadOutcome::deviceGone;
      }
      continue;  // the same read again, from the device that came back
    }
    if (length > 1) {
      // The sectors it delivered are good; the failure lies behind them,
      // within this read.
      const auto delivered = static_cast<std::uint32_t>(std::min<std::size_t>(status.transferred / sectorBytes, length));
      std::memset(slot.data() + std::size_t{delivered} * sectorBytes, 0, slot.size() - std::size_t{delivered} * sectorBytes);
      i += delivered;
      failingEnd = i + (length - delivered);
      known = delivered > 0 ? Known::failureHere : Known::failureAhead;
      continue;
    }
    // Read alone and failed: sector i is bad.
    if (!settleBadSector(status)) return ReadOutcome::unreadable;
    ++i;
    known = Known::failureHere;
  }
  positionCache_.store(noSector);
  return info.sectorsUnreadable != 0 ? ReadOutcome::unreadable : ReadOutcome::read;
}

ParallelSectorReads& DiskSource::aloneReads() {
  if (!aloneReads_) aloneReads_ = std::make_unique<ParallelSectorReads>(aloneReadHelpers);
  return *aloneReads_;
}

// Cuts a request to the attached volume's last sector; false when it starts
// beyond it.
bool DiskSource::clipToVolume(std::uint64_t lba, std::uint32_t& count) const {
  const std::uint64_t last = volume_ ? volume_->lastSector : noSector;
  if (last == noSector) return true;
  if (lba > last) return false;
  const std::uint64_t available = last - lba + 1;  // last < noSector: no overflow
  if (count > available) count = static_cast<std::uint32_t>(available);
  return true;
}

// Places a request on the source; false when its numbers overflow or the
// buffer cannot hold it.
bool DiskSource::placeRequest(std::uint64_t lba, std::uint64_t base, std::uint32_t count, std::span<std::byte> buffer,
                              Request& request) const {
  request.lba = lba;
  request.count = count;
  request.sectorBytes = bytesPerSector_.load();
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

// The one locked read behind readSectors, readSectorsAt and
// readSectorsForImage: the checks, deviceLock, the VMDK read or the block
// read with its wait for a device that went away, and, when the block
// fails, the per-sector pass. The imaging read (imaging set) cuts a
// request to the source's bound instead of refusing it, ignores stopAll,
// shows no drive name while it waits and makes its own per-sector pass.
ReadOutcome DiskSource::lockedRead(std::uint64_t lba, std::span<std::byte> buffer, std::uint32_t count, std::uint64_t base,
                           bool clip, ImagingReadState* imaging, SectorReadInfo& info) {
  info = {};
  const std::uint64_t requestedBytes = std::uint64_t{count} * bytesPerSector_.load();
  // A read that fails before reaching the device leaves zeros, never what
  // the buffer held before.
  auto nothingRead = [&](ReadOutcome result) {
    zeroBeyond(buffer, 0, requestedBytes);
    return result;
  };
  if (state_.load() == SourceState::none) return nothingRead(ReadOutcome::unreadable);
  if (!imaging && errors_.stopAll()) return nothingRead(ReadOutcome::unreadable);
  if (clip && !clipToVolume(lba, count)) return nothingRead(ReadOutcome::unreadable);
  const std::uint64_t bound = sectorBound_.load();
  if (imaging && bound != noSector) {
    // An image ends where the source ends: cut the request there. A request
    // at or beyond the end has nothing to cut to.
    if (lba > std::numeric_limits<std::uint64_t>::max() - base) return nothingRead(ReadOutcome::unreadable);
    const std::uint64_t absolute = lba + base;
    if (absolute >= bound) return nothingRead(ReadOutcome::unreadable);
    if (count > bound - absolute) count = static_cast<std::uint32_t>(bound - absolute);
  }
  Request request;
  if (!placeRequest(lba, base, count, buffer, request)) return nothingRead(ReadOutcome::unreadable);
  if (bound != noSector && (request.absolute > bound || request.count > bound - request.absolute)) {
    return nothingRead(ReadOutcome::unreadable);
  }
  if (waiting_.load()) return nothingRead(ReadOutcome::unreadable);

  auto guard = enterDeviceLock();
  if (!guard.owns_lock()) return nothingRead(ReadOutcome::unreadable);
  // A cancel or abort raised before this read has no effect on it.
  waiting_.store(false);
  waitCancelled_.store(false);
  waitAbort_.store(false);

  const std::size_t bytes = std::size_t{request.count} * request.sectorBytes;
  const std::span<std::byte> target = buffer.first(bytes);
  zeroBeyond(buffer, bytes, requestedBytes);

  if (state_.load() == SourceState::vmdk) {
    // The library's answer is all there is: no sector-by-sector pass, no wait.
    const ActivityScope vmdkActivity{ActivityId::vmdkRead};
    if (!vmdk_->read(request.absolute, request.count, target.data())) return nothingRead(ReadOutcome::unreadable);
    info.sectorsValid = request.count;
    return ReadOutcome::read;
  }

  std::uint32_t delivered = 0;  // whole sectors a failed block read still delivered
  for (;;) {
    if (state_.load() != SourceState::device) return nothingRead(ReadOutcome::unreadable);
    const std::uint64_t position = request.absolute * request.sectorBytes;
    const IoStatus status = device_->readAt(position, target);
    if (status.ok()) {
      // A file that ends inside the request: what it held counts as read,
      // the rest is zeros. Nothing at all is no read.
      if (status.transferred == 0) return nothingRead(ReadOutcome::unreadable);
      positionCache_.store(position + status.transferred);
      info.sectorsValid = static_cast<std::uint32_t>((status.transferred + request.sectorBytes - 1) /
                                                     request.sectorBytes);
      zeroBeyond(target, status.transferred, target.size());
      return ReadOutcome::read;
    }
    std::uint32_t firstFailure = 0;
    if (!deviceLeft(status.systemError, firstFailure)) {
      delivered = static_cast<std::uint32_t>(status.transferred / request.sectorBytes);
      break;
    }
    if (waitForDevice(imaging == nullptr) == WaitOutcome::ended) return nothingRead(ReadOutcome::deviceGone);
    // The device is back: the same read again.
  }
  if (imaging && imaging->wholeOrNothing) return nothingRead(ReadOutcome::unreadable);
  return imaging ? imagingPass(request, target, *imaging, delivered, info) : salvagePass(request, target, info);
}

ReadOutcome DiskSource::readSectors(std::uint64_t lba, std::span<std::byte> buffer, std::uint32_t count,
                            SectorReadInfo* info) {
  const ActivityScope activity{ActivityId::readSectors};
  SectorReadInfo local;
  return lockedRead(lba, buffer, count, partitionBase_.load(), true, nullptr, info ? *info : local);
}

ReadOutcome DiskSource::readSectorsAt(std::uint64_t lba, std::span<std::byte> buffer, std::uint32_t count,
                              std::uint64_t base, SectorReadInfo* info) {
  const ActivityScope activity{ActivityId::readSectorsAt};
  SectorReadInfo local;
  return lockedRead(lba, buffer, count, base, false, nullptr, info ? *info : local);
}

ReadOutcome DiskSource::readSectorsForImage(std::uint64_t lba, std::span<std::byte> buffer, std::uint32_t count,
                                    ImagingReadState& state, SectorReadInfo* info) {
  const ActivityScope activity{ActivityId::readSectorsForImage};
  SectorReadInfo local;
  const ReadOutcome result = lockedRead(lba, buffer, count, partitionBase_.load(), true, &state, info ? *info : local);
  if (result == ReadOutcome::read) state.skipLevel = 0;
  return result;
}

WriteOutcome DiskSource::writeSectors(std::uint64_t lba, std::span<const std::byte> data, std::uint32_t count) {
  const ActivityScope activity{ActivityId::writeSectors};
  if (count == 0) return WriteOutcome::failed;
  // Its one caller writes while no reader runs; the lock keeps it so, and a
  // source that is being waited for takes no writes.
  auto guard = enterDeviceLock();
  if (!guard.owns_lock()) return WriteOutcome::failed;
  if (access_.load() != DeviceAccess::readWrite) return WriteOutcome::failed;
  const std::uint32_t sectorBytes = state_.load() == SourceState::vmdk ? vmdkSectorBytes : bytesPerSector_.load();
  if (sectorBytes == 0) return WriteOutcome::failed;
  const std::uint64_t bytes = std::uint64_t{count} * sectorBytes;
  if (bytes > data.size() || bytes > std::numeric_limits<std::uint32_t>::max()) return WriteOutcome::failed;

  // The source's own end: its bound, else the device's size.
  std::uint64_t limit = sectorBound_.load();
  if (state_.load() == SourceState::vmdk) {
    limit = std::min(limit, vmdk_->info().capacitySectors);
  } else if (state_.load() == SourceState::device) {
    if (const auto size = device_->sizeInBytes()) limit = std::min(limit, *size / sectorBytes);
  } else {
    return WriteOutcome::failed;
  }
  if (limit == noSector || lba > limit || count > limit - lba) return WriteOutcome::failed;

  positionCache_.store(noSector);
  if (state_.load() == SourceState::vmdk) {
    const ActivityScope vmdkActivity{ActivityId::vmdkWrite};
    return vmdk_->write(lba, count, data.data()) ? WriteOutcome::written : WriteOutcome::failed;
  }
  const IoStatus status = device_->writeAt(lba * sectorBytes, data.first(static_cast<std::size_t>(bytes)));
  return status.ok() && status.transferred == bytes ? WriteOutcome::written : WriteOutcome::failed;
}

bool DiskSource::cancelPendingReads() {
  // The device is replaced only by closeSource and the opens, which the
  // clean-up calls after this, on its own thread.
  return device_ != nullptr && device_->cancelPendingReads();
}

void DiskSource::preferUncachedReads(bool on) {
  std::lock_guard<std::timed_mutex> guard(lock_);
  uncachedReads_.store(on);
  if (device_) device_->preferUncachedReads(on);
}

void DiskSource::closeSource() {
  const ActivityScope activity{ActivityId::closeSource};
  // A reader may sit in a device wait with the lock; closing ends the wait.
  waitAbort_.store(true);
  {
    std::lock_guard<std::timed_mutex> guard(lock_);
    uncachedReads_.store(false);
    // Its threads are only used under the lock, by the imaging pass.
    aloneReads_.reset();
    device_.reset();
    vmdk_.reset();
    if (state_.load() != SourceState::lost) state_.store(SourceState::none);
    positionCache_.store(noSector);
    deviceBytes_.store(noSector);
    access_.store(DeviceAccess::readOnly);
  }
  if (volume_) releaseVolumeTables(*volume_);
}

SourceOpening DiskSource::openDeviceSource(std::u16string_view path, DeviceAccess access) {
  auto opened = openSectorDeviceThroughOpener(path, access);
  if (!opened.ok()) return SourceOpening::failed;
  std::lock_guard<std::timed_mutex> guard(lock_);
  vmdk_.reset();
  device_ = std::move(opened).value();
  access_.store(access);
  reopenPath_.assign(path);
  deviceBytes_.store(device_->sizeInBytes().value_or(noSector));
  bytesPerSector_.store(device_->bytesPerSector());
  positionCache_.store(noSector);
  state_.store(SourceState::device);
  return SourceOpening::opened;
}

SourceOpening DiskSource::openVmdkSource(std::u16string_view path, DeviceAccess access) {
  if (services_.vmdk == nullptr) return SourceOpening::failed;
  auto disk = services_.vmdk->open(path, access == DeviceAccess::readWrite);
  if (!disk) return SourceOpening::failed;
  std::lock_guard<std::timed_mutex> guard(lock_);
  device_.reset();
  vmdk_ = std::move(disk);
  access_.store(access);
  reopenPath_.assign(path);
  deviceBytes_.store(vmdk_->info().capacitySectors * vmdkSectorBytes);
  bytesPerSector_.store(vmdkSectorBytes);
  positionCache_.store(noSector);
  state_.store(SourceState::vmdk);
  return SourceOpening::opened;
}

void DiskSource::resetSourceGeometry() {
  partitionBase_.store(0);
  positionCache_.store(noSector);
  givenSectorCount_.store(noSector);
  diskIndex_.store(63);
  sectorBound_.store(noSector);
  driveLetter_.store(0);
  bytesPerSector_.store(512);
}

void DiskSource::setPartitionBase(std::uint64_t base) { partitionBase_.store(base); }
void DiskSource::setSectorBound(std::uint64_t bound) { sectorBound_.store(bound); }
void DiskSource::setGivenSectorCount(std::uint64_t count) { givenSectorCount_.store(count); }
void DiskSource::setSourceDiskIndex(std::int32_t index) { diskIndex_.store(index); }
void DiskSource::setSourceDriveLetter(char16_t letter) { driveLetter_.store(letter); }
void DiskSource::setSourceBytesPerSector(std::uint32_t bytes) {
  bytesPerSector_.store(bytes);
  positionCache_.store(noSector);
}

DiskSourceInfo DiskSource::diskSourceInfo() const {
  DiskSourceInfo info;
  info.state = state_.load();
  info.access = access_.load();
  info.reopenPath = reopenPath_;
  info.driveLetter = driveLetter_.load();
  info.partitionBase = partitionBase_.load();
  info.positionCache = positionCache_.load();
  info.givenSectorCount = givenSectorCount_.load();
  info.diskIndex = diskIndex_.load();
  info.sectorBound = sectorBound_.load();
  info.bytesPerSector = bytesPerSector_.load();
  info.deviceBytes = deviceBytes_.load();
  return info;
}

std::uint64_t DiskSource::sourceSectorCount() const {
  const std::uint64_t bytes = deviceBytes_.load();
  const std::uint32_t sectorBytes = bytesPerSector_.load();
  return bytes != noSector && sectorBytes != 0 ? bytes / sectorBytes : noSector;
}

SectorDeviceOpener DiskSource::setSectorDeviceOpener(SectorDeviceOpener opener) {
  std::lock_guard<std::timed_mutex> guard(lock_);
  return std::exchange(opener_, std::move(opener));
}

platform::SystemResult<std::unique_ptr<SectorDevice>> DiskSource::openSectorDeviceThroughOpener(
    std::u16string_view path, DeviceAccess access) const {
  if (opener_) return opener_(path, access);
  return platform::openSectorDevice(path, access);
}

SourceServices DiskSource::setSourceServices(SourceServices services) { return std::exchange(services_, services); }

DiskEvents* DiskSource::setDiskEvents(DiskEvents* events) { return events_.exchange(events); }

DiskEvents& DiskSource::diskEvents() const {
  DiskEvents* events = events_.load();
  return events ? *events : silentEvents();
}

}  // namespace orvicel
