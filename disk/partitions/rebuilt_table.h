// A partition table rebuilt from the volumes a search found, row by row,
// for the partition repair to show, check and write: primary rows and at
// most one extended container that grows over the logical volumes found
// inside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/little_endian.h"
#include "disk/partitions/mbr.h"

namespace orvicel {

// One row: an MBR entry (boot flag 0, CHS encoded from its start and
// count) and whether it was added while the table held at most three rows.
struct RebuiltPartitionEntry {
  MbrEntry entry;
  LittleEndian<std::uint32_t> primary;
};
static_assert(sizeof(RebuiltPartitionEntry) == 20);

class RebuiltTable {
 public:
  static constexpr std::size_t capacity = 128;

  // A volume of MBR type `type`: a new row unless one already starts there.
  // False when the table is full or the volume lies beyond what an MBR
  // entry can hold.
  bool addVolume(std::uint8_t type, std::uint64_t start, std::uint64_t count);
  // The extended container at `extendedStart` (made when missing) grows to
  // reach `end`, the sector after a volume found inside it.
  bool extendContainer(std::uint64_t extendedStart, std::uint64_t end);

  // Whether the rows can be written as one MBR: at most one extended
  // container, and none when the disk already has one.
  bool canWrite(bool diskHasExtended) const;

  std::span<const RebuiltPartitionEntry> rows() const { return rows_; }

 private:
  RebuiltPartitionEntry* rowAt(std::uint64_t start);
  RebuiltPartitionEntry* append(std::uint8_t type, std::uint64_t start, std::uint64_t count);

  std::vector<RebuiltPartitionEntry> rows_;
};

}  // namespace orvicel
