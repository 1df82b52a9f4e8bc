#include "filesystems/recognition/probe_volume.h"

#include <algorithm>
#include <array>
#include <limits>

#include "disk/file_system_opener.h"
#include "disk/partitions/native_volume.h"
#include "disk/partitions/volume_bytes.h"
#include "filesystems/recognition/other_file_systems.h"

namespace orvicel {
namespace {

constexpr std::u16string_view unknownName = u"UNKNOWN";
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
      if (FileSystemOpener* opener = openerFor(kind)) {
        if (!throughBackup_) chooseBetweenCopies(*opener, kind);
        const NativeRecognition found = opener->describeVolume(boot_, kind, volumeBytes());
        if (found.verdict == NativeVerdict::rejected) return false;
        if (found.verdict == NativeVerdict::recognised) return finishNative(found.volume);
      }
      if (takeCopyAtEnd() || takeBootFromStructures()) continue;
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
    record_.displayLabel.set(unnamedVolumeLabel);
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
  void chooseBetweenCopies(const FileSystemOpener& opener, FsKind kind) {
    for (const BootCopy& copy : opener.backupBootSectors(count())) {
      if (copy.position == 0 || copy.kind != kind) continue;
      std::vector<std::uint8_t> backup = sectorAt(copy.position);
      if (backup.empty() || bootSectorKind(backup) != kind || !opener.copyFitsPlace(backup, copy.position)) continue;
      if (!opener.copiesDisagree(boot_, backup, kind)) return;
      record_.bootDiffersFromBackup.set(1);
      if (!opener.geometryHolds(backup, kind)) return;
      opener.standInForMain(backup, boot_, kind);
      useBackup(std::move(backup));
      return;
    }
  }

  // A volume whose boot sector is gone but whose copy in the partition's
  // last sector survives, of a file system that keeps one there (NTFS).
  bool takeCopyAtEnd() {
    if (lastSectorTried_ || count() == 0) return false;
    lastSectorTried_ = true;
    std::vector<std::uint8_t> last = sectorAt(count() - 1);
    const FileSystemOpener* opener = openerFor(bootSectorKind(last));
    if (opener == nullptr || !opener->keepsBootCopyAtEnd() || !opener->copyFitsPlace(last, count() - 1)) return false;
    useBackup(std::move(last));
    return true;
  }

  bool takeBootFromStructures() {
    if (structuresTried_ || !probe_.bootFromStructures) return false;
    structuresTried_ = true;
    std::vector<std::uint8_t> built(probe_.disk.sectorBytes());
    if (!probe_.bootFromStructures(start(), count(), built)) return false;
    boot_ = std::move(built);
    record_.foundThroughMft.set(1);
    return true;
  }

  // The readers' backup copies, probed once for a volume whose boot sector
  // names nothing. The fitting type is not claimed for a volume found only so.
  bool takeBackupCopy() {
    if (backupsTried_) return false;
    backupsTried_ = true;
    // Of a file system that keeps its copy at the volume's end: that copy
    // could pass for this one's.
    const FileSystemOpener* firstVolume = openerFor(bootSectorKind(sectorAt(firstTrackVolume)));
    if (firstVolume != nullptr && firstVolume->keepsBootCopyAtEnd()) return false;
    for (VolumeFileSystem* fileSystem : fileSystemTable().fileSystems) {
      const FileSystemOpener& opener = *fileSystem->opener();
      for (const BootCopy& copy : opener.backupBootSectors(count())) {
        if (copy.position == 0) continue;
        std::vector<std::uint8_t> candidate = sectorAt(copy.position);
        if (candidate.empty() || bootSectorKind(candidate) != copy.kind ||
            !opener.copyFitsPlace(candidate, copy.position))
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

  bool finishNative(const NativeVolume& volume) {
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
    // Only the kinds that keep copies of their boot sector come here
    // through one: those the partition repair writes back.
    if (record_.backupUsed.get() != 0 && probe_.damagedBoots != nullptr) probe_.damagedBoots->add(record_);
    return true;
  }

  VolumeProbe& probe_;
  VolumeRecord& record_;
  std::vector<std::uint8_t> boot_;
  std::optional<GptEntry> gptType_;
  bool throughBackup_ = false;
  bool backupProbe_ = false;
  bool lastSectorTried_ = false;
  bool structuresTried_ = false;
  bool backupsTried_ = false;
};

}  // namespace

bool probeVolume(VolumeProbe& probe, const ProbeRequest& request, VolumeRecord& record) {
  return Prober(probe, record).run(request);
}

}  // namespace orvicel
