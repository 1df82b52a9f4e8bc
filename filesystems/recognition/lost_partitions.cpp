/*
 * Searches a disk for volumes missing from its partition table. It first counts the MBR's primary
 * entries that do not hold up, then runs passes from common start sectors, probing sector by
 * sector for boot sectors and EBRs. Each volume found is kept once per start sector, up to `room`,
 * and laid out in a rebuilt table. While an EBR chain is open, volumes found behind it grow the
 * extended container instead of becoming primaries. One probe count spans all passes and ends the
 * search once it is over budget.
 */
#include "filesystems/recognition/lost_partitions.h"

#include <array>
#include <optional>
#include <set>

#include "disk/file_system_opener.h"
#include "disk/partitions/partition_layout.h"

namespace orvicel {
namespace {

// The places a disk's first volume usually starts, searched in this order;
// the first is searched again last, after the others may have moved on.
constexpr std::array<std::uint64_t, 6> passStarts{63, 128, 16065, 256, 2048, 63};
// A pass gives up at its sixth probe that finds nothing.
constexpr int missesPerPass = 6;
// The alignments the next search position may jump to after a volume of known size.
constexpr std::array<std::uint64_t, 3> alignments{63, 2048, 8};

// A probe that names a file system but gives no size does not count as a find.
bool recognisedAt(VolumeProbe& probe, ProbeRequest request, VolumeRecord& record) {
  return probeVolume(probe, request, record) && record.sectorCount.get() != 0;
}

class LostPartitionSearcher {
 public:
  LostPartitionSearcher(VolumeProbe& probe, const DriveClass& drive, std::u16string_view imagePath, std::size_t room)
      : probe_(probe), drive_(drive), imagePath_(imagePath), room_(room) {}

  LostPartitionSearch run() {
    const std::vector<std::uint8_t> mbr = readDiskSector(probe_.disk, 0);
    // Primary entries are judged only when sector 0 carries the boot mark, and empty (type 0)
    // entries are skipped.
    if (hasBootMark(mbr)) {
      for (int i = 0; i < mbrEntryCount; ++i) {
        const MbrEntry entry = mbrEntry(mbr, i);
        if (entry.type() != 0 && isPrimaryEntryInvalid(probe_, entry)) ++found_.invalidPrimaryEntries;
      }
    }
    for (const std::uint64_t start : passStarts) {
      // The budget spans passes, so a long pass can leave the later start sectors unsearched.
      if (budgetUsed()) break;
      runPass(start);
    }
    return std::move(found_);
  }

 private:
  bool budgetUsed() const { return found_.probes > lostPartitionProbeBudget; }

  void runPass(std::uint64_t position) {
    // Each pass begins outside any extended partition.
    extendedStart_.reset();
    int misses = 0;
    std::uint64_t lastSize = 0;
    while (!budgetUsed() && misses < missesPerPass) {
      ++found_.probes;
      const std::vector<std::uint8_t> sector = readDiskSector(probe_.disk, position);
      // An unreadable sector, such as one past the disk's end, ends the pass.
      if (sector.empty()) return;
      const bool extended = isValidEbr(sector);
      // A sector holding a valid EBR has its chain followed, and is then probed as a volume too.
      if (extended) followChain(position, sector);
      VolumeRecord volume;
      ProbeRequest request;
      request.start = position;
      request.bootSector = sector;
      if (!recognisedAt(probe_, request, volume)) {
        // An EBR is not counted as a miss, so a run of extended partitions keeps the pass going.
        if (!extended) ++misses;
        // lastSize still holds the size of the last volume found, so the next position can jump to
        // an aligned end.
        position = nextSearchPosition(probe_, position, lastSize);
        continue;
      }
      keep(volume);
      lastSize = volume.sectorCount.get();
      // The sector just behind the volume, where a boot copy or the next volume may stand.
      const std::uint64_t past = volume.startSector.get() + lastSize;
      const std::vector<std::uint8_t> behind = readDiskSector(probe_.disk, past);
      const FileSystemOpener* behindReader = openerFor(bootSectorKind(behind));
      // A copy of this volume's boot sector behind it confirms its size, and the search resumes
      // after the copy.
      if (isBootCopyOf(behind, volume)) {
        addToTable(volume);
        position = past + 1;
      } else if (behindReader != nullptr && behindReader->keepsBootCopyAtEnd()) {
        // Another volume starts right behind this one, of a file system
        // that keeps its copy at its end (NTFS): the open extended
        // partition does not reach over it.
        extendedStart_.reset();
        found_.table.addVolume(volume.fittingType, volume.startSector.get(), lastSize);
        // The search goes on at the next volume's own boot sector.
        position = past;
      } else {
        addToTable(volume);
        // A volume of no known size still moves the search on.
        position = nextSearchPosition(probe_, std::max(position, past > 0 ? past - 1 : 0), lastSize);
      }
    }
  }

  // An EBR found where a volume was looked for opens an extended partition:
  // its logical volumes, followed link by link, are kept and the container
  // grows over them.
  void followChain(std::uint64_t ebrSector, std::span<const std::uint8_t> ebr) {
    // Volumes found later in this pass widen this container through addToTable.
    extendedStart_ = ebrSector;
    std::set<std::uint64_t> visited;
    std::uint64_t at = ebrSector;
    std::vector<std::uint8_t> record(ebr.begin(), ebr.end());
    // The visited set and the step limit stop a chain that loops back on itself or runs on too
    // long.
    for (int step = 0; step < maxEbrSteps && visited.insert(at).second && isValidEbr(record); ++step) {
      const MbrEntry first = mbrEntry(record, 0);
      VolumeRecord volume;
      ProbeRequest request;
      // The first entry's start is relative to its own EBR, while the link's start is relative to
      // the chain's first EBR.
      request.start = at + first.start();
      request.mbrEntry = first;
      // A volume the probe names UNKNOWN is skipped, but the chain is still followed.
      if (recognisedAt(probe_, request, volume) && volume.fileSystemName.get() != u"UNKNOWN") {
        keep(volume);
        found_.table.extendContainer(ebrSector, volume.startSector.get() + volume.sectorCount.get());
      }
      const MbrEntry link = mbrEntry(record, 1);
      // A link entry of type 0 ends the chain.
      if (link.type() == 0) return;
      at = ebrSector + link.start();
      record = readDiskSector(probe_.disk, at);
    }
  }

  void addToTable(const VolumeRecord& volume) {
    const std::uint64_t start = volume.startSector.get();
    const std::uint64_t count = volume.sectorCount.get();
    // Inside an open extended partition, the volume only widens the container to its end.
    if (extendedStart_) {
      found_.table.extendContainer(*extendedStart_, start + count);
    } else {
      found_.table.addVolume(volume.fittingType, start, count);
    }
  }

  void keep(VolumeRecord volume) {
    // Once `room` volumes are kept, later ones are left out of the list, though the table still
    // grows; a second find at a known start is ignored.
    if (found_.volumes.size() >= room_) return;
    for (const VolumeRecord& known : found_.volumes)
      if (known.startSector.get() == volume.startSector.get()) return;
    markVolumeOrigin(volume, drive_, imagePath_);
    found_.volumes.push_back(volume);
  }

  VolumeProbe& probe_;
  const DriveClass& drive_;
  std::u16string_view imagePath_;
  std::size_t room_;
  LostPartitionSearch found_;
  std::optional<std::uint64_t> extendedStart_;
};

}  // namespace

LostPartitionSearch searchLostPartitions(VolumeProbe& probe, const DriveClass& drive, std::u16string_view imagePath,
                                         std::size_t room) {
  return LostPartitionSearcher(probe, drive, imagePath, room).run();
}

std::uint64_t nextSearchPosition(VolumeProbe& probe, std::uint64_t position, std::uint64_t lastVolumeSectors) {
  // One sector on is always the first candidate, before the aligned ones.
  std::vector<std::uint64_t> candidates{position + 1};
  for (const std::uint64_t alignment : alignments) {
    // For example, after a volume of 1000 sectors, alignment 63 leaves 55 and adds position + 8,
    // 2048 adds position + 1048, and 8 leaves 0 and adds nothing.
    const std::uint64_t remainder = lastVolumeSectors % alignment;
    if (remainder != 0) candidates.push_back(position + (alignment - remainder));
  }
  // Candidates are probed in order with a zero sector as the boot sector, and the first recognised
  // one wins; otherwise the search steps one sector.
  const std::vector<std::uint8_t> zeros(probe.disk.sectorBytes());
  for (const std::uint64_t candidate : candidates) {
    VolumeRecord volume;
    ProbeRequest request;
    request.start = candidate;
    request.bootSector = zeros;
    if (recognisedAt(probe, request, volume)) return candidate;
  }
  return position + 1;
}

bool isBootCopyOf(std::span<const std::uint8_t> sector, const VolumeRecord& volume) {
  // Only a file system that keeps its boot copy at its end qualifies, and the copy must fit a
  // volume of this one's sector count.
  const FileSystemOpener* opener = openerFor(bootSectorKind(sector));
  return opener != nullptr && opener->keepsBootCopyAtEnd() && opener->copyFitsPlace(sector, volume.sectorCount.get());
}

bool isPrimaryEntryInvalid(VolumeProbe& probe, const MbrEntry& entry) {
  MbrEntry encoded;
  encodeChs(encoded, entry.start(), entry.count());
  // Compares CHS bytes 1 to 3 (start) and 5 to 7 (end) with a fresh encoding of the entry's LBA
  // start and count.
  const bool startMatches = std::equal(encoded.bytes.begin() + 1, encoded.bytes.begin() + 4, entry.bytes.begin() + 1);
  const bool endMatches = std::equal(encoded.bytes.begin() + 5, encoded.bytes.begin() + 8, entry.bytes.begin() + 5);
  // When either CHS field agrees with the LBA fields, the entry is judged by its range: a zero
  // start or count, or a range running past the disk, is invalid.
  if (startMatches || endMatches) {
    const std::uint64_t disk = probe.disk.sectorCount();
    // Comparing the count with disk minus start avoids overflowing start plus count.
    return entry.start() == 0 || entry.count() == 0 || entry.start() > disk || entry.count() > disk - entry.start();
  }
  // When neither CHS field agrees, the entry is invalid unless a volume is recognised at its
  // start.
  VolumeRecord volume;
  ProbeRequest request;
  request.start = entry.start();
  return !recognisedAt(probe, request, volume);
}

}  // namespace orvicel
