// The threads that make the pictures of the Miniatures view: each worker
// takes the items the view wants from the queue one at a time, the tiles on
// screen first, makes the picture through the maker and hands the result to
// `deliver` (which posts it to the window; a result is never sent, so the
// window's thread is never waited for and never decodes). Results for items
// the view stopped wanting are dropped. A picture depends only on its entry,
// so the tiles are the same however many workers make them.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "app/thumbnail_view/thumbnail_queue.h"
#include "app/thumbnail_view/tile_picture_maker.h"

namespace orvicel {

struct ThumbnailResult {
  std::uint64_t generation = 0;
  std::uint32_t index = 0;
  std::shared_ptr<const TilePicture> picture;  // null: no picture can be made
};

class ThumbnailGenerator {
 public:
  struct Settings {
    int width = 192;
    int height = 144;
    std::uint32_t background = 0xFFFFFF;
    unsigned workers = 1;  // at least one
  };
  // `deliver` takes each result, called from every worker; false when it
  // could not pass it on (the window is gone): the generator then frees it.
  using Deliver = std::function<bool(std::unique_ptr<ThumbnailResult>)>;

  ThumbnailGenerator(std::shared_ptr<ThumbnailQueue> queue, std::shared_ptr<TilePictureMaker> maker, Settings settings,
                     Deliver deliver);
  ~ThumbnailGenerator();
  ThumbnailGenerator(const ThumbnailGenerator&) = delete;
  ThumbnailGenerator& operator=(const ThumbnailGenerator&) = delete;

  // Closes the queue and waits for the workers to end. The pictures under
  // way are told to stop; the maker's reads are bounded, so the wait is too.
  void stop();

 private:
  void work();

  std::shared_ptr<ThumbnailQueue> queue_;
  std::shared_ptr<TilePictureMaker> maker_;
  Settings settings_;
  Deliver deliver_;
  std::vector<std::thread> workers_;
};

// How many workers make the tiles on a machine of `cores` cores: one per
// core, at most four. A picture decoded whole may take a hundred megabytes
// (a 24-megapixel photo at 4 bytes a pixel), which a 32-bit program can
// hold a few of at once, not one per core of a large machine.
unsigned thumbnailWorkerCount(unsigned cores);

}  // namespace orvicel
