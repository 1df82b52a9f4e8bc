// An opened source (a physical drive, a volume, an image file or a VMDK) and
// the sector reader and writer through which the code that works on it
// reaches it.
//
// Reads are serialised by deviceLock. A read that meets a device that went
// away waits, inside the lock, until the device answers again or the user
// gives up (deviceGone); a read that meets bad sectors reads the block again
// sector by sector, zero-fills and counts what stays unreadable, and tells
// the source's DiskEvents.
//
// Sector numbers given to readSectors are relative to the partition base;
// the attached volume's last sector bounds them (inclusive, relative). The
// source's sector bound is exclusive and absolute.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "disk/source_services.h"
#include "platform/page_memory.h"
#include "platform/sector_device.h"

namespace orvicel {

class DiskEvents;
struct MountedVolume;
class ParallelSectorReads;
struct SectorBuffers;
class VmdkDisk;

inline constexpr std::uint64_t noSector = ~std::uint64_t{0};

// How a sector read ended, as its callers act on it: use the data, treat
// the range as unreadable (a bad sector, beyond the volume or the source, no
// source), or stop the work because the device went away and the wait for
// it was ended by the user or a window.
enum class ReadOutcome : std::uint8_t {
  unreadable,
  read,
  deviceGone,
};

// How opening a device, image or VMDK as the source ended.
enum class SourceOpening : std::uint8_t {
  failed,
  opened,
};

// How a write of sectors ended: written whole, or refused or failed with
// nothing retried.
enum class WriteOutcome : std::uint8_t {
  failed,
  written,
};

// How making or resizing the work buffers ended; a failure has been
// reported to the source's events.
enum class BufferAllocation : std::uint8_t {
  failed,
  allocated,
};

enum class SourceState : std::uint8_t {
  none,    // nothing open
  lost,    // the device went away and did not come back; reads fail until the next mount
  device,  // a drive, volume or image file
  vmdk,    // a virtual disk through the VMDK library
};

// What one read delivered. sectorsValid counts the sectors at the front of
// the buffer that belong to the request after clipping to the volume (or
// what a file's end left of it); the buffer beyond them is zero-filled up to
// the size asked for. sectorsUnreadable of the valid ones hold zeros because
// the device failed them.
struct SectorReadInfo {
  std::uint32_t sectorsValid = 0;
  std::uint32_t sectorsUnreadable = 0;
};

// The imaging job's reading state, owned by the job; the reader updates it.
class ImagingReadEvents {
 public:
  virtual ~ImagingReadEvents() = default;
  // A sector stayed unreadable and was zero-filled: log "Read error
  // occured on sector: " with the absolute number, refresh the progress and
  // the error count. Returns false when the job has been aborted.
  virtual bool sectorUnreadable(std::uint64_t absoluteSector, std::uint64_t relativeSector,
                                std::uint64_t errorCount) = 0;
};

struct ImagingReadState {
  std::int32_t skipLevel = 0;      // set to 0 by every read that succeeds whole
  std::uint64_t readErrorCount = 0;
  std::uint64_t skipStart = 0;     // the last unreadable sector, relative
  bool errorInChunk = false;
  // The user's skip mode: end the per-sector pass at the first bad sector.
  std::atomic<bool> skipping{false};
  // A read of several chunks at once: one that fails is not read again
  // sector by sector but returns unreadable with nothing logged or counted,
  // and the job reads those chunks again one at a time.
  bool wholeOrNothing = false;
  ImagingReadEvents* events = nullptr;
};

struct DiskSourceInfo {
  SourceState state = SourceState::none;
  platform::DeviceAccess access = platform::DeviceAccess::readOnly;
  std::u16string reopenPath;
  char16_t driveLetter = 0;
  std::uint64_t partitionBase = 0;
  std::uint64_t positionCache = noSector;  // byte position after the last read; noSector: unknown
  std::uint64_t givenSectorCount = noSector;
  std::int32_t diskIndex = 63;
  std::uint64_t sectorBound = noSector;
  std::uint32_t bytesPerSector = 512;
  std::uint64_t deviceBytes = noSector;  // the opened device's size; noSector: unknown
};

// Read-error counters and the switches the read-error dialog sets.
class ReadErrorState {
 public:
  std::uint64_t errorCount() const { return errorCount_.load(); }
  bool warningGiven() const { return warningGiven_.load(); }
  std::uint64_t lastErrorSector() const { return lastErrorSector_.load(); }
  std::uint64_t lastErrorCluster() const { return lastErrorCluster_.load(); }
  // The system's code of the last error; the dialog shows its text.
  std::uint32_t lastSystemError() const { return lastSystemError_.load(); }

  // "Skip read errors": no dialog, only the warning. The start window clears it.
  bool skipReadErrors() const { return skipReadErrors_.load(); }
  void setSkipReadErrors(bool on) { skipReadErrors_.store(on); }
  // Every read fails at once while set (the read-error dialog's Exit in the
  // start window or a partition search); the drive enumeration clears it.
  bool stopAll() const { return stopAll_.load(); }
  void setStopAll(bool on) { stopAll_.store(on); }

  // The many-errors warning goes out at most once per mount: true for the
  // one caller that gives it.
  bool claimManyErrorsWarning() { return !warningGiven_.exchange(true); }

  // A mount starts: the count and the warning begin afresh.
  void resetForMount() {
    errorCount_.store(0);
    warningGiven_.store(false);
  }

 private:
  friend struct ReadErrorRecorder;
  std::atomic<std::uint64_t> errorCount_{0};
  std::atomic<bool> warningGiven_{false};
  std::atomic<std::uint64_t> lastErrorSector_{0};
  std::atomic<std::uint64_t> lastErrorCluster_{0};
  std::atomic<std::uint32_t> lastSystemError_{0};
  std::atomic<bool> skipReadErrors_{false};
  std::atomic<bool> stopAll_{false};
};

// How the source (and its reopening after a disconnect) is opened; tests
// put fake devices here. An empty function means platform's
// openSectorDevice.
using SectorDeviceOpener = std::function<platform::SystemResult<std::unique_ptr<platform::SectorDevice>>(
    std::u16string_view path, platform::DeviceAccess access)>;

// Where the work buffers' memory comes from; tests make it fail. Null means
// the system's page allocator.
using PageAllocator = platform::PageMemory (*)(std::size_t bytes);

// One opened source (a physical drive, a volume, an image file or a VMDK)
// with everything that belongs to it: the device, its lock, its geometry,
// its read-error state and device-wait flags, its work buffers and the sink
// of its events. The volume mounted on it is attached, so that reads are
// clipped to that volume's last sector and an unreadable sector is
// reported with its cluster.
class DiskSource {
 public:
  DiskSource();
  ~DiskSource();
  DiskSource(const DiskSource&) = delete;
  DiskSource& operator=(const DiskSource&) = delete;

  // The volume read through this source (null: none); the mount's volume
  // attaches itself (bindVolume in mounted_volume.h).
  void attachVolume(MountedVolume* volume);
  MountedVolume* attachedVolume() const { return volume_; }

  // --- Reading and writing. ---

  // Reads `count` sectors at `lba` (relative to the partition base) into
  // the buffer, which holds at least count x bytes per sector. read when
  // the whole (clipped) range holds data; unreadable on any failure, also
  // after a salvage pass that left sectors unreadable; deviceGone when the
  // wait for a disconnected device was ended by the user or a window.
  ReadOutcome readSectors(std::uint64_t lba, std::span<std::byte> buffer, std::uint32_t count,
                  SectorReadInfo* info = nullptr);

  // readSectors with another partition base for this read alone (start-up
  // reads the sectors in front of a volume). The attached volume's last
  // sector does not apply; the source's bound does.
  ReadOutcome readSectorsAt(std::uint64_t lba, std::span<std::byte> buffer, std::uint32_t count, std::uint64_t base,
                    SectorReadInfo* info = nullptr);

  // The imaging read: a request that reaches past the source's bound is
  // cut to it; a block with bad sectors is read sector by sector, each bad
  // one zero-filled and logged through the state's events. Same outcomes as
  // readSectors; unreadable also when the request starts at or beyond the
  // bound.
  ReadOutcome readSectorsForImage(std::uint64_t lba, std::span<std::byte> buffer, std::uint32_t count,
                          ImagingReadState& state, SectorReadInfo* info = nullptr);
  // The sectors the imaging read reads alone at once, on several threads,
  // once a block read has failed.
  static constexpr std::uint32_t aloneReadBatch = 16;

  // Reads bypass the system's cache from now on, where the device allows,
  // until closeSource (a device reopened after a wait keeps it): imaging
  // reads every sector once, and reads exactly the sector asked for.
  void preferUncachedReads(bool on);

  // Writes `count` sectors at the ABSOLUTE `lba`. Only a source opened for
  // writing (a partition repair or restore) takes writes, and only inside
  // the source. Nothing is retried.
  WriteOutcome writeSectors(std::uint64_t lba, std::span<const std::byte> data, std::uint32_t count);

  // Ends a wait for the device, closes the source (a lost source stays lost
  // until the next mount) and frees the attached volume's tables.
  void closeSource();

  // --- Opening and describing the source (the mount's side). ---

  // Opens a drive, volume or image file as the source.
  SourceOpening openDeviceSource(std::u16string_view path, platform::DeviceAccess access);
  // Opens a VMDK through the VMDK library of the source's services.
  SourceOpening openVmdkSource(std::u16string_view path, platform::DeviceAccess access);

  // Resets base, position, given size, disk index, bound, drive letter and
  // sector size to their values without a source (63 is the disk index of
  // "no drive").
  void resetSourceGeometry();
  void setPartitionBase(std::uint64_t base);
  void setSectorBound(std::uint64_t bound);       // noSector: none
  void setGivenSectorCount(std::uint64_t count);  // noSector: none
  void setSourceDiskIndex(std::int32_t index);
  void setSourceDriveLetter(char16_t letter);
  void setSourceBytesPerSector(std::uint32_t bytes);

  // Without the lock: the windows ask while a reader may sit in a device wait.
  DiskSourceInfo diskSourceInfo() const;
  SourceState sourceState() const { return state_.load(); }
  std::uint32_t sourceBytesPerSector() const { return bytesPerSector_.load(); }
  std::uint64_t partitionBase() const { return partitionBase_.load(); }
  // The size of a VMDK source in sectors, or of the opened device in its
  // sectors; noSector when unknown or nothing is open.
  std::uint64_t sourceSectorCount() const;

  // --- State shared with the windows. ---

  // Serialises every sector read. Held for the whole of one read, including
  // a wait for a disconnected device; a reader that finds another waiting
  // does not queue behind it but fails at once.
  std::timed_mutex& deviceLock() { return lock_; }
  ReadErrorState& readErrorState() { return errors_; }
  const ReadErrorState& readErrorState() const { return errors_; }

  // The device-wait flags. The user's Yes in the waiting dialog cancels; a
  // window that owns a wait dialog aborts. Either ends the wait with 3.
  bool waitingForDevice() const { return waiting_.load(); }
  void cancelDeviceWait() { waitCancelled_.store(true); }
  void abortDeviceWait() { waitAbort_.store(true); }
  // Without the lock, which the blocked reader holds: asks the device to end
  // the reads pending on it, so that a scan stuck in one returns. For the
  // clean-up after the explorer closed, before closeSource.
  bool cancelPendingReads();

  // Returns the opener it replaces.
  SectorDeviceOpener setSectorDeviceOpener(SectorDeviceOpener opener);
  platform::SystemResult<std::unique_ptr<platform::SectorDevice>> openSectorDeviceThroughOpener(
      std::u16string_view path, platform::DeviceAccess access) const;

  // The VMDK library and drive-size query this source is opened with
  // (none until set); returns the ones it replaces. Set before a mount.
  SourceServices setSourceServices(SourceServices services);
  const SourceServices& sourceServices() const { return services_; }

  // The sink of this source's events (null: they are dropped); returns the
  // one it replaces. Install before any reader runs.
  DiskEvents* setDiskEvents(DiskEvents* events);
  DiskEvents& diskEvents() const;

  // --- The work buffers (sector_buffers.cpp). ---

  // Empty until allocSectorBuffers.
  SectorBuffers& sectorBuffers() { return *buffers_; }
  // Allocates every buffer; a failure (reported as
  // DiskAllocationFailure::sectorBuffers) keeps no buffer.
  BufferAllocation allocSectorBuffers();
  void freeSectorBuffers();
  // Keeps generalIo, sector and secondCluster at max(bytesPerCluster,
  // 1 MiB): allocated when they fit (remade or not); after a failed
  // allocation, reported, the old buffers and sizes stay as they were.
  BufferAllocation resizeClusterBuffers(std::uint32_t bytesPerCluster);
  // Returns the allocator it replaces.
  PageAllocator setSectorBufferAllocator(PageAllocator allocator);
  // The bytes scans and recovery read at once: the chunk buffers' size,
  // or the start-up size while they do not exist.
  std::size_t readChunkBytes() const;

 private:
  struct Request;
  enum class WaitOutcome { deviceBack, ended };

  ReadOutcome lockedRead(std::uint64_t lba, std::span<std::byte> buffer, std::uint32_t count, std::uint64_t base, bool clip,
                 ImagingReadState* imaging, SectorReadInfo& info);
  std::unique_lock<std::timed_mutex> enterDeviceLock();
  WaitOutcome waitForDevice(bool showDriveName);
  platform::IoStatus readOneSector(std::uint64_t absoluteSector, std::span<std::byte> slot);
  ReadOutcome salvagePass(const Request& request, std::span<std::byte> buffer, SectorReadInfo& info);
  ReadOutcome imagingPass(const Request& request, std::span<std::byte> target, ImagingReadState& state,
                  std::uint32_t readBefore, SectorReadInfo& info);
  bool clipToVolume(std::uint64_t lba, std::uint32_t& count) const;
  bool placeRequest(std::uint64_t lba, std::uint64_t base, std::uint32_t count, std::span<std::byte> buffer,
                    Request& request) const;
  std::uint64_t errorCluster(std::uint64_t sector) const;
  bool deviceLeft(std::uint32_t systemError, std::uint32_t& failuresInRow);
  // Made when the imaging pass first reads sectors alone; dropped by closeSource.
  ParallelSectorReads& aloneReads();
  platform::PageMemory takePages(std::size_t bytes) const;

  std::timed_mutex lock_;
  std::atomic<SourceState> state_{SourceState::none};
  // Touched only with the lock held (or by the mount, while no reader runs).
  std::unique_ptr<platform::SectorDevice> device_;
  std::unique_ptr<VmdkDisk> vmdk_;
  SourceServices services_;
  std::atomic<platform::DeviceAccess> access_{platform::DeviceAccess::readOnly};
  // Written by the mount while no reader runs.
  std::u16string reopenPath_;
  std::atomic<std::uint64_t> deviceBytes_{noSector};
  SectorDeviceOpener opener_;
  MountedVolume* volume_ = nullptr;

  std::atomic<char16_t> driveLetter_{0};
  std::atomic<std::uint64_t> partitionBase_{0};
  std::atomic<std::uint64_t> positionCache_{noSector};
  std::atomic<std::uint64_t> givenSectorCount_{noSector};
  std::atomic<std::int32_t> diskIndex_{63};
  std::atomic<std::uint64_t> sectorBound_{noSector};
  std::atomic<std::uint32_t> bytesPerSector_{512};

  std::atomic<bool> uncachedReads_{false};
  std::atomic<bool> waiting_{false};
  std::atomic<bool> waitCancelled_{false};
  std::atomic<bool> waitAbort_{false};

  ReadErrorState errors_;
  std::atomic<DiskEvents*> events_{nullptr};
  std::unique_ptr<SectorBuffers> buffers_;
  std::unique_ptr<ParallelSectorReads> aloneReads_;
  PageAllocator allocator_ = nullptr;
};

}  // namespace orvicel
