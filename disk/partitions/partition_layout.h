// Where a disk's partition tables say its volumes are: the GPT (behind a
// protective or hybrid MBR, or as an extra header at LBA 1 beside a DOS
// table), the four primary entries of the MBR, and the logical volumes of
// the extended partition's chain of EBRs. Only the tables are read here;
// what each slot holds is for the volume probe to say.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "disk/partitions/ebr_walk.h"
#include "disk/partitions/gpt.h"
#include "disk/partitions/mbr.h"
#include "disk/partitions/sector_reader.h"

namespace orvicel {

enum class SlotOrigin : std::uint8_t {
  gpt,
  primary,
  logical,
  wholeDisk,  // sector 0 is no partition table: the disk may be one volume
};

struct PartitionSlot {
  SlotOrigin origin = SlotOrigin::primary;
  std::uint64_t start = 0;
  // As the table gives it, cut at the disk's end; 0 for a whole disk.
  std::uint64_t count = 0;
  std::optional<MbrEntry> mbrEntry;  // primary and logical slots
  std::optional<GptEntry> gptEntry;  // GPT slots
};

struct PartitionLayout {
  std::vector<PartitionSlot> slots;  // in table order: GPT, then primaries with their logicals
  bool hasExtended = false;          // the MBR holds an extended entry
  bool gptFromBackup = false;        // the primary GPT was damaged and its backup was read
};

PartitionLayout readPartitionLayout(DiskSectors& disk);

}  // namespace orvicel
