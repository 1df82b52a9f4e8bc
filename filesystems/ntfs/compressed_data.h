// The data of an NTFS-compressed attribute (file attribute 0x800): its run
// list cut into compression units, each stored compressed (data clusters
// followed by sparse ones that complete the unit), stored as it is (all
// clusters on disk) or not at all (all sparse: zeros). The savers and the
// range readers read file bytes through this without knowing LZNT1.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "disk/mounted_volume.h"
#include "filesystems/ntfs/attributes.h"
#include "filesystems/ntfs/data_runs.h"

namespace orvicel {

// The largest compression unit accepted (16 clusters of 64 KiB).
inline constexpr std::uint64_t maxCompressionUnitBytes = 1u << 20;

enum class UnitStorage : std::uint8_t { zeros, stored, compressed };

struct CompressionUnit {
  UnitStorage storage = UnitStorage::zeros;
  std::uint64_t firstVcn = 0;
  // The unit's clusters on disk, in file order (sparse ones left out).
  std::vector<RunExtent> pieces;
  std::uint64_t clustersOnDisk = 0;
};

// The runs of unit `index` (units of `unitClusters` clusters); a unit past
// the runs is zeros.
CompressionUnit compressionUnitAt(const std::vector<RunExtent>& runs, std::uint64_t index, std::uint64_t unitClusters);

class CompressedData {
 public:
  // `runs` of the whole attribute (pieces from extension records joined),
  // the data size and the unit size from its header.
  CompressedData(const MountedVolume& volume, std::vector<RunExtent> runs, std::uint64_t dataSize,
                 std::uint8_t compressionUnitShift);
  // A non-resident compressed $DATA of one record.
  CompressedData(const MountedVolume& volume, const Attribute& data);

  // False when the unit size or the runs are unusable.
  bool valid() const { return unitBytes_ != 0; }
  std::uint64_t size() const { return dataSize_; }
  std::uint64_t unitBytes() const { return unitBytes_; }

  // Decompressed bytes [offset, offset + out.size()) of the data, cut at
  // its size. Returns the bytes written to `out`; fewer than asked when a
  // cluster read failed (the rest of `out` is then untouched), 0 also when
  // the offset is at or past the size.
  std::uint64_t read(std::uint64_t offset, std::span<std::uint8_t> out);

  // One whole unit, decompressed, into `out` (unitBytes() long). False when
  // its clusters could not be read.
  bool readUnit(std::uint64_t index, std::span<std::uint8_t> out);

 private:
  const MountedVolume& volume_;
  std::vector<RunExtent> runs_;
  std::uint64_t dataSize_ = 0;
  std::uint64_t unitClusters_ = 0;
  std::uint64_t unitBytes_ = 0;
  std::vector<std::uint8_t> stored_;
  std::vector<std::uint8_t> unit_;
};

}  // namespace orvicel
