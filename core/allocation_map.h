// AllocationMap: four bits of state per cluster of the mounted volume.
// Cluster n lives in byte n / 2: the low nibble for even n, the high nibble
// for odd n. States are OR-ed together; 0 means free and not claimed.
//
// One thread writes the map (the scan, or the thread that parses folders);
// others may read it meanwhile. Nibbles are read and written with relaxed
// atomic byte accesses, which cost what plain ones do but leave no data race.
#pragma once

#include <cstdint>
#include <span>

namespace orvicel {

inline constexpr std::uint8_t clusterUsed = 1;          // by the file system or a found folder
inline constexpr std::uint8_t clusterEndConfirmed = 2;  // end of a file confirmed by a content checker
inline constexpr std::uint8_t clusterFileStart = 3;     // start of a parsed deleted entry or a carved file
inline constexpr std::uint8_t clusterCarvedText = 4;    // covered by a carved text file

class AllocationMap {
 public:
  AllocationMap() = default;
  ~AllocationMap();
  AllocationMap(const AllocationMap&) = delete;
  AllocationMap& operator=(const AllocationMap&) = delete;

  // Replaces the map by a zeroed one of byteSize bytes. Returns 1, or 0 with
  // no map (warning allocating).
  int allocate(std::uint64_t byteSize);
  void release();

  std::uint64_t byteSize() const { return byteSize_; }

  // The raw bytes, for the session block and for filling from a bitmap.
  // Only while no other thread uses the map.
  std::span<std::uint8_t> bytes() { return {data_, static_cast<std::size_t>(byteSize_)}; }
  std::span<const std::uint8_t> bytes() const { return {data_, static_cast<std::size_t>(byteSize_)}; }

 private:
  friend std::uint8_t allocMapGet(const AllocationMap& map, std::uint64_t cluster);
  friend void allocMapMark(AllocationMap& map, std::uint64_t cluster, std::uint8_t state);
  friend void allocMapMarkRange(AllocationMap& map, std::uint64_t firstCluster, std::uint64_t count, std::uint8_t state);

  std::uint8_t* data_ = nullptr;
  std::uint64_t byteSize_ = 0;
};

// The state of a cluster; 0 without a map or beyond it.
std::uint8_t allocMapGet(const AllocationMap& map, std::uint64_t cluster);

// ORs a state into a cluster's nibble; ignored without a map or beyond it.
void allocMapMark(AllocationMap& map, std::uint64_t cluster, std::uint8_t state);

// The same for `count` clusters from `firstCluster`, a whole byte at a time
// where both of its clusters are in the range.
void allocMapMarkRange(AllocationMap& map, std::uint64_t firstCluster, std::uint64_t count, std::uint8_t state);

}  // namespace orvicel
