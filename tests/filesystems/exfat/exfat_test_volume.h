// Small exFAT worlds for tests: entry sets built byte by byte, and a
// mounted volume over an in-memory disk with 1 KiB clusters whose FAT,
// bitmap and cluster contents a test sets as it needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "tests/support/test_disk.h"
#include "tests/disk/fake_device.h"

namespace orvicel::test {

// The FAT value that ends a chain.
inline constexpr std::uint32_t exfatEndOfChain = 0xFFFFFFFF;

struct SetSpec {
  std::u16string name = u"file.bin";
  std::uint16_t attributes = 0x20;
  bool deleted = false;
  std::uint32_t firstCluster = 10;
  std::uint64_t size = 100;
  bool noFatChain = false;
  int secondaryCount = -1;  // -1: 1 + the File Name entries the name needs
  std::uint32_t lastAccessed = 0;
};

// Folder data made of 32-byte slots.
class FolderBytes {
 public:
  FolderBytes& set(const SetSpec& spec);
  FolderBytes& slot(std::uint8_t type);  // a slot of this type, otherwise zero
  std::vector<std::byte>& bytes() { return bytes_; }
  std::uint8_t& at(std::size_t offset) { return reinterpret_cast<std::uint8_t&>(bytes_.at(offset)); }

 private:
  std::vector<std::byte> bytes_;
};

// The mounted volume over a fake disk: 512-byte sectors, 1 KiB clusters
// unless asked otherwise, clusters 2..lastCluster from sector 64, a FAT of
// zeros and a bitmap of zeros (all free) with an allocation map.
class TestVolume {
 public:
  static constexpr std::uint32_t clusterBytes = 1024;
  static constexpr std::uint64_t heapSector = 64;
  static constexpr std::uint64_t lastCluster = 200;

  explicit TestVolume(std::uint32_t sectorsPerCluster = clusterBytes / 512, std::uint64_t lastClusterNumber = lastCluster);
  ~TestVolume();
  TestVolume(const TestVolume&) = delete;
  TestVolume& operator=(const TestVolume&) = delete;

  MountedVolume& volume() { return testDisk().volume; }
  void setFat(std::uint32_t cluster, std::uint32_t value);
  void markUsed(std::uint32_t cluster);  // in the bitmap and the map, as the mount would
  void writeCluster(std::uint32_t cluster, std::span<const std::byte> data);
  FakeDisk& disk() { return *disk_; }

 private:
  std::shared_ptr<FakeDisk> disk_;
  FakeOpener opener_;
};

}  // namespace orvicel::test
