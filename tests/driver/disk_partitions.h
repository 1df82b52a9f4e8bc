// The volumes a disk image's partition tables give (or, asked to search,
// those the lost-partition search finds), as the drive list would show
// them: the driver's `partitions` command prints them, and `--partition N`
// mounts the N-th of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/partition_windows/found_partition_status.h"
#include "disk/volume_record.h"

namespace orvicel::test {

struct DiskPartitionsRequest {
  std::string image;
  std::uint32_t sectorBytes = 512;  // 4,096 for an image of a 4Kn disk
  bool search = false;              // the lost-partition search instead of the tables
};

// Empty when the image cannot be opened.
std::optional<std::vector<VolumeRecord>> diskPartitions(const DiskPartitionsRequest& request);

// One JSON line per volume, numbered from 1 in table order.
std::string partitionLine(std::size_t number, const VolumeRecord& volume);
// The same for a partition a search found, with whether it is marked damaged
// and what it is to the disk's table now ("Ok", "Lost", "Overwritten").
std::string foundPartitionLine(std::size_t number, const VolumeRecord& volume, FoundStatus status);

}  // namespace orvicel::test
