#include "app/hex_view/hex_view_model.h"

#include <utility>

#include "app/hex_view/hex_rows.h"

namespace orvicel {

void HexViewModel::load(std::unique_ptr<HexByteSource> source, std::size_t blockBytes, std::uint32_t visibleRows) {
  clear();
  if (!source) return;
  source_ = std::move(source);
  cache_.emplace(*source_, blockBytes);
  scroll_.reset(hexRowCount(source_->size()), visibleRows);
  prepareVisible();
}

void HexViewModel::clear() {
  cache_.reset();
  source_.reset();
  scroll_.reset(0, scroll_.visibleRows());
}

void HexViewModel::resize(std::uint32_t visibleRows) {
  scroll_.resize(visibleRows);
  prepareVisible();
}

bool HexViewModel::scroll(HexScroll request, std::int32_t thumbPosition) {
  if (!scroll_.apply(request, thumbPosition)) return false;
  prepareVisible();
  return true;
}

std::span<const std::byte> HexViewModel::row(std::uint64_t row) const {
  if (!cache_ || row < scroll_.top() || row - scroll_.top() >= scroll_.visibleRows()) return {};
  return cache_->row(row);
}

void HexViewModel::prepareVisible() {
  if (cache_) cache_->prepare(scroll_.top(), scroll_.visibleRows());
}

}  // namespace orvicel
