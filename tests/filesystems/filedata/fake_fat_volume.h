// A small FAT32 volume laid straight onto a fake disk for the file-data
// tests: two sectors per cluster, cluster n at sectors 2n and 2n + 1, and a
// FAT in memory that a test writes entry by entry. Every sector holds the
// fake disk's pattern of its number, so the bytes a file must give follow
// from its clusters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "disk/fs_kind.h"
#include "filesystems/store/scan_entry.h"
#include "tests/disk/fake_device.h"

namespace orvicel::test {

inline constexpr std::uint32_t fakeClusterBytes = 1024;

class FakeFatVolume {
 public:
  explicit FakeFatVolume(std::uint32_t clusters = 256, FsKind kind = FsKind::fat32);
  ~FakeFatVolume();
  FakeFatVolume(const FakeFatVolume&) = delete;
  FakeFatVolume& operator=(const FakeFatVolume&) = delete;

  void setFat(std::uint32_t cluster, std::uint32_t value);
  // Links the clusters in order and ends the chain after the last.
  void chain(const std::vector<std::uint32_t>& clusters);

  // The bytes clusters hold on the disk, in the order given, cut at `size`.
  std::vector<std::byte> clusterBytes(const std::vector<std::uint32_t>& clusters, std::uint64_t size) const;
  // Makes a cluster's sectors unreadable.
  void makeUnreadable(std::uint32_t cluster);

  std::shared_ptr<FakeDisk> disk;

 private:
  FakeOpener opener_;
};

// An existing (allocated) or deleted FAT file entry.
ScanEntry fatFile(std::uint32_t firstCluster, std::uint64_t size, bool deleted = false);

}  // namespace orvicel::test
