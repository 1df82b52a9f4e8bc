/*
 * Ties one byte source, its page cache and the scroll state together on the reading thread. Each
 * move goes through scroll_, then prepareVisible() reads the blocks under the new visible rows.
 * line() and row() only format what the cache holds. reading_ is set for as long as a read runs.
 * While it is set, load, clear, resize and scroll return at once, so a call coming from a message
 * pumped during the read is dropped.
 */
#include "app/hex_view/hex_view_model.h"

#include <utility>

#include "app/hex_view/hex_rows.h"

namespace orvicel {

void HexViewModel::load(std::unique_ptr<HexByteSource> source, std::size_t blockBytes, std::uint32_t visibleRows) {
  if (reading()) return;
  // Cleared before the null check, so loading a null source leaves an empty view.
  clear();
  if (!source) return;
  source_ = std::move(source);
  // The cache keeps a reference to *source_. clear() resets the cache before the source for this
  // reason.
  cache_.emplace(*source_, blockBytes);
  scroll_.reset(hexRowCount(source_->size()), visibleRows);
  prepareVisible();
}

void HexViewModel::clear() {
  if (reading()) return;
  cache_.reset();
  source_.reset();
  scroll_.reset(0, scroll_.visibleRows());
}

void HexViewModel::resize(std::uint32_t visibleRows) {
  if (reading()) return;
  scroll_.resize(visibleRows);
  prepareVisible();
}

bool HexViewModel::scroll(HexScroll request, std::int32_t thumbPosition) {
  if (reading() || !scroll_.apply(request, thumbPosition)) return false;
  prepareVisible();
  return true;
}

std::span<const std::byte> HexViewModel::row(std::uint64_t row) const {
  // Rows outside the window are refused, even when the cache still holds them.
  if (!cache_ || row < scroll_.top() || row - scroll_.top() >= scroll_.visibleRows()) return {};
  return cache_->row(row);
}

std::optional<HexLine> HexViewModel::line(std::uint32_t screenRow) const {
  const std::uint64_t shown = scroll_.top() + screenRow;
  if (screenRow >= scroll_.visibleRows() || shown >= scroll_.rowCount()) return std::nullopt;
  return HexLine{.offset = hexOffsetText(shown * hexRowBytes), .data = hexRowText(row(shown))};
}

std::size_t HexViewModel::offsetColumnChars() const {
  const std::uint64_t rows = scroll_.rowCount();
  // The width of the last row's offset, at least ten digits; an empty entry counts as offset 0.
  return hexOffsetText(rows > 0 ? (rows - 1) * hexRowBytes : 0).size();
}

void HexViewModel::prepareVisible() {
  if (!cache_) return;
  reading_ = true;
  cache_->prepare(scroll_.top(), scroll_.visibleRows());
  reading_ = false;
}

}  // namespace orvicel
