// A MountedVolume for record tests: 1,024-byte records, 4 KiB clusters,
// 10,000 clusters, and a volume bitmap on demand.
#pragma once

#include <cstdint>

#include "disk/mounted_volume.h"

namespace orvicel::test {

struct TestVolume {
  TestVolume() {
    volume.mftRecordBytes = 1024;
    volume.mftRecordSectors = 2;
    volume.mftRecordsPerCluster = 4;
    volume.bytesPerCluster = 4096;
    volume.sectorsPerCluster = 8;
    volume.lastCluster = 9999;
  }

  // Marks clusters as in use, making the bitmap (all free) first.
  void markUsed(std::uint64_t first, std::uint64_t count) {
    if (volume.allocationBitmap.empty()) {
      volume.allocationBitmapBytes = (volume.lastCluster + 1 + 7) / 8;
      volume.allocationBitmap = platform::PageMemory::allocate(static_cast<std::size_t>(volume.allocationBitmapBytes));
    }
    auto* bits = reinterpret_cast<std::uint8_t*>(volume.allocationBitmap.data());
    for (std::uint64_t c = first; c < first + count; ++c) bits[c / 8] |= static_cast<std::uint8_t>(1u << (c % 8));
  }

  MountedVolume volume;
};

}  // namespace orvicel::test
