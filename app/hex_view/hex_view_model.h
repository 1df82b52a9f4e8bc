// One hex view's entry: its rows, where the view stands in them, and the
// bytes under the visible rows, read whenever the view moves (never while
// it draws). The window only turns messages into these calls and draws
// what row() gives.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "app/hex_view/hex_page_cache.h"
#include "app/hex_view/hex_scroll.h"

namespace orvicel {

class HexViewModel {
 public:
  // Shows `source` from its top in a window of `visibleRows` rows, reading
  // in blocks of `blockBytes` (hexBlockBytes). The previous entry and its
  // blocks are let go first.
  void load(std::unique_ptr<HexByteSource> source, std::size_t blockBytes, std::uint32_t visibleRows);
  // Forgets the entry (an empty view).
  void clear();
  void resize(std::uint32_t visibleRows);
  // Moves as HexScrollState::apply does and reads what comes into view;
  // returns whether the top row changed.
  bool scroll(HexScroll request, std::int32_t thumbPosition = 0);

  const HexScrollState& position() const { return scroll_; }
  std::uint64_t size() const { return source_ ? source_->size() : 0; }
  // The bytes of a row as read for the view; empty past the end, and for
  // a row not in view.
  std::span<const std::byte> row(std::uint64_t row) const;
  std::uint64_t blocksRead() const { return cache_ ? cache_->blocksRead() : 0; }

 private:
  void prepareVisible();

  std::unique_ptr<HexByteSource> source_;
  std::optional<HexPageCache> cache_;
  HexScrollState scroll_;
};

}  // namespace orvicel
