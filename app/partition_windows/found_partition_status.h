// What a found partition is to the disk it was found on, judged against the
// partition table the disk holds now: still listed there ("Ok"), intact but
// no longer listed ("Lost"), or damaged or lying under a partition the table
// lists now ("Overwritten"). The same judgement colours its row, names it in
// the search's log and in the driver's output.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "disk/partitions/sector_reader.h"
#include "disk/volume_record.h"

namespace orvicel {

// A partition the disk's table lists now, in the disk's own sectors.
struct ListedPartition {
  std::uint64_t start = 0;
  std::uint64_t count = 0;
};

struct DiskTable {
  std::uint32_t sectorBytes = 512;
  std::vector<ListedPartition> partitions;
};

// The partitions the disk's GPT, MBR and EBR chain list now. A disk
// without a table is one volume only when a volume is recognised at its
// sector 0: a wiped table lists nothing.
DiskTable readDiskTable(DiskSectors& disk);

enum class FoundStatus : std::uint8_t { ok, lost, overwritten };

// A whole-disk find ("FAT32(-)" and the like) has lost its boot sector, so
// the table never lists it, even at sector 0.
FoundStatus foundPartitionStatus(const VolumeRecord& found, const DiskTable& table);

// One status per record, in the records' order.
std::vector<FoundStatus> foundPartitionStatuses(std::span<const VolumeRecord> found, const DiskTable& table);

// "Ok", "Lost", "Overwritten" as the driver and the tests name them (the
// windows show the language's texts).
std::u16string_view foundStatusName(FoundStatus status);

// How a row is coloured: a partition the table lists like the live entries
// of the explorer; one found through the MFT apart from the others; lost
// ones green, overwritten ones red.
enum class FoundRowLook : std::uint8_t { listed, foundThroughMft, lost, overwritten };
FoundRowLook foundRowLook(const VolumeRecord& found, FoundStatus status);

}  // namespace orvicel
