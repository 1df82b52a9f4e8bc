#include "filesystems/ntfs/data/compressed_unit_reader.h"

#include <algorithm>
#include <new>

namespace orvicel {

CompressedUnitReader::CompressedUnitReader(const MountedVolume& volume, std::vector<RunExtent> runs,
                                           std::uint64_t dataSize, std::uint8_t compressionUnitShift)
    : data_(volume, std::move(runs), dataSize, compressionUnitShift) {
  if (!data_.valid()) return;
  try {
    unit_.resize(static_cast<std::size_t>(data_.unitBytes()));
  } catch (const std::bad_alloc&) {
    unit_.clear();
  }
}

DataPiece CompressedUnitReader::read(std::uint64_t offset, std::uint64_t maxBytes) {
  if (!valid() || maxBytes == 0) return {};
  const std::uint64_t unitBytes = unit_.size();
  const std::uint64_t index = offset / unitBytes;
  if (index != unitIndex_) {
    unitFailed_ = !data_.readUnit(index, unit_);
    if (unitFailed_) std::fill(unit_.begin(), unit_.end(), std::uint8_t{0});
    unitIndex_ = index;
  }
  const std::uint64_t within = offset % unitBytes;
  const std::uint64_t bytes = std::min(unitBytes - within, maxBytes);
  const auto piece = std::as_bytes(std::span<const std::uint8_t>(unit_)).subspan(static_cast<std::size_t>(within),
                                                                                  static_cast<std::size_t>(bytes));
  return {.bytes = piece, .unreadableBytes = unitFailed_ ? bytes : 0};
}

}  // namespace orvicel
