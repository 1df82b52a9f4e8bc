#include "scan/partition_search/partition_search.h"

#include <algorithm>
#include <limits>

#include "core/little_endian.h"
#include "filesystems/ntfs/mft_placement.h"
#include "filesystems/ntfs/ntfs_boot_sector.h"
#include "platform/clock.h"
#include "scan/partition_search/found_partition_check.h"
#include "scan/partition_search/held_finds.h"
#include "scan/partition_search/ntfs_boot_role.h"
#include "scan/partition_search/sector_leads.h"

namespace orvicel {
namespace {

constexpr std::uint64_t tailPassBytes = 10 * 1024 * 1024;
constexpr std::uint64_t progressIntervalMs = 100;
constexpr std::uint32_t pauseSleepMs = 5;
// FAST jumps over a checked volume only when that saves this many sectors.
constexpr std::uint64_t smallestJump = 63;

// The $Bitmap's record number in the MFT.
constexpr std::uint64_t bitmapRecordNumber = 6;

RecordTime utcRecordTime() {
  const platform::DateTime now = platform::dateTimeFromTicks(platform::utcNowTicks());
  RecordTime time;
  const std::uint16_t parts[8] = {now.year, now.month, now.dayOfWeek, now.day,
                                  now.hour, now.minute, now.second, now.millisecond};
  for (int i = 0; i < 8; ++i) time.parts[i].set(parts[i]);
  return time;
}

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace

class PartitionSearch::Run {
  // Every read of the disk fails once the search is to end, so a probe in
  // the middle of its reads gives up at its next one.
  class EndingSectors : public DiskSectors {
   public:
    EndingSectors(DiskSectors& disk, const PartitionSearchControl& control) : disk_(disk), control_(control) {}
    std::uint32_t sectorBytes() const override { return disk_.sectorBytes(); }
    std::uint64_t sectorCount() const override { return disk_.sectorCount(); }
    bool read(std::uint64_t first, std::uint32_t count, std::span<std::uint8_t> out) override {
      return !control_.ending() && disk_.read(first, count, out);
    }

   private:
    DiskSectors& disk_;
    const PartitionSearchControl& control_;
  };

 public:
  explicit Run(PartitionSearch& search)
      : search_(search),
        sectors_(search.disk_, search.control_),
        probe_(sectors_),
        bound_(sectors_.sectorCount()),
        sectorBytes_(sectors_.sectorBytes()) {
    probe_.diskIndex = search.setup_.diskIndex;
    probe_.image = !search.setup_.imagePath.empty();
    probe_.windowsVolumes = search.setup_.windowsVolumes;
    probe_.damagedBoots = search.setup_.damagedBoots;
    // A volume whose boot sectors are gone, met at the start a lead gives,
    // is looked for through its MFT on the same (stoppable) reads.
    probe_.bootFromStructures = [this](std::uint64_t start, std::uint64_t sectors, std::span<std::uint8_t> bootOut) {
      return rebuildNtfsBootAtStart(sectors_, start, sectors, bound_, bootOut);
    };
  }

  PartitionSearchEnd run() {
    std::vector<std::u16string> wholeDiskNames;
    if (!tailPassDone() && bound_ != 0 && sectorBytes_ != 0) {
      if (search_.setup_.wholeDiskFinds) wholeDiskNames = search_.setup_.wholeDiskFinds();
      confirmHeldFinds(wholeDiskNames);
    }
    announceListed();
    if (bound_ == 0 || sectorBytes_ == 0) return finish(PartitionSearchEnd::unreadable, 0);
    chunkSectors_ = std::max<std::uint32_t>(1, search_.setup_.chunkBytes / sectorBytes_);
    // One sector more than a chunk: the NTFS backup test looks at the next.
    buffer_.resize((std::size_t{chunkSectors_} + 1) * sectorBytes_);
    if (!tailPassDone()) {
      wholeDiskProbes(wholeDiskNames);
      tailPass();
      if (search_.control_.stopRequested()) return finish(PartitionSearchEnd::stopped, startPosition());
      if (search_.control_.nextRequested()) return finish(PartitionSearchEnd::next, startPosition());
      std::lock_guard lock(search_.stateLock_);
      search_.published_.tailPassDone = true;
    }
    return sectorPass();
  }

 private:
  bool tailPassDone() const {
    std::lock_guard lock(search_.stateLock_);
    return search_.published_.tailPassDone;
  }
  std::uint64_t startPosition() const {
    std::lock_guard lock(search_.stateLock_);
    return search_.published_.position;
  }
  bool fast() const {
    std::lock_guard lock(search_.stateLock_);
    return search_.published_.depth == PartitionSearchDepth::fast;
  }

  void announceListed() {
    std::vector<VolumeRecord> held;
    {
      std::lock_guard lock(search_.stateLock_);
      held = search_.found_.records();
    }
    for (std::size_t i = 0; i < held.size(); ++i) search_.events_.partitionListed(held[i], i);
  }

  PartitionSearchEnd finish(PartitionSearchEnd end, std::uint64_t position) {
    search_.events_.searchEnded(end, position);
    return end;
  }

  // Honours Pause, and reports progress at most every 100 ms. False when
  // the search is to end.
  bool keepGoing(std::uint64_t position) {
    const std::uint64_t now = platform::monotonicMilliseconds();
    if (now - lastProgress_ >= progressIntervalMs) {
      lastProgress_ = now;
      search_.events_.progress(position, bound_);
    }
    while (search_.control_.paused() && !search_.control_.ending()) platform::sleepMilliseconds(pauseSleepMs);
    return !search_.control_.ending();
  }

  // Reads the chunk at `position` (and the sector after it when there is
  // one). The sectors held, 0 when unreadable.
  std::uint32_t readChunk(std::uint64_t position) {
    const std::uint64_t left = bound_ - position;
    const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(chunkSectors_, left));
    const std::uint32_t withNext = count < left ? count + 1 : count;
    std::fill(buffer_.begin(), buffer_.end(), 0);
    const std::span<std::uint8_t> into(buffer_.data(), std::size_t{withNext} * sectorBytes_);
    if (sectors_.read(position, withNext, into)) return count;
    // A bad sector in the chunk: each sector on its own, the unreadable left zero.
    for (std::uint32_t i = 0; i < withNext && !search_.control_.ending(); ++i)
      sectors_.read(position + i, 1, into.subspan(std::size_t{i} * sectorBytes_, sectorBytes_));
    return count;
  }

  std::span<const std::uint8_t> heldSector(std::uint32_t i) const {
    return {buffer_.data() + std::size_t{i} * sectorBytes_, sectorBytes_};
  }
  // The sector and the next (zeros after the disk's last sector: nothing
  // follows a backup there).
  std::span<const std::uint8_t> heldPair(std::uint32_t i) const {
    return {buffer_.data() + std::size_t{i} * sectorBytes_, 2 * std::size_t{sectorBytes_}};
  }

  // The finds held from a session, each looked for again; a whole-disk find
  // stands when the disk's own volume is still found under its name.
  void confirmHeldFinds(const std::vector<std::u16string>& wholeDiskNames) {
    std::vector<VolumeRecord> held;
    {
      std::lock_guard lock(search_.stateLock_);
      held = search_.found_.records();
    }
    FoundPartitionList confirmed;
    std::size_t dropped = 0;
    for (const VolumeRecord& record : held) {
      const bool wholeDisk = std::find(wholeDiskNames.begin(), wholeDiskNames.end(), record.fileSystemName.get()) !=
                             wholeDiskNames.end();
      std::optional<VolumeRecord> again;
      if (wholeDisk && record.startSector.get() == 0 && record.sectorCount.get() == bound_) {
        again = record;
      } else if (!wholeDisk) {
        again = confirmHeldFind(probe_, record);
      }
      if (again) {
        confirmed.add(*again);
      } else {
        ++dropped;
      }
    }
    // A check cut short by the end of the search says nothing of the finds.
    if (search_.control_.ending()) return;
    std::lock_guard lock(search_.stateLock_);
    search_.found_ = std::move(confirmed);
    search_.published_.findsNotConfirmed += dropped;
  }

  // A file system over the whole disk whose boot sector is gone: found by
  // its structures, listed as the whole disk under the name it was found by.
  void wholeDiskProbes(const std::vector<std::u16string>& names) {
    for (const std::u16string& name : names) {
      if (search_.control_.ending()) return;
      VolumeRecord record;
      record.diskIndex.set(probe_.diskIndex);
      record.startSector.set(0);
      record.sectorCount.set(bound_);
      record.bytesPerSector.set(sectorBytes_);
      record.fileSystemName.set(name);
      record.displayLabel.set(u"NO NAME");
      list(record);
    }
  }

  // The last 10 MiB hold the backup boot sector of a volume that ended
  // with the disk, whose first sector may be gone.
  void tailPass() {
    const std::uint64_t tailSectors = tailPassBytes / sectorBytes_;
    std::uint64_t position = bound_ > tailSectors ? bound_ - tailSectors : 0;
    while (position < bound_ && keepGoing(position)) {
      const std::uint32_t count = readChunk(position);
      for (std::uint32_t i = 0; i < count && !search_.control_.ending(); ++i) {
        const std::uint64_t at = position + i;
        if (sectorLead(heldSector(i)) != SectorLead::bootSignature) continue;
        const NtfsBootRole role = ntfsBootRole(sectors_, at, heldPair(i));
        if (role.backupOf) ntfsFromBackup(*role.backupOf, heldSector(i));
      }
      position += count;
    }
    search_.events_.progress(position, bound_);
  }

  PartitionSearchEnd sectorPass() {
    std::uint64_t position = std::min(startPosition(), bound_);
    search_.events_.sectorPassStarting(position);
    while (position < bound_) {
      if (!keepGoing(position)) break;
      const std::uint32_t count = readChunk(position);
      std::uint64_t next = position + count;
      for (std::uint32_t i = 0; i < count && !search_.control_.ending();) {
        const std::uint64_t at = examine(position + i, i);
        if (at >= position + count) {
          next = at;
          break;
        }
        i = static_cast<std::uint32_t>(at - position);
      }
      if (search_.control_.ending()) break;
      position = std::min(next, bound_);
      {
        std::lock_guard lock(search_.stateLock_);
        search_.published_.position = position;
      }
      if (search_.setup_.stopAfterSector && position > *search_.setup_.stopAfterSector) {
        search_.control_.requestNext();
        break;
      }
    }
    search_.events_.progress(position, bound_);
    if (search_.control_.stopRequested()) return finish(PartitionSearchEnd::stopped, position);
    if (search_.control_.nextRequested()) return finish(PartitionSearchEnd::next, position);
    return finish(PartitionSearchEnd::finished, position);
  }

  // The sector at `at` (held at `i`); returns where the pass goes on.
  std::uint64_t examine(std::uint64_t at, std::uint32_t i) {
    switch (sectorLead(heldSector(i))) {
      case SectorLead::none:
        return at + 1;
      case SectorLead::bootSignature: {
        const NtfsBootRole role = ntfsBootRole(sectors_, at, heldPair(i));
        if (role.backupOf) {
          ntfsFromBackup(*role.backupOf, heldSector(i));
          return at + 1;
        }
        return probeAt(at, at, heldSector(i));
      }
      case SectorLead::extSuperblock:
        return at >= extSuperblockSectorsIn(sectorBytes_) ? probeAt(at, at - extSuperblockSectorsIn(sectorBytes_), {})
                                                           : at + 1;
      case SectorLead::reiserSuperblock:
        return at >= reiserSuperblockSectorsIn(sectorBytes_)
                   ? probeAt(at, at - reiserSuperblockSectorsIn(sectorBytes_), {})
                   : at + 1;
      case SectorLead::ntfsBitmapRecord:
        ntfsFromBitmapRecord(at, heldSector(i));
        return at + 1;
    }
    return at + 1;
  }

  // A volume probed at `start` for a lead met at `at`.
  std::uint64_t probeAt(std::uint64_t at, std::uint64_t start, std::span<const std::uint8_t> boot) {
    ProbeRequest request;
    request.start = start;
    if (!boot.empty()) request.bootSector.emplace(boot.begin(), boot.end());
    VolumeRecord record;
    if (!probeVolume(probe_, request, record)) return at + 1;
    const std::u16string name = record.fileSystemName.get();
    // FAT12 is a floppy's file system: its boot sectors turn up in images
    // and backups far more often than as lost partitions.
    if (name == u"FAT12" || record.bytesPerSector.get() == 0) return at + 1;
    const std::uint64_t end = std::min(saturatingAdd(record.startSector.get(), record.sectorCount.get()), bound_);
    // A volume that would end before the sector it was met at is a stale copy.
    if (end <= at) return at + 1;
    const FoundPartitionCheck check = list(record);
    if (fast() && check.examined && check.plausible && end - at >= smallestJump) return end;
    return at + 1;
  }

  // An NTFS volume met through the backup copy of its boot sector: the
  // first sector may be gone or belong to a volume made over it since.
  void ntfsFromBackup(std::uint64_t start, std::span<const std::uint8_t> backup) {
    constexpr std::size_t describedBytes = 84;
    const std::vector<std::uint8_t> first = readDiskSector(sectors_, start);
    const bool firstHolds =
        first.size() >= describedBytes && std::equal(backup.begin(), backup.begin() + describedBytes, first.begin());
    ProbeRequest request;
    request.start = start;
    if (!firstHolds) request.bootSector.emplace(backup.begin(), backup.end());
    VolumeRecord record;
    if (!probeVolume(probe_, request, record) || record.fileSystemName.get() != u"NTFS") return;
    if (!firstHolds) {
      record.backupUsed.set(1);
      record.bootDiffersFromBackup.set(1);
      if (probe_.damagedBoots != nullptr) probe_.damagedBoots->add(record);
    }
    list(record);
  }

  // The $Bitmap's record of an MFT, wherever the MFT lies: the MFT's first
  // record, six records before, places the volume around it and the
  // bitmap sizes it (one bit per cluster).
  void ntfsFromBitmapRecord(std::uint64_t at, std::span<const std::uint8_t> sector) {
    const std::uint64_t recordBytes = loadLittleEndian<std::uint32_t>(sector.data() + 0x1C);
    const std::uint64_t before = bitmapRecordNumber * recordBytes;
    if (before % sectorBytes_ != 0 || at < before / sectorBytes_) return;
    std::vector<std::uint8_t> boot(sectorBytes_);
    const std::optional<std::uint64_t> start =
        rebuildNtfsBootFromMft(sectors_, at - before / sectorBytes_, 0, bound_, boot);
    if (!start) return;
    ProbeRequest request;
    request.start = *start;
    request.bootSector = std::move(boot);
    VolumeRecord record;
    if (!probeVolume(probe_, request, record) || record.fileSystemName.get() != u"NTFS") return;
    record.foundThroughMft.set(1);
    list(record);
  }

  // Lists a find once, checked: a find whose structures fail is marked damaged.
  FoundPartitionCheck list(VolumeRecord record) {
    record.imagePath.set(search_.setup_.imagePath);
    countNtfsBackupIn(sectors_, record);
    {
      std::lock_guard lock(search_.stateLock_);
      if (search_.found_.listed(record)) return {};
    }
    const FoundPartitionCheck check = checkFoundPartition(sectors_, record);
    // A check cut short by the end of the search says nothing of the volume.
    if (search_.control_.ending()) return {};
    if (check.examined && !check.plausible) record.damaged.set(1);
    record.foundAt = utcRecordTime();
    FoundListing listing;
    std::size_t index = 0;
    {
      std::lock_guard lock(search_.stateLock_);
      listing = search_.found_.add(record);
      index = search_.found_.size() - 1;
    }
    if (listing == FoundListing::added) search_.events_.partitionListed(record, index);
    if (listing == FoundListing::full && !fullReported_) {
      fullReported_ = true;
      search_.events_.listFull(record);
    }
    return check;
  }

  PartitionSearch& search_;
  EndingSectors sectors_;
  VolumeProbe probe_;
  std::uint64_t bound_;
  std::uint32_t sectorBytes_;
  std::uint32_t chunkSectors_ = 1;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t lastProgress_ = 0;
  bool fullReported_ = false;
};

PartitionSearch::PartitionSearch(DiskSectors& disk, PartitionSearchSetup setup, PartitionSearchEvents& events,
                                 PartitionSearchControl& control)
    : disk_(disk), setup_(std::move(setup)), events_(events), control_(control) {}

void PartitionSearch::restore(const PartitionSearchState& state) {
  std::lock_guard lock(stateLock_);
  published_.depth = state.depth;
  published_.position = state.position;
  published_.tailPassDone = state.tailPassDone;
  published_.findsNotConfirmed = state.findsNotConfirmed;
  found_ = FoundPartitionList{};
  for (const VolumeRecord& record : state.found) found_.add(record);
}

void PartitionSearch::setDepth(PartitionSearchDepth depth) {
  std::lock_guard lock(stateLock_);
  published_.depth = depth;
}

PartitionSearchEnd PartitionSearch::run() { return Run(*this).run(); }

PartitionSearchState PartitionSearch::snapshot() const {
  std::lock_guard lock(stateLock_);
  PartitionSearchState state = published_;
  state.found = found_.records();
  return state;
}

void PartitionSearchWorker::start() {
  join();
  finished_ = false;
  thread_ = std::thread([this] {
    search_.run();
    finished_ = true;
  });
}

void PartitionSearchWorker::join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace orvicel
