// One hex view's entry: its rows, where the view stands in them, and the
// bytes under the visible rows, read whenever the view moves (never while
// it draws). The window only turns messages into these calls and draws
// what row() gives.
//
// A read may pump the window's messages (a wait for a device that went
// away does): a load, move or resize asked for meanwhile is dropped,
// never run inside the read over the blocks it fills.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/hex_view/hex_page_cache.h"
#include "app/hex_view/hex_scroll.h"

namespace orvicel {

// A visible row as the view draws it: its offset column, then its hex and
// character columns (hexRowText).
struct HexLine {
  std::u16string offset;
  std::u16string data;
};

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
  // The row at `screenRow` from the top of the window; none past the end
  // of the entry or of the window.
  std::optional<HexLine> line(std::uint32_t screenRow) const;
  // Characters of the offset column: those of the last row's offset.
  std::size_t offsetColumnChars() const;
  std::uint64_t blocksRead() const { return cache_ ? cache_->blocksRead() : 0; }

 private:
  void prepareVisible();
  bool reading() const { return reading_; }

  std::unique_ptr<HexByteSource> source_;
  std::optional<HexPageCache> cache_;
  HexScrollState scroll_;
  bool reading_ = false;
};

}  // namespace orvicel
