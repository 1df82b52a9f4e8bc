// Finding again the physical disk a session file was made on. Drive numbers
// change when disks are plugged in another order, so a disk is known by its
// name and size; where several connected disks share both, only the user
// can tell them apart. A scan session of a volume that had a drive letter
// may still find its disk through that letter when the disk's name changed
// (a new driver or enclosure reports another one).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/start_window/drive_tables.h"

namespace orvicel {

// What a session file remembers of its disk.
struct SavedDisk {
  std::u16string name;           // empty: any name
  std::uint64_t sizeBytes = 0;   // 0: not compared
  std::uint64_t sectorCount = 0; // 0: not compared
  // The drive number at the save; used only when the file kept neither a
  // name nor a size to know the disk by.
  std::optional<std::uint32_t> savedNumber;
  // The saved volume's drive letter (0: none) and place on the disk, for
  // the fallback through the letter.
  char letter = 0;
  std::uint64_t volumeStart = 0;
  std::uint64_t volumeSectors = 0;
};

// The given disk first, then every other connected disk with the same
// sector count and the same name (ignoring case), by drive number.
std::vector<std::uint32_t> identicalDisks(const DriveTables& tables, std::uint32_t disk);

// Asked with two or more drive numbers; the one the user picked, or none
// when the user cancelled.
using IdenticalDiskChooser = std::function<std::optional<std::uint32_t>(std::span<const std::uint32_t> candidates)>;

enum class SavedDiskOutcome : std::uint8_t {
  found,
  cancelled,  // the user picked none of the identical disks
  missing,    // no connected disk is the saved one
};

struct SavedDiskLookup {
  SavedDiskOutcome outcome = SavedDiskOutcome::missing;
  std::uint32_t disk = 0;  // the drive number, when found
};

SavedDiskLookup findSavedDisk(const SavedDisk& saved, const DriveTables& tables, const IdenticalDiskChooser& choose);

}  // namespace orvicel
