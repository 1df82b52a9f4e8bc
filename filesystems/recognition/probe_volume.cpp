#include "filesystems/recognition/probe_volume.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "disk/file_system_opener.h"
#include "filesystems/recognition/native_volumes.h"
#include "filesystems/recognition/other_file_systems.h"
#include "filesystems/recognition/volume_bytes.h"

namespace orvicel {
namespace {

constexpr std::u16string_view unknownName = u"UNKNOWN";
constexpr std::u16string_view noName = u"NO NAME";
constexpr std::u16string_view msReservedLabel = u"MS Reserved Partition";
constexpr std::u16string_view bitLockerLabel = u"BitLocker Boot";
// E3C9E316-0B5C-4DB8-817D-F92DF00215AE as stored.
constexpr std::array<std::uint8_t, 16> msReservedType{0x16, 0xE3, 0xC9, 0xE3, 0x5C, 0x0B, 0xB8, 0x4D,
                                                      0x81, 0x7D, 0xF9, 0x2D, 0xF0, 0x02, 0x15, 0xAE};
// Where Windows puts a reserved partition of 32 or 128 MiB on a disk
// without a table to tell its type.
constexpr std::array<std::uint64_t, 2> msReservedStarts{6, 34};
constexpr std::array<std::uint64_t, 2> msReservedBytes{std::uint64_t{32} << 20, std::uint64_t{128} << 20};
// A disk's first volume usually starts here: a boot sector there means the
// probe stands on the disk's sector 0, not on a volume that lost its own.
constexpr std::uint64_t firstTrackVolume = 63;
// Each fallback that hands over another boot sector runs once, so a probe
// recognises at most this many times.
constexpr int maxPasses = 4;

bool damagedBootsListed(FsKind kind) {
  return kind == FsKind::exfat || kind == FsKind::fat32 || kind == FsKind::ntfs;
}

class Prober {
 public:
  Prober(VolumeProbe& probe, VolumeRecord& record) : probe_(probe), record_(record) {}

  bool run(const ProbeRequest& request) {
    record_ = VolumeRecord{};
    boot_ = request.bootSector ? *request.bootSector : readDiskSector(probe_.disk, request.start);
    if (boot_.size() < 512 || isEmptyMbrSector(boot_)) return false;
    if (request.mbrEntry && request.mbrEntry->type() == gptProtectiveType) return false;
    if (!takeEntries(request)) return false;
    for (int pass = 0; pass < maxPasses; ++pass) {
      const FsKind kind = bootSectorKind(boot_);
      if (kind != FsKind::none) {
        if (!throughBackup_) chooseBetweenCopies(kind);
        const NativeRecognition found = describeNativeVolume(kind, boot_, volumeBytes());
        if (found.verdict == NativeVerdict::rejected) return false;
        if (found.verdict == NativeVerdict::recognised) return finishNative(kind, found.volume);
      }
      if (takeLastSectorNtfs() || takeNtfsFromMft()) continue;
      if (const auto other = recogniseOther()) return finishOther(*other);
      if (isMsReserved()) {
        record_.fileSystemName.set({});
        record_.displayLabel.set(msReservedLabel);
        record_.foundLabel.set(msReservedLabel);
        return true;
      }
      if (!takeBackupCopy()) break;
    }
    return record_.sectorCount.get() != 0;
  }

 private:
  VolumeBytes volumeBytes() const { return VolumeBytes(probe_.disk, record_.startSector.get()); }
  std::uint64_t start() const { return record_.startSector.get(); }
  std::uint64_t count() const { return record_.sectorCount.get(); }

  bool takeEntries(const ProbeRequest& request) {
    record_.diskIndex.set(probe_.diskIndex);
    record_.startSector.set(request.start);
    record_.bytesPerSector.set(probe_.disk.sectorBytes());
    record_.fileSystemName.set(unknownName);
    record_.displayLabel.set(noName);
    if (request.gptEntry) {
      const GptEntry& entry = *request.gptEntry;
      if (entry.firstLba() == 0 || entry.lastLba() == 0 || entry.lastLba() < entry.firstLba() ||
          entry.lastLba() - entry.firstLba() == std::numeric_limits<std::uint64_t>::max())
        return false;
      record_.sectorCount.set(entry.lastLba() - entry.firstLba() + 1);
      gptType_ = entry;
    }
    if (request.mbrEntry) {
      const MbrEntry& entry = *request.mbrEntry;
      record_.mbrType = entry.type();
      const Chs first = entryStartChs(entry);
      const Chs last = entryEndChs(entry);
      record_.chs.startCylinder.set(first.cylinder);
      record_.chs.startHead = first.head;
      record_.chs.startSector = first.sector;
      record_.chs.endCylinder.set(last.cylinder);
      record_.chs.endHead = last.head;
      record_.chs.endSector = last.sector;
      if (!request.gptEntry) record_.sectorCount.set(entry.count());
    }
    return true;
  }

  std::vector<std::uint8_t> sectorAt(std::uint64_t offset) const {
    if (offset > std::numeric_limits<std::uint64_t>::max() - start()) return {};
    return readDiskSector(probe_.disk, start() + offset);
  }

  void useBackup(std::vector<std::uint8_t> copy) {
    boot_ = std::move(copy);
    record_.backupUsed.set(1);
    record_.bootDiffersFromBackup.set(1);
    throughBackup_ = true;
  }

  // The main boot sector and the first backup copy of its kind are both
  // judged: when they disagree, the backup stands in only when its own
  // geometry holds; a backup that is damaged too leaves the main copy,
  // and the record says the two differ either way.
  void chooseBetweenCopies(FsKind kind) {
    FileSystemOpener* opener = openerFor(kind);
    if (opener == nullptr) return;
    for (const BootCopy& copy : opener->backupBootSectors(count())) {
      if (copy.position == 0 || copy.kind != kind) continue;
      std::vector<std::uint8_t> backup = sectorAt(copy.position);
      if (backup.empty() || bootSectorKind(backup) != kind || !bootCopyFitsPlace(kind, backup, copy.position))
        continue;
      if (!bootCopiesDisagree(kind, boot_, backup)) return;
      record_.bootDiffersFromBackup.set(1);
      if (!opener->geometryHolds(backup, kind)) return;
      if (kind == FsKind::fat32) {
        // The copy keeps the main sector's hidden-sector count and dirty byte.
        std::memcpy(backup.data() + 28, boot_.data() + 28, 4);
        backup[65] = boot_[65];
      }
      useBackup(std::move(backup));
      return;
    }
  }

  // An NTFS volume whose boot sector is gone but whose copy in the
  // partition's last sector survives.
  bool takeLastSectorNtfs() {
    if (lastSectorTried_ || count() == 0) return false;
    lastSectorTried_ = true;
    std::vector<std::uint8_t> last = sectorAt(count() - 1);
    if (last.empty() || bootSectorKind(last) != FsKind::ntfs || !bootCopyFitsPlace(FsKind::ntfs, last, count() - 1))
      return false;
    useBackup(std::move(last));
    return true;
  }

  bool takeNtfsFromMft() {
    if (mftTried_ || !probe_.ntfsFromMft) return false;
    mftTried_ = true;
    std::vector<std::uint8_t> built(probe_.disk.sectorBytes());
    if (!probe_.ntfsFromMft(start(), count(), built)) return false;
    boot_ = std::move(built);
    record_.foundThroughMft.set(1);
    return true;
  }

  // The readers' backup copies, probed once for a volume whose boot sector
  // names nothing. The fitting type is not claimed for a volume found only so.
  bool takeBackupCopy() {
    if (backupsTried_) return false;
    backupsTried_ = true;
    const std::vector<std::uint8_t> nextTrack = sectorAt(firstTrackVolume);
    if (!nextTrack.empty() && bootSectorKind(nextTrack) == FsKind::ntfs) return false;
    for (VolumeFileSystem* fileSystem : fileSystemTable().fileSystems) {
      for (const BootCopy& copy : fileSystem->opener()->backupBootSectors(count())) {
        if (copy.position == 0) continue;
        std::vector<std::uint8_t> candidate = sectorAt(copy.position);
        if (candidate.empty() || bootSectorKind(candidate) != copy.kind ||
            !bootCopyFitsPlace(copy.kind, candidate, copy.position))
          continue;
        useBackup(std::move(candidate));
        backupProbe_ = true;
        return true;
      }
    }
    return false;
  }

  std::optional<OtherVolume> recogniseOther() const {
    const std::uint32_t sectorBytes = probe_.disk.sectorBytes();
    if (auto hpfs = recogniseHpfs(boot_)) return hpfs;
    const VolumeBytes volume = volumeBytes();
    if (auto ext = recogniseExt(volume.read(extSuperblockOffset, superblockBytes), sectorBytes)) return ext;
    if (auto reiser = recogniseReiserFs(volume.read(reiserSuperblockOffset, superblockBytes), sectorBytes))
      return reiser;
    return recogniseLinuxSwap(volume.read(0, swapHeaderBytes), sectorBytes);
  }

  bool isMsReserved() const {
    if (gptType_ && gptType_->typeIs(msReservedType)) return true;
    const std::uint64_t bytes = count() * record_.bytesPerSector.get();
    return std::find(msReservedStarts.begin(), msReservedStarts.end(), start()) != msReservedStarts.end() &&
           std::find(msReservedBytes.begin(), msReservedBytes.end(), bytes) != msReservedBytes.end();
  }

  void takeSize(std::uint64_t sectors, std::optional<std::uint64_t> entryTolerance) {
    // A size from a boot sector or superblock never reaches past the disk:
    // the search steps over it and a rebuilt table may write it.
    const std::uint64_t diskSectors = probe_.disk.sectorCount();
    if (diskSectors != 0) sectors = std::min(sectors, diskSectors > start() ? diskSectors - start() : 0);
    if (sectors == 0) return;
    const std::uint64_t entry = count();
    const std::uint64_t difference = entry > sectors ? entry - sectors : sectors - entry;
    if (entry != 0 && entryTolerance && difference <= *entryTolerance) return;
    record_.sectorCount.set(sectors);
  }

  bool finishOther(const OtherVolume& volume) {
    record_.fileSystemName.set(volume.name);
    record_.displayLabel.set(volume.label);
    record_.fittingType = volume.fittingType;
    record_.serial.set(volume.serial);
    if (volume.bytesPerSector != 0) record_.bytesPerSector.set(volume.bytesPerSector);
    takeSize(volume.sectors, volume.entryTolerance);
    return true;
  }

  bool finishNative(FsKind kind, const NativeVolume& volume) {
    record_.startSector.set(start() - volume.startsEarlierBy);
    record_.fileSystemName.set(volume.name);
    record_.fittingType = backupProbe_ ? 0 : volume.fittingType;
    record_.serial.set(volume.serial);
    record_.bytesPerSector.set(volume.bytesPerSector);
    takeSize(volume.sectors, volume.entryTolerance);
    record_.displayLabel.set(volume.label);
    record_.foundLabel.set(volume.label);
    if (!probe_.image) {
      for (const WindowsVolume& mounted : probe_.windowsVolumes) {
        if (mounted.diskIndex == probe_.diskIndex && mounted.startSector == start() && mounted.serial == volume.serial) {
          attachDriveLetter(record_, mounted.letter, mounted.freeBytes);
          break;
        }
      }
    }
    static constexpr std::array<std::uint8_t, 4> bitLockerTail{0x1F, 0x2C, 0x55, 0xAA};
    if (std::equal(bitLockerTail.begin(), bitLockerTail.end(), boot_.begin() + 508))
      record_.displayLabel.set(bitLockerLabel);
    if (record_.backupUsed.get() != 0 && damagedBootsListed(kind) && probe_.damagedBoots != nullptr)
      probe_.damagedBoots->add(record_);
    return true;
  }

  VolumeProbe& probe_;
  VolumeRecord& record_;
  std::vector<std::uint8_t> boot_;
  std::optional<GptEntry> gptType_;
  bool throughBackup_ = false;
  bool backupProbe_ = false;
  bool lastSectorTried_ = false;
  bool mftTried_ = false;
  bool backupsTried_ = false;
};

}  // namespace

bool probeVolume(VolumeProbe& probe, const ProbeRequest& request, VolumeRecord& record) {
  return Prober(probe, record).run(request);
}

}  // namespace orvicel
