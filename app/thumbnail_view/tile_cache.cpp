/*
 * Keeps one state per item and a map of pictures for some of them, under a generation that reset()
 * moves on. workOrder() turns untried items on screen into wanted or icon-only ones. The
 * generator's results go through store() or fail(), which change only wanted items of the current
 * generation. A store past the bound evicts the pictures farthest from the view and sets them back
 * to untried.
 */
#include "app/thumbnail_view/tile_cache.h"

#include <algorithm>

namespace orvicel {

namespace {

// How far an item lies from the rows on screen, in items.
std::uint32_t distanceFrom(TileRange view, std::uint32_t index) {
  // With view [10,20): index 7 gives 3, index 20 gives 1, index 25 gives 6.
  if (index < view.first) return view.first - index;
  if (index >= view.end) return index - view.end + 1;
  return 0;
}

}  // namespace

TileCache::TileCache(std::size_t pictureBound) : bound_(std::max<std::size_t>(pictureBound, 1)) {}

void TileCache::reset(std::uint32_t count) {
  ++generation_;
  pictures_.clear();
  states_.assign(count, TileState::untried);
}

void TileCache::grow(std::uint32_t count) {
  // A shorter count is taken as a new listing: reset() clears the pictures and moves the
  // generation on, so rows no longer there keep no pictures.
  if (count < states_.size()) {
    reset(count);
    return;
  }
  states_.resize(count, TileState::untried);
}

TileState TileCache::state(std::uint32_t index) const {
  return index < states_.size() ? states_[index] : TileState::untried;
}

std::shared_ptr<const TilePicture> TileCache::picture(std::uint32_t index) const {
  const auto found = pictures_.find(index);
  return found == pictures_.end() ? nullptr : found->second;
}

std::vector<std::uint32_t> TileCache::workOrder(TileRange view,
                                                const std::function<bool(std::uint32_t)>& canHavePicture) {
  std::vector<std::uint32_t> order;
  // Clamped to count() so that a view past the end of a shrunk listing never reads beyond states_.
  // canHavePicture is asked once per item, and its answer is kept as the state.
  const std::uint32_t end = std::min<std::uint32_t>(view.end, count());
  for (std::uint32_t index = view.first; index < end; ++index) {
    TileState& state = states_[index];
    if (state == TileState::untried) state = canHavePicture(index) ? TileState::wanted : TileState::iconOnly;
    if (state == TileState::wanted) order.push_back(index);
  }
  return order;
}

bool TileCache::accepts(std::uint64_t generation, std::uint32_t index) const {
  return generation == generation_ && index < states_.size() && states_[index] == TileState::wanted;
}

bool TileCache::store(std::uint64_t generation, std::uint32_t index, std::shared_ptr<const TilePicture> picture,
                      TileRange view) {
  // A null result is recorded as a failure, under the same generation check.
  if (!picture) return fail(generation, index);
  if (!accepts(generation, index)) return false;
  states_[index] = TileState::picture;
  pictures_[index] = std::move(picture);
  if (pictures_.size() > bound_) evictFarthest(view);
  return true;
}

bool TileCache::fail(std::uint64_t generation, std::uint32_t index) {
  if (!accepts(generation, index)) return false;
  states_[index] = TileState::failed;
  return true;
}

void TileCache::ensureBoundCovers(std::size_t visibleTiles) {
  // Twice the screen: the rows just scrolled away stay while new ones come.
  bound_ = std::max(bound_, visibleTiles * 2);
}

void TileCache::evictFarthest(TileRange view) {
  std::vector<std::uint32_t> held;
  held.reserve(pictures_.size());
  for (const auto& [index, picture] : pictures_) {
    if (!view.holds(index)) held.push_back(index);
  }
  // Positive, as this is called only when the map holds more than bound_. Only pictures outside
  // the view are candidates, so with more on screen than the bound the map stays above it.
  const std::size_t excess = pictures_.size() - bound_;
  const std::size_t dropped = std::min(excess, held.size());
  std::partial_sort(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(dropped), held.end(),
                    [&](std::uint32_t a, std::uint32_t b) { return distanceFrom(view, a) > distanceFrom(view, b); });
  for (std::size_t i = 0; i < dropped; ++i) {
    pictures_.erase(held[i]);
    // Untried again: scrolled back into view, it is made anew.
    states_[held[i]] = TileState::untried;
  }
}

}  // namespace orvicel
