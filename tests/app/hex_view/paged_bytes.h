// Reads an entry the way a user paging through it in the hex view sees
// it: page by page from the top to the bottom, taking each row once.
#pragma once

#include <cstddef>
#include <vector>

#include "app/hex_view/hex_view_model.h"

namespace orvicel::test {

inline std::vector<std::byte> pageThrough(HexViewModel& model) {
  std::vector<std::byte> seen;
  std::uint64_t next = 0;
  do {
    const HexScrollState& at = model.position();
    for (std::uint64_t row = std::max(next, at.top()); row < at.top() + at.visibleRows() && row < at.rowCount(); ++row) {
      const std::span<const std::byte> bytes = model.row(row);
      seen.insert(seen.end(), bytes.begin(), bytes.end());
      next = row + 1;
    }
  } while (model.scroll(HexScroll::pageDown));
  return seen;
}

}  // namespace orvicel::test
