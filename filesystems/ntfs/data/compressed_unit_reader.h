// Reading a compressed file's bytes a compression unit at a time: each unit
// is decompressed once into a buffer of the reader's own, and the pieces
// asked for are handed out of it.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "filesystems/ntfs/compressed_data.h"
#include "filesystems/ntfs/data/data_piece.h"

namespace orvicel {

class CompressedUnitReader {
 public:
  CompressedUnitReader(const MountedVolume& volume, std::vector<RunExtent> runs, std::uint64_t dataSize,
                       std::uint8_t compressionUnitShift);

  // False when the unit size or the runs are unusable: nothing can be read.
  bool valid() const { return data_.valid() && !unit_.empty(); }

  // At most `maxBytes` from `offset` on, up to the end of its unit. A unit
  // whose clusters cannot all be read is zeros, and counted.
  DataPiece read(std::uint64_t offset, std::uint64_t maxBytes);

 private:
  static constexpr std::uint64_t noUnit = std::numeric_limits<std::uint64_t>::max();

  CompressedData data_;
  std::vector<std::uint8_t> unit_;
  std::uint64_t unitIndex_ = noUnit;  // the unit the buffer holds
  bool unitFailed_ = false;
};

}  // namespace orvicel
