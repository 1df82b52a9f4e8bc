// What makes a tile's picture from a listed entry: the picture decoder
// for pictures, the frame maker for videos. The generator calls it on its
// own thread, never on the window's.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

#include "app/explorer/listing.h"
#include "app/thumbnail_view/tile_picture.h"

namespace orvicel {

class TilePictureMaker {
 public:
  virtual ~TilePictureMaker() = default;
  // Whether the row can have a picture at all (a picture or a video by its
  // name; never a folder). Cheap: asked on the window's thread.
  virtual bool canHavePicture(const Listing& listing, std::size_t row) const = 0;
  // The row's picture fitted into width x height on `background`
  // (0x00BBGGRR); null when none can be made (damaged, truncated, unread).
  // `stop` is set once the picture is not wanted any more: a maker may
  // give up early.
  virtual std::shared_ptr<const TilePicture> make(const Listing& listing, std::size_t row, int width, int height,
                                                  std::uint32_t background, const std::atomic<bool>& stop) = 0;
  // Starts what the first picture would otherwise wait for (a decoder
  // library's own start-up), ahead of the first tiles; later calls do
  // nothing.
  virtual void warmUp() {}
};

}  // namespace orvicel
