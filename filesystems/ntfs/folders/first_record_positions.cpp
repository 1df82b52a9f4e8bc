#include "filesystems/ntfs/folders/first_record_positions.h"

#include <algorithm>
#include <limits>

namespace orvicel {
namespace {

// Numbers below this always go to the array; above it, only up to twice
// the records indexed so far, so that the array stays within a few bytes
// per record.
constexpr std::uint64_t alwaysDense = 1 << 16;
// An array index fits a 32-bit size_t.
constexpr std::uint64_t denseCeiling = std::numeric_limits<std::uint32_t>::max();

}  // namespace

void FirstRecordPositions::offer(std::uint64_t record, std::uint32_t at) {
  const std::uint64_t denseLimit =
      std::min(denseCeiling, std::max<std::uint64_t>(alwaysDense, 2 * (std::uint64_t{at} + 1)));
  if (record >= denseLimit) {
    sparse_.try_emplace(record, at);
    return;
  }
  const auto slot = static_cast<std::size_t>(record);
  if (slot >= dense_.size()) dense_.resize(slot + 1);  // grows its capacity geometrically
  // A number first seen while it was beyond the array keeps that position.
  if (dense_[slot] != 0 || (!sparse_.empty() && sparse_.contains(record))) return;
  dense_[slot] = at + 1;
}

std::optional<std::uint32_t> FirstRecordPositions::find(std::uint64_t record) const {
  if (record < dense_.size() && dense_[static_cast<std::size_t>(record)] != 0) {
    return dense_[static_cast<std::size_t>(record)] - 1;
  }
  const auto found = sparse_.find(record);
  if (found == sparse_.end()) return std::nullopt;
  return found->second;
}

void FirstRecordPositions::clear() {
  dense_ = {};
  sparse_ = {};
}

}  // namespace orvicel
