// The plan of a partition repair: which sectors change and what they become.
// Lost volumes get their rows back in free primary slots of the MBR, and a
// volume whose boot sector is gone gets it back from the copy the file
// system keeps (NTFS at its end, FAT32 six sectors in with its FSInfo,
// exFAT's whole boot region). Everything is decided from the disk as it is
// read now; each planned write carries the bytes it expects to replace, so
// that a disk changed since the plan is never written.
#pragma once

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "disk/partitions/mbr.h"
#include "disk/partitions/rebuilt_table.h"
#include "disk/partitions/sector_reader.h"
#include "disk/volume_record.h"

namespace orvicel {

enum class RepairStep : std::uint8_t {
  partitionTable,  // sector 0: rows written into free slots
  ebr,             // an extended boot record: a lost logical volume back in the chain
  bootSector,      // a volume's first sector (exFAT: its boot region) from its copy
  fsInfo,          // a FAT32 FSInfo sector from its copy
};

struct PlannedWrite {
  RepairStep step = RepairStep::partitionTable;
  std::uint64_t firstSector = 0;  // absolute
  std::uint32_t sectorCount = 0;
  std::uint64_t copiedFrom = 0;      // boot sector and FSInfo: where the copy lies
  std::uint32_t areaSectors = 0;     // the boot area a backup made before the repair keeps (NTFS: 8,192 bytes)
  std::vector<std::uint8_t> before;  // the sectors as the plan read them
  std::vector<std::uint8_t> after;
};

struct RepairPlan {
  std::vector<PlannedWrite> writes;  // in the order they are written: boot records, EBRs, the table last
  std::vector<MbrEntry> restoredRows;
  // Volumes asked for whose boot sector is damaged and has no usable copy.
  std::vector<std::uint64_t> bootsWithoutCopy;
  // Volumes asked for whose boot record is not written: the table lists
  // none there that the probe finds damaged (nor does the plan give one a
  // row), or the write would land in a volume that mounts.
  std::vector<std::uint64_t> bootsLeftAlone;
};

// A volume inside the disk's extended partition that its EBR chain lost.
struct LogicalVolume {
  std::uint64_t start = 0;
  std::uint64_t count = 0;
  std::uint8_t type = 0;
};

// What the user chose: rows whose `primary` flag is 1 go into the MBR,
// logical volumes into the chain of the extended partition sector 0
// holds; each volume listed gets its boot record back where it is damaged
// and the table (or a row or logical volume chosen) lists it there. No
// write lands in a volume the table lists that mounts.
struct RepairRequest {
  std::vector<RebuiltPartitionEntry> rows;
  std::vector<LogicalVolume> logicals;
  std::vector<VolumeRecord> bootVolumes;
};

enum class PlanRefusal : std::uint8_t {
  nothingToDo,
  unreadable,           // a sector the plan needs could not be read (`sector`)
  gptDisk,              // rows asked for on a GPT disk: its protective MBR stays
  notAPartitionTable,   // sector 0 holds something else (a volume, boot code without the mark)
  notEnoughSlots,       // more rows than free primary slots
  twoExtended,          // more than one extended container on the disk
  rowOutsideDisk,       // a row reaches past the disk's end (`sector`: its start)
  rowsOverlap,          // a row overlaps another row or a kept entry (`sector`: its start)
  extendedWithoutChain, // an extended row whose first sector holds no EBR, or no free sector
                        // for a lost logical volume's EBR (`sector`)
  noExtendedPartition,  // logical volumes asked for, but sector 0 has no extended entry
};

struct PlanFailure {
  PlanRefusal refusal = PlanRefusal::nothingToDo;
  std::uint64_t sector = 0;
};

using PlanResult = std::variant<RepairPlan, PlanFailure>;

PlanResult planRepair(DiskSectors& disk, const RepairRequest& request);

// A request from the volumes a partition search found: a row for each one
// the disk's tables do not describe and that overlaps nothing kept, a
// logical volume for each inside the extended partition that its chain
// does not list (a volume the search marked damaged and the later of two
// that overlap are left out), and for its boot record every found volume
// that starts where the tables, or the request's rows and logical
// volumes, put one.
RepairRequest repairRequestFor(DiskSectors& disk, std::span<const VolumeRecord> found);

// How many of sector 0's four entries are free to take a row (none on a
// disk whose sector 0 is no partition table).
int freePrimarySlots(DiskSectors& disk);

// The MBR type for a volume: the one its probe chose, else one that fits
// its file system.
std::uint8_t partitionTypeFor(const VolumeRecord& volume);

}  // namespace orvicel
