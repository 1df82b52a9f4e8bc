// A small NTFS volume laid onto a fake disk for the NTFS data tests: 1 KiB
// clusters of two sectors (cluster n at sectors 2n and 2n + 1), 1 KiB FILE
// records, record n of the MFT in cluster mftFirstCluster + n. Every sector
// holds the fake disk's pattern of its number, so the bytes a file must
// give follow from its clusters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "filesystems/store/scan_entry.h"
#include "tests/disk/fake_device.h"

namespace orvicel::test {

inline constexpr std::uint32_t fakeNtfsClusterBytes = 1024;
inline constexpr std::uint64_t mftFirstCluster = 16;
inline constexpr std::uint64_t mftRecordCount = 64;

class FakeNtfsVolume {
 public:
  explicit FakeNtfsVolume(std::uint64_t clusters = 8192);
  ~FakeNtfsVolume();
  FakeNtfsVolume(const FakeNtfsVolume&) = delete;
  FakeNtfsVolume& operator=(const FakeNtfsVolume&) = delete;

  // Writes a FILE record (as on disk) into MFT slot `number`; returns the
  // sector it starts at.
  std::uint64_t putRecord(std::uint64_t number, std::span<const std::uint8_t> record);
  // Writes bytes from the start of a cluster on.
  void write(std::uint64_t cluster, std::span<const std::uint8_t> bytes);

  // The bytes `count` clusters from `cluster` on hold.
  std::vector<std::byte> clusterBytes(std::uint64_t cluster, std::uint64_t count) const;
  void makeSectorUnreadable(std::uint64_t sector) { disk->badSectors.insert(sector); }

  std::shared_ptr<FakeDisk> disk;

 private:
  FakeOpener opener_;
};

// An entry as the MFT pass lists a file: its record's number and sector
// (0: none, found by its number), size, NTFS attributes and how its data
// was located.
ScanEntry ntfsEntry(std::uint64_t recordNumber, std::uint64_t recordSector, std::uint64_t size,
                    std::uint32_t attributes = 0, std::uint8_t dataSource = 0);

}  // namespace orvicel::test
