// The pictures of the Miniatures view's tiles and what is known of each
// item: nothing tried yet, wanted, a picture, or no picture possible.
// The window's thread owns it (the painter reads it, results are stored
// on that thread), so painting and eviction never run at once; the
// painter also holds its own reference to the picture it draws.
//
// Memory is bounded: at most `pictureBound` pictures are held (one tile's
// picture is a 192 x 144 24-bit BMP, about 81 KiB, so the default bound of
// 512 is about 41 MiB however many entries the folder holds), plus one
// byte of state per item. A store beyond the bound drops the pictures
// farthest from the view; they are made again when scrolled back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "app/thumbnail_view/tile_geometry.h"
#include "app/thumbnail_view/tile_picture.h"

namespace orvicel {

// iconOnly: the item is no picture or video, its tile shows the type's
// icon; failed: a picture was tried and none could be made.
enum class TileState : std::uint8_t { untried, iconOnly, wanted, picture, failed };

class TileCache {
 public:
  static constexpr std::size_t defaultPictureBound = 512;
  explicit TileCache(std::size_t pictureBound = defaultPictureBound);

  // A new listing: every picture and state goes, results of the old
  // generation are refused from now on.
  void reset(std::uint32_t count);
  // The same listing grew (a search adding rows): states are kept.
  void grow(std::uint32_t count);
  std::uint32_t count() const { return static_cast<std::uint32_t>(states_.size()); }
  std::uint64_t generation() const { return generation_; }

  TileState state(std::uint32_t index) const;
  // The picture of a tile in the picture state, else null.
  std::shared_ptr<const TilePicture> picture(std::uint32_t index) const;

  // The items of `view` to make pictures for, the first on screen first:
  // untried items become wanted when `canHavePicture` accepts them, else
  // icon-only; wanted ones are listed.
  std::vector<std::uint32_t> workOrder(TileRange view, const std::function<bool(std::uint32_t)>& canHavePicture);

  // A result of the generator: false (and nothing kept) when it belongs to
  // an older generation or an item that is not wanted any more. `view` is
  // where the user is, so the farthest pictures go when the bound is hit.
  bool store(std::uint64_t generation, std::uint32_t index, std::shared_ptr<const TilePicture> picture,
             TileRange view);
  bool fail(std::uint64_t generation, std::uint32_t index);

  std::size_t pictureCount() const { return pictures_.size(); }
  std::size_t pictureBound() const { return bound_; }
  // The view needs at least the tiles on screen held at once.
  void ensureBoundCovers(std::size_t visibleTiles);

 private:
  bool accepts(std::uint64_t generation, std::uint32_t index) const;
  void evictFarthest(TileRange view);

  std::size_t bound_;
  std::uint64_t generation_ = 0;
  std::vector<TileState> states_;
  std::unordered_map<std::uint32_t, std::shared_ptr<const TilePicture>> pictures_;
};

}  // namespace orvicel
