// The JSON lines the driver prints: one about the mounted volume, one per
// entry found.
#pragma once

#include <string>

#include "disk/mounted_volume.h"
#include "tests/driver/json_line.h"
#include "tests/driver/volume_walk.h"

namespace orvicel::test {

// Whether the record is of a deleted entry, as the volume's file system
// marks it.
bool isDeleted(const MountedVolume& volume, const ScanEntry& record);

// {"volume":"fat16","mounted":true,"listed":true,"sector_size":...,"cluster_size":...,
//  "last_cluster":...} and, by file system, the rest of its geometry (FAT:
//  total_sectors, fat_bytes, data_start_sector; exFAT: total_sectors,
//  fat_sectors, cluster_heap_offset, root_cluster; NTFS: mft_cluster,
//  mftmirr_cluster, mft_record_size).
std::string volumeLine(const MountedVolume& volume, bool mounted, bool listable);

// {"path":"/a/b","kind":"file","state":"existing","size":...,"status":...,
//  "entry_kind":...,"first_cluster":...}; callers may add fields.
JsonLine entryLine(const MountedVolume& volume, const WalkedEntry& walked);

}  // namespace orvicel::test
