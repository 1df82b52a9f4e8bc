/*
 * Finds which connected drive number holds the disk a session file remembers. findSavedDisk first
 * checks whether the saved record has a name or a size at all; without either, it uses the saved
 * drive number. Otherwise firstMatch takes the lowest-numbered disk whose set fields agree,
 * identicalDisks collects that disk's twins, and the chooser callback settles a tie. Only when no
 * disk matches does diskOfLetter try the saved drive letter. Every lookup goes through connected,
 * so out-of-range numbers and empty slots are treated alike.
 */
#include "app/start_window/saved_disk_lookup.h"

#include <algorithm>

#include "core/case_tables.h"

namespace orvicel {
namespace {

// A record with an empty name and a zero size and sector count has nothing to compare, so every
// disk would match it.
bool hasIdentity(const SavedDisk& saved) {
  return !saved.name.empty() || saved.sizeBytes != 0 || saved.sectorCount != 0;
}

// An unset field is a wildcard: a zero size or sector count and an empty name are skipped, so a
// record holding only a sector count matches every disk of that count.
bool matches(const SavedDisk& saved, const PhysicalDiskRecord& disk) {
  if (saved.sizeBytes != 0 && disk.sizeBytes.get() != saved.sizeBytes) return false;
  if (saved.sectorCount != 0 && disk.sectorCount.get() != saved.sectorCount) return false;
  return saved.name.empty() || sameNameIgnoringCase(disk.name.get(), saved.name);
}

// Null both for a number past the end of the table and for an empty slot, so callers need no range
// check of their own.
const PhysicalDiskRecord* connected(const DriveTables& tables, std::uint32_t number) {
  if (number >= tables.disks.size() || !tables.disks[number]) return nullptr;
  return &*tables.disks[number];
}

std::optional<std::uint32_t> firstMatch(const SavedDisk& saved, const DriveTables& tables) {
  for (std::uint32_t number = 0; number < tables.disks.size(); ++number) {
    const PhysicalDiskRecord* disk = connected(tables, number);
    if (disk != nullptr && matches(saved, *disk)) return number;
  }
  return std::nullopt;
}

// The disk the saved letter lies on now, when the volume behind the letter
// starts where the saved one did (if Windows says where) and the disk is
// large enough to hold the saved volume.
std::optional<std::uint32_t> diskOfLetter(const SavedDisk& saved, const DriveTables& tables) {
  // Letter 0 and noDriveLetter both mean the saved volume had no letter.
  if (saved.letter == 0 || saved.letter == noDriveLetter) return std::nullopt;
  const WindowsVolumeRow* row = tables.windowsVolume(saved.letter);
  if (row == nullptr || row->diskNumber < 0) return std::nullopt;
  // When Windows reports no start, the start is not compared; otherwise a different start means
  // another volume now holds the letter.
  if (row->partitionStart != unknownPartitionStart && row->partitionStart != saved.volumeStart) return std::nullopt;
  const auto number = static_cast<std::uint32_t>(row->diskNumber);
  const PhysicalDiskRecord* disk = connected(tables, number);
  if (disk == nullptr) return std::nullopt;
  const std::uint64_t sectors = disk->sectorCount.get();
  // Two tests so that no sum can overflow: on a disk of 1000 sectors, start 900 with 200 sectors
  // fails because 200 > 1000 - 900.
  if (saved.volumeStart > sectors || saved.volumeSectors > sectors - saved.volumeStart) return std::nullopt;
  return number;
}

SavedDiskLookup foundDisk(std::uint32_t disk) { return {SavedDiskOutcome::found, disk}; }

}  // namespace

// Twins are compared on the given disk's own sector count and name, not on the saved record's
// fields; a disk that is not connected gives an empty list.
std::vector<std::uint32_t> identicalDisks(const DriveTables& tables, std::uint32_t disk) {
  const PhysicalDiskRecord* given = connected(tables, disk);
  if (given == nullptr) return {};
  std::vector<std::uint32_t> candidates{disk};
  for (std::uint32_t number = 0; number < tables.disks.size(); ++number) {
    const PhysicalDiskRecord* other = connected(tables, number);
    if (number == disk || other == nullptr) continue;
    if (other->sectorCount.get() == given->sectorCount.get() &&
        sameNameIgnoringCase(other->name.get(), given->name.get())) {
      candidates.push_back(number);
    }
  }
  return candidates;
}

SavedDiskLookup findSavedDisk(const SavedDisk& saved, const DriveTables& tables, const IdenticalDiskChooser& choose) {
  if (!hasIdentity(saved)) {
    // Nothing to know the disk by: it is taken where it was.
    if (saved.savedNumber && connected(tables, *saved.savedNumber) != nullptr) return foundDisk(*saved.savedNumber);
    return {};
  }
  if (const std::optional<std::uint32_t> first = firstMatch(saved, tables)) {
    const std::vector<std::uint32_t> candidates = identicalDisks(tables, *first);
    // A single candidate is the match itself, so the chooser is asked only when two or more disks
    // look the same.
    if (candidates.size() < 2) return foundDisk(*first);
    const std::optional<std::uint32_t> picked = choose ? choose(candidates) : std::nullopt;
    // No chooser, a cancelled choice and a number outside the candidates all give cancelled, so a
    // stray number cannot select some unrelated disk.
    if (!picked || std::find(candidates.begin(), candidates.end(), *picked) == candidates.end()) {
      return {SavedDiskOutcome::cancelled, 0};
    }
    return foundDisk(*picked);
  }
  // The letter is tried only when no disk matches by name and size, for example after the disk's
  // reported name changed.
  if (const std::optional<std::uint32_t> byLetter = diskOfLetter(saved, tables)) return foundDisk(*byLetter);
  return {};
}

}  // namespace orvicel
