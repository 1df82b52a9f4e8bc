#include "filesystems/ntfs/mft_record.h"

#include <algorithm>

#include "core/activity_table.h"

namespace orvicel {

FixupResult applyFixups(std::span<std::uint8_t> record) {
  const ActivityScope activity{ActivityId::applyFixups};
  const std::size_t arrayOffset = fieldAt<std::uint16_t>(record, 4);
  const std::size_t count = fieldAt<std::uint16_t>(record, 6);
  const std::size_t blocks = std::min<std::size_t>(static_cast<std::uint16_t>(count - 1), record.size() / fixupBlockBytes);
  // The array (check value and one saved pair per block) must end before
  // the first block's own check bytes, which the fixup rewrites.
  if (record.size() < fixupBlockBytes || arrayOffset + 2 * (blocks + 1) > fixupBlockBytes - 2) {
    return FixupResult::badHeader;
  }
  const std::uint8_t* check = record.data() + arrayOffset;
  bool torn = false;
  for (std::size_t i = 1; i <= blocks; ++i) {
    std::uint8_t* end = record.data() + i * fixupBlockBytes - 2;
    torn = torn || end[0] != check[0] || end[1] != check[1];
    end[0] = check[2 * i];
    end[1] = check[2 * i + 1];
  }
  return torn ? FixupResult::torn : FixupResult::applied;
}

}  // namespace orvicel
